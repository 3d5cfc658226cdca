// The windscreen wiper and its two controls, three gauges over shared state:
// "Taliq wiper" (arm and blade), "Taliq wiper switch" (on, off, park) and
// "Taliq wiper speed knob". The wiper reads no tokens and sends no events.
#include <cmath>

#include "frame/module.h"

// ---- module state --------------------------------------------------------------

constexpr double pi = 3.14159265359;

// Geometry of the blade's path.
constexpr double blade_k = 3.76823409906645;
constexpr double blade_phase_rest = -0.36902362823;
constexpr double blade_phase_far_end = -2.77178625722;
constexpr double blade_normaliser = 0.93268;
constexpr double blade_ellipse = 126736.0;   // 356 squared
constexpr double blade_ellipse_x = 332.0;

constexpr double steps_fastest = 10.0;
constexpr double steps_middle = 17.5;
constexpr double steps_slowest = 25.0;

enum SwitchPosition : unsigned char { switch_off = 0, switch_on = 1, switch_park = 2 };

static int wiper_on = 0;
static int park_request = 0;
static int sweep_direction = 1;    // 1 outbound, 0 inbound
static double sweep_phase = 0.0;   // 0 at rest, pi at the far end
static double blade_phase = blade_phase_rest;
static double steps_per_sweep = steps_slowest;
static unsigned char switch_position = switch_off;

// Passed from the arm to the blade callbacks within one update.
static double arm_value = 1.0;
static double blade_cosine = blade_normaliser;
static double blade_x = 1.0;
static double blade_y = 0.0;

static void gauge_callback_idle(GaugeDefinition*, std::int32_t, std::uintptr_t) {}

// ---- "Taliq wiper" -------------------------------------------------------------

static double wiper_animation(Needle*);
static double blade_x_update(Slider*);
static double blade_y_update(Slider*);

// clang-format off
static const FailureRecord wiper_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::freeze},
    {},
};

static Slider wiper_blade = {
    .header = {.kind = ElementKind::slider,
               .bitmap = 1012,
               .position = {308, 242},
               .failures = wiper_failures,
               .image_flags = image_transparent | image_erase | image_smoothed},
    .x_scale = 356.0,
    .y_scale = -1.0,
    .x_update = blade_x_update,
    .y_update = blade_y_update,
};

// 1.0 is the rest position (arm lying right), -1.0 the far end (lying left).
static const NonlinearityEntry wiper_arm_scale[] = {
    {.point = {-4, 184}, .value = -1.0},
    {.point = {378, 18}, .value = 0.0},
    {.point = {708, 241}, .value = 1.0},
};

static Needle wiper_arm = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 1006,
               .position = {352, 401},
               .offset = {34, 27},
               .next = element_list<wiper_blade>,
               .failures = wiper_failures,
               .image_flags = image_transparent | image_erase | image_smoothed},
    .table = wiper_arm_scale,
    .table_size = sizeof wiper_arm_scale / sizeof wiper_arm_scale[0],
    .update = wiper_animation,
};

static StaticImage windscreen_frame = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 1000,
               .position = {0, 0},
               .next = element_list<wiper_arm>,
               .image_flags = image_transparent | image_erase},
};

static MouseArea wiper_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_end_parent(),
    mouse_end(),
};

static GaugeDefinition wiper_gauge = {
    .version = header_fs2002,
    .name = "Taliq wiper",
    .elements = element_list<windscreen_frame>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 435,
    .mouse_areas = wiper_mouse_areas,
    .callback = gauge_callback_idle,
};
// clang-format on

// ---- "Taliq wiper switch" -------------------------------------------------------

constexpr int lever_down_index = 1;
constexpr int lever_up_index = 2;

static int switch_on_click(ClickContext*, std::uint32_t);
static int switch_off_click(ClickContext*, std::uint32_t);
static int switch_park_click(ClickContext*, std::uint32_t);
static void switch_display(GaugeDefinition*, std::int32_t service, std::uintptr_t);

// clang-format off
static Icon lever_up = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 1030,
               .position = {18, 12},
               .image_flags = image_transparent | image_erase | image_hidden},
    .frame_count = 3,
};

static Icon lever_down = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 1036,
               .position = {18, 47},
               .next = element_list<lever_up>,
               .image_flags = image_transparent | image_erase | image_hidden},
    .frame_count = 3,
};

// The plate itself shows the lever in the middle (off).
static StaticImage switch_plate = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 1024,
               .position = {0, 0},
               .next = element_list<lever_down>,
               .image_flags = image_transparent},
};

static MouseArea switch_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({0, 0, 77, 33}, cursor_up_arrow, mouse_left_press, switch_on_click),
    mouse_child({0, 34, 77, 40}, cursor_hand, mouse_left_press, switch_off_click),
    mouse_child({0, 75, 77, 33}, cursor_down_arrow, mouse_left_press, switch_park_click),
    mouse_end_parent(),
    mouse_end(),
};

static GaugeDefinition switch_gauge = {
    .version = header_fs2002,
    .name = "Taliq wiper switch",
    .elements = element_list<switch_plate>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 23,
    .mouse_areas = switch_mouse_areas,
    .callback = switch_display,
};
// clang-format on

// ---- "Taliq wiper speed knob" ------------------------------------------------------

static double knob_pointer_update(Needle*);
static int set_speed(ClickContext* context, std::uint32_t);

// 0 points left (slowest), 100 right (fastest).
// clang-format off
static const NonlinearityEntry knob_pointer_scale[] = {
    {.point = {0, 93}, .value = 0.0},
    {.point = {18, 10}, .value = 25.0},
    {.point = {49, 0}, .value = 50.0},
    {.point = {81, 10}, .value = 75.0},
    {.point = {99, 93}, .value = 100.0},
};

static Needle knob_pointer = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 2006,
               .position = {49, 93},
               .offset = {0, 1},
               .image_flags = image_transparent | image_erase | image_smoothed | image_luminous},
    .table = knob_pointer_scale,
    .table_size = sizeof knob_pointer_scale / sizeof knob_pointer_scale[0],
    .update = knob_pointer_update,
};

static StaticImage knob_dial = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 2000,
               .position = {0, 0},
               .next = element_list<knob_pointer>,
               .image_flags = image_transparent | image_luminous},
};

static MouseArea knob_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({6, 0, 87, 93}, cursor_hand, mouse_left_press | mouse_left_drag, set_speed),
    mouse_end_parent(),
    mouse_end(),
};

static GaugeDefinition knob_gauge = {
    .version = header_fs2002,
    .name = "Taliq wiper speed knob",
    .elements = element_list<knob_dial>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 21,
    .mouse_areas = knob_mouse_areas,
    .callback = gauge_callback_idle,
};
// clang-format on

// ---- wiper motion --------------------------------------------------------------------

// One step of each half cycle: the blade phase is integrated with the
// midpoint rule, and the assignments at each end remove the accumulated
// error so the end and rest positions stay exact at any speed.
static void sweep_outbound_step(double d, double e, bool end_at_pi) {
    sweep_phase += d;
    blade_phase -= std::sin(sweep_phase - d / 2) * e;
    if (end_at_pi ? sweep_phase >= pi : sweep_phase > pi) {
        sweep_phase = pi;
        blade_phase = blade_phase_far_end;
        sweep_direction = 0;
    }
}

static void sweep_inbound_step(double d, double e, bool end_at_zero) {
    sweep_phase -= d;
    blade_phase += std::sin(sweep_phase + d / 2) * e;
    if (end_at_zero && sweep_phase <= 0.0) {
        sweep_phase = 0.0;
        blade_phase = blade_phase_rest;
        sweep_direction = 1;
    }
}

// Park finishes an outbound sweep, returns and stops at rest, then clears
// itself.
static void park_step(double d, double e) {
    if (sweep_direction == 1 && sweep_phase > 0.0) {
        sweep_outbound_step(d, e, false);
    } else if (sweep_phase > 0.0) {
        sweep_inbound_step(d, e, false);
    } else {
        sweep_phase = 0.0;
        blade_phase = blade_phase_rest;
        park_request = 0;
    }
}

// Off leaves the wiper wherever it is.
static double wiper_animation(Needle*) {
    const double d = pi / steps_per_sweep;
    const double e = blade_k / steps_per_sweep;
    if (wiper_on == 1) {
        if (sweep_direction == 1) {
            sweep_outbound_step(d, e, true);
        } else {
            sweep_inbound_step(d, e, true);
        }
    } else if (park_request == 1) {
        park_step(d, e);
    }
    arm_value = std::cos(sweep_phase);
    blade_cosine = std::cos(blade_phase);
    return arm_value;
}

// 1.0 at rest, close to -1.0 at the far end.
static double blade_x_update(Slider*) {
    blade_x = blade_cosine / blade_normaliser;
    return blade_x;
}

// The blade rides an arc: raised 356 pixels mid-screen, about 128.5 at the
// ends. |blade x| stays below 356/332, so the root's argument stays positive.
static double blade_y_update(Slider*) {
    const double across = blade_ellipse_x * blade_x;
    blade_y = std::sqrt(blade_ellipse - across * across);
    return blade_y;
}

// ---- wiper switch ------------------------------------------------------------------------

// Selecting the position already selected does nothing, not even a click.
static bool switch_select(unsigned char position) {
    if (switch_position == position) return false;
    play_click_sound("sound\\Click4.wav");
    switch_position = position;
    return true;
}

static int switch_on_click(ClickContext*, std::uint32_t) {
    // An earlier park request stays: switching off or to park decides it.
    if (switch_select(switch_on)) wiper_on = 1;
    return 1;
}

static int switch_off_click(ClickContext*, std::uint32_t) {
    if (switch_select(switch_off)) {
        wiper_on = 0;
        park_request = 0;
    }
    return 0;
}

static int switch_park_click(ClickContext*, std::uint32_t) {
    if (switch_select(switch_park)) {
        wiper_on = 0;
        park_request = 1;
    }
    return 1;
}

static void switch_display(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    ElementHeader* root = &switch_plate.header;
    if (switch_position == switch_on) {
        show_element_at(root, lever_up_index);
    } else {
        hide_element_at(root, lever_up_index);
    }
    if (switch_position == switch_park) {
        show_element_at(root, lever_down_index);
    } else {
        hide_element_at(root, lever_down_index);
    }
}

// ---- speed knob ------------------------------------------------------------------------------

// The pointer turns to the click or drag point about the knob's centre, the
// bottom middle of its area: 10 steps pointing right, 17.5 straight up, 25
// pointing left. Dragged below the knob, the speed goes to the end on that side.
static int set_speed(ClickContext* context, std::uint32_t) {
    const double fx = context->position.x / static_cast<double>(context->area->box.width);
    const double fy = context->position.y / static_cast<double>(context->area->box.height);
    if (fx >= 0.0 && fx <= 1.0 && fy >= 0.0 && fy <= 1.0) {
        const double direction = std::atan((1.0 - fy) / ((fx - 0.5) * 2.0));
        if (fx > 0.5) {
            steps_per_sweep = direction * 15.0 / pi + 10.0;
        } else if (fx < 0.5) {
            steps_per_sweep = (direction + pi) * 15.0 / pi + 10.0;
        } else {
            steps_per_sweep = steps_middle;
        }
    } else if (fy > 1.0) {
        steps_per_sweep = fx > 0.5 ? steps_fastest : fx < 0.5 ? steps_slowest : steps_middle;
    }
    return 0;
}

// 0 at the slowest setting, 100 at the fastest.
static double knob_pointer_update(Needle*) { return (steps_slowest - steps_per_sweep) * 100.0 / 15.0; }

GAUGE_MODULE(module_version_fs2002, &wiper_gauge, &switch_gauge, &knob_gauge);
