#include "host/script/lua_panel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>

#include "host/script/binding.h"
#include "host/script/sim_names.h"
#include "host/trace_file.h"

extern "C" {
#include <lualib.h>
}

namespace panelhost::script {

namespace {

constexpr const char* defaults_key = "panelhost.defaults";
constexpr const char* exit_code_key = "panelhost.exit_code";
int exit_marker;   // its address marks the error os.exit raises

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
        // What the modules do as the script's panel closes is the run's, marked so.
        const std::size_t flown = box->panel->recorder().entries().size();
        try {
            box->panel->close();
        } catch (const std::exception& error) {
            std::cerr << "panelhost: " << error.what() << '\n';
        }
        std::ostringstream lines;
        box->panel->recorder().write_json_lines(lines, flown);
        book->panels[box->number - 1] = lines.str();
    }
    delete box->panel;
    box->panel = nullptr;
    delete box->plotting;
    box->plotting = nullptr;
    return 0;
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

void open_panel_library(lua_State* L, const ScriptDefaults& defaults, TraceBook& book) {
    lua_pushlightuserdata(L, const_cast<ScriptDefaults*>(&defaults));
    lua_setfield(L, LUA_REGISTRYINDEX, defaults_key);
    lua_pushlightuserdata(L, &book);
    lua_setfield(L, LUA_REGISTRYINDEX, trace_book_key);

    luaL_newmetatable(L, panel_type);
    lua_newtable(L);
    luaL_setfuncs(L, panel_methods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, panel_gc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);

    luaL_newmetatable(L, gauge_type);
    lua_newtable(L);
    luaL_setfuncs(L, gauge_methods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, gauge_tostring);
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

// Every allocation of the script's state, counted against its limit.
void* limited_allocation(void* account, void* block, std::size_t old_size, std::size_t new_size) {
    auto& memory = *static_cast<ScriptMemory*>(account);
    const std::size_t old_bytes = block != nullptr ? old_size : 0;   // else old_size is a type tag
    if (new_size == 0) {
        std::free(block);
        memory.used -= old_bytes;
        return nullptr;
    }
    const std::size_t growth = new_size > old_bytes ? new_size - old_bytes : 0;
    if (memory.in_binding == 0 && growth > memory.limit - std::min(memory.used, memory.limit)) {
        memory.refused = true;
        return nullptr;   // Lua collects its garbage, tries again, then raises a memory error
    }
    void* grown = std::realloc(block, new_size);
    if (grown != nullptr) memory.used = memory.used - old_bytes + new_size;
    return grown;
}

int unprotected_error(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::cerr << "panelhost: " << (message ? message : "a script error outside any script") << '\n';
    return 0;
}

struct LuaState {
    explicit LuaState(ScriptMemory& memory) : L(lua_newstate(limited_allocation, &memory)) {
        if (L != nullptr) lua_atpanic(L, unprotected_error);
    }
    ~LuaState() {
        if (L != nullptr) lua_close(L);
    }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;
    lua_State* L;
};

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The script in a state of its own; its panels are closed with the state.
int run_in_lua(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults, TraceBook& book) {
    ScriptMemory memory{.limit = defaults.memory_limit};
    LuaState state(memory);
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
    const int status = lua_pcall(L, static_cast<int>(args.size()), 0, 0);
    if (status == LUA_OK) return 0;
    if (status == LUA_ERRMEM && memory.refused) {
        std::cerr << name << ": stopped: the script needs more than its " << megabytes(memory.limit)
                  << " of memory (panelhost script --script-memory MB gives it more)\n";
        return 2;
    }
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
