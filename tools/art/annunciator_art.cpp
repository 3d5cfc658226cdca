// taliq's lamps and dials: the annunciator strip, the master warning and
// caution, the flap selector and indicator, and the engine dials (generated
// from their needles' tables).
#include <cmath>
#include <string>
#include <vector>

#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

// ---- annunciator ------------------------------------------------------------

// One lamp of the strip: its cover's place on the strip, legend and colour.
enum class LampKind { warning, caution, advisory };   // red, amber, green

struct Caption {
    int x, y;
    const char* lines[2];
    LampKind kind;
};

Rgb lamp_colour(LampKind k) {
    switch (k) {
        case LampKind::warning: return colour::red;
        case LampKind::caution: return colour::amber;
        case LampKind::advisory: return colour::green;
    }
    return colour::amber;
}

// BETA says the power levers are in the beta range: an advisory, not a
// warning.
// clang-format off
constexpr Caption captions[] = {
    {170, 3, {"BETA", "LH"}, LampKind::advisory},          {170, 32, {"BETA", "RH"}, LampKind::advisory},
    {243, 3, {"FIRE", "LH"}, LampKind::warning},          {243, 32, {"FIRE", "RH"}, LampKind::warning},
    {314, 3, {"OIL LO", "PRESS LH"}, LampKind::warning},  {314, 32, {"OIL LO", "PRESS RH"}, LampKind::warning},
    {385, 3, {"TORQUE", "LH"}, LampKind::caution},       {385, 32, {"TORQUE", "RH"}, LampKind::caution},
    {456, 3, {"LP COCK", "LH"}, LampKind::caution},      {456, 32, {"LP COCK", "RH"}, LampKind::caution},
    {527, 3, {"FUEL LO", "PRESS LH"}, LampKind::caution}, {527, 32, {"FUEL LO", "PRESS RH"}, LampKind::caution},
    {598, 3, {"EXT.TANK", "TRANS LH"}, LampKind::caution}, {598, 32, {"EXT.TANK", "TRANS RH"}, LampKind::caution},
    {669, 3, {"IGN", "START LH"}, LampKind::caution},    {669, 32, {"IGN", "START RH"}, LampKind::caution},
    {740, 3, {"GEN", "LH"}, LampKind::caution},          {740, 32, {"GEN", "RH"}, LampKind::caution},
    {811, 3, {"PITOT", "HTR 1"}, LampKind::caution},     {811, 32, {"BATT", nullptr}, LampKind::caution},
};
// clang-format on
constexpr double lamp_w = 59, lamp_h = 29;

std::vector<std::string> legend(const Caption& c) {
    std::vector<std::string> out{c.lines[0]};
    if (c.lines[1] != nullptr) out.push_back(c.lines[1]);
    return out;
}

// The twenty lamps, each where its cover lies, less the picture's own place.
void lamps(const Job& j, double dx, double dy, bool lit, double brightness) {
    for (const Caption& c : captions) {
        const Rgb colour = shade(lamp_colour(c.kind), brightness);
        lamp(j.cr, c.x - dx, c.y - dy, lamp_w, lamp_h, colour, lit, legend(c), 9.5);
    }
}

void annunciator_strip(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.2, 0.21, 0.22}, 3);
    lamps(j, 0, 0, false, 1.0);
    // DIM/BRT toggle: its lever up at BRT (the DIM picture covers it at 14, 3).
    bushing(cr, 22.5, 27.5, 5);
    toggle_lever(cr, 22.5, 27.5, -1, 15, 5);
    caption(cr, "BRT", 40, 12, 8);
    caption(cr, "DIM", 40, 49, 8);
    // The TEST button in its click area (65, 17, 26, 26).
    push_button(cr, 78, 30, 12, {0.75, 0.75, 0.72}, false);
    caption(cr, "TEST", 78, 53, 8);
    caption(cr, "LH", 156, 17.5, 9);
    caption(cr, "RH", 156, 46.5, 9);
}

void lamps_lit_dim(const Job& j) { lamps(j, 172, 4, true, 0.55); }
void lamps_lit_bright(const Job& j) { lamps(j, 172, 4, true, 1.0); }

// A cover is what an unlit lamp shows: the lamp's dark lens, with a glint
// along its top. One cover picture serves nine lamps, so only the BETA
// covers carry their legend.
void dark_lens(const Job& j, Rgb tint, const std::vector<std::string>& legend) {
    cairo_t* cr = j.cr;
    lamp(cr, 0, 0, j.w, j.h, tint, false, legend, 9.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, j.h * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, p);
    rounded(cr, 3, 2.5, j.w - 6, j.h * 0.42, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
void lamp_cover(const Job& j) { dark_lens(j, {0.3, 0.3, 0.3}, {}); }
void beta_lh_cover(const Job& j) { dark_lens(j, shade(lamp_colour(LampKind::advisory), 0.5), {"BETA", "LH"}); }
void beta_rh_cover(const Job& j) { dark_lens(j, shade(lamp_colour(LampKind::advisory), 0.5), {"BETA", "RH"}); }

// The DIM/BRT lever at DIM over the strip's lever at BRT: the strip's
// plate behind it, so that the lever at BRT is hidden.
void dim_lever(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.2, 0.21, 0.22});
    cairo_paint(cr);
    bushing(cr, 8.5, 24.5, 5);
    toggle_lever(cr, 8.5, 24.5, 1, 15, 5);
}

// ---- master warning and caution ---------------------------------------------

void master_housings(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.2, 0.21, 0.22}, 5);
    corner_screws(cr, j.w, j.h, 9, 3.5);
    lamp(cr, 34, 14, 124, 32, colour::red, false, {"MASTER WARNING"}, 11);
    lamp(cr, 36, 86, 122, 32, colour::yellow, false, {"MASTER CAUTION"}, 11);
    caption(cr, "PUSH TO RESET", j.w / 2, 58, 8, {0.75, 0.75, 0.72});
    caption(cr, "PUSH TO RESET", j.w / 2, 124, 7, {0.75, 0.75, 0.72});
}

void master_warning_lit(const Job& j) { lamp(j.cr, 0, 0, j.w, j.h, colour::red, true, {"MASTER WARNING"}, 11); }
void master_caution_lit(const Job& j) { lamp(j.cr, 0, 0, j.w, j.h, colour::yellow, true, {"MASTER CAUTION"}, 11); }

// ---- flaps --------------------------------------------------------------------

// The lever's knob sits in the top 50 rows of its picture, which the plate
// shows at 77 (up), 127 (middle) and 174 (down); its marks are at the left,
// clear of the knob.
constexpr double flap_knob_centre = 88, flap_knob_half = 38;
constexpr double flap_marks[3] = {100, 150, 198};

void flap_plate(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, colour::panel_grey, 6);
    corner_screws(cr, j.w, j.h, 9, 4);
    caption(cr, "FLAPS", j.w / 2, 18, 13);
    // The gate the lever moves in, with its three detents.
    recess(cr, flap_knob_centre - 7, 60, 14, 160, 6);
    const char* names[3] = {"UP", "APPR", "DOWN"};
    for (int k = 0; k < 3; ++k) {
        set(cr, colour::white);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 8, flap_marks[k] + 8);
        cairo_line_to(cr, flap_knob_centre - flap_knob_half - 4, flap_marks[k] + 8);
        cairo_move_to(cr, flap_knob_centre + flap_knob_half + 4, flap_marks[k] + 8);
        cairo_line_to(cr, j.w - 8, flap_marks[k] + 8);
        cairo_stroke(cr);
        font(cr, 10, true);
        aligned(cr, names[k], 8, flap_marks[k] - 2);
        aligned(cr, names[k], j.w - 8, flap_marks[k] - 2, true);
    }
}

// The lever: an aerofoil-shaped white knob on the stub of its shaft, which
// goes into the gate. The picture is much taller than the plate; drawn the
// whole way down, the shaft stood out below the gate at DOWN.
void flap_lever(const Job& j) {
    cairo_t* cr = j.cr;
    const double cx = flap_knob_centre - 2;
    set(cr, {0.35, 0.36, 0.38});
    cairo_rectangle(cr, cx - 5, 30, 10, 18);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, 44);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.98, 0.97);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.63, 0.64);
    cairo_move_to(cr, cx - flap_knob_half, 30);
    cairo_curve_to(cr, cx - flap_knob_half, 8, cx - 10, 4, cx, 4);
    cairo_curve_to(cr, cx + 10, 4, cx + flap_knob_half, 8, cx + flap_knob_half, 30);
    cairo_curve_to(cr, cx + flap_knob_half, 42, cx - flap_knob_half, 42, cx - flap_knob_half, 30);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.25, 0.25, 0.27});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void flap_indicator_body(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.16, 0.17, 0.18}, 6);
    corner_screws(cr, j.w, j.h, 8, 3);
    caption(cr, "FLAPS", j.w / 2, 30, 12);
    recess(cr, 14, 60, 64, 51, 3);   // round the window at (16, 62), 60 x 47
    caption(cr, "POSITION", j.w / 2, 128, 8, {0.75, 0.75, 0.72});
}

// The scale: each mark where the strip stands behind the window when the
// flaps are there (value 16384 - flap position, bounds 0 to 16384).
void flap_scale(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.08, 0.08, 0.09});
    cairo_paint(cr);
    const double window = 47, travel = j.h - window;
    struct Mark {
        const char* name;
        double v;
    };
    const Mark marks[] = {{"DN", 0}, {"APPR", 16384 - 9525}, {"UP", 16384}};
    for (const Mark& m : marks) {
        const double y = m.v / 16384 * travel + window / 2;
        set(cr, colour::white);
        cairo_rectangle(cr, 0, y - 1, 8, 2);
        cairo_rectangle(cr, j.w - 8, y - 1, 8, 2);
        cairo_fill(cr);
        font(cr, 13, true);
        centred(cr, m.name, j.w / 2, y, j.w - 18);
    }
}

void flap_window(const Job& j) { opening(j, false); }
void one_clear_pixel(const Job&) {}

// ---- engine dials and their needle ------------------------------------------

void engine_needle(const Job& j) { pointer_from_pivot(j, colour::white, 3.5, true); }

// The engine dials' marks, in their needle tables' units; where each figure
// comes from is in tools/art/README.md.
constexpr Rgb normal_green{0.1, 0.72, 0.22};
constexpr Rgb caution_amber = colour::amber;

void propeller_dial(const Job& j) {
    marked_dial(j, {.labels = {0, 400, 800, 1000, 1400, 1900, 2200},
                    .label_factor = 100,
                    .bands = {{1600, 2000, normal_green}},
                    .name = "PROP",
                    .units = "RPM \u00D7100"});
}

void itt_dial(const Job& j) {
    marked_dial(j, {.labels = {0, 400, 600, 800, 1000, 1200},
                    .label_factor = 100,
                    .bands = {{540, 580, normal_green}, {580, 700, caution_amber}},
                    .red_lines = {700},
                    .name = "ITT",
                    .units = "\u00B0C \u00D7100"});
}

void ng_dial(const Job& j) {
    marked_dial(j, {.labels = {0, 100, 300, 500, 700, 900, 1000, 1100},
                    .label_factor = 10,
                    .bands = {{515, 1000, normal_green}, {1000, 1026, caution_amber}},
                    .red_lines = {1026},
                    .name = "Ng",
                    .units = "%"});
}

void fuel_flow_dial(const Job& j) {
    marked_dial(j, {.labels = {0, 100, 200, 300, 400, 500},
                    .label_factor = 100,
                    .bands = {{95, 400, normal_green}},
                    .name = "FUEL FLOW",
                    .units = "LB/H \u00D7100"});
}

void torque_dial(const Job& j) {
    marked_dial(j, {.labels = {0, 300, 500, 700, 900, 1100, 1300, 1800},
                    .label_factor = 100,
                    .bands = {{0, 1247, normal_green}, {1247, 1800, caution_amber}},
                    .red_lines = {1800},
                    .rests = {0},
                    .name = "TORQUE",
                    .units = "LB-FT \u00D7100"});
}

}   // namespace

void add_annunciator_drawings(DrawingTable& t) {
    t[1000] = annunciator_strip;
    t[1012] = lamps_lit_dim;
    t[1006] = lamps_lit_bright;
    t[1024] = lamp_cover;
    t[1018] = lamp_cover;
    t[1036] = beta_lh_cover;
    t[1030] = beta_rh_cover;
    t[1042] = dim_lever;
    t[1048] = master_housings;
    t[1054] = master_warning_lit;
    t[1060] = master_caution_lit;
    t[3010] = flap_plate;
    t[3016] = flap_lever;
    t[3026] = flap_indicator_body;
    t[3032] = flap_scale;
    t[3033] = flap_window;
    t[3020] = one_clear_pixel;
    t[1072] = propeller_dial;
    t[1078] = itt_dial;
    t[1084] = ng_dial;
    t[2098] = fuel_flow_dial;
    t[3004] = torque_dial;
    t[9000] = engine_needle;
}

}   // namespace panelart
