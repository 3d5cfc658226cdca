// The fuel totalizer: the face with its four drum windows, the drums
// (generated), the reset button and its hinged guard. The guard is a needle
// turning about 120, 215 (76, 66 in its picture): closed it lies along the
// face's bottom left, under the button's foot, and swings up to open.
#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

constexpr Rgb guard_red{0.78, 0.1, 0.08};

void totalizer_face(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.09, 0.09, 0.1}, 8);
    corner_screws(cr, j.w, j.h, 10, 4);
    // Drum windows: 40 x 63 at 116, 181, 245 and 309, y 45.
    recess(cr, 110, 39, 245, 75, 5);
    caption(cr, "FUEL USED", 232, 136, 16);
    caption(cr, "LBS", 392, 78, 14, {0.8, 0.8, 0.76});
    // The reset button's recess (the button at 45, 42, 39 x 118) and its name.
    recess(cr, 41, 38, 47, 126, 6);
    caption(cr, "RESET", 64, 24, 10);
    // The guard's hinge boss.
    set(cr, {0.35, 0.36, 0.38});
    circle(cr, 120, 215, 11);
    cairo_fill(cr);
    screw(cr, 120, 215, 5);
}

// A tall grey push button with its name along it.
void reset_button(const Job& j) {
    cairo_t* cr = j.cr;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, j.w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.46, 0.48);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 0.78, 0.79, 0.8);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.4, 0.41, 0.43);
    cairo_set_source(cr, p);
    rounded(cr, 2, 2, j.w - 4, j.h - 4, 8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_translate(cr, j.w / 2, j.h / 2);
    cairo_rotate(cr, -pi / 2);
    caption(cr, "RESET", 0, 0, 13, {0.1, 0.1, 0.1});
    cairo_restore(cr);
}

// The guard: a red cover from its hinge (76, 66) to the left and up,
// where the button's foot is, and its arm along the face to the right.
// Both are sized for the guard opened 40 degrees: the arm's tip stays
// under FUEL USED and the cover's corner clear of the corner screw and
// the face's bottom edge.
void reset_guard(const Job& j) {
    cairo_t* cr = j.cr;
    const double hx = 76, hy = 66, arm = 90;
    set(cr, shade(guard_red, 0.7));
    rounded(cr, hx - 6, hy - 7, arm + 6, 14, 6);
    cairo_fill(cr);
    guard_cover(cr, hx - 62, 1, 62, 57, guard_red);
    set(cr, {0.55, 0.56, 0.58});
    circle(cr, hx, hy, 9);
    cairo_fill(cr);
    screw(cr, hx, hy, 4.5);
    caption(cr, "LIFT", hx + 52, hy, 8);
}

void drum_window(const Job& j) { opening(j, false); }

}   // namespace

void add_totalizer_drawings(DrawingTable& t) {
    t[1000] = totalizer_face;
    for (int strip : {2000, 3000, 4000, 5000}) t[strip] = digit_strip;
    for (int window : {2003, 3003, 4003, 5003}) t[window] = drum_window;
    t[1100] = reset_guard;
    t[1200] = reset_button;
}

}   // namespace panelart
