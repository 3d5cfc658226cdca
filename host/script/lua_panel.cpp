#include "host/script/lua_panel.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>

#include "host/panel.h"
#include "host/render/plot.h"
#include "host/script/sim_names.h"
#include "host/token_store.h"
#include "host/trace_file.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace panelhost::script {

namespace {

constexpr const char* panel_type = "panelhost.Panel";
constexpr const char* gauge_type = "panelhost.Gauge";
constexpr const char* defaults_key = "panelhost.defaults";
constexpr const char* exit_code_key = "panelhost.exit_code";
int exit_marker;   // its address marks the error os.exit raises

// Values a script follows over the updates, for p:plot.
struct Followed {
    std::uint32_t token = 0;
    Gauge* gauge = nullptr;   // an element value when set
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

// Each panel's record as JSON lines, by panel number, kept for --trace.
struct TraceBook {
    bool keeping = false;
    std::vector<std::string> panels;
};
constexpr const char* trace_book_key = "panelhost.trace_book";

TraceBook* trace_book(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, trace_book_key);
    auto* book = static_cast<TraceBook*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return book;
}

struct GaugeBox {
    Gauge* gauge;
};

// Runs a binding's body; a C++ exception becomes a Lua error at the
// script's line. Lua errors jump over C++ frames, so each body checks its
// arguments before it makes objects that own memory.
template <class Body>
int guarded(lua_State* L, Body&& body) {
    char message[2048];
    try {
        return body();
    } catch (const std::exception& error) {
        std::snprintf(message, sizeof message, "%s", error.what());
    }
    return luaL_error(L, "%s", message);
}

Panel& check_panel(lua_State* L, int index = 1) {
    auto* box = static_cast<PanelBox*>(luaL_checkudata(L, index, panel_type));
    if (box->panel == nullptr) luaL_error(L, "this panel is closed");
    return *box->panel;
}

Gauge& check_gauge(lua_State* L, int index = 1) {
    return *static_cast<GaugeBox*>(luaL_checkudata(L, index, gauge_type))->gauge;
}

std::uint32_t check_token(lua_State* L, int index) {
    const lua_Integer token = luaL_checkinteger(L, index);
    if (token < 0 || token > 0xFFFFFFFF) luaL_argerror(L, index, "a token number is a 32-bit whole number");
    return static_cast<std::uint32_t>(token);
}

int check_int(lua_State* L, int index) { return static_cast<int>(luaL_checkinteger(L, index)); }

// Pushes a gauge handle that keeps its panel (at stack index `panel_index`) alive.
void push_gauge(lua_State* L, Gauge& gauge, int panel_index) {
    auto* box = static_cast<GaugeBox*>(lua_newuserdatauv(L, sizeof(GaugeBox), 1));
    box->gauge = &gauge;
    luaL_setmetatable(L, gauge_type);
    lua_pushvalue(L, panel_index);
    lua_setiuservalue(L, -2, 1);
}

void set_field(lua_State* L, const char* key, lua_Integer value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}
void set_field(lua_State* L, const char* key, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}
void set_field(lua_State* L, const char* key, bool value) {
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}
void set_field(lua_State* L, const char* key, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

// ---- panel.new ----------------------------------------------------------------

int panel_new(lua_State* L) {
    PanelOptions options;
    lua_getfield(L, LUA_REGISTRYINDEX, defaults_key);
    const auto* defaults = static_cast<const ScriptDefaults*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    bool model = false;
    const char* folder = nullptr;
    if (!lua_isnoneornil(L, 1)) {
        luaL_checktype(L, 1, LUA_TTABLE);
        lua_pushnil(L);
        while (lua_next(L, 1) != 0) {
            const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
            if (std::strcmp(key, "model") == 0) {
                model = lua_toboolean(L, -1);
            } else if (std::strcmp(key, "folder") == 0) {
                folder = luaL_checkstring(L, -1);
            } else {
                return luaL_error(L, "panel.new: unknown option \"%s\" (options: model, folder)", key);
            }
            lua_pop(L, 1);
        }
    }
    auto* box = static_cast<PanelBox*>(lua_newuserdatauv(L, sizeof(PanelBox), 0));
    box->panel = nullptr;
    box->plotting = nullptr;
    TraceBook* book = trace_book(L);
    book->panels.emplace_back();
    box->number = book->panels.size();
    luaL_setmetatable(L, panel_type);
    return guarded(L, [&] {
        options.model = model;
        if (folder != nullptr) options.folder = folder;
        if (defaults != nullptr) {
            options.gauge_dir = defaults->gauge_dir;
            options.aircraft_dir = defaults->aircraft_dir;
        }
        box->panel = new Panel(options);
        return 1;
    });
}

int panel_gc(lua_State* L) {
    auto* box = static_cast<PanelBox*>(luaL_checkudata(L, 1, panel_type));
    TraceBook* book = trace_book(L);
    if (box->panel != nullptr && book->keeping) {
        try {
            box->panel->close();
        } catch (const std::exception& error) {
            std::cerr << "panelhost: " << error.what() << '\n';
        }
        std::ostringstream lines;
        box->panel->recorder().write_json_lines(lines);
        book->panels[box->number - 1] = lines.str();
    }
    delete box->panel;
    box->panel = nullptr;
    delete box->plotting;
    box->plotting = nullptr;
    return 0;
}

// ---- panel methods -----------------------------------------------------------------

int p_place(lua_State* L) {
    Panel& p = check_panel(L);
    const char* module = luaL_checkstring(L, 2);
    const char* gauge = luaL_checkstring(L, 3);
    return guarded(L, [&] {
        push_gauge(L, p.place(module, gauge), 1);
        return 1;
    });
}

int p_open(lua_State* L) {
    Panel& p = check_panel(L);
    const char* file = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        const auto gauges = p.open(file);
        lua_createtable(L, 0, static_cast<int>(gauges.size()));
        for (const auto& [name, gauge] : gauges) {
            push_gauge(L, *gauge, 1);
            lua_setfield(L, -2, name.c_str());
        }
        return 1;
    });
}

int p_step(lua_State* L) {
    Panel& p = check_panel(L);
    const lua_Integer n = luaL_optinteger(L, 2, 1);
    if (n < 0) return luaL_argerror(L, 2, "the number of updates cannot be negative");
    Plotting* plotting = static_cast<PanelBox*>(lua_touserdata(L, 1))->plotting;
    return guarded(L, [&] {
        if (plotting == nullptr) {
            p.step(static_cast<int>(n));
            return 0;
        }
        for (lua_Integer i = 0; i < n; ++i) {
            p.step(1);
            for (std::size_t k = 0; k < plotting->followed.size(); ++k) {
                const Followed& f = plotting->followed[k];
                plotting->series[k].values.push_back(f.gauge ? f.gauge->element(f.index).value : p.get(f.token));
            }
        }
        return 0;
    });
}

// p:follow(token) or p:follow(gauge, index): record that value after every
// later update, for p:plot.
int p_follow(lua_State* L) {
    Panel& p = check_panel(L);
    auto* box = static_cast<PanelBox*>(lua_touserdata(L, 1));
    Followed followed;
    if (lua_isinteger(L, 2)) {
        followed.token = check_token(L, 2);
    } else {
        followed.gauge = &check_gauge(L, 2);
        followed.index = check_int(L, 3);
    }
    if (box->plotting != nullptr && !box->plotting->series.empty() && !box->plotting->series[0].values.empty()) {
        return luaL_error(L, "p:follow: follow every value before the first update you plot");
    }
    return guarded(L, [&] {
        std::string name;
        if (followed.gauge != nullptr) {
            followed.gauge->element(followed.index);   // an index the gauge does not have is an error now
            name = followed.gauge->name() + "#" + std::to_string(followed.index);
        } else {
            p.get(followed.token);                     // so is a token the panel does not use
            char text[16];
            std::snprintf(text, sizeof text, "0x%X", followed.token);
            name = text;
        }
        if (box->plotting == nullptr) box->plotting = new Plotting{.first_update = p.updates()};
        box->plotting->followed.push_back(followed);
        box->plotting->series.push_back({.name = name, .values = {}});
        return 0;
    });
}

// p:plot(file): the followed values over the updates since they were followed.
int p_plot(lua_State* L) {
    check_panel(L);
    const char* file = luaL_checkstring(L, 2);
    Plotting* plotting = static_cast<PanelBox*>(lua_touserdata(L, 1))->plotting;
    if (plotting == nullptr) return luaL_error(L, "p:plot: nothing is followed (call p:follow first)");
    return guarded(L, [&] {
        render::write_plot(plotting->series, plotting->first_update, file);
        return 0;
    });
}

int p_hold_clock(lua_State* L) {
    Panel& p = check_panel(L);
    luaL_checkany(L, 2);
    p.hold_clock(lua_toboolean(L, 2));
    return 0;
}

int p_set(lua_State* L) {
    Panel& p = check_panel(L);
    const std::uint32_t token = check_token(L, 2);
    const double value = luaL_checknumber(L, 3);
    return guarded(L, [&] {
        p.set(token, value);
        return 0;
    });
}

int p_set_raw(lua_State* L) {
    Panel& p = check_panel(L);
    const std::uint32_t token = check_token(L, 2);
    const lua_Integer bits = luaL_checkinteger(L, 3);
    return guarded(L, [&] {
        p.set_raw(token, static_cast<std::uint64_t>(bits));
        return 0;
    });
}

int p_get(lua_State* L) {
    Panel& p = check_panel(L);
    const std::uint32_t token = check_token(L, 2);
    return guarded(L, [&] {
        const double value = p.get(token);
        if (TokenStore::is_integer(token)) {
            lua_pushinteger(L, static_cast<lua_Integer>(value));
        } else {
            lua_pushnumber(L, value);
        }
        return 1;
    });
}

int p_get_raw(lua_State* L) {
    Panel& p = check_panel(L);
    const std::uint32_t token = check_token(L, 2);
    return guarded(L, [&] {
        lua_pushinteger(L, static_cast<lua_Integer>(p.get_raw(token)));
        return 1;
    });
}

int p_set_named(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    const double value = luaL_checknumber(L, 3);
    return guarded(L, [&] {
        p.set_named(name, value);
        return 0;
    });
}

int p_get_named(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        if (const auto value = p.get_named(name)) {
            lua_pushnumber(L, *value);
        } else {
            lua_pushnil(L);
        }
        return 1;
    });
}

int p_get_named_raw(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        if (const auto bits = p.get_named_raw(name)) {
            lua_pushinteger(L, static_cast<lua_Integer>(*bits));
        } else {
            lua_pushnil(L);
        }
        return 1;
    });
}

int p_fail(lua_State* L) {
    check_panel(L).fail(check_int(L, 2));
    return 0;
}

int p_unfail(lua_State* L) {
    check_panel(L).unfail(check_int(L, 2));
    return 0;
}

int p_fail_next(lua_State* L) {
    Panel& p = check_panel(L);
    const char* call = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        p.fail_next(call);
        return 0;
    });
}

int p_events(lua_State* L) {
    Panel& p = check_panel(L);
    return guarded(L, [&] {
        const auto events = p.events();
        lua_createtable(L, static_cast<int>(events.size()), 0);
        for (std::size_t i = 0; i < events.size(); ++i) {
            lua_createtable(L, 0, 3);
            set_field(L, "id", static_cast<lua_Integer>(events[i].id));
            set_field(L, "value", static_cast<lua_Integer>(events[i].value));
            set_field(L, "update", static_cast<lua_Integer>(events[i].update));
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        return 1;
    });
}

int p_sounds(lua_State* L) {
    Panel& p = check_panel(L);
    return guarded(L, [&] {
        const auto sounds = p.sounds();
        lua_createtable(L, static_cast<int>(sounds.size()), 0);
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const SoundRecord& s = sounds[i];
            lua_createtable(L, 0, 6);
            set_field(L, "api", s.api);
            if (!s.op.empty()) set_field(L, "op", s.op);
            if (!s.file.empty()) set_field(L, "file", s.file);
            if (s.flags) set_field(L, "flags", static_cast<lua_Integer>(*s.flags));
            if (s.looping) set_field(L, "looping", *s.looping);
            if (s.value) set_field(L, "value", *s.value);
            set_field(L, "failed", s.failed);
            set_field(L, "update", static_cast<lua_Integer>(s.update));
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        return 1;
    });
}

int p_messages(lua_State* L) {
    Panel& p = check_panel(L);
    return guarded(L, [&] {
        const auto messages = p.messages();
        lua_createtable(L, static_cast<int>(messages.size()), 0);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            lua_createtable(L, 0, 4);
            set_field(L, "caption", messages[i].caption);
            set_field(L, "text", messages[i].text);
            set_field(L, "style", static_cast<lua_Integer>(messages[i].style));
            set_field(L, "owner", static_cast<lua_Integer>(messages[i].owner));
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        return 1;
    });
}

int p_read_file(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        const std::string text = p.read_file(name);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

int p_write_file(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 3, &size);
    return guarded(L, [&] {
        p.write_file(name, std::string(text, size));
        return 0;
    });
}

int p_exists(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        lua_pushboolean(L, p.exists(name));
        return 1;
    });
}

int p_remove(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        p.remove(name);
        return 0;
    });
}

int p_unload(lua_State* L) {
    Panel& p = check_panel(L);
    const char* module = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        p.unload(module);
        return 0;
    });
}

int p_snapshot(lua_State* L) {
    Panel& p = check_panel(L);
    // Without a file: the one `panelhost snapshot --script ... --out FILE` names.
    const char* from_command = std::getenv("PANELHOST_SNAPSHOT");
    const char* file = lua_isnoneornil(L, 2) ? from_command : luaL_checkstring(L, 2);
    if (file == nullptr || *file == '\0') {
        return luaL_error(L, "p:snapshot needs a file name (p:snapshot(\"panel.png\"))");
    }
    const char* command_scale = std::getenv("PANELHOST_SNAPSHOT_SCALE");
    const double scale = luaL_optnumber(L, 3, command_scale != nullptr ? std::atof(command_scale) : 1.0);
    return guarded(L, [&] {
        p.snapshot(file, scale);
        return 0;
    });
}

int p_folder(lua_State* L) {
    Panel& p = check_panel(L);
    return guarded(L, [&] {
        const std::string folder = p.folder().string();
        lua_pushlstring(L, folder.data(), folder.size());
        return 1;
    });
}

int p_updates(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(check_panel(L).updates()));
    return 1;
}

// ---- gauge methods -------------------------------------------------------------------

int g_click(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int x = check_int(L, 2), y = check_int(L, 3);
    return guarded(L, [&] {
        g.click(x, y);
        return 0;
    });
}

int g_press(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int x = check_int(L, 2), y = check_int(L, 3);
    return guarded(L, [&] {
        g.press(x, y);
        return 0;
    });
}

int g_drag(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int x = check_int(L, 2), y = check_int(L, 3);
    return guarded(L, [&] {
        g.drag(x, y);
        return 0;
    });
}

int g_release(lua_State* L) {
    check_gauge(L).release();
    return 0;
}

int g_tooltip(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int x = check_int(L, 2), y = check_int(L, 3);
    return guarded(L, [&] {
        if (const auto text = g.tooltip(x, y)) {
            lua_pushlstring(L, text->data(), text->size());
        } else {
            lua_pushnil(L);
        }
        return 1;
    });
}

constexpr const char* kind_names[] = {"static_image", "needle", "string", "slider", "icon", "moving_image", "sprite"};

int g_element(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int index = check_int(L, 2);
    return guarded(L, [&] {
        const ElementView e = g.element(index);
        lua_createtable(L, 0, 8);
        if (e.kind >= 0 && e.kind < 7) set_field(L, "kind", std::string(kind_names[e.kind]));
        set_field(L, "hidden", e.hidden);
        set_field(L, "drawn", e.drawn);
        set_field(L, "value", e.value);
        if (e.text) set_field(L, "text", *e.text);
        if (e.x) set_field(L, "x", *e.x);
        if (e.y) set_field(L, "y", *e.y);
        if (e.angle) set_field(L, "angle", *e.angle);
        return 1;
    });
}

int g_element_count(lua_State* L) {
    lua_pushinteger(L, check_gauge(L).element_count());
    return 1;
}

int g_kill(lua_State* L) {
    Gauge& g = check_gauge(L);
    return guarded(L, [&] {
        g.kill();
        return 0;
    });
}

int g_install(lua_State* L) {
    Gauge& g = check_gauge(L);
    return guarded(L, [&] {
        g.install();
        return 0;
    });
}

int g_name(lua_State* L) {
    const std::string& name = check_gauge(L).name();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int g_tostring(lua_State* L) {
    Gauge& g = check_gauge(L);
    lua_pushfstring(L, "gauge %s!%s", g.module().c_str(), g.name().c_str());
    return 1;
}

// Windows-1252 text (the modules' own bytes) as UTF-8, for printing.
int to_utf8(lua_State* L) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    luaL_Buffer out;
    luaL_buffinit(L, &out);
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            luaL_addchar(&out, static_cast<char>(c));
        } else {
            luaL_addchar(&out, static_cast<char>(0xC0 | (c >> 6)));
            luaL_addchar(&out, static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    luaL_pushresult(&out);
    return 1;
}

int script_exit(lua_State* L) {
    lua_Integer code = 0;
    if (lua_isboolean(L, 1)) {
        code = lua_toboolean(L, 1) ? 0 : 1;
    } else {
        code = luaL_optinteger(L, 1, 0);
    }
    lua_pushinteger(L, code);
    lua_setfield(L, LUA_REGISTRYINDEX, exit_code_key);
    lua_pushlightuserdata(L, &exit_marker);
    return lua_error(L);
}

const luaL_Reg panel_methods[] = {
    {"place", p_place},         {"open", p_open},
    {"step", p_step},           {"hold_clock", p_hold_clock},
    {"set", p_set},             {"set_raw", p_set_raw},
    {"get", p_get},             {"get_raw", p_get_raw},
    {"set_named", p_set_named}, {"get_named", p_get_named},
    {"get_named_raw", p_get_named_raw},
    {"fail", p_fail},           {"unfail", p_unfail},
    {"fail_next", p_fail_next}, {"events", p_events},
    {"sounds", p_sounds},       {"messages", p_messages},
    {"read_file", p_read_file}, {"write_file", p_write_file},
    {"exists", p_exists},       {"remove", p_remove},
    {"unload", p_unload},       {"snapshot", p_snapshot},
    {"follow", p_follow},       {"plot", p_plot},
    {"folder", p_folder},       {"updates", p_updates},
    {nullptr, nullptr},
};

const luaL_Reg gauge_methods[] = {
    {"click", g_click},     {"press", g_press},     {"drag", g_drag},
    {"release", g_release}, {"tooltip", g_tooltip}, {"element", g_element},
    {"element_count", g_element_count},             {"kill", g_kill},
    {"install", g_install}, {"name", g_name},       {nullptr, nullptr},
};

void open_panel_library(lua_State* L, const ScriptDefaults& defaults, TraceBook& book) {
    lua_pushlightuserdata(L, const_cast<ScriptDefaults*>(&defaults));
    lua_setfield(L, LUA_REGISTRYINDEX, defaults_key);
    lua_pushlightuserdata(L, &book);
    lua_setfield(L, LUA_REGISTRYINDEX, trace_book_key);

    luaL_newmetatable(L, panel_type);
    luaL_newlib(L, panel_methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, panel_gc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);

    luaL_newmetatable(L, gauge_type);
    luaL_newlib(L, gauge_methods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, g_tostring);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);

    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, panel_new);
    lua_setfield(L, -2, "new");
    lua_pushcfunction(L, to_utf8);
    lua_setfield(L, -2, "to_utf8");
    lua_setglobal(L, "panel");

    lua_getglobal(L, "os");
    lua_pushcfunction(L, script_exit);
    lua_setfield(L, -2, "exit");
    lua_pop(L, 1);
}

struct LuaState {
    lua_State* L = luaL_newstate();
    ~LuaState() {
        if (L != nullptr) lua_close(L);
    }
};

// The script in a state of its own; its panels are closed with the state.
int run_in_lua(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults, TraceBook& book) {
    LuaState state;
    lua_State* L = state.L;
    if (L == nullptr) {
        std::cerr << file.string() << ": cannot start Lua (out of memory)\n";
        return 2;
    }
    luaL_openlibs(L);
    open_panel_library(L, defaults, book);
    open_sim_names(L);

    const std::string name = file.string();
    lua_createtable(L, static_cast<int>(args.size()), 1);
    lua_pushstring(L, name.c_str());
    lua_rawseti(L, -2, 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
        lua_pushstring(L, args[i].c_str());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setglobal(L, "arg");

    if (!std::filesystem::is_regular_file(file)) {
        std::cerr << name << ": no such script\n";
        return 2;
    }
    if (luaL_loadfilex(L, name.c_str(), "t") != LUA_OK) {
        std::cerr << lua_tostring(L, -1) << '\n';
        return 2;
    }
    for (const std::string& a : args) lua_pushstring(L, a.c_str());
    if (lua_pcall(L, static_cast<int>(args.size()), 0, 0) == LUA_OK) return 0;
    if (lua_touserdata(L, -1) == &exit_marker) {
        lua_getfield(L, LUA_REGISTRYINDEX, exit_code_key);
        return static_cast<int>(lua_tointeger(L, -1));
    }
    const char* message = lua_tostring(L, -1);
    std::cerr << (message ? message : (name + ": the script raised a non-text error").c_str()) << '\n';
    return 2;
}

}  // namespace

int run_script(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults) {
    TraceBook book{.keeping = !defaults.trace.empty()};
    const int code = run_in_lua(file, args, defaults, book);
    if (book.keeping) {
        std::string lines;
        for (std::size_t n = 0; n < book.panels.size(); ++n) {
            lines += panel_line(n + 1) + book.panels[n];
        }
        try {
            write_trace_file(defaults.trace, lines);
        } catch (const std::exception& error) {
            std::cerr << "panelhost: " << error.what() << '\n';
            return code == 0 ? 2 : code;
        }
    }
    return code;
}

}  // namespace panelhost::script
