// "rmi": the radio magnetic indicator. A compass card turned by the heading,
// pointer 1 on the VOR bearing and pointer 2 on the simulator's second
// bearing, two selector buttons that put token 0x27 on one pointer, and the
// warning flag. With both ADF heads on the panel the RMI tunes the
// simulator's single ADF receiver to ADF 1 (selector B) or ADF 2 from the
// frequencies the heads parked. Most pictures exist lit and unlit; the panel
// lighting token picks the set.
#include "frame/module.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"
#include "modules/radiostack/shared_state.h"

struct RmiState {
    int selector_a;   // right button: token 0x27 on pointer 2
    int selector_b;   // left button: token 0x27 on pointer 1, ADF 1 tuned
    int a_image;      // 0 none, 1 press pending, 2 pressed image shown
    int b_image;
    TickDeadline image_deadline;   // 9 ticks from the last press
    int redraw;
    int lighting;   // last integer value of token 0xA
    int lighting_changed;
    int power;
    int lit_shown;   // latches: each set is switched in once per change
    int unlit_shown;
    int pointer_1;   // whole degrees, 0 at the top, clockwise
    int pointer_2;
    double vor_bearing;
    AdfParked adf_sent;   // what the RMI last tuned the simulator's ADF to; parked 0 until then
};

static RmiState rmi = {};

static SoundSlot rmi_click = {.file = "Sound\\360tinytog.wav"};

static TokenVar rmi_power_var = {.token = token::radio_power};
static TokenVar rmi_lighting_var = {.token = token::panel_lights};
static TokenVar rmi_heading_var = {.token = token::heading};
static TokenVar rmi_radial_var = {.token = token::vor_radial};
static TokenVar rmi_signal_var = {.token = token::vor_signal};
static TokenVar rmi_bearing_2_var = {.token = token::rmi_bearing2};
static TokenVar rmi_second_bearing_var = {.token = token::second_bearing};
static TokenVar rmi_flag_vars[3] = {
    {.token = token::rmi_flag_source_2}, {.token = token::rmi_flag_source_3}, {.token = token::rmi_flag_source_1}};

constexpr int pointer_parked = 90;

// List indices.
constexpr int index_b_pressed = 1;
constexpr int index_a_pressed = 2;
constexpr int index_flag_lit = 19;
constexpr int index_flag_unlit = 20;

// The selector pictures of one set.
struct RmiSelectorPictures {
    int a_on;
    int a_off;
    int b_on;
    int b_off;
};

// clang-format off
static const RmiSelectorPictures rmi_selector_pictures[2] = {
    {.a_on = 6, .a_off = 8, .b_on = 10, .b_off = 12},   // lighting 0: unlit
    {.a_on = 5, .a_off = 7, .b_on = 9, .b_off = 11},    // lighting 1: lit
};
// clang-format on

// What switching a set in shows and hides.
struct RmiSetSwitch {
    int show[4];
    int hide[8];
};

// clang-format off
static const RmiSetSwitch rmi_set_switch[2] = {
    {.show = {4, 14, 16, 18}, .hide = {3, 5, 7, 9, 11, 13, 15, 17}},   // unlit
    {.show = {3, 13, 15, 17}, .hide = {4, 6, 8, 10, 12, 14, 16, 18}},  // lit
};
// clang-format on

static ElementHeader* rmi_root() { return gauge_root(&rmi_gauge); }

static void rmi_show(int index, bool shown) {
    if (shown) {
        show_element_at(rmi_root(), index);
    } else {
        hide_element_at(rmi_root(), index);
    }
}

static int rmi_integer(TokenVar* var) {
    lookup_var(var);
    return static_cast<int>(var->value.number);
}

// ---- selector buttons ------------------------------------------------------------

static void rmi_press(int* image) {
    rmi.image_deadline = deadline_after(read_tick(), 9);
    sound_slot_play(&rmi_click);
    *image = 1;
    rmi.redraw = 1;
}

// A button whose twin is on only shows its pressed image.
static int rmi_selector_a(ClickContext*, std::uint32_t) {
    rmi_press(&rmi.a_image);
    if (rmi.selector_a == 0) {
        if (rmi.selector_b == 0) rmi.selector_a = 1;
    } else {
        rmi.selector_a = 0;
    }
    return 0;
}

static int rmi_selector_b(ClickContext*, std::uint32_t) {
    rmi_press(&rmi.b_image);
    if (rmi.selector_a == 0 && rmi.selector_b == 0) {
        rmi.selector_b = 1;
    } else if (rmi.selector_b == 1) {
        rmi.selector_b = 0;
    }
    return 0;
}

// ---- update ------------------------------------------------------------------------

static void rmi_read_lighting() {
    rmi.power = rmi_integer(&rmi_power_var);
    lookup_var(&rmi_lighting_var);
    if (rmi_lighting_var.value.number != rmi.lighting) rmi.lighting_changed = 1;
    rmi.lighting = static_cast<int>(rmi_lighting_var.value.number);
}

static void rmi_button_images(int tick) {
    if (rmi.a_image == 1) {
        rmi.a_image = 2;
        show_element_at(rmi_root(), index_a_pressed);
    }
    if (rmi.b_image == 1) {
        rmi.b_image = 2;
        show_element_at(rmi_root(), index_b_pressed);
    }
    if (deadline_due(rmi.image_deadline, tick)) {
        hide_element_at(rmi_root(), index_b_pressed);
        hide_element_at(rmi_root(), index_a_pressed);
        rmi.a_image = 0;
        rmi.b_image = 0;
    }
}

// The radial (1/182 degree units) turned into the bearing to the station
// relative to the aircraft's heading.
static double rmi_vor_bearing(double radial_units, double heading) {
    double b = radial_units / 182.0;
    if (b < 0.0) b = 0.0;
    if (b > 360.0) b = 360.0;
    b += 180.0;
    if (b > 360.0) b -= 360.0;
    double bearing = 360.0 - heading + b;
    if (bearing > 360.0) bearing -= 360.0;
    return bearing;
}

// Sends a parked ADF frequency once per change; 1000.0 to 1000.9 (word 0)
// are frequencies like any other. An empty parking place leaves the
// simulator tuned as it was.
static void rmi_tune_adf(const AdfParked& parked) {
    if (parked.parked == 0) return;
    const AdfParked& sent = rmi.adf_sent;
    if (sent.parked == 1 && parked.word == sent.word && parked.extension == sent.extension) return;
    trigger_key_event(event::adf_set, static_cast<std::uint32_t>(parked.word));
    trigger_key_event(event::adf_extension_set, static_cast<std::uint32_t>(parked.extension));
    rmi.adf_sent = parked;
}

static void rmi_pointers_and_tuning() {
    if (rmi.power != 1) {
        rmi.pointer_1 = pointer_parked;
        rmi.pointer_2 = pointer_parked;
        return;
    }
    const int vor_pointer = rmi_signal_var.value.number == 0.0 ? pointer_parked : static_cast<int>(rmi.vor_bearing);
    const int second_bearing = static_cast<int>(rmi_second_bearing_var.value.number);
    const int bearing_2 = static_cast<int>(rmi_bearing_2_var.value.number);
    rmi.pointer_1 = rmi.selector_b == 1 ? second_bearing : vor_pointer;
    rmi.pointer_2 = rmi.selector_a == 1 ? second_bearing : bearing_2;
    rmi_tune_adf(adf_parked[rmi.selector_b == 1 ? 0 : 1]);
}

static void rmi_flag() {
    bool quiet = true;
    for (TokenVar& var : rmi_flag_vars) {
        lookup_var(&var);
        quiet = quiet && var.value.integer == 0;
    }
    if (quiet && rmi.power != 0) {
        hide_element_at(rmi_root(), index_flag_lit);
        hide_element_at(rmi_root(), index_flag_unlit);
        return;
    }
    rmi_show(index_flag_lit, rmi.lighting == 1);
    rmi_show(index_flag_unlit, rmi.lighting != 1);
}

static void rmi_selector_set_pictures() {
    if (rmi.redraw != 1 && rmi.lighting_changed != 1) return;
    if (rmi.lighting != 0 && rmi.lighting != 1) return;
    rmi.redraw = 0;
    rmi.lighting_changed = 0;
    const RmiSelectorPictures& p = rmi_selector_pictures[rmi.lighting];
    rmi_show(p.b_off, rmi.selector_b != 1);
    rmi_show(p.a_off, rmi.selector_a != 1);
    rmi_show(p.b_on, rmi.selector_b == 1);
    rmi_show(p.a_on, rmi.selector_a == 1);
}

static void rmi_switch_set() {
    if (rmi.power != 1) return;
    int* shown = rmi.lighting == 1 ? &rmi.lit_shown : rmi.lighting == 0 ? &rmi.unlit_shown : nullptr;
    if (shown == nullptr || *shown == 1) return;
    rmi.lit_shown = rmi.lighting == 1 ? 1 : 0;
    rmi.unlit_shown = rmi.lighting == 0 ? 1 : 0;
    const RmiSetSwitch& set = rmi_set_switch[rmi.lighting];
    for (int index : set.show) show_element_at(rmi_root(), index);
    for (int index : set.hide) hide_element_at(rmi_root(), index);
}

static void rmi_update() {
    rmi_read_lighting();
    lookup_var(&rmi_bearing_2_var);
    lookup_var(&rmi_heading_var);
    lookup_var(&rmi_radial_var);
    lookup_var(&rmi_second_bearing_var);
    lookup_var(&rmi_signal_var);
    rmi_button_images(read_tick());
    rmi.vor_bearing = rmi_vor_bearing(rmi_radial_var.value.number, rmi_heading_var.value.number);
    rmi_pointers_and_tuning();
    rmi_flag();
    rmi_selector_set_pictures();
    rmi_switch_set();
}

static void rmi_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    radio_sounds_service(service, {&rmi_click});
    if (is_before_update(service)) rmi_update();
}

static double rmi_pointer_1(Needle*) { return rmi.pointer_1; }
static double rmi_pointer_2(Needle*) { return rmi.pointer_2; }

// ---- element tree ------------------------------------------------------------------

static const FailureRecord rmi_card_failures[] = {{.failure = failure::compass, .action = FailureAction::freeze}, {}};
static const FailureRecord rmi_pointer_1_failures[] = {{.failure = failure::nav2, .action = FailureAction::zero}, {}};
static const FailureRecord rmi_pointer_2_failures[] = {{.failure = failure::adf, .action = FailureAction::zero}, {}};

constexpr std::uint32_t lit_flags = image_transparent | image_erase | image_bright;
constexpr std::uint32_t unlit_flags = image_transparent | image_erase;
constexpr std::uint32_t needle_lit_flags = lit_flags | image_smoothed;
constexpr std::uint32_t needle_unlit_flags = unlit_flags | image_smoothed;

constexpr Needle rmi_pointer(std::int32_t bitmap, Point pivot_in_bitmap, std::uint32_t flags,
                             const FailureRecord* failures, ElementHeader* const* next, double (*update)(Needle*)) {
    return {.header = {.kind = ElementKind::needle,
                       .bitmap = bitmap,
                       .position = {105, 103},
                       .offset = pivot_in_bitmap,
                       .next = next,
                       .failures = failures,
                       .image_flags = flags},
            .update = update};
}

// The card turns with the heading about its centre.
constexpr Sprite rmi_card(std::uint32_t flags, ElementHeader* const* next) {
    return {.header = {.kind = ElementKind::sprite,
                       .bitmap = 9476,
                       .position = {25, 22},
                       .offset = {105, 102},
                       .next = next,
                       .failures = rmi_card_failures,
                       .image_flags = flags},
            .window_bitmap = 9477,
            .texture_scale_x = 1.5,
            .texture_scale_y = 1.5,
            .rotation_source = {.token = token::heading},
            .rotation_scale = 1.0};
}

static Icon rmi_flag_unlit = radio_picture(9483, {131, 0}, unlit_flags, nullptr);
static Icon rmi_flag_lit =
    radio_picture(9483, {131, 0}, image_transparent | image_erase | image_luminous, element_list<rmi_flag_unlit>);
static Needle rmi_pointer_2_unlit =
    rmi_pointer(9481, {13, 70}, needle_unlit_flags, rmi_pointer_2_failures, element_list<rmi_flag_lit>, rmi_pointer_2);
static Needle rmi_pointer_2_lit = rmi_pointer(9481, {13, 70}, needle_lit_flags, rmi_pointer_2_failures,
                                              element_list<rmi_pointer_2_unlit>, rmi_pointer_2);
static Needle rmi_pointer_1_unlit = rmi_pointer(9479, {14, 70}, needle_unlit_flags, rmi_pointer_1_failures,
                                                element_list<rmi_pointer_2_lit>, rmi_pointer_1);
static Needle rmi_pointer_1_lit = rmi_pointer(9479, {14, 70}, needle_lit_flags, rmi_pointer_1_failures,
                                              element_list<rmi_pointer_1_unlit>, rmi_pointer_1);
static Sprite rmi_card_unlit = rmi_card(unlit_flags | image_smoothed, element_list<rmi_pointer_1_lit>);
static Sprite rmi_card_lit = rmi_card(unlit_flags | image_smoothed | image_luminous, element_list<rmi_card_unlit>);
static Icon rmi_b_off_unlit = radio_picture(9489, {27, 146}, unlit_flags, element_list<rmi_card_lit>);
static Icon rmi_b_off_lit = radio_picture(9489, {27, 146}, lit_flags | image_hidden, element_list<rmi_b_off_unlit>);
static Icon rmi_b_on_unlit = radio_picture(9493, {27, 146}, unlit_flags | image_hidden, element_list<rmi_b_off_lit>);
static Icon rmi_b_on_lit = radio_picture(9493, {27, 146}, lit_flags | image_hidden, element_list<rmi_b_on_unlit>);
static Icon rmi_a_off_unlit = radio_picture(9491, {150, 144}, unlit_flags, element_list<rmi_b_on_lit>);
static Icon rmi_a_off_lit = radio_picture(9491, {150, 144}, lit_flags | image_hidden, element_list<rmi_a_off_unlit>);
static Icon rmi_a_on_unlit = radio_picture(9495, {150, 144}, unlit_flags | image_hidden, element_list<rmi_a_off_lit>);
static Icon rmi_a_on_lit = radio_picture(9495, {150, 144}, lit_flags | image_hidden, element_list<rmi_a_on_unlit>);
static Icon rmi_face_unlit = radio_picture(9474, {0, 0}, unlit_flags, element_list<rmi_a_on_lit>);
static Icon rmi_face_lit =
    radio_picture(9474, {0, 0}, image_transparent | image_bright | image_luminous, element_list<rmi_face_unlit>);
static Icon rmi_a_pressed = radio_picture(9485, {167, 162}, unlit_flags | image_hidden, element_list<rmi_face_lit>);
static Icon rmi_b_pressed = radio_picture(9487, {0, 148}, unlit_flags | image_hidden, element_list<rmi_a_pressed>);

// clang-format off
static StaticImage rmi_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 9472,
               .position = {0, 0},
               .next = element_list<rmi_b_pressed>,
               .image_flags = image_transparent | image_erase},
};

static MouseArea rmi_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({166, 162, 30, 30}, cursor_up_arrow, mouse_left_press, rmi_selector_a),
    mouse_child({20, 162, 30, 30}, cursor_up_arrow, mouse_left_press, rmi_selector_b),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition rmi_gauge = {
    .version = header_fs2000,
    .name = "rmi",
    .elements = element_list<rmi_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = rmi_mouse,
    .callback = rmi_callback,
};
// clang-format on
