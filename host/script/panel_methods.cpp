// The methods of a panel in scripts: placing gauges, running updates,
// tokens and named variables, failures, the record, files, plots.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "host/render/snapshot_file.h"
#include "host/output_file.h"
#include "host/script/binding.h"
#include "host/token_store.h"
#include "host/token_table.h"

namespace panelhost::script {

namespace {

// The arguments are read before guarded starts, so a wrong type is raised as an ordinary Lua
// argument error naming its position. The C strings belong to Lua and stay valid here because the
// arguments remain on the stack for the whole call. The other methods follow the same pattern.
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
        // Also by placement, for a name the panel has more than once:
        // placed[section][n] is the n-th gauge of that window.
        lua_newtable(L);
        for (const auto& [name, gauge] : gauges) {
            if (lua_getfield(L, -1, gauge->window().c_str()) != LUA_TTABLE) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setfield(L, -3, gauge->window().c_str());
            }
            push_gauge(L, *gauge, 1);
            lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
            lua_pop(L, 1);
        }
        return 2;
    });
}

// The count defaults to 1, and 0 does nothing. While nothing is followed the updates are handed to
// the panel in bulk; once p:follow has succeeded they run one at a time, because each followed
// value must be sampled after each update.
int p_step(lua_State* L) {
    Panel& p = check_panel(L);
    const lua_Integer n = luaL_optinteger(L, 2, 1);
    if (n < 0) return luaL_argerror(L, 2, "the number of updates cannot be negative");
    // check_panel has already proved that argument 1 is a panel, so the userdata is cast without a
    // second test. The pointer is null until the first p:follow that succeeds.
    Plotting* plotting = static_cast<PanelBox*>(lua_touserdata(L, 1))->plotting;
    return guarded(L, [&] {
        if (plotting == nullptr) {
            // In runs the panel's own count can take, never wrapped.
            for (lua_Integer left = n; left > 0; left -= std::numeric_limits<int>::max()) {
                // For n = 3000000000 the first call steps 2147483647 updates and the second the
                // remaining 852516353; left then drops below zero and the loop ends. A plain cast
                // of n to int would not keep the count.
                p.step(static_cast<int>(std::min<lua_Integer>(left, std::numeric_limits<int>::max())));
            }
            return 0;
        }
        for (lua_Integer i = 0; i < n; ++i) {
            p.step(1);
            // followed and series run in parallel: entry k of one describes entry k of the other.
            // Every series gains exactly one value per update, which p_follow relies on when it
            // looks at the first series only.
            for (std::size_t k = 0; k < plotting->followed.size(); ++k) {
                const Followed& f = plotting->followed[k];
                // A gauge pointer marks an element to read by index; without one the entry is a
                // token read from the panel.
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
    PanelBox* box = &check_panel_box(L);
    Followed followed;
    int units_at = 3;   // a last argument: the units the strip is labelled in
    if (lua_isinteger(L, 2)) {
        followed.token = check_token(L, 2);
    } else {
        followed.gauge = &check_gauge(L, 2);
        followed.index = check_int(L, 3);
        units_at = 4;
        // The panel keeps only its own gauges alive.
        if (panel_of_gauge(L, 2) != box) return luaL_error(L, "p:follow: that gauge is on another panel");
    }
    if (box->plotting != nullptr && !box->plotting->series.empty() && !box->plotting->series[0].values.empty()) {
        return luaL_error(L, "p:follow: follow every value before the first update you plot");
    }
    const std::string units = luaL_optstring(L, units_at, "");
    return guarded(L, [&] {
        std::string name;
        if (followed.gauge != nullptr) {
            followed.gauge->element(followed.index);   // an index the gauge does not have is an error now
            name = followed.gauge->name() + "#" + std::to_string(followed.index);
        } else {
            p.get(followed.token);   // so is a token the panel does not use
            name = token_label(followed.token);
        }
        if (box->plotting == nullptr) box->plotting = new Plotting{.first_update = p.updates()};
        box->plotting->followed.push_back(followed);
        box->plotting->series.push_back({.name = name, .values = {}, .units = units});
        return 0;
    });
}

// p:plot(file): the followed values over the updates since they were followed.
int p_plot(lua_State* L) {
    check_panel(L);
    const char* file = luaL_checkstring(L, 2);
    if (replaying(L)) return luaL_error(L, "p:plot: a recorded flight writes no pictures");
    if (const std::string problem = picture_name_problem(file); !problem.empty()) {
        return luaL_error(L, "p:plot: %s", problem.c_str());
    }
    Plotting* plotting = static_cast<PanelBox*>(lua_touserdata(L, 1))->plotting;
    if (plotting == nullptr) return luaL_error(L, "p:plot: nothing is followed (call p:follow first)");
    return guarded(L, [&] {
        render::write_plot(plotting->series, plotting->first_update, file);
        return 0;
    });
}

int p_hold_clock(lua_State* L) {
    Panel& p = check_panel(L);
    // Calling p:hold_clock() with no argument is an error instead of quietly meaning false. An
    // argument that is given follows Lua's own truth rule: nil and false release the clock, and
    // anything else, 0 included, holds it.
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

// Takes the 64 bits of a Lua integer unchanged, where p_set takes a number. Lua integers are
// signed, so -1 stands for the pattern with all 64 bits set.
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
        // The panel hands back a double for either kind of token. Integer tokens are turned into
        // Lua integers so that a script sees 3 and not 3.0, and can use the result where Lua wants
        // an integer.
        if (TokenStore::is_integer(token)) {
            lua_pushinteger(L, static_cast<lua_Integer>(value));
        } else {
            lua_pushnumber(L, value);
        }
        return 1;
    });
}

// The counterpart of p_set_raw. A pattern with its top bit set appears as a negative integer, and
// passing that integer back to p:set_raw gives the same bits.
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

// A name without a value gives nil, which a script can tell apart from a variable that holds 0.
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

// Like p_get_named, but hands over the bits as an integer, with nil again when there is no value.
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
            lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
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
            lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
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
            lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
        }
        return 1;
    });
}

int p_read_file(lua_State* L) {
    Panel& p = check_panel(L);
    const char* name = luaL_checkstring(L, 2);
    return guarded(L, [&] {
        const std::string text = p.read_file(name);
        // The length is passed along, so a file with zero bytes in it reaches the script whole;
        // p_write_file keeps them in the same way.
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
    if (replaying(L)) return luaL_error(L, "p:snapshot: a recorded flight writes no pictures");
    if (const std::string problem = picture_name_problem(file); !problem.empty()) {
        return luaL_error(L, "p:snapshot: %s", problem.c_str());
    }
    const char* command_scale = std::getenv("PANELHOST_SNAPSHOT_SCALE");
    const double scale = luaL_optnumber(L, 3, command_scale != nullptr ? std::atof(command_scale) : 1.0);
    return guarded(L, [&] {
        render::write_snapshot(p, file, {.scale = scale});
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

}   // namespace

// clang-format off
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
// clang-format on

}   // namespace panelhost::script
