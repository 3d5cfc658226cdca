// The wipers: the windscreen's frame round clear glass, the arm and blade,
// the three-position switch (lever at OFF in the middle of its plate, ON
// above, PARK below) and the speed knob.
#include <cmath>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

void windscreen(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.26, 0.27, 0.29}, 4);
    set(cr, colour::clear);
    rounded(cr, 18, 14, j.w - 36, j.h - 40, 30);
    cairo_fill(cr);
    // The pivot boss the arm turns about, on the frame's lower edge.
    set(cr, {0.12, 0.12, 0.13});
    circle(cr, 352, 401, 18);
    cairo_fill(cr);
    screw(cr, 352, 394, 6);
}

// The arm lies to the right of its pivot (34, 27).
void wiper_arm(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.08, 0.08, 0.09});
    cairo_move_to(cr, 34, 19);
    cairo_line_to(cr, j.w - 4, 25);
    cairo_line_to(cr, j.w - 4, 29);
    cairo_line_to(cr, 34, 35);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, {0.2, 0.2, 0.21});
    circle(cr, 34, 27, 14);
    cairo_fill(cr);
    set(cr, {0.45, 0.45, 0.47});
    circle(cr, 34, 27, 5);
    cairo_fill(cr);
}

// The blade rides upright along the arm's arc; the arm's tip meets its
// holder near (50 to 70, 120) of the picture in every position (at rest
// the blade parks off the glass's right edge). In mid-sweep the holder
// stands at the screen's top edge, so the blade hangs below it, as long as
// the glass is tall at rest (holder at 233, glass to 376): a blade reaching
// above the holder stood half over the frame.
void wiper_blade(const Job& j) {
    cairo_t* cr = j.cr;
    const double x = 50, holder = 120, length = 138;
    set(cr, {0.06, 0.06, 0.065});
    cairo_rectangle(cr, x - 2.5, holder - 6, 5, length + 6);
    cairo_fill(cr);
    set(cr, {0.3, 0.31, 0.33});
    cairo_rectangle(cr, x - 5.5, holder + 10, 3.5, length - 14);
    cairo_fill(cr);
    set(cr, {0.22, 0.22, 0.24});
    rounded(cr, x - 8, holder - 12, 28, 24, 4);
    cairo_fill(cr);
    set(cr, {0.45, 0.45, 0.47});
    circle(cr, x + 12, holder, 3.5);
    cairo_fill(cr);
}

// The switch's bushing is at 27, 55 on its plate: the lever pictures (at
// 18, 12 up and 18, 47 down) each draw it again under their lever.
constexpr double switch_x = 27, switch_y = 55;

void wiper_switch_plate(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, colour::panel_grey, 4);
    bushing(cr, switch_x, switch_y, 8);
    toggle_lever(cr, switch_x, switch_y, 0, 0, 5);
    set(cr, colour::white);
    font(cr, 9, true);
    aligned(cr, "ON", 44, 22);
    aligned(cr, "OFF", 44, switch_y);
    aligned(cr, "PARK", 41, 90);
    caption(cr, "WIPER", j.w / 2, j.h - 6, 7);
}

void switch_lever(const Job& j, double bushing_y, int way) {
    bushing(j.cr, j.w / 2, bushing_y, 8);
    toggle_lever(j.cr, j.w / 2, bushing_y, way, 30, 5);
}
void switch_up(const Job& j) { switch_lever(j, switch_y - 12, -1); }
void switch_down(const Job& j) { switch_lever(j, switch_y - 47, 1); }

// The speed knob: a half-round scale over the pointer's sweep (left 0,
// top 50, right 100) about 49, 93.
void speed_dial(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, colour::panel_grey, 4);
    const double cx = 49, cy = 93;
    set(cr, {0.08, 0.08, 0.09});
    cairo_arc(cr, cx, cy, 46, pi, 2 * pi);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, colour::white);
    cairo_set_line_width(cr, 1.5);
    for (int k = 0; k <= 8; ++k) {
        const double a = -pi / 2 + k * pi / 8;   // clockwise from the top
        const double r0 = k % 2 ? 38 : 34;
        cairo_move_to(cr, cx + r0 * std::sin(a), cy - r0 * std::cos(a));
        cairo_line_to(cr, cx + 44 * std::sin(a), cy - 44 * std::cos(a));
    }
    cairo_stroke(cr);
    round_knob(cr, cx, cy, 12);
    font(cr, 9, true);
    set(cr, colour::white);
    aligned(cr, "SLOW", 4, 106);
    aligned(cr, "FAST", j.w - 4, 106, true);
    caption(cr, "WIPER SPEED", cx, 128, 7.5);
}

void speed_pointer(const Job& j) {
    set(j.cr, colour::white);
    cairo_rectangle(j.cr, 0, 0, j.w, j.h);
    cairo_fill(j.cr);
}

}   // namespace

void add_wiper_drawings(DrawingTable& t) {
    t[1000] = windscreen;
    t[1006] = wiper_arm;
    t[1012] = wiper_blade;
    t[1024] = wiper_switch_plate;
    t[1030] = switch_up;
    t[1036] = switch_down;
    t[2000] = speed_dial;
    t[2006] = speed_pointer;
}

}   // namespace panelart
