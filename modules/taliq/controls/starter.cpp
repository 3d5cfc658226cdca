// "Taliq Starter Panel": the two engine start switches, each a three-position
// lever (up START, centre neutral, down MAN. IGNITION) under a hinged guard.
// While a lever is away from the centre its engine's event is sent in every
// update; MAN. IGNITION also raises the ignition flag for the IGN START lamp.
#include <cstdint>

#include "frame/module.h"
#include "modules/taliq/gauges.h"
#include "modules/taliq/shared_state.h"

static const char* const guard_sound = "sound\\Click3.wav";
static const char* const lever_sound = "sound\\Click4.wav";

enum StartSwitch : std::uint8_t {
    switch_centre = 0,
    switch_start = 1,
    switch_manual_ignition = 2,
};

constexpr int left_switch = 0;
constexpr int right_switch = 1;

// What differs between the left and the right switch.
struct StarterSide {
    std::uint32_t start_event;
    std::uint32_t ignition_event;
    int lever_up_index;
    int lever_down_index;
    int guard_index;
    int centre_click_result;   // what the centre area's function returns
};

// clang-format off
static const StarterSide starter_sides[2] = {
    {.start_event = event::left_starter_on, .ignition_event = event::left_manual_ignition, .lever_up_index = 5, .lever_down_index = 4,
     .guard_index = 6, .centre_click_result = 1},
    {.start_event = event::right_starter_on, .ignition_event = event::right_manual_ignition, .lever_up_index = 2, .lever_down_index = 1,
     .guard_index = 3, .centre_click_result = 0},
};
// clang-format on

static std::int32_t start_guard_open[2] = {0, 0};
static std::uint8_t start_switch[2] = {switch_centre, switch_centre};
static std::int32_t panel_gate = 0;   // 1 while the tick counter reads 0 or below

// The gate is decided in the update callbacks, so it takes effect in the
// next update's gauge callback.
static double panel_gate_update(Icon* guard) {
    panel_gate = guard->source.value.number <= 0.0 ? 1 : 0;
    return 0.0;
}

// ---- element tree (leaf first) ---------------------------------------------------------

constexpr std::uint32_t starter_flags = image_transparent | image_erase | image_luminous;

// clang-format off
static const FailureRecord lever_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = failure::engine_instruments, .action = FailureAction::zero},
    {},
};
// clang-format on

// A guard shown closed over its lever; `token` and `update` only where the
// picture also reads the tick counter for the panel gate.
static constexpr Icon start_guard(std::int32_t x, ElementHeader* const* next, std::int32_t token = 0,
                                  double (*update)(Icon*) = nullptr) {
    return {
        .header = {.kind = ElementKind::icon,
                   .bitmap = 2092,
                   .position = {x, 36},
                   .next = next,
                   .image_flags = starter_flags},
        .source = {.token = token},
        .update = update,
        .frame_count = 4,
    };
}

static constexpr Icon start_lever(std::int32_t bitmap, std::int32_t x, std::uint32_t image_flags,
                                  ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::icon,
                   .bitmap = bitmap,
                   .position = {x, 43},
                   .next = next,
                   .failures = lever_failures,
                   .image_flags = image_flags},
        .frame_count = 4,
    };
}

static Icon left_guard_closed = start_guard(34, nullptr, token::tick_count, panel_gate_update);
static Icon left_lever_up = start_lever(9012, 45, starter_flags, element_list<left_guard_closed>);
static Icon left_lever_down = start_lever(9006, 45, starter_flags | image_hidden, element_list<left_lever_up>);
static Icon right_guard_closed = start_guard(159, element_list<left_lever_down>);
static Icon right_lever_up = start_lever(9012, 170, starter_flags, element_list<right_guard_closed>);
static Icon right_lever_down = start_lever(9006, 170, starter_flags | image_hidden, element_list<right_lever_up>);

// clang-format off
static StaticImage starter_panel = {
    .header = {.kind = ElementKind::static_image, .bitmap = 2086, .position = {0, 0},
               .next = element_list<right_lever_down>, .image_flags = starter_flags},
};
// clang-format on

// ---- mouse functions --------------------------------------------------------------------

// Each mouse function serves both switches, `side` naming one.

// The guard closes only over a centred lever.
template <int side>
static int start_guard_click(ClickContext*, std::uint32_t) {
    if (start_guard_open[side] == 0) {
        play_click_sound(guard_sound);
        start_guard_open[side] = 1;
    } else if (start_switch[side] == switch_centre) {
        play_click_sound(guard_sound);
        start_guard_open[side] = 0;
    }
    return 0;
}

// From MAN. IGNITION straight to START the ignition flag stays up until the
// lever comes back to the centre.
template <int side>
static int start_lever_up_click(ClickContext*, std::uint32_t) {
    if (start_guard_open[side] != 0 && start_switch[side] != switch_start) {
        play_click_sound(lever_sound);
        start_switch[side] = switch_start;
    }
    return 1;
}

template <int side>
static int start_lever_centre_click(ClickContext*, std::uint32_t) {
    if (start_guard_open[side] != 0 && start_switch[side] != switch_centre) {
        play_click_sound(lever_sound);
        ignition_flag[side] = 0;
        start_switch[side] = switch_centre;
    }
    return starter_sides[side].centre_click_result;
}

template <int side>
static int start_lever_down_click(ClickContext*, std::uint32_t) {
    if (start_guard_open[side] != 0 && start_switch[side] != switch_manual_ignition) {
        play_click_sound(lever_sound);
        ignition_flag[side] = 1;
        start_switch[side] = switch_manual_ignition;
    }
    return 1;
}

// clang-format off
static MouseArea starter_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
        mouse_parent({0, 0, 115, 124}, tooltip_string::left_start_switch),
            mouse_child({0, 0, 24, 123}, cursor_hand, mouse_left_press, start_guard_click<left_switch>),
            mouse_child({25, 0, 67, 55}, cursor_up_arrow, mouse_left_press, start_lever_up_click<left_switch>),
            mouse_child({25, 56, 67, 34}, cursor_hand, mouse_left_press, start_lever_centre_click<left_switch>),
            mouse_child({25, 91, 67, 55}, cursor_down_arrow, mouse_left_press, start_lever_down_click<left_switch>),
        mouse_end_parent(),
        mouse_parent({116, 0, 115, 124}, tooltip_string::right_start_switch),
            mouse_child({91, 0, 24, 123}, cursor_hand, mouse_left_press, start_guard_click<right_switch>),
            mouse_child({11, 0, 67, 55}, cursor_up_arrow, mouse_left_press, start_lever_up_click<right_switch>),
            mouse_child({11, 56, 67, 34}, cursor_hand, mouse_left_press, start_lever_centre_click<right_switch>),
            mouse_child({11, 91, 67, 55}, cursor_down_arrow, mouse_left_press, start_lever_down_click<right_switch>),
        mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

// ---- once per update ---------------------------------------------------------------------

static void start_switch_step(int side) {
    ElementHeader* root = &starter_panel.header;
    const StarterSide& s = starter_sides[side];
    switch (start_switch[side]) {
        case switch_start:
            show_element_at(root, s.lever_up_index);
            hide_element_at(root, s.lever_down_index);
            trigger_key_event(s.start_event, 0);
            break;
        case switch_manual_ignition:
            hide_element_at(root, s.lever_up_index);
            show_element_at(root, s.lever_down_index);
            trigger_key_event(s.ignition_event, 0);
            break;
        default:
            hide_element_at(root, s.lever_up_index);
            hide_element_at(root, s.lever_down_index);
            break;
    }
    if (start_guard_open[side] == 0) {
        show_element_at(root, s.guard_index);
    } else {
        hide_element_at(root, s.guard_index);
    }
}

static void starter_panel_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    if (panel_gate == 1) return;
    start_switch_step(left_switch);
    start_switch_step(right_switch);
}

// clang-format off
GaugeDefinition starter_panel_gauge = {
    .version = header_fs2002,
    .name = "Taliq Starter Panel",
    .elements = element_list<starter_panel>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 74,
    .mouse_areas = starter_mouse_areas,
    .callback = starter_panel_callback,
};
// clang-format on
