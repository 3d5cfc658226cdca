// taliq's fuel and starter panels and the switch pictures they share: the
// toggle levers (each drawn on its own bushing, so that it hides the
// panel's lever at the centre beneath it), the LP cock and start guards,
// the crossfeed knob and flags and the transfer light.
#include <string>
#include <vector>

#include "frame/sim_ids.h"
#include "host/host_error.h"
#include "host/panel_core.h"
#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

constexpr Rgb guard_red{0.78, 0.1, 0.08};

// A toggle picture: the lever from a bushing at the picture's middle.
void toggle_picture(const Job& j, int way) {
    const double r = std::min(j.w / 2 - 1.5, 8.0);
    bushing(j.cr, j.w / 2, j.h / 2, r);
    toggle_lever(j.cr, j.w / 2, j.h / 2, way, j.h / 2 - r - 1, std::min(r * 0.75, 6.0));
}

void lever_down(const Job& j) { toggle_picture(j, 1); }
void lever_up(const Job& j) { toggle_picture(j, -1); }
void lever_centred(const Job& j) { toggle_picture(j, 0); }

// A switch body on a panel: the bushing with the lever at the centre (a
// ball seen end on), at the middle of the lever pictures that lie there.
void switch_body(cairo_t* cr, double x, double y) {
    bushing(cr, x, y, 8);
    toggle_lever(cr, x, y, 0, 0, 5);
}

// Tick and name of a switch position.
void position_label(cairo_t* cr, const std::string& name, double x, double y, double size = 8) {
    caption(cr, name, x, y, size);
}

// The switch guards hinge along their bottom edge, below the lever's
// travel: lifted, the guard stands there, drawn on the panel under where
// the closed guard lies, so that the closed picture hides it.
void closed_guard(const Job& j) { guard_cover(j.cr, 1, 1, j.w - 2, j.h - 2, guard_red, true); }

// The lifted guard on a panel, for a closed guard's picture at `at`.
void raised_guard(const Job& j, int guard_bitmap, Point at) {
    const Size s = size_of(j, guard_bitmap);
    guard_raised(j.cr, at.x + 2, at.y + s.height - 2, s.width - 4, 14, guard_red);
}

// Every closed guard of this panel's gauge, lifted.
void raised_guards(const Job& j, int guard_bitmap) {
    for (const ElementHeader* e : root_elements(j)) {
        if (e->bitmap == guard_bitmap) raised_guard(j, guard_bitmap, e->position);
    }
}

// ---- fuel panel -------------------------------------------------------------

void fuel_line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    set(cr, {0.55, 0.45, 0.1});
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// A boost-pump switch as the panel's own tables make it: where its picture
// lies (the element chain), the click area over it, and which pump that
// area works, found by clicking it on a panel of its own: an area whose
// click toggles a boost pump 2 is pump 2, the other of its pair pump 1.
struct PumpSwitch {
    double x, y;   // the picture's centre
    bool pump2;
};

// The off pictures of the four pump switches in the element chain.
constexpr int pump_switch_elements[] = {17, 19, 21, 23};

std::vector<PumpSwitch> pump_switches(const Job& j) {
    const auto& elements = root_elements(j);
    const std::vector<ClickArea> clicks = root_clicks(j);
    std::vector<PumpSwitch> out;
    if (elements.size() <= 23 || j.uses.root_of.empty()) return out;
    panelhost::PanelCore panel{panelhost::PanelOptions{.gauge_dir = j.art.module->file().parent_path()}};
    panelhost::Gauge& gauge = panel.place(j.art.name, j.uses.root_of[0]->name);
    for (const int index : pump_switch_elements) {
        const ElementHeader& e = *elements[static_cast<std::size_t>(index)];
        const Size size = size_of(j, e.bitmap);
        const double x = e.position.x + size.width / 2.0, y = e.position.y + size.height / 2.0;
        const ClickArea* over = nullptr;
        for (const ClickArea& c : clicks) {
            if (x >= c.box.x && x < c.box.x + c.box.width && y >= c.box.y && y < c.box.y + c.box.height) {
                over = &c;
                break;
            }
        }
        if (over == nullptr) {
            throw panelhost::HostError(j.art.module->file().string() + ": the boost pump picture of element " +
                                       std::to_string(index) + " lies under no click area (move it or its area)");
        }
        panel.new_key_events();
        gauge.click(over->box.x + over->box.width / 2, over->box.y + over->box.height / 2);
        bool pump2 = false;
        for (const auto& event : panel.new_key_events()) {
            pump2 = pump2 || event.id == event::left_boost_pump2_toggle || event.id == event::right_boost_pump2_toggle;
        }
        out.push_back({x, y, pump2});
    }
    return out;
}

// Each side's title over its pair of switches, ON above and OFF below each
// and the pump's number under it.
void pump_labels(cairo_t* cr, const std::vector<PumpSwitch>& pumps, double panel_width) {
    for (std::size_t k = 0; k + 1 < pumps.size(); k += 2) {
        const PumpSwitch& a = pumps[k];
        const PumpSwitch& b = pumps[k + 1];
        const double mid = (a.x + b.x) / 2, top = std::min(a.y, b.y);
        caption(cr, std::string(mid < panel_width / 2 ? "LH" : "RH") + " MAIN TANK", mid, top - 66, 9);
        caption(cr, "BOOST PUMPS", mid, top - 54, 7.5, {0.8, 0.8, 0.76});
        for (const PumpSwitch* p : {&a, &b}) {
            switch_body(cr, p->x, p->y);
            position_label(cr, "ON", p->x, p->y - 46, 7.5);
            position_label(cr, "OFF", p->x, p->y + 46, 7.5);
            position_label(cr, p->pump2 ? "2" : "1", p->x, p->y + 58, 8);
        }
    }
}

void fuel_panel(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, colour::panel_grey, 6);
    corner_screws(cr, j.w, j.h, 8, 3.5);
    // The crossfeed line between the two sides, through the valve knob.
    fuel_line(cr, 60, 195, j.w - 60, 195);
    pump_labels(cr, pump_switches(j), j.w);
    // LP cocks: switches under their guards, names between them.
    caption(cr, "LP COCK", 215, 10, 9);
    raised_guards(j, 2038);
    for (double x : {175.5, 255.5}) switch_body(cr, x, 59);
    position_label(cr, "OPEN", 215, 34, 7.5);
    position_label(cr, "CLOSED", 215, 86, 7.5);
    caption(cr, "LH", 174, 118, 8);
    caption(cr, "RH", 256, 118, 8);
    // Crossfeed valve: the knob closed (across the line), named under it, and
    // its flag window above it.
    caption(cr, "CROSSFEED", 212.5, 223, 7.5);
    recess(cr, 197, 130, 31, 14, 2);
    round_knob(cr, 212.5, 195, 17, true, 0);
    // External tank transfer: light, switch, and the positions between the switches.
    caption(cr, "LH EXT TANK", 128, 212, 8);
    caption(cr, "RH EXT TANK", 290, 212, 8);
    for (double x : {164.5, 252.5}) switch_body(cr, x, 264.5);
    position_label(cr, "PUMP ON", 208.5, 237, 7);
    position_label(cr, "OFF", 208.5, 264.5, 7);
    position_label(cr, "TEST", 208.5, 292, 7);
    for (auto [x, y] : {std::pair{107.0, 265.5}, std::pair{313.0, 268.5}}) {
        set(cr, {0.1, 0.1, 0.1});
        circle(cr, x, y, 16);
        cairo_fill(cr);
        push_button(cr, x, y, 13, colour::green, false);
        caption(cr, "TRANSFER", x, y + 24, 6.5);
    }
}

void crossfeed_open(const Job& j) {
    // The knob turned in line with the fuel line, over the closed one.
    cairo_t* cr = j.cr;
    set(cr, shade(colour::panel_grey, 0.97));
    circle(cr, j.w / 2, j.h / 2, 20.5);
    cairo_fill(cr);
    fuel_line(cr, 0, j.h / 2, j.w, j.h / 2);
    round_knob(cr, j.w / 2 - 0.5, j.h / 2 - 0.5, 17, true, pi / 2);
}

void flag(const Job& j, const char* word, Rgb ground, Rgb ink) {
    set(j.cr, ground);
    cairo_paint(j.cr);
    caption(j.cr, word, j.w / 2, j.h / 2, 8.5, ink);
}
void flag_off(const Job& j) { flag(j, "OFF", {0.85, 0.85, 0.82}, {0.05, 0.05, 0.05}); }
void flag_on(const Job& j) { flag(j, "ON", colour::green, {0.05, 0.05, 0.05}); }

void transfer_light(const Job& j) { push_button(j.cr, j.w / 2, j.h / 2, 13, colour::green, true); }

// ---- starter panel ------------------------------------------------------------

void starter_panel(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, colour::panel_grey, 5);
    caption(cr, "ENGINE", j.w / 2, 12, 9);
    caption(cr, "LH", 53, 21, 10);
    caption(cr, "RH", 178, 21, 10);
    // The levers' places (pictures 21 x 67 at 45, 43 and 170, 43), under the guards.
    raised_guards(j, 2092);
    for (double x : {55.5, 180.5}) switch_body(cr, x, 76.5);
    // The positions, between the switches, clear of both guards.
    const double mid = 116;
    position_label(cr, "START", mid, 46, 8);
    position_label(cr, "ON", mid, 56, 7);
    position_label(cr, "OFF", mid, 76.5, 8);
    position_label(cr, "MAN.", mid, 99, 8);
    position_label(cr, "IGNITION", mid, 109, 7);
    set(cr, colour::white);
    cairo_set_line_width(cr, 1);
    for (double y : {51.0, 76.5, 104.0}) {
        for (auto [a, b] : {std::pair{74.0, 86.0}, std::pair{146.0, 158.0}}) {
            cairo_move_to(cr, a, y);
            cairo_line_to(cr, b, y);
        }
    }
    cairo_stroke(cr);
}

}   // namespace

void add_fuel_drawings(DrawingTable& t) {
    t[2032] = fuel_panel;
    t[9006] = lever_down;
    t[9012] = lever_up;
    t[2038] = closed_guard;
    t[2044] = lever_down;
    t[2050] = lever_centred;
    t[2056] = lever_up;
    t[2062] = crossfeed_open;
    t[2068] = flag_off;
    t[2074] = flag_on;
    t[2080] = transfer_light;
    t[2086] = starter_panel;
    t[2092] = closed_guard;
}

}   // namespace panelart
