// The gas-generator speed indicators "Taliq L-NG" / "Taliq R-NG": the
// module's engine model. The needle shows a modelled Ng in tenths of a
// percent: power-up pause, dry motoring on the starter, light-off and
// acceleration to an altitude-dependent idle, a rate-limited response to the
// power lever, spool-down and windmilling. Every start is evaluated: light-off
// at too low an Ng, or the power lever advanced before idle, raises the start
// peak the ITT climbs to; a peak above 700 C damages the engine, and a second
// damaging start or one hot start destroys it. The gauge callback holds the
// condition lever at its resting places and fails a destroyed engine.
#include <cstdint>

#include "modules/taliq/engines/engine_twins.h"
#include "frame/module.h"
#include "frame/sim_scales.h"
#include "modules/taliq/gauges.h"
#include "modules/taliq/shared_state.h"

// ---- what differs between the engines ------------------------------------------

struct NgTwin {
    TokenVar power_lever;                  // full forward 16384, negative in reverse
    TokenVar condition_lever;              // 0 cut-off .. 16384
    TokenVar start_switch;                 // integer: 0 off, 1 and 2 unused, 3 on, 4 start
    TokenVar running;                      // 1.0 while the engine burns fuel
    TokenVar airspeed;                     // knots
    TokenVar altitude;                     // metres
    TokenVar engine_state;                 // a destroyed engine is failed while nonzero
    std::uint32_t manual_ignition_event;   // switch resting at 1 or 2 with the lever in run
    std::uint32_t switch_off_event;
    std::uint32_t cut_off_event;         // condition lever to cut-off
    std::uint32_t lever_setting_event;   // condition lever to the value
    std::uint32_t lever_full_event;      // condition lever to 16384
    std::uint32_t engine_failure_event;
    bool sends_pre_initialize;   // the left gauge speaks for the module
};

// clang-format off
static NgTwin ng_twins[2] = {
    {.power_lever = {.token = token::left_power_lever},
     .condition_lever = {.token = token::left_condition_lever},
     .start_switch = {.token = token::left_start_switch},
     .running = {.token = token::left_running},
     .airspeed = {.token = token::airspeed},
     .altitude = {.token = token::altitude},
     .engine_state = {.token = token::left_engine_serviceable},
     .manual_ignition_event = event::left_manual_ignition,
     .switch_off_event = event::left_ignition_off,
     .cut_off_event = event::left_condition_lever_cut_off,
     .lever_setting_event = event::left_condition_lever_set,
     .lever_full_event = event::left_condition_lever_full,
     .engine_failure_event = event::left_engine_failure,
     .sends_pre_initialize = true},
    {.power_lever = {.token = token::right_power_lever},
     .condition_lever = {.token = token::right_condition_lever},
     .start_switch = {.token = token::right_start_switch},
     .running = {.token = token::right_running},
     .airspeed = {.token = token::airspeed},
     .altitude = {.token = token::altitude},
     .engine_state = {.token = token::right_engine_serviceable},
     .manual_ignition_event = event::right_manual_ignition,
     .switch_off_event = event::right_ignition_off,
     .cut_off_event = event::right_condition_lever_cut_off,
     .lever_setting_event = event::right_condition_lever_set,
     .lever_full_event = event::right_condition_lever_full,
     .engine_failure_event = event::right_engine_failure,
     .sends_pre_initialize = false},
};
// clang-format on

constexpr std::uint32_t pre_initialize_value = 1500;

// ---- state -----------------------------------------------------------------------

enum NeedleMode : std::uint8_t {
    needle_power_up = 0,
    needle_normal = 1,
    needle_hold_first = 2,   // 2 .. 50: holding after the tick counter read 0
    needle_hold_last = 50,
};

// 0 sound; 1 warm-start evaluation pending; 2 damaged once; 3 warm-start
// evaluation pending after damage; 4 hot-start evaluation pending; 5 hot-start
// evaluation pending after damage; 6 destroyed.
enum StartRecord : std::uint8_t {
    start_sound = 0,
    start_warm_pending = 1,
    start_damaged = 2,
    start_warm_pending_damaged = 3,
    start_hot_pending = 4,
    start_hot_pending_damaged = 5,
    start_destroyed = 6,
};

enum EvaluationStep : std::uint8_t {
    evaluation_none = 0,
    evaluation_light_off = 1,
    evaluation_lever_advance = 2,
    evaluation_peak_reached = 3,
};

enum SpoolMode : std::uint8_t {
    spool_none = 0,
    spool_fall_to_windmill = 1,
    spool_rise_to_windmill = 2,
    spool_down = 3,
    spool_starter = 4,
};

constexpr double idle_ng_sea_level = 515.0;
constexpr double idle_ng_limit = 650.0;
constexpr double ng_full_power = 1026.0;
constexpr double ng_max = 1100.0;
constexpr double ng_min = -20.0;
constexpr std::uint32_t normal_start_peak = 605;
constexpr std::uint32_t hot_start_peak = 1200;
constexpr double damaging_peak = 700.0;
// What the starter alone motors the gas generator to: 17 %.
constexpr double starter_ng = 170.0;
// 12 %: a light-off below it, or a power lever advanced before it, is a
// start to be judged; the pilot moves the condition lever to the gate past it.
constexpr double judged_start_ng = 120.0;

// Below idle with the lever advanced the Ng rises by 0.053 per lever unit
// less this slope per unit above 100: 5.3 per update at 100, 20.0 at full
// forward, linear in between.
constexpr double early_advance_slope = (0.053 * lever::full_forward - 20.0) / (lever::full_forward - 100.0);
// Each update the simulated start peak rises by this share of the candidate
// peak, reaching it from 0 after 105 updates (about six seconds).
constexpr double peak_rise_share = 0.009570354;
// In run between 500 m and 4500 m the condition lever is held this share of
// its full travel lower for every metre above 500 m.
constexpr double condition_share_per_metre = 0.000152923;

struct NgState {
    double shown;   // Ng, tenths of a percent (-20 .. 1100): what the needle shows
    NeedleMode needle_mode;
    double ramp;                    // updates of the power-up pause, then the simulated start peak in C
    double idle;                    // idle Ng, tenths of a percent: rises with altitude up to 650
    double lever_scale;             // tenths of a percent of Ng per power-lever unit above idle
    double lagged_lever;            // power-lever units: the position the Ng follows, closing on the lever
    std::int32_t started;           // 1 once found running with the switch at start (or at power-up)
    std::uint32_t light_off_peak;   // candidate start peak from the light-off Ng, C
    std::uint32_t lever_peak;       // candidate start peak from an early lever advance, C
    double light_off_ng;            // tenths of a percent; 0: not captured
    double lever_advance_ng;        // tenths of a percent; 0: not captured
    StartRecord start_record;
    EvaluationStep evaluation;
    SpoolMode spool;   // one update's request from the main step
    double drop;       // tenths of a percent: the needle while the tick counter reads 0
};

// clang-format off
constexpr NgState ng_state_at_load = {
    .shown = 0.0,
    .needle_mode = needle_power_up,
    .ramp = 1.0,
    .idle = idle_ng_sea_level,
    .lever_scale = (ng_full_power - idle_ng_sea_level) / lever::full_forward,
    .lagged_lever = 0.0,
    .started = 0,
    .light_off_peak = normal_start_peak,
    .lever_peak = normal_start_peak,
    .light_off_ng = 0.0,
    .lever_advance_ng = 0.0,
    .start_record = start_sound,
    .evaluation = evaluation_none,
    .spool = spool_none,
    .drop = 0.0,
};
// clang-format on

static NgState ng_states[2] = {ng_state_at_load, ng_state_at_load};
static std::int32_t pre_initialize_sent = 0;

// ---- small helpers ---------------------------------------------------------------

static std::int32_t looked_up_integer(TokenVar& var) {
    lookup_var(&var);
    return var.value.integer;
}

static bool is_pending(StartRecord record) {
    return record == start_warm_pending || record == start_warm_pending_damaged || record == start_hot_pending ||
           record == start_hot_pending_damaged;
}

// A cancelled evaluation leaves the engine as it was before the start.
static StartRecord record_without_pending(StartRecord record) {
    if (record == start_warm_pending || record == start_hot_pending) return start_sound;
    if (record == start_warm_pending_damaged || record == start_hot_pending_damaged) return start_damaged;
    return record;
}

static StartRecord record_with_warm_start(StartRecord record) {
    return record == start_sound ? start_warm_pending : start_warm_pending_damaged;
}

static StartRecord record_with_hot_start(StartRecord record) {
    return record == start_sound ? start_hot_pending : start_hot_pending_damaged;
}

static double windmill_target(double airspeed) { return (airspeed - 100.0) * 6.2; }

// Start peaks in whole degrees; the lever formula runs away as the captured
// Ng nears 12 %, so it is kept inside what the peak can hold.
static std::uint32_t whole_peak(double peak) {
    if (!(peak > 0.0)) return 0;
    if (peak >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(peak);
}

// Idle rises 2 % of Ng per 1000 ft (20 tenths per 304.8 m) up to 65 %, which
// it reaches at 6750 ft, 2057.4 m.
static void set_idle_from_altitude(NgState& s, double altitude) {
    s.idle = altitude >= 2057.4 ? idle_ng_limit : idle_ng_sea_level + 20.0 * altitude / 304.8;
    s.lever_scale = (ng_full_power - s.idle) / lever::full_forward;
}

// Engine not burning: spool down when too slow to windmill, else toward the
// windmill target.
static void request_spool_for_airspeed(int engine, NgState& s) {
    const double airspeed = looked_up(ng_twins[engine].airspeed);
    if (airspeed <= 100.0) {
        s.spool = spool_down;
    } else if (windmill_target(airspeed) < s.shown) {
        s.spool = spool_fall_to_windmill;
    } else {
        s.spool = spool_rise_to_windmill;
    }
}

// On the starter with the engine not (yet) burning: windmilling above 100 kt
// decides, below it the starter holds the Ng at 17 %. With the fuel off (dry
// motoring) a windmilling engine at or below 17 % stays on the starter and a
// faster one sinks more gently toward it.
static void request_spool_on_starter(int engine, NgState& s, bool fuel_off) {
    const double airspeed = looked_up(ng_twins[engine].airspeed);
    const double w = windmill_target(airspeed);
    if (airspeed > 100.0) {
        if (w < s.shown) {
            if (s.shown > starter_ng) {
                s.spool = spool_fall_to_windmill;
            } else if (fuel_off) {
                s.spool = spool_starter;
            } else {
                s.shown += 1.9;
                s.lagged_lever = 0.0;
            }
        } else {
            s.spool = w > starter_ng ? spool_rise_to_windmill : spool_starter;
        }
        return;
    }
    if (s.shown > starter_ng) {
        double fall = 4.0;
        if (fuel_off) fall = s.shown > 340.0 ? 4.0 : s.shown > 255.0 ? 2.0 : 1.2;
        s.shown -= fall;
        if (s.shown < starter_ng) s.shown = starter_ng;
        s.lagged_lever = 0.0;
    } else {
        s.spool = spool_starter;
    }
}

// Drops a pending evaluation: the candidate peaks and the ITT's start peak
// go back to normal.
static void cancel_pending_evaluation(int engine, NgState& s) {
    s.light_off_peak = normal_start_peak;
    s.lever_peak = normal_start_peak;
    start_peak_temperature[engine] = normal_start_peak;
    s.light_off_ng = 0.0;
    s.lever_advance_ng = 0.0;
    s.evaluation = evaluation_none;
    s.start_record = record_without_pending(s.start_record);
}

// ---- power-up pause ----------------------------------------------------------------

static void ng_power_up_step(int engine, NgState& s) {
    NgTwin& twin = ng_twins[engine];
    const double lever = looked_up(twin.power_lever);
    set_idle_from_altitude(s, looked_up(twin.altitude));

    if (s.ramp > 0.0 && s.ramp < 36.0) {
        s.ramp += 1.0;
    } else if (s.ramp < 36.0) {
        s.needle_mode = needle_normal;
    } else if (looked_up(twin.running) == 1.0) {
        s.started = 1;
        const double running_ng = lever * s.lever_scale + s.idle;
        if (s.shown == running_ng) {
            s.ramp = 0.0;
        } else {
            s.shown = running_ng;
        }
    } else if (s.shown == ng_min) {
        s.ramp = 0.0;
    } else {
        s.shown = ng_min;
    }
}

// ---- running engine ------------------------------------------------------------------

// Below idle: accelerate, capturing the light-off Ng or an early lever advance.
static void ng_acceleration(int engine, NgState& s, double lever) {
    if (lever < 100.0) {
        if (s.shown < judged_start_ng && s.light_off_ng == 0.0) {
            s.light_off_ng = s.shown;
            s.evaluation = evaluation_light_off;
        }
        if (s.shown < 0.8 * s.idle) {
            s.shown += 5.8;
        } else if (s.shown < 0.9 * s.idle) {
            s.shown += 2.5;
        } else {
            s.shown += 1.0;
        }
        if (s.evaluation == evaluation_lever_advance) {
            // The lever went back to idle: the advance is forgiven. A low
            // light-off before it is still judged: its evaluation goes on
            // instead of stopping half-way and leaving the start unjudged.
            s.evaluation = evaluation_none;
            if (is_pending(s.start_record)) {
                s.lever_peak = normal_start_peak;
                if (s.light_off_peak == normal_start_peak) {
                    start_peak_temperature[engine] = normal_start_peak;
                    s.start_record = record_without_pending(s.start_record);
                    s.light_off_ng = 0.0;
                    s.lever_advance_ng = 0.0;
                } else {
                    s.evaluation = evaluation_light_off;
                }
            }
        }
        return;
    }

    s.shown += 0.053 * lever - early_advance_slope * (lever - 100.0);
    if (s.lever_advance_ng == 0.0) {
        s.lever_advance_ng = s.shown;
        s.evaluation = evaluation_lever_advance;
    } else if (s.lever_advance_ng <= judged_start_ng) {
        s.lever_peak = hot_start_peak;
    } else {
        if (s.lever_peak >= hot_start_peak) {
            s.lever_peak = hot_start_peak;
        } else {
            const double n = s.lever_advance_ng;
            const double advance = lever - 100.0;
            s.lever_peak = whole_peak(605.0 + 423.0 * (394.0 / (n - judged_start_ng)) * advance / 16283.0 -
                                      422.0 * ((n - 121.0) / 394.0) * advance / 16284.0);
        }
        start_peak_temperature[engine] = s.lever_peak;
    }
}

// At or above idle the Ng follows the lagged lever, which closes on the
// lever in limited steps.
static void ng_follow_lever(NgState& s, double lever) {
    double& lagged = s.lagged_lever;
    if (lever >= lagged - 100.0 && lever <= lagged + 100.0) {
        s.shown = lever * s.lever_scale + s.idle;
        return;
    }
    if (lever > lagged + 100.0) {
        const double gap = lever - lagged;
        lagged += gap >= 3000.0 ? 500.0 : gap >= 1000.0 ? 150.0 : 50.0;
    } else {
        const double gap = lagged - lever;
        lagged -= gap >= 4000.0 ? 500.0 : gap >= 1500.0 ? 200.0 : 100.0;
    }
    s.shown = lagged * s.lever_scale + s.idle;
}

static void ng_branch_run(int engine, NgState& s) {
    NgTwin& twin = ng_twins[engine];
    if (looked_up(twin.running) != 1.0) {
        s.started = 0;
        request_spool_for_airspeed(engine, s);
        return;
    }
    double lever = looked_up(twin.power_lever);
    if (lever < 0.0) lever *= -2.5;   // reverse asks for power too
    if (s.shown < s.idle) {
        ng_acceleration(engine, s, lever);
    } else {
        ng_follow_lever(s, lever);
    }
}

static void ng_branch_start(int engine, NgState& s) {
    if (looked_up(ng_twins[engine].running) == 1.0) {
        s.started = 1;   // light-off: the next update runs the engine
        return;
    }
    request_spool_on_starter(engine, s, false);
}

static void ng_branch_switch_off(int engine, NgState& s) {
    s.started = 0;
    request_spool_for_airspeed(engine, s);
}

static void ng_branch_lever_low(int engine, NgState& s, double condition) {
    NgTwin& twin = ng_twins[engine];
    s.started = 0;
    const std::int32_t last_switch = twin.start_switch.value.integer;
    if (condition == 0.0 && last_switch > 0 && last_switch < 4) {
        trigger_key_event(twin.switch_off_event, 0);
    } else if (condition > 0.0) {
        trigger_key_event(twin.cut_off_event, 0);
    }
    if (is_pending(s.start_record)) cancel_pending_evaluation(engine, s);

    if (looked_up_integer(twin.start_switch) <= 3) {
        request_spool_for_airspeed(engine, s);
    } else {
        request_spool_on_starter(engine, s, true);   // dry motoring with the fuel off
    }
}

static void ng_main_step(int engine, NgState& s) {
    NgTwin& twin = ng_twins[engine];
    const double condition = twin.condition_lever.value.number;   // looked up by the gauge callback
    if (condition < lever::idle_gate) {
        ng_branch_lever_low(engine, s, condition);
        return;
    }
    const std::int32_t position = looked_up_integer(twin.start_switch);
    if (position <= 0) {
        ng_branch_switch_off(engine, s);
    } else if (position == 1 || position == 2) {
        trigger_key_event(twin.manual_ignition_event, 0);
    } else if (position == 3 || s.started == 1) {
        ng_branch_run(engine, s);
    } else {
        ng_branch_start(engine, s);
    }
}

// ---- start evaluation --------------------------------------------------------------

static void ng_evaluate_light_off(int engine, NgState& s) {
    const double n = s.light_off_ng;
    s.ramp = 0.0;
    if (n < 40.0) {
        s.light_off_peak = n <= 24.0 ? hot_start_peak : whole_peak(1085.0 - 6.0 * (n - 40.0));
        start_peak_temperature[engine] = s.light_off_peak;
        s.start_record = record_with_hot_start(s.start_record);
    } else if (n <= judged_start_ng) {
        s.light_off_peak = whole_peak(1085.0 - 6.0 * (n - 40.0));
        start_peak_temperature[engine] = s.light_off_peak;
        s.start_record = record_with_warm_start(s.start_record);
    }
}

static void ng_evaluate_lever_advance(int engine, NgState& s) {
    s.ramp = 0.0;
    if (s.lever_advance_ng < judged_start_ng) {
        s.lever_peak = hot_start_peak;
        start_peak_temperature[engine] = hot_start_peak;
        s.start_record = record_with_hot_start(s.start_record);
    } else if (s.lever_peak >= hot_start_peak) {
        s.start_record = record_with_hot_start(s.start_record);
    } else {
        s.start_record = record_with_warm_start(s.start_record);
    }
}

static void ng_give_verdict(NgState& s) {
    const bool damaging = s.ramp > damaging_peak;
    if (s.start_record == start_warm_pending) {
        s.start_record = damaging ? start_damaged : start_sound;
    } else if (s.start_record == start_warm_pending_damaged || s.start_record == start_hot_pending ||
               s.start_record == start_hot_pending_damaged) {
        s.start_record = damaging ? start_destroyed : start_damaged;
    }
    s.light_off_ng = 0.0;
    s.lever_advance_ng = 0.0;
    // The candidate peaks belong to this start: a later start must not be
    // judged on them.
    s.light_off_peak = normal_start_peak;
    s.lever_peak = normal_start_peak;
    s.evaluation = evaluation_none;
}

// The simulated peak rises toward the higher candidate in about six seconds;
// the verdict follows on the update after it arrives.
static void ng_start_evaluation(int engine, NgState& s) {
    if (s.evaluation == evaluation_none) return;
    const bool unjudged = s.start_record == start_sound || s.start_record == start_damaged;
    if (s.evaluation == evaluation_light_off && unjudged) {
        ng_evaluate_light_off(engine, s);
    } else if (s.evaluation == evaluation_lever_advance && unjudged) {
        ng_evaluate_lever_advance(engine, s);
    } else if (s.evaluation == evaluation_peak_reached) {
        ng_give_verdict(s);
    }
    if (is_pending(s.start_record)) {
        const double peak = s.lever_peak > s.light_off_peak ? s.lever_peak : s.light_off_peak;
        if (peak > s.ramp) {
            s.ramp += peak * peak_rise_share;
        } else {
            s.ramp = peak;
            s.evaluation = evaluation_peak_reached;
        }
    }
}

// ---- spooling ------------------------------------------------------------------------

static void ng_spool_step(int engine, NgState& s) {
    const double airspeed = ng_twins[engine].airspeed.value.number;   // knots, as the main step looked it up
    const double windmill = windmill_target(airspeed);                // tenths of a percent
    double& ng = s.shown;
    switch (s.spool) {
        case spool_fall_to_windmill:
            // Bands at twice and one and a half times the target, compared as
            // 12.4 and 9.3 times the airspeed above 100 kt.
            if (ng > 12.4 * (airspeed - 100.0)) {
                ng -= 4.0;
            } else if (ng > 9.3 * (airspeed - 100.0)) {
                ng -= 2.0;
            } else if (ng > windmill) {
                ng -= 1.2;
            } else {
                ng = windmill;
            }
            if (ng > ng_max) ng = ng_max;
            break;
        case spool_rise_to_windmill:
            // The fall's bands at 2 and 1.5 times the target, mirrored below it:
            // half and two thirds of the target. The last step lands on the
            // target itself; overshooting it would have the fall and the rise
            // take turns around it for ever.
            if (ng < 0.5 * windmill) {
                ng += 1.9;
            } else if (ng < windmill / 1.5) {
                ng += 0.95;
            } else if (ng < windmill - 0.57) {
                ng += 0.57;
            } else {
                ng = windmill;
            }
            if (ng > ng_max) ng = ng_max;
            break;
        case spool_down:
            if (ng > 600.0) {
                ng -= 12.0;
            } else if (ng > 400.0) {
                ng -= 6.0;
            } else if (ng > 200.0) {
                ng -= 3.0;
            } else if (ng > 100.0) {
                ng -= 2.4;
            } else if (ng > 60.0) {
                ng -= 1.2;
            } else if (ng > 40.0) {
                ng -= 0.8;
            } else if (ng > ng_min) {
                ng -= 0.4;
            } else {
                ng = ng_min;
            }
            break;
        case spool_starter:
            // Slower from 8 % and 12 % on as the compressor loads the starter.
            if (ng < 80.0) {
                ng += 1.9;
            } else if (ng < 120.0) {
                ng += 1.9 * 0.7;
            } else if (ng < starter_ng) {
                ng += 0.57;
            } else {
                ng = starter_ng;
            }
            break;
        default: return;
    }
    s.spool = spool_none;
    s.lagged_lever = 0.0;
}

// ---- the needle ------------------------------------------------------------------------

// While the tick counter reads 0 the needle drops to its stop; afterwards
// the Ng holds for 49 updates before the model resumes.
static double ng_needle_value(NgState& s, double tick) {
    if (tick == 0.0) {
        s.needle_mode = needle_hold_first;
        if (s.drop > s.shown) {
            s.drop = s.shown;
        } else if (s.drop > 180.0) {
            s.drop -= 200.0;
        } else {
            s.drop = ng_min;
        }
        return s.drop;
    }
    s.drop = ng_max;
    if (s.needle_mode >= needle_hold_first && s.needle_mode < needle_hold_last) {
        s.needle_mode = static_cast<NeedleMode>(s.needle_mode + 1);
    } else if (s.needle_mode == needle_hold_last) {
        s.needle_mode = needle_normal;
    }
    return s.shown;
}

static double ng_model_step(int engine, double tick) {
    NgState& s = ng_states[engine];
    if (s.needle_mode == needle_power_up) ng_power_up_step(engine, s);
    if (s.needle_mode == needle_normal) ng_main_step(engine, s);

    set_idle_from_altitude(s, looked_up(ng_twins[engine].altitude));
    ng_start_evaluation(engine, s);
    ng_spool_step(engine, s);
    if (s.shown > ng_max) s.shown = ng_max;
    if (s.shown < ng_min) s.shown = ng_min;
    return ng_needle_value(s, tick);
}

template <int engine>
static double ng_update(Needle* needle) {
    return ng_model_step(engine, needle->source.value.number);
}

template <int engine>
static double ng_tooltip_value(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) {
    return ng_states[engine].shown / 10.0;
}

// ---- gauge callback ----------------------------------------------------------------------

// In run the condition lever rests at full up to 500 m, at an altitude
// setting up to 4500 m and at 6300 above.
static void hold_condition_lever(NgTwin& twin, double condition) {
    const double altitude = twin.altitude.value.number;   // the Ng update's last lookup
    if (altitude <= 500.0) {
        if (condition != lever::full_forward) trigger_key_event(twin.lever_full_event, 0);
        return;
    }
    if (altitude >= 4500.0) {
        if (condition != lever::idle_gate)
            trigger_key_event(twin.lever_setting_event, static_cast<std::uint32_t>(lever::idle_gate));
        return;
    }
    // Compared as the whole lever units the event sets, so that a lever
    // already at its setting is left alone.
    const double target = (1.0 - (altitude - 500.0) * condition_share_per_metre) * lever::full_forward;
    const auto setting = static_cast<std::int32_t>(target);
    if (static_cast<double>(setting) != condition) {
        trigger_key_event(twin.lever_setting_event, static_cast<std::uint32_t>(setting));
    }
}

static void ng_before_update(int engine) {
    NgTwin& twin = ng_twins[engine];
    const double condition = looked_up(twin.condition_lever);
    if (condition >= lever::idle_gate) {
        hold_condition_lever(twin, condition);
    } else if (condition > 0.0) {
        const std::int32_t position = looked_up_integer(twin.start_switch);
        if (position > 0 && position < 4) trigger_key_event(twin.switch_off_event, 0);
        trigger_key_event(twin.cut_off_event, 0);
    }
    if (ng_states[engine].start_record == start_destroyed) {
        fire_flag[engine] = 1;
        if (looked_up(twin.engine_state) != 0.0) trigger_key_event(twin.engine_failure_event, 0);
    }
}

template <int engine>
static void ng_gauge_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service == static_cast<std::int32_t>(GaugeService::before_initialize)) {
        if (ng_twins[engine].sends_pre_initialize && pre_initialize_sent == 0) {
            trigger_key_event(event::ng_preset, pre_initialize_value);
            pre_initialize_sent = 1;
        }
    } else if (service == static_cast<std::int32_t>(GaugeService::before_update)) {
        ng_before_update(engine);
    }
}

// ---- element data ------------------------------------------------------------------------

// clang-format off
static const NonlinearityEntry ng_dial_table[] = {
    {.point = {31, 207}, .value = -20},  {.point = {28, 195}, .value = 0},
    {.point = {7, 149}, .value = 100},   {.point = {50, 65}, .value = 300},
    {.point = {128, 20}, .value = 500},  {.point = {216, 35}, .value = 700},
    {.point = {275, 105}, .value = 900}, {.point = {277, 196}, .value = 1100},
};
// clang-format on

// The needle's source is the tick counter, read only to see it stand at 0.
static Needle l_ng_needle = engine_needle({150, 150}, token::tick_count, ng_dial_table, ng_update<left_engine>);
static StaticImage l_ng_dial = engine_dial(1084, element_list<l_ng_needle>);
static TooltipMouseList l_ng_mouse =
    tooltip_mouse_list("Left Ng Indicator (%1!d! percent RPM)", tooltip_args<0, ng_tooltip_value<left_engine>>);
GaugeDefinition l_ng_gauge =
    engine_gauge("Taliq L-NG", element_list<l_ng_dial>, l_ng_mouse, ng_gauge_callback<left_engine>);

static Needle r_ng_needle = engine_needle({150, 150}, token::tick_count, ng_dial_table, ng_update<right_engine>);
static StaticImage r_ng_dial = engine_dial(1084, element_list<r_ng_needle>);
static TooltipMouseList r_ng_mouse =
    tooltip_mouse_list("Right Ng Indicator (%1!d! percent RPM)", tooltip_args<0, ng_tooltip_value<right_engine>>);
GaugeDefinition r_ng_gauge =
    engine_gauge("Taliq R-NG", element_list<r_ng_dial>, r_ng_mouse, ng_gauge_callback<right_engine>);
