// The methods of a placed gauge in scripts: the mouse, tooltips, elements,
// kill and install. Every one is a script error once the gauge's module was
// unloaded or its panel closed.
#include "host/script/binding.h"

namespace panelhost::script {

namespace {

int g_click(lua_State* L) {
    Gauge& g = check_gauge(L);
    // The arguments are checked before guarded starts. A Lua error raised inside its body would
    // jump past the line that lowers in_binding, and the memory limit would stay switched off.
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
        // A spot without a tooltip gives nil, which a script can tell from an empty text.
        if (const auto text = g.tooltip(x, y)) {
            lua_pushlstring(L, text->data(), text->size());
        } else {
            lua_pushnil(L);
        }
        return 1;
    });
}

// Indexed by ElementView's kind, so the order matters, and the bound of 7 in g_element must follow
// the number of names.
constexpr const char* kind_names[] = {"static_image", "needle", "string", "slider", "icon", "moving_image", "sprite"};

int g_element(lua_State* L) {
    Gauge& g = check_gauge(L);
    const int index = check_int(L, 2);
    return guarded(L, [&] {
        const ElementView e = g.element(index);
        lua_createtable(L, 0, 8);
        // The std::string is needed: a bare const char* would convert to bool sooner than to
        // std::string and choose that overload, storing true. A kind outside 0 to 6 leaves the
        // field out.
        if (e.kind >= 0 && e.kind < 7) set_field(L, "kind", std::string(kind_names[e.kind]));
        set_field(L, "hidden", e.hidden);
        set_field(L, "drawn", e.drawn);
        set_field(L, "value", e.value);
        // Values the element does not have are left out of the table, so a script reads them as
        // nil.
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
    // Lua makes its own copy, so the script's string does not depend on the gauge's lifetime.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

}   // namespace

// Printing a handle works whatever became of its gauge.
int gauge_tostring(lua_State* L) {
    // Checks the handle's type alone, because check_gauge would raise an error for the very states
    // described here. The gauge itself is read after its panel is found open.
    auto* box = static_cast<GaugeBox*>(luaL_checkudata(L, 1, gauge_type));
    const PanelBox* panel = panel_of_gauge(L, 1);
    if (panel == nullptr || panel->panel == nullptr) {
        lua_pushliteral(L, "gauge (its panel is closed)");
    } else {
        const Gauge& g = *box->gauge;
        lua_pushfstring(L, g.loaded() ? "gauge %s!%s" : "gauge %s!%s (unloaded)", g.module().c_str(), g.name().c_str());
    }
    return 1;
}

// clang-format off
const luaL_Reg gauge_methods[] = {
    {"click", g_click},     {"press", g_press},     {"drag", g_drag},
    {"release", g_release}, {"tooltip", g_tooltip}, {"element", g_element},
    {"element_count", g_element_count},             {"kill", g_kill},
    {"install", g_install}, {"name", g_name},       {nullptr, nullptr},
};
// clang-format on

}   // namespace panelhost::script
