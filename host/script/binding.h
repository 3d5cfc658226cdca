// What the script bindings share: the userdata of panels and gauges, the
// guard that turns C++ exceptions into script errors, the argument checks
// and the script's memory account. Internal to host/script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/panel.h"
#include "host/render/plot.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace panelhost::script {

constexpr const char* panel_type = "panelhost.Panel";
constexpr const char* gauge_type = "panelhost.Gauge";

// Values a script follows over the updates, for p:plot.
struct Followed {
    std::uint32_t token = 0;
    Gauge* gauge = nullptr;   // an element value when set (a gauge of the same panel)
    int index = 0;
};

struct Plotting {
    std::vector<Followed> followed;
    std::vector<render::Series> series;
    std::uint64_t first_update = 0;   // the update before the first value
};

struct PanelBox {
    Panel* panel;
    Plotting* plotting;   // made by the first p:follow
    std::size_t number;   // 1 for the script's first panel
};

// A gauge handle; its user value is its panel's userdata, which it keeps alive.
struct GaugeBox {
    Gauge* gauge;
};

// The script's memory: what its allocations hold, and the most they may.
// While a binding turns host results into Lua values the limit is not
// applied: a memory error there would jump over C++ objects that own memory.
struct ScriptMemory {
    std::size_t used = 0;
    std::size_t limit = 0;
    int in_binding = 0;
    bool refused = false;   // an allocation was refused for the limit
};

ScriptMemory& script_memory(lua_State* L);

// True while the script is a recorded flight (see lua_panel.h): a binding
// that would write outside the panel's own working folder refuses.
constexpr const char* replay_key = "panelhost.replay";
bool replaying(lua_State* L);

// Runs a binding's body; a C++ exception becomes a Lua error at the
// script's line. Lua errors jump over C++ frames, so each body checks its
// arguments before it makes objects that own memory.
template <class Body>
int guarded(lua_State* L, Body&& body) {
    char message[2048];
    ScriptMemory& memory = script_memory(L);
    ++memory.in_binding;
    try {
        const int results = body();
        --memory.in_binding;
        return results;
    } catch (const std::exception& error) {
        std::snprintf(message, sizeof message, "%s", error.what());
    }
    --memory.in_binding;
    return luaL_error(L, "%s", message);
}

Panel& check_panel(lua_State* L, int index = 1);
PanelBox& check_panel_box(lua_State* L, int index = 1);
// A gauge whose panel is open and whose module is loaded; else a script error.
Gauge& check_gauge(lua_State* L, int index = 1);
// The panel box a gauge handle belongs to.
PanelBox* panel_of_gauge(lua_State* L, int index);
std::uint32_t check_token(lua_State* L, int index);
int check_int(lua_State* L, int index);

// Pushes a gauge handle that keeps its panel (at stack index `panel_index`) alive.
void push_gauge(lua_State* L, Gauge& gauge, int panel_index);

void set_field(lua_State* L, const char* key, lua_Integer value);
void set_field(lua_State* L, const char* key, double value);
void set_field(lua_State* L, const char* key, bool value);
void set_field(lua_State* L, const char* key, const std::string& value);

// The method tables of panels and gauges.
extern const luaL_Reg panel_methods[];
extern const luaL_Reg gauge_methods[];
int gauge_tostring(lua_State* L);

}   // namespace panelhost::script
