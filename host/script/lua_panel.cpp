#include "host/script/lua_panel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "host/run_stop.h"
#include "host/script/binding.h"
#include "host/script/sim_names.h"
#include "host/trace_file.h"

extern "C" {
#include <lualib.h>
}

namespace panelhost::script {

namespace {

constexpr const char* defaults_key = "panelhost.defaults";
constexpr const char* script_end_key = "panelhost.script_end";
int end_marker;   // its address marks the error that ends the script

// Set once the script is to end (os.exit, or a stop of the run): from then on
// the script's every instruction raises the end again, so that no pcall,
// error handler or coroutine can go on with it.
struct ScriptEnd {
    bool exiting = false;
    int status = 0;
};

ScriptEnd& script_end(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, script_end_key);
    auto* end = static_cast<ScriptEnd*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *end;
}

[[noreturn]] void raise_end(lua_State* L);

// Runs every this many instructions of every coroutine (they take the main
// thread's hook when made), and at every instruction once the script ends.
constexpr int instructions_between_checks = 1000;

void watch_instructions(lua_State* L, lua_Debug*) {
    if (script_end(L).exiting || stop_reason() != StopReason::none) raise_end(L);
}

void raise_end(lua_State* L) {
    lua_sethook(L, watch_instructions, LUA_MASKCOUNT, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_sethook(lua_tothread(L, -1), watch_instructions, LUA_MASKCOUNT, 1);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &end_marker);
    lua_error(L);
    std::abort();   // not reached: lua_error does not return
}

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
                if (replaying(L)) {
                    return luaL_error(L, "panel.new: a recorded flight runs in a fresh working folder (no folder =)");
                }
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

// Whether a regular file is at `path`: a recorded flight, which has no io,
// finds its panel.cfg so. It reads nothing of the file.
int is_file(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::error_code error;
    lua_pushboolean(L, std::filesystem::is_regular_file(path, error));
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

// An exit status is a byte: any other code is a failure, said as such.
int script_exit(lua_State* L) {
    int status = 0;
    if (lua_isboolean(L, 1)) {
        status = lua_toboolean(L, 1) ? 0 : 1;
    } else {
        const lua_Integer code = luaL_optinteger(L, 1, 0);
        status = static_cast<int>(code);
        if (code < 0 || code > 255) {
            luaL_where(L, 1);
            std::cerr << lua_tostring(L, -1) << "os.exit(" << code << "): an exit status is 0 to 255; exiting with 1\n";
            status = 1;
        }
    }
    ScriptEnd& end = script_end(L);
    end.exiting = true;
    end.status = status;
    raise_end(L);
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

    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, panel_new);
    lua_setfield(L, -2, "new");
    lua_pushcfunction(L, is_file);
    lua_setfield(L, -2, "is_file");
    lua_pushcfunction(L, to_utf8);
    lua_setfield(L, -2, "to_utf8");
    lua_setglobal(L, "panel");

    if (lua_getglobal(L, "os") == LUA_TTABLE) {
        lua_pushcfunction(L, script_exit);
        lua_setfield(L, -2, "exit");
    }
    lua_pop(L, 1);
}

// What a recorded flight may use: no library that reaches files, programs
// or other modules, and no loading of code (a damaged binary chunk can
// crash Lua itself).
void open_replay_libraries(lua_State* L) {
    static const luaL_Reg libraries[] = {
        {LUA_GNAME, luaopen_base},        {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
    for (const char* loads_code : {"dofile", "loadfile", "load"}) {
        lua_pushnil(L);
        lua_setglobal(L, loads_code);
    }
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
    // Bindings may take used above the limit, and the min keeps the subtraction from wrapping
    // round then. With a limit of 100 and 90 used, a growth of 20 is refused; with 120 used the
    // room is 0, yet shrinking a block still passes because its growth is 0.
    if (memory.in_binding == 0 && growth > memory.limit - std::min(memory.used, memory.limit)) {
        memory.refused = true;
        return nullptr;   // Lua collects its garbage, tries again, then raises a memory error
    }
    void* grown = std::realloc(block, new_size);
    // A failed realloc leaves the old block in place, so the account stays as it was.
    if (grown != nullptr) memory.used = memory.used - old_bytes + new_size;
    return grown;
}

// Lua calls this for an error outside a protected call, and aborts the process once it returns.
int unprotected_error(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::cerr << "panelhost: " << (message ? message : "a script error outside any script") << '\n';
    return 0;
}

// Closes the state on each way out of run_in_lua, which is what runs the panels' finalizers.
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
int run_in_lua(const std::filesystem::path& file, const std::vector<std::string>& args, const ScriptDefaults& defaults,
               TraceBook& book) {
    ScriptMemory memory{.limit = defaults.memory_limit};
    LuaState state(memory);
    lua_State* L = state.L;
    if (L == nullptr) {
        std::cerr << file.string() << ": cannot start Lua (out of memory)\n";
        return 2;
    }
    ScriptEnd end;
    lua_pushlightuserdata(L, &end);
    lua_setfield(L, LUA_REGISTRYINDEX, script_end_key);
    const bool replay = defaults.replay || is_recorded_flight(file);
    lua_pushboolean(L, replay);
    lua_setfield(L, LUA_REGISTRYINDEX, replay_key);
    if (replay) {
        open_replay_libraries(L);
    } else {
        luaL_openlibs(L);
    }
    lua_sethook(L, watch_instructions, LUA_MASKCOUNT, instructions_between_checks);
    open_panel_library(L, defaults, book);
    open_sim_names(L);

    const std::string name = file.string();
    lua_createtable(L, static_cast<int>(args.size()), 1);
    lua_pushstring(L, name.c_str());
    lua_rawseti(L, -2, 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
        lua_pushstring(L, args[i].c_str());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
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
    std::optional<TimeLimit> time_limit;
    if (defaults.time_limit > 0) time_limit.emplace(defaults.time_limit);
    const int status = lua_pcall(L, static_cast<int>(args.size()), 0, 0);
    const StopReason stop = stop_reason();
    time_limit.reset();
    if (end.exiting) return end.status;
    if (stop != StopReason::none) {
        if (stop == StopReason::time_limit) {
            std::cerr << name << ": stopped: the script ran longer than its --script-time of " << defaults.time_limit
                      << " s\n";
        } else {
            std::cerr << "panelhost: " << Stopped(stop).what() << '\n';
        }
        return stop_status(stop);
    }
    if (status == LUA_OK) return 0;
    if (status == LUA_ERRMEM && memory.refused) {
        std::cerr << name << ": stopped: the script needs more than its " << megabytes(memory.limit)
                  << " of memory (panelhost script --script-memory MB gives it more)\n";
        return 2;
    }
    const char* message = lua_tostring(L, -1);
    std::cerr << (message ? message : (name + ": the script raised a non-text error").c_str()) << '\n';
    return 2;
}

}   // namespace

bool is_recorded_flight(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;   // no script at all: said later
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    return first.starts_with(recorded_flight_mark);
}

int run_script(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults) {
    TraceBook book{.keeping = !defaults.trace.empty()};
    const int code = run_in_lua(file, args, defaults, book);
    if (book.keeping) {
        std::string lines;
        for (std::size_t n = 0; n < book.panels.size(); ++n) {
            // Entry n belongs to panel n + 1, so the records come out in the order the panels were
            // made, whatever order they were finalized in.
            lines += panel_line(n + 1) + book.panels[n];
        }
        try {
            write_trace_file(defaults.trace, lines);
        } catch (const std::exception& error) {
            std::cerr << "panelhost: " << error.what() << '\n';
            // A trace that cannot be written turns success into 2, but does not hide the script's
            // own failure code.
            return code == 0 ? 2 : code;
        }
    }
    return code;
}

}   // namespace panelhost::script
