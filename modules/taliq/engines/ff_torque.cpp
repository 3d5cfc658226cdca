// The fuel-flow indicators "Taliq L-FF" / "Taliq R-FF" (lb/h) and the torque
// indicators "Taliq L-Torque" / "Taliq R-Torque" (lb-ft). Both needles lag
// the simulator's value; the torque needle also drops to its stop without
// instrument power, shows a propeller-driven reading while the engine turns
// without burning, and fails the engine on an over-torque.
#include <cstdint>

#include "modules/taliq/engines/engine_twins.h"
#include "frame/module.h"
#include "modules/taliq/gauges.h"

// ---- what differs between the engines ------------------------------------------

struct FuelFlowTwin {
    double lag_divisor;
};

// clang-format off
static const FuelFlowTwin fuel_flow_twins[2] = {
    {.lag_divisor = 11.0},
    {.lag_divisor = 10.0},
};
// clang-format on

struct TorqueTwin {
    TokenVar running;            // 1.0 while the engine burns fuel
    TokenVar instrument_power;   // 1.0 while the torque indicators are powered
    TokenVar propeller_driven;   // 1.0 selects the propeller-driven reading
    TokenVar propeller_rpm;
    std::uint32_t engine_failure_event;
};

// clang-format off
static TorqueTwin torque_twins[2] = {
    {.running = {.token = token::left_running},
     .instrument_power = {.token = token::instrument_power},
     .propeller_driven = {.token = token::left_prop_driven},
     .propeller_rpm = {.token = token::left_propeller_rpm},
     .engine_failure_event = event::left_engine_failure},
    {.running = {.token = token::right_running},
     .instrument_power = {.token = token::instrument_power},
     .propeller_driven = {.token = token::right_prop_driven},
     .propeller_rpm = {.token = token::right_propeller_rpm},
     .engine_failure_event = event::right_engine_failure},
};
// clang-format on

static const char over_torque_sound[] = "Sound\\smblylnd.wav";

// ---- state -----------------------------------------------------------------------

static double shown_fuel_flow[2] = {0.0, 0.0};
static double shown_torque[2] = {0.0, 0.0};

constexpr double fuel_flow_max = 500.0;
constexpr double torque_min = -100.0;
constexpr double torque_max = 1800.0;

// ---- fuel flow -------------------------------------------------------------------

static void fuel_flow_step(int engine, double flow) {
    double& shown = shown_fuel_flow[engine];
    const double divisor = fuel_flow_twins[engine].lag_divisor;
    if (flow > shown - 3.0 && flow < shown + 3.0) {
        shown = flow;
    } else if (flow >= shown + 3.0) {
        shown += (flow - shown) / divisor;
    } else {
        shown -= (shown - flow) / divisor;
    }
    if (shown > fuel_flow_max) shown = fuel_flow_max;
    if (shown < 0.0) shown = 0.0;
}

template <int engine>
static double fuel_flow_update(Needle* needle) {
    fuel_flow_step(engine, needle->source.value.number);
    return shown_fuel_flow[engine];
}

template <int engine>
static double fuel_flow_tooltip_value(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) {
    return shown_fuel_flow[engine];
}

// ---- torque ----------------------------------------------------------------------

// First-order lag toward the target, snapping inside a 20 lb-ft band.
static double torque_follow(double shown, double target) {
    if (target > shown - 20.0 && target < shown + 20.0) return target;
    if (target >= shown + 20.0) return shown + (target - shown) / 15.0;
    return shown - (shown - target) / 15.0;
}

static void torque_step(int engine, double simulator_torque) {
    TorqueTwin& twin = torque_twins[engine];
    double& shown = shown_torque[engine];
    const double target = 1.28 * simulator_torque;

    const double running = looked_up(twin.running);
    const double power = looked_up(twin.instrument_power);
    if (running == 1.0 && power == 1.0) {
        shown = torque_follow(shown, target);
    } else if (looked_up(twin.propeller_driven) == 1.0 && power == 1.0) {
        const double rpm = looked_up(twin.propeller_rpm);
        shown = rpm < 400.0 ? rpm / 3.4 : 114.0;
    } else if (power == 1.0) {
        shown = torque_follow(shown, target);
    } else {
        shown = shown > torque_min ? shown - 30.0 : torque_min;
    }

    if (shown > torque_max) {
        play_click_sound(over_torque_sound);
        trigger_key_event(twin.engine_failure_event, 0);
        shown = torque_max;
    }
    if (shown < torque_min) shown = torque_min;
}

template <int engine>
static double torque_update(Needle* needle) {
    torque_step(engine, needle->source.value.number);
    return shown_torque[engine];
}

template <int engine>
static double torque_tooltip_value(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) {
    return shown_torque[engine];
}

// ---- shared element data ---------------------------------------------------------

// clang-format off
static const NonlinearityEntry fuel_flow_dial_table[] = {
    {.point = {88, 263}, .value = 0},   {.point = {22, 150}, .value = 100},
    {.point = {88, 38}, .value = 200},  {.point = {216, 37}, .value = 300},
    {.point = {281, 150}, .value = 400}, {.point = {215, 263}, .value = 500},
};

static const NonlinearityEntry torque_dial_table[] = {
    {.point = {33, 200}, .value = -100}, {.point = {28, 182}, .value = 0},
    {.point = {23, 157}, .value = 100},  {.point = {32, 105}, .value = 300},
    {.point = {61, 61}, .value = 500},   {.point = {105, 32}, .value = 700},
    {.point = {158, 24}, .value = 900},  {.point = {210, 38}, .value = 1100},
    {.point = {251, 70}, .value = 1300}, {.point = {270, 195}, .value = 1800},
};

static const FailureRecord fuel_flow_needle_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = failure::fuel_flow, .action = FailureAction::zero},
    {},
};
// clang-format on

// ---- fuel-flow gauges -------------------------------------------------------------

static Needle l_ff_needle = engine_needle({151, 150}, token::left_fuel_flow, fuel_flow_dial_table,
                                          fuel_flow_update<left_engine>, fuel_flow_needle_failures);
static StaticImage l_ff_dial = engine_dial(2098, element_list<l_ff_needle>);
static TooltipMouseList l_ff_mouse =
    tooltip_mouse_list("Left Fuel Flow Indicator (%1!d! LBS/h)",
                       tooltip_args<token::left_fuel_flow, fuel_flow_tooltip_value<left_engine>>);
GaugeDefinition l_ff_gauge = engine_gauge("Taliq L-FF", element_list<l_ff_dial>, l_ff_mouse);

static Needle r_ff_needle = engine_needle({151, 150}, token::right_fuel_flow, fuel_flow_dial_table,
                                          fuel_flow_update<right_engine>, fuel_flow_needle_failures);
static StaticImage r_ff_dial = engine_dial(2098, element_list<r_ff_needle>);
static TooltipMouseList r_ff_mouse =
    tooltip_mouse_list("Right Fuel Flow Indicator (%1!d! LBS/h)",
                       tooltip_args<token::right_fuel_flow, fuel_flow_tooltip_value<right_engine>>);
GaugeDefinition r_ff_gauge = engine_gauge("Taliq R-FF", element_list<r_ff_dial>, r_ff_mouse);

// ---- torque gauges ----------------------------------------------------------------

static Needle l_torque_needle =
    engine_needle({150, 150}, token::left_torque, torque_dial_table, torque_update<left_engine>);
static StaticImage l_torque_dial = engine_dial(3004, element_list<l_torque_needle>);
static TooltipMouseList l_torque_mouse = tooltip_mouse_list(
    "Left Torque Indicator (%1!d! LB FT)", tooltip_args<token::left_torque, torque_tooltip_value<left_engine>>);
GaugeDefinition l_torque_gauge = engine_gauge("Taliq L-Torque", element_list<l_torque_dial>, l_torque_mouse);

static Needle r_torque_needle =
    engine_needle({150, 150}, token::right_torque, torque_dial_table, torque_update<right_engine>);
static StaticImage r_torque_dial = engine_dial(3004, element_list<r_torque_needle>);
static TooltipMouseList r_torque_mouse = tooltip_mouse_list(
    "Right Torque Indicator (%1!d! LB FT)", tooltip_args<token::right_torque, torque_tooltip_value<right_engine>>);
GaugeDefinition r_torque_gauge = engine_gauge("Taliq R-Torque", element_list<r_torque_dial>, r_torque_mouse);
