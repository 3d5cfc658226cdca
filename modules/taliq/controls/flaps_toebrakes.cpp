// Three small gauges: "Taliq Flapswitch" (the three-position flap selector),
// "Taliq Flap Position Indicator" (a scale in a window, shown only while the
// flaps stand near a position) and "Taliq Toebrakes" (an invisible gauge that
// turns two control deflections into differential toe braking).
#include <cstdint>

#include "frame/module.h"
#include "modules/taliq/gauges.h"

constexpr std::uint32_t panel_flags = image_transparent | image_erase | image_luminous;

static bool before_update(std::int32_t service) {
    return service == static_cast<std::int32_t>(GaugeService::before_update);
}

// ---- flap switch ---------------------------------------------------------------------

enum FlapLeverPicture : int {
    lever_down_index = 1,
    lever_middle_index = 2,
    lever_up_index = 3,
};

// Counts the blink after token 0x37C changes, then holds its last value. 6
// means "no blink due": the lever arriving from up is shown at once.
static std::uint8_t lever_blink_counter = 6;

static TokenVar flap_handle = {.token = token::flap_handle};
static TokenVar blink_source = {.token = token::right_boost_pump2};

// clang-format off
static Icon flap_lever_up = {
    .header = {.kind = ElementKind::icon, .bitmap = 3016, .position = {2, 77}, .image_flags = panel_flags},
    .frame_count = 3,
};

static Icon flap_lever_middle = {
    .header = {.kind = ElementKind::icon, .bitmap = 3016, .position = {2, 127},
               .next = element_list<flap_lever_up>, .image_flags = panel_flags | image_hidden},
    .frame_count = 3,
};

static Icon flap_lever_down = {
    .header = {.kind = ElementKind::icon, .bitmap = 3016, .position = {1, 174},
               .next = element_list<flap_lever_middle>, .image_flags = panel_flags | image_hidden},
    .frame_count = 3,
};

static StaticImage flap_switch_plate = {
    .header = {.kind = ElementKind::static_image, .bitmap = 3010, .position = {0, 0},
               .next = element_list<flap_lever_down>, .image_flags = panel_flags},
};
// clang-format on

static ElementHeader* flap_switch_root() { return &flap_switch_plate.header; }

static void lever_picture(int shown) {
    for (int index = lever_down_index; index <= lever_up_index; ++index) {
        if (index == shown) {
            show_element_at(flap_switch_root(), index);
        } else {
            hide_element_at(flap_switch_root(), index);
        }
    }
}

// The lever at `index` goes dark for a few updates after 0x37C changes.
static void lever_blink_step(int index) {
    lookup_var(&blink_source);
    const double m = blink_source.value.number;
    if (lever_blink_counter == m) return;
    if (lever_blink_counter < 6) {
        lever_blink_counter += 2;
        hide_element_at(flap_switch_root(), index);
    } else {
        show_element_at(flap_switch_root(), index);
        lever_blink_counter = static_cast<std::uint8_t>(static_cast<std::int32_t>(m));
    }
}

static void flap_switch_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (!before_update(service)) return;
    lookup_var(&flap_handle);
    const double h = flap_handle.value.number;
    if (h == 0.0) {
        lever_picture(lever_up_index);
        lever_blink_counter = 6;
    } else if (h > 8186.0 && h < 8196.0) {
        lever_picture(lever_middle_index);
        lever_blink_step(lever_middle_index);
    } else if (h >= 16383.0) {
        lever_picture(lever_down_index);
        lever_blink_step(lever_down_index);
    }
    // Between positions the last picture stays.
}

static int flaps_up_click(ClickContext*, std::uint32_t) {
    trigger_key_event(event::flaps_upper_half, 0);
    return 0;
}

static int flaps_down_click(ClickContext*, std::uint32_t) {
    trigger_key_event(event::flaps_lower_half, 0);
    return 0;
}

// clang-format off
static MouseArea flap_switch_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::flap_switch),
        mouse_child({0, 0, 178, 113}, cursor_down_arrow, mouse_left_press, flaps_up_click),
        mouse_child({0, 114, 178, 113}, cursor_up_arrow, mouse_left_press, flaps_down_click),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition flapswitch_gauge = {
    .version = header_fs2002,
    .name = "Taliq Flapswitch",
    .elements = element_list<flap_switch_plate>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 57,
    .mouse_areas = flap_switch_mouse_areas,
    .callback = flap_switch_callback,
};
// clang-format on

// ---- flap position indicator -------------------------------------------------------------

static std::int32_t flap_in_position = 0;

// Runs every update, hidden or not: it decides whether the scale is shown in
// the next one.
static double flap_scale_update(MovingImage* scale) {
    const double v = 16384.0 - scale->y_source.value.number;
    const bool near_up = v > 15593.0;
    const bool near_middle = v > 6269.0 && v < 7449.0;
    const bool near_full = v < 790.0;
    flap_in_position = (near_up || near_middle || near_full) ? 1 : 0;
    return v;
}

// clang-format off
static const FailureRecord flap_scale_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::no_draw},
    {},
};

static MovingImage flap_scale = {
    .header = {.kind = ElementKind::moving_image, .bitmap = 3032, .position = {16, 62},
               .failures = flap_scale_failures, .image_flags = panel_flags | image_hidden},
    .window_bitmap = 3033,
    .x_from = 0.0,
    .x_to = 0.0,
    .y_source = {.token = token::flap_position},
    .y_from = 0.0,
    .y_to = 16384.0,
    .y_update = flap_scale_update,
};

static StaticImage flap_indicator_body = {
    .header = {.kind = ElementKind::static_image, .bitmap = 3026, .position = {0, 0},
               .next = element_list<flap_scale>, .image_flags = panel_flags},
};
// clang-format on

static void flap_indicator_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (!before_update(service)) return;
    if (flap_in_position == 1) {
        show_element_at(&flap_indicator_body.header, 1);
    } else {
        hide_element_at(&flap_indicator_body.header, 1);
    }
}

// clang-format off
static MouseArea flap_indicator_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
        mouse_tooltip(tooltip_string::flap_position_indicator),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition flap_position_gauge = {
    .version = header_fs2002,
    .name = "Taliq Flap Position Indicator",
    .elements = element_list<flap_indicator_body>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 23,
    .mouse_areas = flap_indicator_mouse_areas,
    .callback = flap_indicator_callback,
};
// clang-format on

// ---- toe brakes --------------------------------------------------------------------------

constexpr std::int32_t brake_released = -16384;

// What differs between braking to the left and to the right. Deflections are
// taken times `sign`, so that braking on the side always means positive.
struct BrakeSide {
    std::uint32_t brake_event;
    std::uint32_t other_brake_event;
    TokenVar* other_application;
    double sign;
};

static TokenVar left_brake_application = {.token = token::left_brake};
static TokenVar right_brake_application = {.token = token::right_brake};
static TokenVar brake_airspeed = {.token = token::airspeed};
static TokenVar brake_control_p = {.token = token::brake_control_p};
static TokenVar brake_control_q = {.token = token::brake_control_q};

// clang-format off
static const BrakeSide brake_sides[2] = {
    {.brake_event = event::left_brake_set, .other_brake_event = event::right_brake_set, .other_application = &right_brake_application,
     .sign = -1.0},
    {.brake_event = event::right_brake_set, .other_brake_event = event::left_brake_set, .other_application = &left_brake_application,
     .sign = 1.0},
};
// clang-format on

// 1 while braking is handed back to the simulator: both brakes applied
// through it, or too fast.
static std::int32_t brakes_held_off = 0;

static void send_brake(std::uint32_t event, std::int32_t value) {
    trigger_key_event(event, static_cast<std::uint32_t>(value));
}

static void release_both_brakes() {
    send_brake(event::left_brake_set, brake_released);
    send_brake(event::right_brake_set, brake_released);
}

// Full braking at a deflection of 0.55 (p) or 1.038 (q); not limited beyond.
// Whichever control is deflected further relative to its own range wins.
static bool toe_brake_side_step(const BrakeSide& side, double p, double q) {
    const double ps = side.sign * p;
    const double qs = side.sign * q;
    if (!(ps > 0.05 || qs > 0.09)) return false;
    if (side.other_application->value.number > 0.0) send_brake(side.other_brake_event, brake_released);
    const double u = 0.53 * qs < ps ? (ps - 0.05) / 0.5 : (qs - 0.09) / 0.948;
    send_brake(side.brake_event, static_cast<std::int32_t>(16384.0 - (1.0 - u) * 32768.0));
    return true;
}

static double toe_brake_update(Icon* driver) {
    if (driver->source.value.number != 1.0) return 1.0;   // airborne
    lookup_var(&left_brake_application);
    lookup_var(&right_brake_application);
    lookup_var(&brake_airspeed);
    const bool braked_by_simulator =
        left_brake_application.value.number > 500.0 && right_brake_application.value.number > 500.0;
    if (braked_by_simulator || brake_airspeed.value.number > 60.0) {
        if (brakes_held_off == 0) {
            release_both_brakes();
            brakes_held_off = 1;
        }
    } else if (brakes_held_off == 1) {
        brakes_held_off = 0;
    }
    if (brakes_held_off == 1) return 1.0;

    lookup_var(&brake_control_p);
    lookup_var(&brake_control_q);
    const double p = brake_control_p.value.number;
    const double q = brake_control_q.value.number;
    for (const BrakeSide& side : brake_sides) {
        if (toe_brake_side_step(side, p, q)) return 1.0;
    }
    // Dead zone: released, and quiet only when both controls are exactly centred.
    if (p != 0.0 || q != 0.0) release_both_brakes();
    return 1.0;
}

// clang-format off
static Icon brake_driver = {
    .header = {.kind = ElementKind::icon, .bitmap = 3020, .position = {0, 0}, .image_flags = image_erase | image_hidden},
    .source = {.token = token::on_ground},
    .update = toe_brake_update,
    .frame_count = 1,
};

static StaticImage brake_anchor = {
    .header = {.kind = ElementKind::static_image, .bitmap = 3020, .position = {0, 0},
               .next = element_list<brake_driver>, .image_flags = image_transparent},
};
// clang-format on

static void toebrakes_callback(GaugeDefinition*, std::int32_t, std::uintptr_t) {}

// clang-format off
static MouseArea toebrakes_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition toebrakes_gauge = {
    .version = header_fs2002,
    .name = "Taliq Toebrakes",
    .elements = element_list<brake_anchor>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 0,
    .mouse_areas = toebrakes_mouse_areas,
    .callback = toebrakes_callback,
};
// clang-format on
