// The throttle quadrant: the pedestal with its six slots and placards, and
// the lever knobs. Every mark sits where its slider puts the knob's centre:
// power forward y 190 - 0.0116 v (v 0 IDLE .. 16384 MAX), beta y 225 +
// 0.05856 b (b 0 .. 700), reverse y 270 + 0.024 |v| (v -1 .. -4096),
// propeller y 293 - 0.012 (v + 4096), condition y 220 - 0.0143 v with the
// knob stepping sideways into the IDLE gate from 6300.
#include <string>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

struct Slot {
    double x;             // the knob's centre line
    double top, bottom;   // the knob centre's travel
};

// Knob bitmaps are as wide as their slots' spacing; the knobs drawn in them
// are narrower, so that the placards between the slots stay in view.
constexpr double power_half = 20, prop_half = 16, condition_half = 17;
constexpr Slot power_left{65, 38.5, 406}, power_right{154, 38.5, 405.5};
constexpr Slot prop_left{230.5, 82.7, 328.5}, prop_right{293, 82.2, 328};
constexpr double condition_top = 167.4, condition_bottom = 257.5;
constexpr double condition_left_x = 359, condition_right_x = 447;   // cut off .. below the gate
constexpr double condition_left_gate = 371, condition_right_gate = 437;

double power_y(double v) {
    if (v >= 0) return 190 - 0.0116 * v + 38.5;
    return 270 + 0.024 * -v + 38.5;
}
double beta_y(double b) { return 225 + 0.05856 * b + 38.5; }

void slot(cairo_t* cr, double x, double top, double bottom, double half = 5) {
    recess(cr, x - half, top - half, 2 * half, bottom - top + 2 * half, half);
}

void mark(cairo_t* cr, double x1, double x2, double y, Rgb c = colour::white) {
    set(cr, c);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x2, y);
    cairo_stroke(cr);
}

void placard(cairo_t* cr, const std::string& text, double x, double y, double size = 9) {
    caption(cr, text, x, y, size);
}

void power_quadrant(cairo_t* cr) {
    slot(cr, power_left.x, power_left.top, power_left.bottom);
    slot(cr, power_right.x, power_right.top, power_right.bottom);
    const double mid = (power_left.x + power_right.x) / 2;
    const double inner_left = power_left.x + power_half + 1, inner_right = power_right.x - power_half - 1;
    // The ground range below IDLE, beta and reverse, in its yellow and black band.
    const double ground_top = beta_y(0) - 6, ground_bottom = power_y(-4096) + 8;
    for (double x : {power_left.x - power_half - 10, power_right.x + power_half + 4}) {
        cairo_save(cr);
        cairo_rectangle(cr, x, ground_top, 6, ground_bottom - ground_top);
        cairo_clip(cr);
        set(cr, colour::yellow);
        cairo_paint(cr);
        set(cr, {0.08, 0.08, 0.08});
        cairo_set_line_width(cr, 3);
        for (double y = ground_top - 6; y < ground_bottom; y += 9) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 6, y + 6);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    struct At {
        const char* name;
        double y;
    };
    const At marks[] = {{"MAX", power_y(16384)},
                        {"IDLE", power_y(0)},
                        {"BETA", beta_y(150)},
                        {"GROUND", beta_y(700) + 4},
                        {"REVERSE", power_y(-3600)}};
    for (const At& m : marks) {
        mark(cr, power_left.x - 7, inner_left - 2, m.y);
        mark(cr, inner_right + 2, power_right.x + 7, m.y);
        placard(cr, m.name, mid, m.y, 8.5);
    }
    // The IDLE detent: a bar across both slots the levers are lifted over.
    set(cr, {0.75, 0.75, 0.72});
    cairo_rectangle(cr, power_left.x - 9, power_y(0) + 14, power_right.x - power_left.x + 18, 3);
    cairo_fill(cr);
    placard(cr, "POWER", mid, 14, 11);
}

void prop_quadrant(cairo_t* cr) {
    slot(cr, prop_left.x, prop_left.top, prop_left.bottom);
    slot(cr, prop_right.x, prop_right.top, prop_right.bottom);
    placard(cr, "PROP", (prop_left.x + prop_right.x) / 2, 14, 11);
    // Marks on the slots, names to the right, where the condition knobs never go.
    const double x_name = prop_right.x + prop_half + 4;
    for (double y : {prop_left.top, prop_left.bottom}) {
        mark(cr, prop_left.x - prop_half - 4, prop_right.x + prop_half + 2, y);
    }
    set(cr, colour::white);
    font(cr, 9, true);
    aligned(cr, "HIGH RPM", x_name, prop_left.top - 1);
    aligned(cr, "FEATHER", x_name, prop_left.bottom + 12);
    set(cr, colour::red);
    cairo_rectangle(cr, prop_left.x - prop_half - 4, prop_left.bottom + 3,
                    prop_right.x - prop_left.x + 2 * prop_half + 6, 4);
    cairo_fill(cr);
}

void condition_quadrant(cairo_t* cr) {
    // A straight run from FUEL CUT OFF up to the gate, then a step sideways
    // (inward) into the IDLE gate.
    for (auto [x, gate] :
         {std::pair{condition_left_x, condition_left_gate}, std::pair{condition_right_x, condition_right_gate}}) {
        slot(cr, x, condition_top + 8, condition_bottom);
        recess(cr, std::min(x, gate) - 5, condition_top - 5, std::abs(gate - x) + 10, 10, 5);
        recess(cr, gate - 5, condition_top - 5, 10, 20, 5);
    }
    const double mid = (condition_left_gate + condition_right_gate) / 2;
    mark(cr, condition_left_gate + 7, condition_right_gate - 7, condition_top);
    mark(cr, condition_left_x + condition_half + 1, condition_right_x - condition_half - 1, condition_bottom);
    placard(cr, "IDLE", mid, condition_top - 10, 8.5);
    set(cr, colour::red);
    font(cr, 8.5, true);
    centred(cr, "FUEL", mid, condition_bottom - 11);
    centred(cr, "CUT OFF", mid, condition_bottom + 10);
    placard(cr, "CONDITION", (condition_left_x + condition_right_x) / 2, 112, 11);
}

void pedestal(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.17, 0.18, 0.19}, 8);
    corner_screws(cr, j.w, j.h, 10, 4.5);
    power_quadrant(cr);
    prop_quadrant(cr);
    condition_quadrant(cr);
    caption(cr, "FRICTION LOCK", j.w / 2, j.h - 30, 8, {0.7, 0.7, 0.68});
    round_knob(cr, j.w / 2, j.h - 52, 10);
}

// A lever knob seen from above: its stem at the bottom and the grip, in its
// colour, centred in the bitmap.
void lever_knob(const Job& j, Rgb c, double half, bool t_handle) {
    cairo_t* cr = j.cr;
    const double cx = j.w / 2, cy = j.h / 2;
    set(cr, {0.25, 0.26, 0.28});
    cairo_rectangle(cr, cx - 4, cy, 8, j.h / 2 - 1);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - half, 0, cx + half, 0);
    const Rgb lo = shade(c, 0.6), hi = mix(c, {1, 1, 1}, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, lo.r, lo.g, lo.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    if (t_handle) {
        rounded(cr, cx - half, cy - 14, 2 * half, 22, 8);
    } else {
        rounded(cr, cx - half, cy - half * 0.9, 2 * half, half * 1.8, half * 0.45);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Grip ridges.
    set(cr, shade(c, 0.45));
    cairo_set_line_width(cr, 1.2);
    for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, cx - half * 0.7, cy + k * 3.5 - 2);
        cairo_line_to(cr, cx + half * 0.7, cy + k * 3.5 - 2);
    }
    cairo_stroke(cr);
}

void power_knob(const Job& j) { lever_knob(j, {0.2, 0.2, 0.22}, power_half, true); }
void prop_knob(const Job& j) { lever_knob(j, {0.15, 0.3, 0.75}, prop_half, false); }
void condition_knob(const Job& j) { lever_knob(j, {0.8, 0.12, 0.1}, condition_half, false); }

}   // namespace

void add_quadrant_drawings(DrawingTable& t) {
    t[1090] = pedestal;
    t[1096] = power_knob;
    t[2002] = power_knob;
    t[2008] = prop_knob;
    t[2014] = prop_knob;
    t[2020] = condition_knob;
    t[2026] = condition_knob;
}

}   // namespace panelart
