#include "host/script/sim_names.h"

#include "host/failure_table.h"
#include "host/token_table.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace panelhost::script {

namespace {

// A misspelt name would otherwise read as nil and turn into a token 0.
int unknown_name(lua_State* L) {
    const char* kind = lua_tostring(L, lua_upvalueindex(1));
    return luaL_error(L, "no %s named '%s' (see frame/sim_ids.h)", kind, luaL_tolstring(L, 2, nullptr));
}

int read_only(lua_State* L) {
    return luaL_error(L, "the %s names cannot be changed", lua_tostring(L, lua_upvalueindex(1)));
}

template <typename Record>
void set_names_global(lua_State* L, std::span<const Record> records, const char* global, const char* kind) {
    // The proxy has to stay empty: Lua consults __newindex only for keys a table lacks, so a name
    // stored here directly could be overwritten.
    lua_createtable(L, 0, 0);   // the proxy the script sees
    lua_createtable(L, 0, 3);   // its metatable
    lua_createtable(L, 0, static_cast<int>(records.size()));
    for (const Record& record : records) {
        lua_pushinteger(L, record.number);
        lua_setfield(L, -2, record.name);
    }
    lua_createtable(L, 0, 1);
    lua_pushstring(L, kind);
    // The kind travels as an upvalue, so one C function words the error for both globals.
    lua_pushcclosure(L, unknown_name, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, kind);
    lua_pushcclosure(L, read_only, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, global);
}

}   // namespace

void open_sim_names(lua_State* L) {
    set_names_global(L, token_table(), "token", "token");
    set_names_global(L, key_event_table(), "event", "key event");
    set_names_global(L, failure_table(), "failure", "failure");
}

}   // namespace panelhost::script
