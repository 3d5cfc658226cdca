// The radio stack's control heads (ADF, NAV, COMM, transponder), the
// pictures they share (rockers, store button, mode knob, display glass),
// the audio panel and the status display. Every head is 200 x 215: the
// two-row digit window at the top left, the transfer/channel rocker at the
// right edge (pictures at 164, 21..79), the store button at 99, 143, the
// digit knobs in their click areas and the mode knob at 55, 163.
#include <string>
#include <vector>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

constexpr Rgb head_grey = colour::radio_grey;

void head_plate(const Job& j, const char* name) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, head_grey, 6);
    corner_screws(cr, j.w, j.h, 7, 3);
    // The digit window the strings are drawn in (13..153, 19..89).
    recess(cr, 10, 15, 147, 78, 4);
    set(cr, {0.02, 0.02, 0.025});
    cairo_rectangle(cr, 12, 17, 143, 74);
    cairo_fill(cr);
    set(cr, {0.22, 0.22, 0.24});
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 14, 54.5);
    cairo_line_to(cr, 153, 54.5);
    cairo_stroke(cr);
    caption(cr, name, 32, 106, 14);
}

// The rocker at the right edge at rest: upper half transfer, lower half channel.
void rocker(cairo_t* cr, const char* upper, const char* lower) {
    recess(cr, 161, 17, 23, 64, 4);
    cairo_pattern_t* p = cairo_pattern_create_linear(164, 0, 181, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.16, 0.17);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.32, 0.32, 0.34);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.14, 0.14, 0.15);
    cairo_set_source(cr, p);
    rounded(cr, 164, 21, 17, 56, 4);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.08, 0.08, 0.09});
    cairo_rectangle(cr, 165, 48.5, 15, 2);
    cairo_fill(cr);
    caption(cr, upper, 172.5, 10, 9);
    caption(cr, lower, 172.5, 88, 9);
}

void store_button(cairo_t* cr, const char* name) {
    push_button(cr, 99, 143, 11, {0.85, 0.85, 0.8}, false);
    caption(cr, name, 99, 162, 10);
}

// A digit knob in the middle of its down and up areas, with - and + marks.
void digit_knob(cairo_t* cr, double x_down, double y, double w, double h, const char* name) {
    const double cx = x_down + w, cy = y + h / 2, r = std::min(h / 2 - 1, 16.0);
    round_knob(cr, cx, cy, r);
    set(cr, colour::white);
    font(cr, std::min(8.0, r * 0.6), true);
    centred(cr, name, cx, cy, r * 1.5);
    font(cr, 11, true);
    centred(cr, "-", cx - r - 7, cy);
    centred(cr, "+", cx + r + 7, cy);
}

void mode_knob_at_rest(cairo_t* cr, double x, double y) {
    round_knob(cr, x, y, 20, true, 0);
    caption(cr, "MODE", x, y + 31, 10);
    set(cr, colour::white);
    circle(cr, x, y - 25, 1.8);
    circle(cr, x + 25, y, 1.8);
    cairo_fill(cr);
}

void adf_head(const Job& j) {
    head_plate(j, "ADF");
    rocker(j.cr, "XFR", "CHAN");
    store_button(j.cr, "STO");
    const char* groups[4] = {"100", "10", "1", ".1"};
    for (int k = 0; k < 4; ++k) digit_knob(j.cr, 118, 98 + 29 * k, 36, 29, groups[k]);
    mode_knob_at_rest(j.cr, 55, 163);
}

void nav_head(const Job& j) {
    head_plate(j, "NAV");
    rocker(j.cr, "XFR", "CHAN");
    store_button(j.cr, "STO");
    digit_knob(j.cr, 117, 114, 35, 36, "MHz");
    digit_knob(j.cr, 117, 149, 35, 36, "kHz");
    mode_knob_at_rest(j.cr, 56, 163);
}

void comm_head(const Job& j) {
    head_plate(j, "COMM");
    rocker(j.cr, "XFR", "CHAN");
    store_button(j.cr, "STO");
    digit_knob(j.cr, 117, 114, 35, 36, "MHz");
    digit_knob(j.cr, 117, 149, 35, 36, "kHz");
}

void transponder_head(const Job& j) {
    cairo_t* cr = j.cr;
    head_plate(j, "XPDR");
    caption(cr, "IDENT", 99, 162, 10);
    push_button(cr, 99, 143, 11, {0.85, 0.85, 0.8}, false);
    digit_knob(cr, 117, 114, 35, 36, "12");
    digit_knob(cr, 117, 149, 35, 36, "34");
    // Preset and recall buttons (140, 188) and (166, 188), 20 x 20.
    push_button(cr, 150, 198, 9, {0.85, 0.85, 0.8}, false);
    push_button(cr, 176, 198, 9, {0.85, 0.85, 0.8}, false);
    caption(cr, "PRE", 126, 198, 9);
    caption(cr, "RCL", 176, 182, 8);
}

// The transponder switch's housing at the right edge (at 155, 15): the
// rocker's frame, open where the rocker pictures lie (164, 21..79).
void transponder_housing(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, shade(head_grey, 0.8));
    rounded(cr, 0, 0, j.w, j.h, 5);
    cairo_fill(cr);
    set(cr, {0.04, 0.04, 0.045});
    rounded(cr, 6, 4, 21, 62, 4);
    cairo_fill(cr);
    caption(cr, "ON", j.w / 2, 2.5, 5);
    caption(cr, "SBY", j.w / 2, j.h - 2.5, 5);
}

// A rocker with one half pressed in: the pressed half dark and narrower.
void rocker_pressed(const Job& j, bool upper) {
    cairo_t* cr = j.cr;
    set(cr, {0.3, 0.3, 0.32});
    rounded(cr, 0, 0, j.w, j.h, 4);
    cairo_fill(cr);
    set(cr, {0.05, 0.05, 0.055});
    rounded(cr, 1.5, upper ? 1.5 : j.h / 2 + 1, j.w - 3, j.h / 2 - 2.5, 3);
    cairo_fill(cr);
    set(cr, {0.5, 0.5, 0.52});
    cairo_rectangle(cr, 2, j.h / 2 - 1, j.w - 4, 2);
    cairo_fill(cr);
}
void transfer_pressed(const Job& j) { rocker_pressed(j, true); }
void channel_pressed(const Job& j) { rocker_pressed(j, false); }

// Dark glass over the digit window: clear but for a faint glare along the
// window's top edge, so that the digits and the rocker beneath stay seen.
void display_glass(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.16, 0.17, 0.2});
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 0, 1.5);
    cairo_line_to(cr, 62, 1.5);
    cairo_stroke(cr);
    set(cr, {0.1, 0.11, 0.13});
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 40 + 7 * k, 3);
        cairo_line_to(cr, 28 + 7 * k, 20);
    }
    cairo_stroke(cr);
}

void round_button_lit(const Job& j) { push_button(j.cr, j.w / 2, j.h / 2, j.w / 2 - 0.5, {1.0, 0.85, 0.45}, true); }

// The mode knob at position 1, pointer to the right, on the head's grey.
void mode_knob_turned(const Job& j) {
    set(j.cr, head_grey);
    circle(j.cr, j.w / 2, j.h / 2, 23);
    cairo_fill(j.cr);
    round_knob(j.cr, j.w / 2, j.h / 2, 20, true, pi / 2);
}

// ---- audio panel and status display ------------------------------------------

void audio_panel(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.1, 0.1, 0.11}, 3);
    const char* names[9] = {"COM1", "COM2", "BOTH", "NAV1", "NAV2", "MKR", "DME1", "DME2", "ADF"};
    const double xs[9] = {10, 37, 65, 92, 120, 148, 177, 203, 231};
    for (int k = 0; k < 9; ++k) {
        const double x = xs[k] + 4.5;
        caption(cr, names[k], x, 12, 6.5);
        set(cr, {0.02, 0.02, 0.02});
        rounded(cr, xs[k] - 1, 20, 11, 30, 2);
        cairo_fill(cr);
    }
}

void small_toggle(const Job& j, int way) {
    cairo_t* cr = j.cr;
    set(cr, {0.04, 0.04, 0.045});
    rounded(cr, 0, 0, j.w, j.h, 2);
    cairo_fill(cr);
    bushing(cr, j.w / 2, j.h / 2, 3.5);
    toggle_lever(cr, j.w / 2, j.h / 2, way, j.h / 2 - 4.5, 3);
}
void small_toggle_off(const Job& j) { small_toggle(j, 1); }
void small_toggle_on(const Job& j) { small_toggle(j, -1); }

// Every field a recess exactly round its string's box (the strings paint
// their black boxes there): the two titles in the title strip, then per
// row the format letter and the value.
void status_display(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.2, 0.2, 0.22}, 4);
    set(cr, {0.05, 0.05, 0.06});
    cairo_rectangle(cr, 2, 1, j.w - 4, 21);
    cairo_fill(cr);
    recess(cr, 9, 2, 142, 22, 2);     // source title, 140 x 20 at (10, 3)
    recess(cr, 229, 2, 122, 22, 2);   // mode title, 120 x 20 at (230, 3)
    const double value_rows[4] = {22, 60, 98, 136};
    for (double y : value_rows) {
        for (auto [letter_x, value_x] : {std::pair{26.0, 50.0}, std::pair{190.0, 223.0}}) {
            recess(cr, letter_x - 1, y + 1, 22, 22, 2);   // the letter, 20 x 20, 2 below its value
            recess(cr, value_x - 1, y - 1, 122, 22, 2);   // the value, 120 x 20
        }
    }
}

}   // namespace

void add_radio_drawings(DrawingTable& t) {
    t[6400] = adf_head;
    t[8448] = nav_head;
    t[9216] = comm_head;
    t[8704] = transponder_head;
    t[8960] = transponder_housing;
    t[5120] = transfer_pressed;
    t[5376] = channel_pressed;
    t[5632] = display_glass;
    t[5888] = round_button_lit;
    t[6144] = mode_knob_turned;
    t[9504] = audio_panel;
    t[9505] = small_toggle_off;
    t[9506] = small_toggle_on;
    t[9728] = status_display;
}

}   // namespace panelart
