// The standby attitude indicator. The ball (generated) shows through a
// round opening of radius 93 about the sprite's centre 166, 167; the aircraft
// symbol is cut out of that opening, so the face's own symbol stays in view
// over the ball. The bank pointer turns about 165, 167 at 66 to 98 px out,
// with the ball (a sky pointer); the bank scale lies just beyond it, clear
// of the ball.
#include <cmath>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

constexpr double ball_x = 166, ball_y = 167, ball_r = 93;   // the sprite's centre on the face
constexpr double bank_x = 165, bank_y = 167;
constexpr Rgb symbol_orange{1.0, 0.55, 0.05};

// The fixed aircraft: wings either side of a centre dot, about (x, y).
void aircraft_symbol(cairo_t* cr, double x, double y, double grow) {
    cairo_set_line_width(cr, 6 + 2 * grow);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x + side * 70, y);
        cairo_line_to(cr, x + side * 28, y);
        cairo_line_to(cr, x + side * 16, y + 12);
    }
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    circle(cr, x, y, 4.5 + grow);
    cairo_fill(cr);
}

void standby_face(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.1, 0.1, 0.11}, 14);
    corner_screws(cr, j.w, j.h, 14, 5);
    set(cr, {0.04, 0.04, 0.045});
    circle(cr, ball_x, ball_y, ball_r + 48);
    cairo_fill(cr);
    // Bank scale on the case: 0, 10, 20, 30, 45, 60 and 90 either side of
    // the top. The pointer turns with the ball, square to its horizon, and
    // points at the sky: it reads the bank off this scale.
    set(cr, colour::white);
    for (int deg : {-90, -60, -45, -30, -20, -10, 0, 10, 20, 30, 45, 60, 90}) {
        const double a = deg * pi / 180;
        const bool major = deg % 30 == 0;
        const double r0 = 101, r1 = major ? 122 : 113;
        if (deg == 0) {
            cairo_move_to(cr, bank_x, bank_y - r0);
            cairo_line_to(cr, bank_x - 8, bank_y - r1 - 4);
            cairo_line_to(cr, bank_x + 8, bank_y - r1 - 4);
            cairo_close_path(cr);
            cairo_fill(cr);
            continue;
        }
        cairo_set_line_width(cr, major ? 4 : 2.5);
        cairo_move_to(cr, bank_x + r0 * std::sin(a), bank_y - r0 * std::cos(a));
        cairo_line_to(cr, bank_x + r1 * std::sin(a), bank_y - r1 * std::cos(a));
        cairo_stroke(cr);
    }
    set(cr, symbol_orange);
    aircraft_symbol(cr, ball_x, ball_y, 0);
    caption(cr, "STBY", ball_x, j.h - 26, 14);
}

// The window lies at 47, 68: the ball's opening, less the aircraft symbol.
void ball_window(const Job& j) {
    cairo_t* cr = j.cr;
    const double x = ball_x - 47, y = ball_y - 68;
    cairo_set_source_rgb(cr, 1, 1, 1);
    circle(cr, x, y, ball_r);
    cairo_fill(cr);
    set(cr, colour::clear);
    aircraft_symbol(cr, x, y, 1.5);
}

// Pointing right from the pivot at (-66, 16): a triangle whose tip is
// toward the pivot.
void bank_pointer(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, colour::white);
    cairo_move_to(cr, 0, 16);
    cairo_line_to(cr, j.w - 1, 6);
    cairo_line_to(cr, j.w - 1, 26);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void off_flag(const Job& j) {
    cairo_t* cr = j.cr;
    stripes(cr, 0, 0, j.w, j.h, 10);
    set(cr, colour::white);
    rounded(cr, 10, j.h / 2 - 16, j.w - 20, 32, 4);
    cairo_fill(cr);
    caption(cr, "OFF", j.w / 2, j.h / 2, 20, {0.1, 0.1, 0.1});
}

}   // namespace

void add_standby_attitude_drawings(DrawingTable& t) {
    t[255] = standby_face;
    t[4096] = attitude_ball;
    t[4099] = ball_window;
    t[4112] = bank_pointer;
    t[4128] = off_flag;
}

}   // namespace panelart
