#include "host/script/binding.h"

namespace panelhost::script {

// Relies on the state having been created with a ScriptMemory as its allocator's user data, as
// LuaState does.
ScriptMemory& script_memory(lua_State* L) {
    void* memory = nullptr;
    lua_getallocf(L, &memory);
    return *static_cast<ScriptMemory*>(memory);
}

bool replaying(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, replay_key);
    const bool replay = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return replay;
}

PanelBox& check_panel_box(lua_State* L, int index) {
    return *static_cast<PanelBox*>(luaL_checkudata(L, index, panel_type));
}

Panel& check_panel(lua_State* L, int index) {
    PanelBox& box = check_panel_box(L, index);
    if (box.panel == nullptr) luaL_error(L, "this panel is closed");
    return *box.panel;
}

PanelBox* panel_of_gauge(lua_State* L, int index) {
    lua_getiuservalue(L, index, 1);
    auto* box = static_cast<PanelBox*>(luaL_testudata(L, -1, panel_type));
    // The box outlives this pop because the gauge handle's user value still refers to it.
    lua_pop(L, 1);
    return box;
}

Gauge& check_gauge(lua_State* L, int index) {
    index = lua_absindex(L, index);
    auto* box = static_cast<GaugeBox*>(luaL_checkudata(L, index, gauge_type));
    const PanelBox* panel = panel_of_gauge(L, index);
    // The panel is tested before the gauge pointer is followed, since a closed panel's gauges may
    // not be touched.
    if (panel == nullptr || panel->panel == nullptr) luaL_error(L, "this gauge's panel is closed");
    Gauge& gauge = *box->gauge;
    if (!gauge.loaded()) {
        luaL_error(L, "gauge \"%s\" was unloaded with its module \"%s\" (place it again)", gauge.name().c_str(),
                   gauge.module().c_str());
    }
    return gauge;
}

std::uint32_t check_token(lua_State* L, int index) {
    const lua_Integer token = luaL_checkinteger(L, index);
    if (token < 0 || token > 0xFFFFFFFF) luaL_argerror(L, index, "a token number is a 32-bit whole number");
    return static_cast<std::uint32_t>(token);
}

int check_int(lua_State* L, int index) {
    const lua_Integer value = luaL_checkinteger(L, index);
    if (value < INT32_MIN || value > INT32_MAX) luaL_argerror(L, index, "a 32-bit whole number");
    return static_cast<int>(value);
}

void push_gauge(lua_State* L, Gauge& gauge, int panel_index) {
    // Made absolute first: after the new userdata is pushed, an index of -1 would name the handle
    // itself.
    panel_index = lua_absindex(L, panel_index);
    auto* box = static_cast<GaugeBox*>(lua_newuserdatauv(L, sizeof(GaugeBox), 1));
    box->gauge = &gauge;
    luaL_setmetatable(L, gauge_type);
    lua_pushvalue(L, panel_index);
    lua_setiuservalue(L, -2, 1);
}

// Expects the table on top of the stack; once the value is pushed, the table is at -2.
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

}   // namespace panelhost::script
