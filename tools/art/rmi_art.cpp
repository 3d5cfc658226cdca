// The RMI: the square case with the card's round opening, the ring with its
// lubber mark, the card (generated), the two pointers, the warning flag and
// the selector buttons with their letters. The card's window is 162 x 162
// at 25, 22; the pointers turn about 105, 103.
#include <cmath>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

constexpr double cx = 106, cy = 103, window_r = 81;

void rmi_case(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.1, 0.1, 0.11}, 10);
    corner_screws(cr, j.w, j.h, 10, 4);
    set(cr, {0.03, 0.03, 0.03});
    circle(cr, cx, cy, window_r + 4);
    cairo_fill(cr);
    // The selector button wells at the lower corners, where the buttons' click areas are.
    for (double x : {35.0, 181.0}) {
        recess(cr, x - 17, 160, 34, 34, 17);
    }
    caption(cr, "RMI", cx, j.h - 8, 8, {0.7, 0.7, 0.68});
}

// Drawn before the card: only what lies outside the card's window shows,
// the bezel ring and the lubber mark at the top.
void rmi_ring(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.55, 0.56, 0.58});
    cairo_set_line_width(cr, 3);
    circle(cr, cx, cy, window_r + 2.5);
    cairo_stroke(cr);
    set(cr, colour::white);
    cairo_move_to(cr, cx, cy - window_r + 6);
    cairo_line_to(cr, cx - 7, cy - window_r - 8);
    cairo_line_to(cr, cx + 7, cy - window_r - 8);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Index marks every 45 degrees round the ring.
    cairo_set_line_width(cr, 2.5);
    for (int k = 1; k < 8; ++k) {
        const double a = k * pi / 4;
        cairo_move_to(cr, cx + (window_r + 1) * std::sin(a), cy - (window_r + 1) * std::cos(a));
        cairo_line_to(cr, cx + (window_r + 8) * std::sin(a), cy - (window_r + 8) * std::cos(a));
    }
    cairo_stroke(cr);
}

// The pointers lie along their bitmap's length, head at the top, pivot at
// the middle, tail below.
void arrow_head(cairo_t* cr, double x, double tip, double half, double length) {
    cairo_move_to(cr, x, tip);
    cairo_line_to(cr, x + half, tip + length);
    cairo_line_to(cr, x - half, tip + length);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void single_bar_pointer(const Job& j) {
    cairo_t* cr = j.cr;
    const double x = 14, pivot = 70;
    set(cr, colour::white);
    arrow_head(cr, x, 1, 9, 22);
    cairo_rectangle(cr, x - 2, 22, 4, j.h - 24);
    cairo_fill(cr);
    // The tail's feather.
    cairo_rectangle(cr, x - 6, j.h - 14, 12, 3);
    cairo_fill(cr);
    set(cr, {0.5, 0.5, 0.52});
    circle(cr, x, pivot, 5);
    cairo_fill(cr);
}

void double_bar_pointer(const Job& j) {
    cairo_t* cr = j.cr;
    const double x = 13, pivot = 70;
    set(cr, colour::yellow);
    arrow_head(cr, x, 1, 11, 24);
    for (double dx : {-6.0, 4.0}) {
        cairo_rectangle(cr, x + dx, 24, 2.5, pivot - 32);
        cairo_rectangle(cr, x + dx, pivot + 8, 2.5, j.h - pivot - 10);
    }
    cairo_fill(cr);
    // The bars joined round the hub and at the tail.
    cairo_set_line_width(cr, 2.5);
    circle(cr, x, pivot, 8);
    cairo_stroke(cr);
    cairo_rectangle(cr, x - 6, j.h - 4, 12.5, 3);
    cairo_fill(cr);
}

// A striped flag swung into the upper right of the card.
void warning_flag(const Job& j) {
    cairo_t* cr = j.cr;
    cairo_save(cr);
    cairo_translate(cr, 44, 36);
    cairo_rotate(cr, pi / 4);
    stripes(cr, -24, -13, 48, 26, 6);
    set(cr, {0.1, 0.1, 0.1});
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, -24, -13, 48, 26);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A selector button pressed in: the well with the cap pushed deep.
void button_pressed(const Job& j, double bx, double by) {
    cairo_t* cr = j.cr;
    set(cr, {0.02, 0.02, 0.02});
    circle(cr, bx, by, 16);
    cairo_fill(cr);
    set(cr, {0.18, 0.18, 0.19});
    circle(cr, bx + 1, by + 1, 12);
    cairo_fill(cr);
}
// Left button B at 0, 148 (click area 20, 162, 30, 30); right A at 167, 162 (click 166, 162, 30, 30).
void left_pressed(const Job& j) { button_pressed(j, 35, 29); }
void right_pressed(const Job& j) { button_pressed(j, 14, 15); }

// The letters on the buttons: grey when off, lit green when on.
void letter(const Job& j, const char* l, double x, double y, bool on) {
    caption(j.cr, l, x, y, 15, on ? colour::green : Rgb{0.55, 0.55, 0.55});
}
// Labels at 27, 146 (B) and 150, 144 (A): each letter on its button's cap
// (button centres 35, 177 and 181, 177).
void b_off(const Job& j) { letter(j, "B", 9, 30, false); }
void b_on(const Job& j) { letter(j, "B", 9, 30, true); }
void a_off(const Job& j) { letter(j, "A", 30, 32, false); }
void a_on(const Job& j) { letter(j, "A", 30, 32, true); }

void card_window(const Job& j) { opening(j, true); }

}   // namespace

void add_rmi_drawings(DrawingTable& t) {
    t[9472] = rmi_case;
    t[9474] = rmi_ring;
    t[9476] = compass_card;
    t[9477] = card_window;
    t[9479] = single_bar_pointer;
    t[9481] = double_bar_pointer;
    t[9483] = warning_flag;
    t[9485] = right_pressed;
    t[9487] = left_pressed;
    t[9489] = b_off;
    t[9491] = a_off;
    t[9493] = b_on;
    t[9495] = a_on;
}

}   // namespace panelart
