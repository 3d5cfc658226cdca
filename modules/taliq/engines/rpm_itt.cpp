// The propeller tachometers "Taliq L-RPM" / "Taliq R-RPM" and the
// inter-turbine temperature indicators "Taliq L-ITT" / "Taliq R-ITT".
//
// The tachometer follows the propeller exactly from 400 rpm up and at limited
// rates below, so that start-up and run-down look like a real propeller. The
// ITT runs its own model: after light-off it climbs to the start peak (raised
// by the Ng gauges after a warm or hot start), decays to 540 C and then
// follows the engine temperature token plus a term from its rate of change.
#include <cstdint>

#include "modules/taliq/engines/engine_twins.h"
#include "frame/module.h"
#include "modules/taliq/gauges.h"
#include "platform/win32.h"
#include "modules/taliq/shared_state.h"

// ---- what differs between the engines ------------------------------------------

struct TachometerTwin {
    TokenVar running;   // 1.0 while the engine burns fuel
    TokenVar starter;   // above 0 while on the starter
};

// clang-format off
static TachometerTwin tachometer_twins[2] = {
    {.running = {.token = token::left_running}, .starter = {.token = token::left_starter}},
    {.running = {.token = token::right_running}, .starter = {.token = token::right_starter}},
};
// clang-format on

struct IttTwin {
    TokenVar engine_temperature;   // full scale 16384
};

// clang-format off
static IttTwin itt_twins[2] = {
    {.engine_temperature = {.token = token::left_engine_temperature}},
    {.engine_temperature = {.token = token::right_engine_temperature}},
};
// clang-format on

// ---- state -----------------------------------------------------------------------

static std::uint16_t shown_rpm[2] = {0, 0};

enum IttPhase : std::uint8_t {
    itt_start_rise = 0,
    itt_peak_decay = 1,
    itt_settle = 2,
    itt_running = 3,
};

struct IttState {
    double indicated;            // degrees C
    std::uint8_t phase;          // IttPhase
    std::uint8_t rate_counter;   // update within the 18-update rate period
    double reference_sample;
    double current_sample;
    double period_rate;
    double previous_period_rate;
    double blended_rate;
};

static IttState itt_states[2] = {};

// ---- tachometer ------------------------------------------------------------------

constexpr double tachometer_free_rpm = 400.0;

// The whole part of a reading, kept inside what the shown rpm can hold: a
// negative reading shows 0 rather than wrapping round to 65 000 rpm.
static std::int32_t rpm_whole_part(double rpm) {
    if (!(rpm > 0.0)) return 0;
    if (rpm >= 65535.0) return 65535;
    return static_cast<std::int32_t>(rpm);
}

static std::uint16_t rpm_within_range(std::int32_t rpm) {
    if (rpm < 0) return 0;
    if (rpm > 65535) return 65535;
    return static_cast<std::uint16_t>(rpm);
}

static void tachometer_step(int engine, double prop_rpm) {
    TachometerTwin& twin = tachometer_twins[engine];
    const std::int32_t shown = shown_rpm[engine];
    std::int32_t next = rpm_whole_part(prop_rpm);

    if (prop_rpm >= tachometer_free_rpm) {
        // followed exactly
    } else if (prop_rpm > 0.0) {
        if (looked_up(twin.running) != 0.0) {
            if (prop_rpm - 50.0 > shown) next = shown + 50;
        } else {
            if (looked_up(twin.starter) > 0.0) {
                if (prop_rpm - 5.0 > shown) next = shown + 5;
            } else if (prop_rpm + 10.0 < shown) {
                next = shown - 10;
            }
        }
    } else if (prop_rpm + 50.0 < shown) {
        next = shown - 50;
    }
    shown_rpm[engine] = rpm_within_range(next);
}

template <int engine>
static double rpm_update(Needle* needle) {
    tachometer_step(engine, needle->source.value.number);
    return shown_rpm[engine];
}

// The readout is drawn before the needle in the chain, so it shows the rpm
// of the needle's last update.
template <int engine>
static double rpm_readout_update(StringElement* readout) {
    char digits[16];   // at most five digits: the shown rpm is 16-bit
    wsprintfA(digits, "%0004d", static_cast<int>(shown_rpm[engine]));
    write_element_text(readout, "%s", digits);
    return shown_rpm[engine];
}

template <int engine>
static double rpm_tooltip_value(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) {
    return shown_rpm[engine];
}

// ---- ITT -------------------------------------------------------------------------

constexpr std::uint8_t itt_rate_period = 18;
constexpr double itt_temperature_per_unit = 1.875;   // degrees C per unit of the temperature token
constexpr std::uint32_t itt_normal_peak = 605;

// The rate term moves from the last period's rate to the new one in six
// equal steps, one every three updates.
static double itt_blend_fraction(std::uint8_t count) {
    if (count <= 2) return 1.0 / 6.0;
    if (count <= 5) return 1.0 / 3.0;
    if (count <= 8) return 1.0 / 2.0;
    if (count <= 11) return 2.0 / 3.0;
    if (count <= 14) return 5.0 / 6.0;
    return 1.0;
}

static void itt_track_rate(int engine) {
    IttState& s = itt_states[engine];
    TokenVar& b = itt_twins[engine].engine_temperature;
    s.rate_counter += 1;
    if (s.rate_counter >= itt_rate_period) {
        s.rate_counter = 0;
        s.reference_sample = s.current_sample;
        s.previous_period_rate = s.period_rate;
        return;
    }
    if (s.rate_counter <= 2) {
        s.current_sample = looked_up(b);
        s.period_rate = s.current_sample - s.reference_sample;
    }
    if (s.rate_counter >= 15) {
        s.blended_rate = s.period_rate;
    } else {
        s.blended_rate =
            s.previous_period_rate + (s.period_rate - s.previous_period_rate) * itt_blend_fraction(s.rate_counter);
    }
}

static void itt_cool_down(IttState& s) {
    if (s.indicated <= 0.0) {
        s.indicated = 0.0;
    } else if (s.indicated > 500.0) {
        s.indicated -= 10.0;
    } else if (s.indicated > 300.0) {
        s.indicated -= 6.0;
    } else {
        s.indicated -= 3.0;
    }
}

// 540 C at b = 288 and 580 C at full scale without the rate term; a rising
// temperature leads a little, a falling one more.
static double itt_running_value(double b, double rate) {
    const double k = rate > 0.0 ? 0.35 : rate < 0.0 ? 0.8 : 0.0;
    return (b + k * rate) * 0.035400390625 + (16384.0 - b) * 529.8046875 / 16096.0;
}

static void itt_start_rise_step(IttState& s, std::uint32_t peak) {
    if (peak <= itt_normal_peak) {
        if (s.indicated <= 510.0) {
            s.indicated += 8.0;
        } else if (s.indicated <= 590.0) {
            s.indicated += 3.0;
        } else if (s.indicated <= 605.0) {
            s.indicated += 1.0;
        }
        if (s.indicated > 605.0) s.phase = itt_peak_decay;
        return;
    }
    const double p = peak;
    if (s.indicated <= 0.843 * p) {
        s.indicated += 0.0133 * p;
    } else if (s.indicated <= 0.975 * p) {
        s.indicated += 0.005 * p;
    } else {
        s.indicated += 0.0017 * p;
        if (s.indicated >= p) {
            s.indicated = p;
            s.phase = itt_peak_decay;
        }
    }
}

static void itt_peak_decay_step(int engine, IttState& s, double d) {
    if (d <= 100.0) {
        s.phase = itt_settle;
        return;
    }
    const double p = start_peak_temperature[engine];
    if (s.indicated > 605.0) {
        s.indicated -= 4.0;
    } else if (s.indicated >= 0.965 * p) {
        s.indicated -= 2.0;
    } else {
        s.indicated -= 0.0064 * p;
        if (s.indicated <= 540.0) {
            s.indicated = 540.0;
            start_peak_temperature[engine] = itt_normal_peak;
            s.phase = itt_settle;
        }
    }
}

static void itt_model_step(int engine, double running) {
    IttState& s = itt_states[engine];
    TokenVar& b_var = itt_twins[engine].engine_temperature;

    itt_track_rate(engine);

    if (running <= 0.0) {
        s.phase = itt_start_rise;
        itt_cool_down(s);
    } else {
        const double b = looked_up(b_var);
        const double d = itt_temperature_per_unit * b;
        if (b <= 0.0) {
            s.indicated = 0.0;
            s.phase = itt_start_rise;
        } else if (d >= 540.0 && s.phase == itt_running) {
            s.indicated = itt_running_value(b, s.blended_rate);
        } else if (d > 100.0 && s.phase == itt_start_rise) {
            itt_start_rise_step(s, start_peak_temperature[engine]);
        } else if (s.phase == itt_peak_decay) {
            itt_peak_decay_step(engine, s, d);
        } else if (d > 490.0 && s.phase == itt_settle) {
            if (d > 540.0) {
                s.phase = itt_running;
            } else {
                s.indicated = 540.0;
            }
        } else if (s.phase == itt_settle) {
            s.phase = itt_running;
        } else if (d < 540.0 && s.phase == itt_running) {
            if (d >= s.indicated) {
                s.indicated = d;
                if (d <= 100.0) s.phase = itt_start_rise;
            } else {
                s.indicated -= 4.0;
            }
        } else if (d <= 100.0 && s.phase == itt_start_rise) {
            s.indicated = d;
        }
    }

    if (s.indicated > 1200.0) s.indicated = 1200.0;
    if (s.indicated < 0.0) s.indicated = 0.0;
}

template <int engine>
static double itt_update(Needle* needle) {
    itt_model_step(engine, needle->source.value.number);
    return itt_states[engine].indicated;
}

template <int engine>
static double itt_tooltip_value(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) {
    return itt_states[engine].indicated;
}

// ---- shared element data ---------------------------------------------------------

// clang-format off
static const NonlinearityEntry rpm_dial_table[] = {
    {.point = {33, 195}, .value = 0},     {.point = {32, 106}, .value = 400},
    {.point = {89, 39}, .value = 800},    {.point = {108, 29}, .value = 900},
    {.point = {129, 24}, .value = 1000},  {.point = {214, 39}, .value = 1400},
    {.point = {275, 128}, .value = 1900}, {.point = {269, 195}, .value = 2200},
};

static const NonlinearityEntry itt_dial_table[] = {
    {.point = {174, 270}, .value = 0},   {.point = {150, 280}, .value = 200},
    {.point = {51, 233}, .value = 400},  {.point = {22, 128}, .value = 600},
    {.point = {85, 37}, .value = 800},   {.point = {195, 28}, .value = 1000},
    {.point = {271, 90}, .value = 1200},
};

static const FailureRecord readout_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::no_draw},
    {.failure = failure::engine_instruments, .action = FailureAction::no_draw},
    {},
};
// clang-format on

constexpr std::uint32_t readout_flags = image_transparent | image_erase | image_bright;   // 0x7

constexpr std::uint32_t windows_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | (g << 8) | (b << 16);
}

// The digital readout of the shown rpm.
static constexpr StringElement rpm_readout(std::int32_t token, double (*update)(StringElement*),
                                           ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::string,
                   .bitmap = -1,
                   .position = {80, 195},
                   .next = next,
                   .failures = readout_failures,
                   .image_flags = readout_flags},
        .sources = {{.token = token}},
        .box = {150, 50},
        .char_count = 4,
        .text_color = windows_rgb(251, 251, 200),
        .background_color = 0,
        .highlight_color = windows_rgb(251, 251, 0),
        .font = "Quartz",
        .font_weight = 500,
        .charset = 1,
        .draw_flags = 0x25,
        .update = update,
    };
}

// ---- tachometer gauges ------------------------------------------------------------

static Needle l_rpm_needle =
    engine_needle({152, 151}, token::left_propeller_rpm, rpm_dial_table, rpm_update<left_engine>);
static StringElement l_rpm_readout =
    rpm_readout(token::left_propeller_rpm, rpm_readout_update<left_engine>, element_list<l_rpm_needle>);
static StaticImage l_rpm_dial = engine_dial(1072, element_list<l_rpm_readout>);
static TooltipMouseList l_rpm_mouse =
    tooltip_mouse_list("Left Prop RPM Indicator (%1!d! RPM)", tooltip_args<0, rpm_tooltip_value<left_engine>>);
GaugeDefinition l_rpm_gauge = engine_gauge("Taliq L-RPM", element_list<l_rpm_dial>, l_rpm_mouse);

static Needle r_rpm_needle =
    engine_needle({152, 151}, token::right_propeller_rpm, rpm_dial_table, rpm_update<right_engine>);
static StringElement r_rpm_readout =
    rpm_readout(token::right_propeller_rpm, rpm_readout_update<right_engine>, element_list<r_rpm_needle>);
static StaticImage r_rpm_dial = engine_dial(1072, element_list<r_rpm_readout>);
static TooltipMouseList r_rpm_mouse =
    tooltip_mouse_list("Right Prop RPM Indicator (%1!d! RPM)", tooltip_args<0, rpm_tooltip_value<right_engine>>);
GaugeDefinition r_rpm_gauge = engine_gauge("Taliq R-RPM", element_list<r_rpm_dial>, r_rpm_mouse);

// ---- ITT gauges --------------------------------------------------------------------

// The needle's source is the running token the model starts from.
static Needle l_itt_needle = engine_needle({150, 150}, token::left_running, itt_dial_table, itt_update<left_engine>);
static StaticImage l_itt_dial = engine_dial(1078, element_list<l_itt_needle>);
static TooltipMouseList l_itt_mouse = tooltip_mouse_list(
    "Left ITT Indicator (%1!d! \xB0"
    "C)",
    tooltip_args<0, itt_tooltip_value<left_engine>>);
GaugeDefinition l_itt_gauge = engine_gauge("Taliq L-ITT", element_list<l_itt_dial>, l_itt_mouse);

static Needle r_itt_needle = engine_needle({150, 150}, token::right_running, itt_dial_table, itt_update<right_engine>);
static StaticImage r_itt_dial = engine_dial(1078, element_list<r_itt_needle>);
static TooltipMouseList r_itt_mouse = tooltip_mouse_list(
    "Right ITT Indicator (%1!d! \xB0"
    "C)",
    tooltip_args<0, itt_tooltip_value<right_engine>>);
GaugeDefinition r_itt_gauge = engine_gauge("Taliq R-ITT", element_list<r_itt_dial>, r_itt_mouse);
