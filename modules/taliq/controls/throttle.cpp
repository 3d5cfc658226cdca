// "Taliq Throttle": the pedestal with two power, two propeller and two
// condition levers, all moved by dragging. Below IDLE the power levers have a
// BETA and a REVERSE range; the lever position there is kept in the
// simulator's beta value (token 0x145, set with 0x100FA: 0 outside the
// ground range, 1 .. 700 beta, 701 and up reverse). Above 100 knots beta and
// reverse are withdrawn and given back once the aircraft has slowed down.
#include <cstdint>

#include "frame/module.h"
#include "frame/sim_scales.h"
#include "modules/taliq/gauges.h"
#include "modules/taliq/shared_state.h"

// ---- lever values --------------------------------------------------------------

constexpr std::int32_t beta_range_bottom = 700;   // beta value at the bottom of BETA
constexpr std::int32_t reverse_range_top = 701;   // beta value at the top of REVERSE
constexpr double lockout_airspeed = 100.0;

// What differs between the left and the right lever of a pair.
struct LeverSide {
    std::uint32_t power_event;
    std::uint32_t propeller_event;
    std::uint32_t condition_event;
};

// clang-format off
static const LeverSide lever_sides[2] = {
    {.power_event = event::left_power_lever_set, .propeller_event = event::left_propeller_lever_set, .condition_event = event::left_condition_lever_set},   // left
    {.power_event = event::right_power_lever_set, .propeller_event = event::right_propeller_lever_set, .condition_event = event::right_condition_lever_set},   // right
};
// clang-format on

// ---- module state ------------------------------------------------------------------

enum ReverseStage : std::uint8_t {
    reverse_none = 0,
    reverse_established = 1,
    reverse_beta_out_of_range = 2,
    reverse_area_dragged = 3,
};

// Where the power levers are in the ground range, as the gauge has taken it
// up; 0 at load (levers forward).
struct ThrottleState {
    std::int32_t ground_range;         // 1 while the beta or reverse pictures are in use
    std::int32_t speed_lockout;        // 1 while beta and reverse are withdrawn for speed
    std::int32_t saved_beta_value;     // the beta value when the lockout began
    std::int32_t reverse_beta_value;   // computed from the left power lever in reverse
    std::uint8_t beta_armed;           // 1 once a beta value has been taken up in the ground range
    std::uint8_t beta_set;             // 1 while the levers are in the beta range (not reverse)
    std::uint8_t reverse_shown;        // 1 while the reverse pictures are shown
    std::uint8_t beta_dragged;         // 1 from a drag of the beta area until the next update has seen it
    ReverseStage reverse_stage;
};

// clang-format off
static ThrottleState throttle = {
    .ground_range = 0,
    .speed_lockout = 0,
    .saved_beta_value = 0,
    .reverse_beta_value = 0,
    .beta_armed = 0,
    .beta_set = 0,
    .reverse_shown = 0,
    .beta_dragged = 0,
    .reverse_stage = reverse_none,
};
// clang-format on

static TokenVar left_power_lever = {.token = token::left_power_lever};
static TokenVar right_power_lever = {.token = token::right_power_lever};
static TokenVar left_propeller_lever = {.token = token::left_propeller_lever};
static TokenVar right_propeller_lever = {.token = token::right_propeller_lever};
static TokenVar beta_value = {.token = token::beta_value};
static TokenVar airspeed = {.token = token::airspeed};   // refreshed only while in the ground range

// ---- slider callbacks ----------------------------------------------------------------

// The knob steps sideways into the IDLE gate.
static double condition_gate_update(Slider* knob) {
    return knob->x_source.value.number >= lever::idle_gate ? 1.0 : 0.0;
}

static double condition_y_update(Slider* knob) {
    const double value = knob->y_source.value.number;
    return value > lever::idle_gate ? lever::idle_gate : value;
}

// In the ground range the propellers are driven to reverse pitch by the gauge;
// their knobs stay at the top.
static double propeller_y_update(Slider* knob) {
    if (throttle.ground_range == 1) return 20481.0;
    return knob->y_source.value.number - lever::full_reverse;
}

static double forward_y_update(Slider* knob) {
    const double value = knob->y_source.value.number;
    return value < 0.0 ? 0.0 : value;
}

static double beta_y_update(Slider* knob) {
    const double value = knob->y_source.value.number;
    if (value > beta_range_bottom) return beta_range_bottom;
    if (throttle.speed_lockout == 1) return throttle.saved_beta_value;
    return value;
}

// These knobs are hidden unless the levers are in reverse. For a lever at 0
// or above they park at the top of the reverse slot (displacement 0), where a
// lever entering reverse first appears, so they can never be drawn off the
// pedestal.
static double reverse_y_update(Slider* knob) {
    const double value = knob->y_source.value.number;
    if (value >= 0.0) return 0.0;
    if (throttle.speed_lockout == 1) return lever::full_reverse;
    return value;
}

// ---- element tree (leaf first) ---------------------------------------------------------

constexpr std::uint32_t lever_flags = image_transparent | image_erase | image_luminous;

// What the left and the right picture of one lever kind have in common.
struct LeverPicture {
    std::int32_t y;
    double y_scale;
    double (*y_update)(Slider*);
    std::uint32_t image_flags;
};

// The three pictures of a power lever and the propeller lever's.
constexpr LeverPicture forward_knob = {
    .y = 190, .y_scale = -0.0116, .y_update = forward_y_update, .image_flags = lever_flags};
constexpr LeverPicture beta_knob = {
    .y = 225, .y_scale = 0.05856, .y_update = beta_y_update, .image_flags = lever_flags | image_hidden};
constexpr LeverPicture reverse_knob = {
    .y = 270, .y_scale = -0.024, .y_update = reverse_y_update, .image_flags = lever_flags | image_hidden};
constexpr LeverPicture propeller_knob = {
    .y = 293, .y_scale = -0.012, .y_update = propeller_y_update, .image_flags = lever_flags};

// A knob moved only up and down, by the value of `token`.
static constexpr Slider lever_slider(const LeverPicture& picture, std::int32_t bitmap, std::int32_t x,
                                     std::int32_t token, ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::slider,
                   .bitmap = bitmap,
                   .position = {x, picture.y},
                   .next = next,
                   .image_flags = picture.image_flags},
        .y_source = {.token = token},
        .y_scale = picture.y_scale,
        .y_update = picture.y_update,
    };
}

// The condition knobs also step sideways into the IDLE gate, the two in
// opposite directions.
static constexpr Slider condition_slider(std::int32_t bitmap, std::int32_t x, std::int32_t token, double x_scale,
                                         ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::slider,
                   .bitmap = bitmap,
                   .position = {x, 220},
                   .next = next,
                   .image_flags = lever_flags},
        .x_source = {.token = token},
        .x_scale = x_scale,
        .y_source = {.token = token},
        .y_scale = -0.0143,
        .x_update = condition_gate_update,
        .y_update = condition_y_update,
    };
}

static Slider left_power_forward = lever_slider(forward_knob, 1096, 24, token::left_power_lever, nullptr);
static Slider right_power_forward =
    lever_slider(forward_knob, 2002, 113, token::right_power_lever, element_list<left_power_forward>);
static Slider left_power_beta = lever_slider(beta_knob, 1096, 24, token::beta_value, element_list<right_power_forward>);
static Slider right_power_beta = lever_slider(beta_knob, 2002, 113, token::beta_value, element_list<left_power_beta>);
static Slider left_power_reverse =
    lever_slider(reverse_knob, 1096, 24, token::left_power_lever, element_list<right_power_beta>);
static Slider right_power_reverse =
    lever_slider(reverse_knob, 2002, 113, token::right_power_lever, element_list<left_power_reverse>);
static Slider left_propeller =
    lever_slider(propeller_knob, 2008, 202, token::left_propeller_lever, element_list<right_power_reverse>);
static Slider right_propeller =
    lever_slider(propeller_knob, 2014, 264, token::right_propeller_lever, element_list<left_propeller>);
static Slider left_condition =
    condition_slider(2020, 323, token::left_condition_lever, 12.0, element_list<right_propeller>);
static Slider right_condition =
    condition_slider(2026, 408, token::right_condition_lever, -10.0, element_list<left_condition>);

// clang-format off
static StaticImage pedestal = {
    .header = {.kind = ElementKind::static_image, .bitmap = 1090, .position = {0, 0},
               .next = element_list<right_condition>, .image_flags = lever_flags},
};
// clang-format on

// List indexes of the power lever pictures.
enum PowerPicture : int {
    right_reverse_index = 5,
    left_reverse_index = 6,
    right_beta_index = 7,
    left_beta_index = 8,
    right_forward_index = 9,
    left_forward_index = 10,
};

// ---- mouse functions --------------------------------------------------------------------

// The drag position as a fraction of the area's height: 0 at its top edge,
// 1 at its bottom edge, beyond either while the mouse is outside.
static double lever_fraction(const ClickContext* context) {
    return static_cast<double>(context->position.y) / static_cast<double>(context->area->box.height);
}

static void send_event(std::uint32_t event, std::int32_t value) {
    trigger_key_event(event, static_cast<std::uint32_t>(value));
}

static std::int32_t held_to(double value, double low, double high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return static_cast<std::int32_t>(value);
}

static int both_power_levers_drag(ClickContext* context, std::uint32_t) {
    const double f = lever_fraction(context);
    double v = f <= 1.0 ? (1.0 - f) * 20000.0 - 10.0 : 0.0;
    if (v > lever::full_forward) v = lever::full_forward;
    send_event(event::power_levers_set, static_cast<std::int32_t>(v));
    return 0;
}

// A single lever's event takes its own scale, up to 20000 at the top of the area.
static int single_power_lever_drag(const ClickContext* context, const LeverSide& side) {
    const double f = lever_fraction(context);
    const double v = f <= 1.0 ? (1.0 - f) * 20000.0 : 0.0;
    send_event(side.power_event, static_cast<std::int32_t>(v));
    return 0;
}

static int left_power_lever_drag(ClickContext* context, std::uint32_t) {
    return single_power_lever_drag(context, lever_sides[0]);
}

static int right_power_lever_drag(ClickContext* context, std::uint32_t) {
    return single_power_lever_drag(context, lever_sides[1]);
}

static int beta_range_drag(ClickContext* context, std::uint32_t) {
    if (throttle.reverse_stage > reverse_none) throttle.reverse_stage = reverse_none;
    throttle.beta_dragged = 1;
    send_event(event::beta_value_set, held_to(lever_fraction(context) * beta_range_bottom, 0.0, beta_range_bottom));
    send_event(event::propeller_levers_set, lever::full_forward);
    return 0;
}

static int reverse_range_drag(ClickContext* context, std::uint32_t) {
    if (throttle.reverse_stage != reverse_area_dragged) {
        send_event(event::beta_value_set, reverse_range_top);
        throttle.reverse_stage = reverse_area_dragged;
    }
    const double h = context->area->box.height;
    const double r = ((h - context->position.y) / h) * 4095.0 + lever::full_reverse;
    send_event(event::power_levers_set, held_to(r, lever::full_reverse, -1.0));
    return 0;
}

// 16385 at the top of the area, -4096 at its bottom; not limited beyond.
static int propeller_lever_drag(const ClickContext* context, std::uint32_t event) {
    const double p = (1.0 - lever_fraction(context)) * 20481.0 + lever::full_reverse;
    send_event(event, static_cast<std::int32_t>(p));
    return 0;
}

static int both_propeller_levers_drag(ClickContext* context, std::uint32_t) {
    return propeller_lever_drag(context, event::propeller_levers_set);
}

static int left_propeller_lever_drag(ClickContext* context, std::uint32_t) {
    return propeller_lever_drag(context, lever_sides[0].propeller_event);
}

static int right_propeller_lever_drag(ClickContext* context, std::uint32_t) {
    return propeller_lever_drag(context, lever_sides[1].propeller_event);
}

static int condition_lever_drag(const ClickContext* context, const LeverSide& side) {
    const double k = (1.0 - lever_fraction(context)) * 6400.0 - 10.0;
    send_event(side.condition_event, held_to(k, 0.0, lever::idle_gate));
    return 0;
}

static int left_condition_lever_drag(ClickContext* context, std::uint32_t) {
    return condition_lever_drag(context, lever_sides[0]);
}

static int right_condition_lever_drag(ClickContext* context, std::uint32_t) {
    return condition_lever_drag(context, lever_sides[1]);
}

constexpr std::uint32_t press_and_drag = mouse_left_press | mouse_left_drag;

// clang-format off
static MouseArea throttle_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::throttle_quadrant),
        mouse_parent({92, 0, 35, 243}),
            mouse_tooltip(tooltip_string::power_levers),
            mouse_child({0, 0, 35, 243}, cursor_hand, press_and_drag, both_power_levers_drag),
        mouse_end_parent(),
        mouse_parent({24, 0, 67, 243}),
            mouse_tooltip(tooltip_string::left_power_lever),
            mouse_child({0, 0, 67, 243}, cursor_up_arrow, press_and_drag, left_power_lever_drag),
        mouse_end_parent(),
        mouse_parent({128, 0, 66, 243}),
            mouse_tooltip(tooltip_string::right_power_lever),
            mouse_child({0, 0, 66, 243}, cursor_up_arrow, press_and_drag, right_power_lever_drag),
        mouse_end_parent(),
        mouse_parent({24, 244, 170, 196}, tooltip_string::beta_and_reverse_range),
            mouse_child({0, 0, 170, 67}, cursor_down_arrow, mouse_left_drag, beta_range_drag),
            mouse_child({0, 68, 170, 128}, cursor_down_arrow, mouse_left_drag, reverse_range_drag),
        mouse_end_parent(),
        mouse_parent({243, 0, 36, 370}),
            mouse_tooltip(tooltip_string::propeller_levers),
            mouse_child({0, 50, 36, 320}, cursor_hand, press_and_drag, both_propeller_levers_drag),
        mouse_end_parent(),
        mouse_parent({202, 0, 40, 370}),
            mouse_tooltip(tooltip_string::left_propeller_lever),
            mouse_child({0, 50, 40, 320}, cursor_hand, press_and_drag, left_propeller_lever_drag),
        mouse_end_parent(),
        mouse_parent({280, 0, 41, 370}),
            mouse_tooltip(tooltip_string::right_propeller_lever),
            mouse_child({0, 50, 41, 320}, cursor_hand, press_and_drag, right_propeller_lever_drag),
        mouse_end_parent(),
        mouse_parent({326, 120, 204, 315}, tooltip_string::condition_levers),
            mouse_child({0, 10, 71, 170}, cursor_hand, press_and_drag, left_condition_lever_drag),
            mouse_child({74, 10, 71, 170}, cursor_hand, press_and_drag, right_condition_lever_drag),
        mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

// ---- the ground-range logic, once per update --------------------------------------------------

static ElementHeader* pedestal_root() { return &pedestal.header; }

static void power_pictures(bool forward, bool beta, bool reverse) {
    auto show_if = [](bool shown, int index) {
        if (shown) {
            show_element_at(pedestal_root(), index);
        } else {
            hide_element_at(pedestal_root(), index);
        }
    };
    show_if(forward, left_forward_index);
    show_if(forward, right_forward_index);
    show_if(beta, left_beta_index);
    show_if(beta, right_beta_index);
    show_if(reverse, left_reverse_index);
    show_if(reverse, right_reverse_index);
}

static void forward_pictures() { power_pictures(true, false, false); }
static void beta_pictures() { power_pictures(false, true, false); }
static void reverse_pictures() { power_pictures(false, false, true); }

static void propellers_to_full() {
    if (left_propeller_lever.value.number < lever::full_forward ||
        right_propeller_lever.value.number < lever::full_forward) {
        send_event(event::propeller_levers_set, lever::full_forward);
    }
}

static void power_levers_step(double left, double right) {
    if (left > 0.0 || right > 0.0) {
        if (throttle.reverse_shown == 1 || throttle.beta_armed != 0 || throttle.reverse_stage != reverse_none ||
            throttle.beta_set != 0) {
            throttle.reverse_stage = reverse_none;
            throttle.beta_set = 0;
            propellers_to_full();
            beta_flag = 0;
            send_event(event::leave_ground_range, 0);
            throttle.beta_dragged = 0;
            throttle.beta_armed = 0;
            throttle.reverse_shown = 0;
        } else if (throttle.ground_range == 1) {
            beta_flag = 0;
            forward_pictures();
            send_event(event::power_levers_set, 0);
            throttle.ground_range = 0;
            // A lockout ends with the ground range: its saved value must not
            // come back on the next entry into beta, maybe a landing later.
            throttle.speed_lockout = 0;
            throttle.saved_beta_value = 0;
        }
    } else if ((left == 0.0 || right == 0.0) && throttle.reverse_shown == 1) {
        // Coming back from reverse: land at the bottom of the beta range.
        send_event(event::power_levers_set, 0);
        send_event(event::propeller_levers_set, 0);
        beta_pictures();
        send_event(event::beta_value_set, beta_range_bottom);
        throttle.beta_set = 1;
        throttle.reverse_stage = reverse_none;
        throttle.beta_dragged = 0;
        throttle.beta_armed = 1;
        throttle.reverse_shown = 0;
    } else if (left < 0.0 && right < 0.0 && throttle.reverse_stage == reverse_none && throttle.beta_dragged == 0) {
        // Reverse selected from outside the gauge.
        beta_flag = 1;
        throttle.ground_range = 1;
        send_event(event::propeller_levers_set, lever::full_reverse);
        send_event(event::beta_value_set, reverse_range_top);
    }
}

// The beta value of the left lever in reverse: 701 at the top of the range,
// 16382 at full reverse, scaled down from 13 knots on (0.2 at 65 knots).
static std::int32_t reverse_beta_value_for(double left, double speed) {
    const double travel = (left + 1.0) / -4095.0 * 15681.0;
    if (speed >= 13.0) {
        const double scale = 845.0 / ((65.0 - speed) * 845.0 / 65.0 + speed * speed);
        return static_cast<std::int32_t>(scale * travel + reverse_range_top);
    }
    return static_cast<std::int32_t>(travel + reverse_range_top);
}

static void reverse_step(double left, double beta) {
    if (throttle.reverse_stage == reverse_none) {
        if (throttle.beta_armed == 0) {
            throttle.beta_armed = 1;
        } else if (throttle.reverse_shown == 0) {
            beta_flag = 1;
            throttle.ground_range = 1;
            reverse_pictures();
            throttle.reverse_shown = 1;
        } else {
            send_event(event::propeller_levers_set, lever::full_reverse);
            throttle.reverse_stage = reverse_established;
        }
    }
    if (throttle.reverse_stage != reverse_none) {
        if (throttle.reverse_shown == 0) {
            beta_flag = 1;
            throttle.ground_range = 1;
            reverse_pictures();
            throttle.reverse_shown = 1;
        }
        if (left_propeller_lever.value.number > lever::full_reverse ||
            right_propeller_lever.value.number > lever::full_reverse) {
            send_event(event::propeller_levers_set, lever::full_reverse);
        }
        throttle.beta_set = 0;
        throttle.reverse_beta_value = reverse_beta_value_for(left, airspeed.value.number);
        if (throttle.reverse_beta_value != beta) send_event(event::beta_value_set, throttle.reverse_beta_value);
        throttle.beta_dragged = 0;
    }
}

static void beta_value_step(double left, double right, double beta) {
    if (beta == 0.0) {
        if (throttle.reverse_stage == reverse_established || throttle.reverse_stage == reverse_beta_out_of_range) {
            send_event(event::propeller_levers_set, 0);
            beta_pictures();
            throttle.beta_armed = 0;
            throttle.beta_set = 0;
            throttle.reverse_shown = 0;
            throttle.beta_dragged = 0;
            throttle.reverse_stage = reverse_none;
        } else if (throttle.beta_set > 0) {
            propellers_to_full();
            throttle.beta_dragged = 0;
            throttle.reverse_shown = 0;
            throttle.beta_armed = 0;
            throttle.beta_set = 0;
        }
    } else if (beta > 0.0 && beta <= beta_range_bottom) {
        if (throttle.beta_armed == 0 || throttle.reverse_shown == 1) {
            if (!(left == 0.0 && right == 0.0)) send_event(event::power_levers_set, 0);
            beta_flag = 1;
            beta_pictures();
            throttle.ground_range = 1;
            throttle.beta_set = 1;
            throttle.reverse_stage = reverse_none;
            throttle.beta_armed = 1;
            throttle.reverse_shown = 0;
        }
        throttle.beta_dragged = 0;
    } else if (beta > beta_range_bottom && beta < 16383.0) {
        reverse_step(left, beta);
    } else {
        if (throttle.reverse_stage != reverse_none && throttle.reverse_stage != reverse_beta_out_of_range) {
            send_event(event::power_levers_set, 0);
            throttle.reverse_stage = reverse_beta_out_of_range;
        }
        if (throttle.beta_set == 0) {
            send_event(event::beta_value_set, beta_range_bottom);
            send_event(event::propeller_levers_set, 0);
        } else {
            send_event(event::leave_ground_range, 0);
        }
    }
}

static void speed_lockout_step(double beta) {
    if (throttle.ground_range != 1) return;
    lookup_var(&airspeed);
    if (airspeed.value.number > lockout_airspeed) {
        if (throttle.speed_lockout == 0) {
            beta_flag = 0;
            throttle.saved_beta_value = static_cast<std::int32_t>(beta);
            throttle.speed_lockout = 1;
        }
        send_event(event::leave_ground_range, 0);
    } else {
        if (throttle.speed_lockout == 1) {
            beta_flag = 1;
            send_event(event::beta_value_set, throttle.saved_beta_value);
            throttle.speed_lockout = 0;
        }
        throttle.saved_beta_value = 0;
    }
}

static void throttle_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    lookup_var(&left_power_lever);
    lookup_var(&right_power_lever);
    lookup_var(&left_propeller_lever);
    lookup_var(&right_propeller_lever);
    lookup_var(&beta_value);
    const double left = left_power_lever.value.number;
    const double right = right_power_lever.value.number;
    const double beta = beta_value.value.number;

    power_levers_step(left, right);
    beta_value_step(left, right, beta);
    speed_lockout_step(beta);
}

// clang-format off
GaugeDefinition throttle_gauge = {
    .version = header_fs2002,
    .name = "Taliq Throttle",
    .elements = element_list<pedestal>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 155,
    .mouse_areas = throttle_mouse_areas,
    .callback = throttle_callback,
};
// clang-format on
