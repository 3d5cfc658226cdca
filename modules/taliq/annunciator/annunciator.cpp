// "Taliq annunciator": twenty caption lamps in two rows (left engine above,
// right below), the DIM/BRT toggle and the TEST button.
//
// Lamps are drawn by covering: the strip shows every lamp dark, the two
// full-width pictures under the covers show every lamp lit (bright, and
// dimmed below it), and one grey cover per lamp hides that lamp's lit
// picture. Hiding a cover lights its lamp. Whenever a lamp of the warning or
// caution group comes on anew, the master warning or caution counter is set
// so that the warning panel starts flashing.
#include <cstdint>
#include <optional>

#include "frame/module.h"
#include "modules/taliq/gauges.h"
#include "modules/taliq/shared_state.h"

static const char* const dimmer_sound = "Sound\\zolt_rsw_cl2.wav";
static const char* const test_sound = "sound\\ZOLT_Click3.wav";

// ---- lamp states ----------------------------------------------------------------

// One state byte per lamp that has a condition; the first four are the
// warning group, the rest the caution group.
enum LampStateIndex : std::uint8_t {
    fire_left,
    fire_right,
    oil_left,
    oil_right,
    torque_left,
    torque_right,
    cock_left,
    cock_right,
    fuel_pressure_left,
    fuel_pressure_right,
    transfer_left,
    transfer_right,
    ignition_left,
    ignition_right,
    pitot_heat,
    battery,
    generator_left,
    generator_right,
    lamp_state_count,
};

enum LampStateValue : std::uint8_t {
    lamp_dark = 0,
    lamp_newly_on = 1,   // lit, not yet reported to the master counters
    lamp_reported = 2,   // lit and reported
};

static std::uint8_t lamp_state[lamp_state_count] = {};

// Test counter: 0 idle, 1 to 33 lamp test, 40 to 130 start-up hold.
constexpr std::uint8_t test_running_last = 32;
constexpr std::uint8_t test_ending_last = 39;
constexpr std::uint8_t startup_hold_first = 40;
constexpr std::uint8_t startup_hold_last = 130;
static std::uint8_t test_counter = startup_hold_first;
static std::int32_t test_click_latch = 0;

static std::int32_t dim_switch = 0;   // 0 BRT, 1 DIM

// The fuel-pressure lamps wait for the pumps to build pressure after the hold.
constexpr std::uint8_t fuel_pressure_delay_updates = 54;
static std::uint8_t fuel_pressure_delay = 0;

static std::int32_t warning_reported = 0;
static std::int32_t caution_reported = 0;

// ---- element list indices ---------------------------------------------------------

constexpr int bright_lit_index = 2;
constexpr int first_cover_index = 3;
constexpr int last_cover_index = 22;
constexpr int last_state_cover_index = 18;   // covers 18 down to 3 show their lamp state
constexpr int dim_lever_index = 23;

static double lamp_cover_update(Icon* cover);

// ---- element tree (leaf first) ------------------------------------------------------

// clang-format off
static const FailureRecord lit_picture_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::no_draw},
    {},
};

static Icon dim_lever = {
    .header = {.kind = ElementKind::icon, .bitmap = 1042, .position = {14, 3},
               .image_flags = image_transparent | image_erase | image_hidden},
    .frame_count = 6,
};
// clang-format on

// A lamp's grey cover: an icon whose hidden flag lights the lamp under it.
constexpr Icon lamp_cover(std::int32_t bitmap, Point position, std::int32_t token, ElementHeader* const* next,
                          UpdateCallback<Icon> update) {
    return {
        .header = {.kind = ElementKind::icon,
                   .bitmap = bitmap,
                   .position = position,
                   .next = next,
                   .image_flags = image_erase},
        .source = {.token = token},
        .update = update,
        .frame_count = 6,
    };
}

// Bitmaps of the covers: the upper and lower row of the lamp columns and of the BETA column.
constexpr std::int32_t upper_cover = 1024;
constexpr std::int32_t lower_cover = 1018;
constexpr std::int32_t beta_upper_cover = 1036;
constexpr std::int32_t beta_lower_cover = 1030;

// A lamp column's cover in the upper row (left engine) or the lower row
// (right engine), at the column's x.
constexpr Icon upper_lamp_cover(std::int32_t x, std::int32_t token, ElementHeader* const* next) {
    return lamp_cover(upper_cover, {x, 3}, token, next, lamp_cover_update);
}

constexpr Icon lower_lamp_cover(std::int32_t x, std::int32_t token, ElementHeader* const* next) {
    return lamp_cover(lower_cover, {x, 32}, token, next, lamp_cover_update);
}

// The BETA covers have no update: the gauge callback shows and hides them.
static Icon cover_beta_lh = lamp_cover(beta_upper_cover, {170, 3}, 0, element_list<dim_lever>, nullptr);
static Icon cover_beta_rh = lamp_cover(beta_lower_cover, {170, 32}, 0, element_list<cover_beta_lh>, nullptr);
static Icon cover_fire_lh = upper_lamp_cover(243, 0, element_list<cover_beta_rh>);
static Icon cover_fire_rh = lower_lamp_cover(243, 0, element_list<cover_fire_lh>);
static Icon cover_oil_lh = upper_lamp_cover(314, token::left_oil_pressure, element_list<cover_fire_rh>);
static Icon cover_oil_rh = lower_lamp_cover(314, token::right_oil_pressure, element_list<cover_oil_lh>);
static Icon cover_torque_lh = upper_lamp_cover(385, token::left_torque, element_list<cover_oil_rh>);
static Icon cover_torque_rh = lower_lamp_cover(385, token::right_torque, element_list<cover_torque_lh>);
static Icon cover_cock_lh = upper_lamp_cover(456, token::left_lp_cock, element_list<cover_torque_rh>);
static Icon cover_cock_rh =
    lamp_cover(lower_cover, {456, 32}, token::right_lp_cock, element_list<cover_cock_lh>, cock_right_lamp_update);
static Icon cover_fuel_lh = upper_lamp_cover(527, token::left_fuel_pressure, element_list<cover_cock_rh>);
static Icon cover_fuel_rh = lower_lamp_cover(527, token::right_fuel_pressure, element_list<cover_fuel_lh>);
static Icon cover_transfer_lh = upper_lamp_cover(598, 0, element_list<cover_fuel_rh>);
static Icon cover_transfer_rh = lower_lamp_cover(598, 0, element_list<cover_transfer_lh>);
static Icon cover_ignition_lh = upper_lamp_cover(669, token::left_start_switch, element_list<cover_transfer_rh>);
static Icon cover_ignition_rh = lower_lamp_cover(669, token::right_start_switch, element_list<cover_ignition_lh>);
static Icon cover_pitot = upper_lamp_cover(811, token::pitot_heat, element_list<cover_ignition_rh>);
static Icon cover_battery = lower_lamp_cover(811, token::battery_switch, element_list<cover_pitot>);
static Icon cover_generator_lh = upper_lamp_cover(740, token::left_generator, element_list<cover_battery>);
static Icon cover_generator_rh = lower_lamp_cover(740, token::right_generator, element_list<cover_generator_lh>);

// clang-format off
static Icon lamps_lit_bright = {
    .header = {.kind = ElementKind::icon, .bitmap = 1006, .position = {172, 4},
               .next = element_list<cover_generator_rh>, .failures = lit_picture_failures,
               .image_flags = image_transparent | image_erase | image_bright},
    .frame_count = 6,
};

static StaticImage lamps_lit_dimmed = {
    .header = {.kind = ElementKind::static_image, .bitmap = 1012, .position = {172, 4},
               .next = element_list<lamps_lit_bright>, .failures = lit_picture_failures,
               .image_flags = image_transparent | image_erase | image_bright},
};

static StaticImage annunciator_strip = {
    .header = {.kind = ElementKind::static_image, .bitmap = 1000, .position = {0, 0},
               .next = element_list<lamps_lit_dimmed>, .image_flags = image_erase},
};
// clang-format on

// ---- lamp conditions ------------------------------------------------------------------

// The token values at which the OIL LO PRESS and TORQUE lamps light.
constexpr double oil_pressure_low_limit = 6000.0;
constexpr double torque_high_limit = 974.0;

enum class LampCondition : std::uint8_t {
    fire_flagged,           // the side's fire flag above 0
    oil_pressure_low,       // below oil_pressure_low_limit
    torque_high,            // above torque_high_limit
    cock_closed,            // the LP cock token below 1
    fuel_pressure_first,    // counts the fuel-pressure delay, then: not 1.0
    fuel_pressure_second,   // once the delay is complete: not 1.0
    transfer_flagged,       // the side's transfer flag equals 1
    ignition,               // switch at start (integer 4) or the side's ignition flag
    zero,                   // switched off: exactly 0.0
};

struct Lamp {
    const Icon* cover;
    LampCondition condition;
    int side;   // 0 left, 1 right: which flag a flag condition reads
};

// Indexed by lamp state, in the order of LampStateIndex.
// clang-format off
static const Lamp lamps[lamp_state_count] = {
    {&cover_fire_lh, LampCondition::fire_flagged, 0},
    {&cover_fire_rh, LampCondition::fire_flagged, 1},
    {&cover_oil_lh, LampCondition::oil_pressure_low, 0},
    {&cover_oil_rh, LampCondition::oil_pressure_low, 1},
    {&cover_torque_lh, LampCondition::torque_high, 0},
    {&cover_torque_rh, LampCondition::torque_high, 1},
    {&cover_cock_lh, LampCondition::cock_closed, 0},
    {&cover_cock_rh, LampCondition::cock_closed, 1},
    {&cover_fuel_lh, LampCondition::fuel_pressure_first, 0},
    {&cover_fuel_rh, LampCondition::fuel_pressure_second, 1},
    {&cover_transfer_lh, LampCondition::transfer_flagged, 0},
    {&cover_transfer_rh, LampCondition::transfer_flagged, 1},
    {&cover_ignition_lh, LampCondition::ignition, 0},
    {&cover_ignition_rh, LampCondition::ignition, 1},
    {&cover_pitot, LampCondition::zero, 0},
    {&cover_battery, LampCondition::zero, 0},
    {&cover_generator_lh, LampCondition::zero, 0},
    {&cover_generator_rh, LampCondition::zero, 1},
};
// clang-format on

// Lamp state s is shown by the cover at list index 20 - s.
constexpr int lamp_cover_index(int state) { return 20 - state; }
static_assert(lamp_cover_index(oil_left) == last_state_cover_index);
static_assert(lamp_cover_index(generator_right) == first_cover_index);

// Whether the lamp's condition holds for the source value, or nothing when
// the lamp is not to be evaluated in this update (the fuel-pressure delay).
static std::optional<bool> lamp_condition(const Lamp& lamp, const TokenCell value) {
    switch (lamp.condition) {
        case LampCondition::fire_flagged: return fire_flag[lamp.side] > 0;
        case LampCondition::oil_pressure_low: return value.number < oil_pressure_low_limit;
        case LampCondition::torque_high: return value.number > torque_high_limit;
        case LampCondition::cock_closed: return value.number < 1.0;
        case LampCondition::fuel_pressure_first:
            if (fuel_pressure_delay < fuel_pressure_delay_updates) {
                ++fuel_pressure_delay;
                return std::nullopt;
            }
            return value.number != 1.0;
        case LampCondition::fuel_pressure_second:
            if (fuel_pressure_delay != fuel_pressure_delay_updates) return std::nullopt;
            return value.number != 1.0;
        case LampCondition::transfer_flagged: return transfer_flag[lamp.side] == 1;
        case LampCondition::ignition: return value.integer == 4 || ignition_flag[lamp.side] != 0;
        case LampCondition::zero: return value.number == 0.0;
    }
    return std::nullopt;
}

// On when the condition holds from dark; off only once the lamp has been
// reported, so that a lamp lit for a moment still reaches the master counter.
static void lamp_state_step(std::uint8_t& state, bool condition) {
    if (condition && state == lamp_dark) {
        state = lamp_newly_on;
    } else if (!condition && state == lamp_reported) {
        state = lamp_dark;
    }
}

// The lamp state from the source value of the element that runs the update.
static void lamp_update(int state, const Icon* element) {
    if (test_counter != 0) return;
    if (const std::optional<bool> condition = lamp_condition(lamps[state], element->source.value)) {
        lamp_state_step(lamp_state[state], *condition);
    }
}

// Every cover always shows its single picture; lighting is the hidden flag's.
static double lamp_cover_update(Icon* cover) {
    for (int state = 0; state < lamp_state_count; ++state) {
        if (lamps[state].cover == cover) {
            lamp_update(state, cover);
            break;
        }
    }
    return 0.0;
}

double cock_right_lamp_update(Icon* element) {
    lamp_update(cock_right, element);
    return 0.0;
}

// ---- gauge callback ---------------------------------------------------------------------

static TokenVar left_engine_running = {.token = token::left_running};
static TokenVar right_engine_running = {.token = token::right_running};
static TokenVar beta_value = {.token = token::beta_value};

// What differs between the BETA LH and BETA RH lamps.
struct BetaLamp {
    TokenVar* engine_running;
    int cover_index;
};

// clang-format off
static const BetaLamp beta_lamps[2] = {
    {.engine_running = &left_engine_running, .cover_index = 22},
    {.engine_running = &right_engine_running, .cover_index = 21},
};
// clang-format on

// Lit in beta with the engine running, dark outside beta; in between (beta
// value above 0 with the engine stopped) the lamp keeps its picture.
static void beta_lamp_show(ElementHeader* root, const BetaLamp& lamp) {
    if ((beta_flag == 1 || beta_value.value.number > 0.0) && lamp.engine_running->value.number > 0.0) {
        hide_element_at(root, lamp.cover_index);
    } else if (beta_value.value.number == 0.0) {
        show_element_at(root, lamp.cover_index);
    }
}

constexpr int fire_cover_index[2] = {20, 19};

static void annunciator_startup_hold() {
    if (test_counter < startup_hold_first) return;
    if (test_counter < startup_hold_last) {
        ++test_counter;
    } else {
        test_counter = 0;
    }
}

// At DIM the bright picture is hidden so that the dimmed one shows through lit lamps.
static void annunciator_dimmer_show(ElementHeader* root) {
    if (dim_switch == 1) {
        show_element_at(root, dim_lever_index);
        hide_element_at(root, bright_lit_index);
    } else {
        hide_element_at(root, dim_lever_index);
        show_element_at(root, bright_lit_index);
    }
}

static void annunciator_covers_set(ElementHeader* root, bool hidden) {
    for (int index = last_cover_index; index >= first_cover_index; --index) {
        if (hidden) {
            hide_element_at(root, index);
        } else {
            show_element_at(root, index);
        }
    }
}

static void annunciator_lamps_show(ElementHeader* root) {
    lookup_var(beta_lamps[0].engine_running);
    lookup_var(&beta_value);
    beta_lamp_show(root, beta_lamps[0]);
    lookup_var(beta_lamps[1].engine_running);
    beta_lamp_show(root, beta_lamps[1]);

    for (int side = 0; side < 2; ++side) {
        if (fire_flag[side] > 0) {
            hide_element_at(root, fire_cover_index[side]);
        } else {
            show_element_at(root, fire_cover_index[side]);
        }
    }
    for (int state = fire_right + 1; state < lamp_state_count; ++state) {
        if (lamp_state[state] != lamp_dark) {
            hide_element_at(root, lamp_cover_index(state));
        } else {
            show_element_at(root, lamp_cover_index(state));
        }
    }
}

static void annunciator_test_show(ElementHeader* root) {
    if (test_counter == 0) {
        annunciator_lamps_show(root);
    } else if (test_counter <= test_running_last) {
        ++test_counter;
        annunciator_covers_set(root, true);
    } else if (test_counter <= test_ending_last) {
        play_click_sound(test_sound);
        annunciator_covers_set(root, false);
        test_click_latch = 0;
        test_counter = 0;
    }
    // From startup_hold_first on, the hold changes no element.
}

// What differs between the warning and the caution group.
struct MasterGroup {
    int first_state;
    int end_state;
    std::int32_t* counter;
    std::int32_t* reported;
};

static const MasterGroup warning_group = {fire_left, torque_left, &master_warning_counter, &warning_reported};
static const MasterGroup caution_group = {torque_left, lamp_state_count, &master_caution_counter, &caution_reported};

// A lamp coming on anew (re)starts the master lamp; the group going dark
// again clears it. Runs in every update, also while the states are frozen.
static void master_group_report(const MasterGroup& group) {
    bool newly_on = false;
    bool all_dark = true;
    for (int state = group.first_state; state < group.end_state; ++state) {
        newly_on = newly_on || lamp_state[state] == lamp_newly_on;
        all_dark = all_dark && lamp_state[state] == lamp_dark;
    }
    if (newly_on) {
        *group.counter = 1;
        *group.reported = 1;
        for (int state = group.first_state; state < group.end_state; ++state) {
            if (lamp_state[state] == lamp_newly_on) lamp_state[state] = lamp_reported;
        }
    } else if (all_dark && *group.reported == 1) {
        *group.counter = 0;
        *group.reported = 0;
    }
}

static void annunciator_callback(GaugeDefinition* gauge, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    ElementHeader* root = gauge_root(gauge);
    annunciator_startup_hold();
    annunciator_dimmer_show(root);
    annunciator_test_show(root);
    master_group_report(warning_group);
    master_group_report(caution_group);
}

// ---- mouse -----------------------------------------------------------------------------

static int dimmer_click(ClickContext*, std::uint32_t) {
    dim_switch = dim_switch != 0 ? 0 : 1;
    play_click_sound(dimmer_sound);
    return 0;
}

// Called again while the button is held, which keeps restarting the test.
static int test_click(ClickContext*, std::uint32_t) {
    if (test_click_latch == 0) {
        play_click_sound(test_sound);
        test_click_latch = 1;
    }
    test_counter = 1;
    return 1;
}

// clang-format off
static MouseArea annunciator_mouse[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::annunciator_panel),
    mouse_child({0, 0, 44, 61}, cursor_hand, mouse_left_press, dimmer_click),
    mouse_parent({55, 0, 45, 61}, tooltip_string::annunciator_lamp_test),
    mouse_child({10, 17, 26, 26}, cursor_hand, mouse_left_press | mouse_repeat, test_click),
    mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition annunciator_gauge = {
    .version = header_fs2002,
    .name = "Taliq annunciator",
    .elements = element_list<annunciator_strip>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 442,
    .mouse_areas = annunciator_mouse,
    .callback = annunciator_callback,
};
// clang-format on
