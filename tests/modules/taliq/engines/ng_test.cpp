// Gas-generator gauges of taliq.gau: the engine model, the start evaluation
// (seen through the ITT's start peak and the engine failure event) and the
// condition-lever enforcement, driven through the host with the model off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::Gauge;
using panelhost::testing::id_values;
using panelhost::testing::PanelFixture;

constexpr std::uint32_t tick_counter = token::tick_count;
constexpr std::uint32_t airspeed = token::airspeed;
constexpr std::uint32_t altitude = token::altitude;

struct NgTwin {
    const char* gauge;
    const char* itt_gauge;
    std::uint32_t power_lever;
    std::uint32_t condition_lever;
    std::uint32_t start_switch;
    std::uint32_t running;
    std::uint32_t engine_state;
    std::uint32_t engine_temperature;
    std::uint32_t manual_ignition_event;
    std::uint32_t switch_off_event;
    std::uint32_t cut_off_event;
    std::uint32_t lever_setting_event;
    std::uint32_t lever_full_event;
    std::uint32_t engine_failure_event;
    const char* tooltip_prefix;
    int fire_cover;   // list index of the annunciator's FIRE lamp cover
    int other_fire_cover;
};

void PrintTo(const NgTwin& twin, std::ostream* os) { *os << twin.gauge; }

// clang-format off
const NgTwin ng_twins[] = {
    {"Taliq L-NG", "Taliq L-ITT", token::left_power_lever, token::left_condition_lever, token::left_start_switch, token::left_running, token::left_engine_serviceable, token::left_engine_temperature, event::left_manual_ignition, event::left_ignition_off, event::left_condition_lever_cut_off, event::left_condition_lever_set,
     event::left_condition_lever_full, event::left_engine_failure, "Left Ng Indicator (", 20, 19},
    {"Taliq R-NG", "Taliq R-ITT", token::right_power_lever, token::right_condition_lever, token::right_start_switch, token::right_running, token::right_engine_serviceable, token::right_engine_temperature, event::right_manual_ignition, event::right_ignition_off, event::right_condition_lever_cut_off, event::right_condition_lever_set,
     event::right_condition_lever_full, event::right_engine_failure, "Right Ng Indicator (", 19, 20},
};
// clang-format on

constexpr int ng_needle = 1;
constexpr int itt_needle = 1;
constexpr double lever_scale = (1026.0 - 515.0) / 16384.0;   // at sea level
constexpr int power_up_updates = 37;                         // pause, running value, settle

// The airspeed whose windmill target (A - 100) x 6.2 is w or just below it.
double airspeed_for_windmill(double w) {
    double a = 100.0 + w / 6.2;
    while ((a - 100.0) * 6.2 > w) a = std::nextafter(a, 0.0);
    return a;
}

class NgTest : public PanelFixture, public ::testing::WithParamInterface<NgTwin> {
protected:
    const NgTwin& twin() const { return GetParam(); }
    Gauge& ng() {
        if (ng_ == nullptr) ng_ = &place("taliq", twin().gauge);
        return *ng_;
    }
    // The ITT, placed after the Ng so that it sees the start peak of the same update.
    Gauge& itt() {
        ng();
        if (itt_ == nullptr) itt_ = &place("taliq", twin().itt_gauge);
        return *itt_;
    }
    double shown() { return ng().element(ng_needle).value; }
    double shown_after_step() {
        step();
        return shown();
    }
    std::vector<double> shown_over(int updates) {
        std::vector<double> values;
        for (int i = 0; i < updates; ++i) values.push_back(shown_after_step());
        return values;
    }
    // Condition lever in run at sea level (where the gauge leaves it alone),
    // through the power-up pause.
    void power_up(bool running, double lever = 0.0) {
        ng();
        set(twin().condition_lever, 16384.0);
        set(twin().power_lever, lever);
        set(twin().running, running ? 1.0 : 0.0);
        set(twin().start_switch, running ? 3.0 : 0.0);
        step(power_up_updates);
        events();
    }
    // Engine stopped, switch off: windmilling carries the Ng to w.
    void windmill_to(double w) {
        set(twin().running, 0.0);
        set(twin().start_switch, 0.0);
        const double a = airspeed_for_windmill(w);
        set(airspeed, a);
        step();
        for (int i = 0; i < 1000 && shown() != (a - 100.0) * 6.2; ++i) step();
        ASSERT_NEAR(shown(), w, 1e-9);
    }
    // Switch to start and the simulator reports light-off; the ITT's engine
    // temperature value follows.
    void light_off() {
        set(twin().start_switch, 4.0);
        set(twin().running, 1.0);
        set(twin().engine_temperature, 400.0);
        step();
    }
    void shut_down() {
        set(twin().running, 0.0);
        set(twin().start_switch, 0.0);
        set(twin().engine_temperature, 0.0);
        set(twin().condition_lever, 16384.0);
        set(twin().power_lever, 0.0);
        step();
    }
    // A start with light-off at w, judged to the end.
    void start_with_light_off_at(double w) {
        windmill_to(w);
        light_off();
        set(airspeed, 0.0);
        step(250);
        shut_down();
    }
    bool failure_event_sent() {
        const auto sent = events();
        return std::any_of(sent.begin(), sent.end(),
                           [&](const auto& e) { return e.id == twin().engine_failure_event; });
    }
    double itt_peak_over(int updates) {
        double peak = 0.0;
        for (int i = 0; i < updates; ++i) {
            step();
            peak = std::max(peak, itt().element(itt_needle).value);
        }
        return peak;
    }
    // Each case of a table starts from a freshly loaded module.
    void fresh_module() {
        if (ng_ != nullptr) panel().unload("taliq");
        ng_ = nullptr;
        itt_ = nullptr;
    }

private:
    Gauge* ng_ = nullptr;
    Gauge* itt_ = nullptr;
};

// ---- power-up, pre-initialize, tooltip ------------------------------------------------

TEST_P(NgTest, PowerUpPauseShowsZeroFor35UpdatesThenTheRestingValue) {
    ng();
    const auto values = shown_over(38);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 35), std::vector<double>(35, 0.0));
    EXPECT_EQ(values[35], -20.0);
    EXPECT_EQ(values[37], -20.0);   // spooled down as far as it goes
}

TEST_P(NgTest, PowerUpWithTheEngineRunningJumpsToTheLeverValueThenFollowsTheLaggedLever) {
    ng();
    set(twin().condition_lever, 16384.0);
    set(twin().start_switch, 3.0);
    set(twin().running, 1.0);
    set(twin().power_lever, 8192.0);
    const auto values = shown_over(38);
    EXPECT_EQ(values[34], 0.0);
    EXPECT_DOUBLE_EQ(values[35], 8192.0 * lever_scale + 515.0);
    EXPECT_DOUBLE_EQ(values[36], 8192.0 * lever_scale + 515.0);
    // normal operation: the lagged lever starts from 0 and closes 500 per update
    EXPECT_DOUBLE_EQ(values[37], 500.0 * lever_scale + 515.0);
}

TEST_P(NgTest, TooltipShowsWholePercent) {
    power_up(true);
    step();
    EXPECT_EQ(ng().tooltip(150, 150), std::string(twin().tooltip_prefix) + "51 percent RPM)");
}

using NgPreInitializeTest = PanelFixture;

TEST_F(NgPreInitializeTest, LeftGaugeSendsItsEventOnceAfterLoad) {
    Gauge& right = place("taliq", "Taliq R-NG");
    EXPECT_TRUE(events().empty());
    Gauge& left = place("taliq", "Taliq L-NG");
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(id_values(events()), (Pairs{{event::ng_preset, 1500}}));
    left.kill();
    left.install();
    right.kill();
    right.install();
    EXPECT_TRUE(events().empty());
}

// ---- the running engine ------------------------------------------------------------------

TEST_P(NgTest, LeverJumpIsFollowedThroughTheLaggedLever) {
    power_up(true);
    step(5);
    ASSERT_DOUBLE_EQ(shown(), 515.0);
    set(twin().power_lever, 16384.0);
    std::vector<double> lever_steps;
    double lagged = 0.0;
    for (int i = 0; i < 60; ++i) {
        const double now = (shown_after_step() - 515.0) / lever_scale;
        lever_steps.push_back(std::round(now - lagged));
        lagged = now;
    }
    std::vector<double> expected(27, 500.0);
    expected.insert(expected.end(), 13, 150.0);
    expected.insert(expected.end(), 17, 50.0);
    expected.push_back(84.0);   // within 100 of the lever: the Ng takes the lever itself
    expected.insert(expected.end(), 2, 0.0);
    EXPECT_EQ(lever_steps, expected);
    EXPECT_DOUBLE_EQ(shown(), 1026.0);
}

TEST_P(NgTest, ReverseAsksForPowerTooAndTheLeverBackIsFollowedFaster) {
    power_up(true);
    set(twin().power_lever, -4096.0);
    step(80);
    EXPECT_DOUBLE_EQ(shown(), 515.0 + 10240.0 * lever_scale);   // about 83.4 %
    // The lagged lever stopped at 10150, within 100 of the demand; from there
    // it closes 500 per update while at least 4000 behind.
    set(twin().power_lever, 0.0);
    const auto values = shown_over(3);
    EXPECT_DOUBLE_EQ(values[0], 515.0 + 9650.0 * lever_scale);
    EXPECT_DOUBLE_EQ(values[1], 515.0 + 9150.0 * lever_scale);
}

TEST_P(NgTest, IdleRisesWithAltitudeUpTo65Percent) {
    const std::pair<double, double> cases[] = {
        {0.0, 515.0},
        {1000.0, 515.0 + 20.0 * 1000.0 / 304.8},
        {3000.0, 650.0},
    };
    power_up(true);
    for (const auto& [metres, idle] : cases) {
        set(altitude, metres);
        step(200);
        EXPECT_DOUBLE_EQ(shown(), idle) << metres << " m";
    }
}

TEST_P(NgTest, StarterMotorsTheNgTo17Percent) {
    power_up(false);
    set(twin().start_switch, 4.0);
    const auto values = shown_over(250);
    EXPECT_NEAR(values[0], -20.0 + 1.9, 1e-9);
    EXPECT_NEAR(values[1] - values[0], 1.9, 1e-9);
    const auto at_80 = std::find_if(values.begin(), values.end(), [](double v) { return v >= 80.0; });
    ASSERT_NE(at_80, values.end());
    EXPECT_NEAR(*(at_80 + 1) - *at_80, 1.33, 1e-9);
    const auto at_120 = std::find_if(values.begin(), values.end(), [](double v) { return v >= 120.0; });
    ASSERT_NE(at_120, values.end());
    EXPECT_NEAR(*(at_120 + 1) - *at_120, 0.57, 1e-9);
    EXPECT_EQ(values.back(), 170.0);
}

TEST_P(NgTest, DryMotoringWithTheFuelOffSinksGentlyTo17Percent) {
    power_up(true);
    set(twin().running, 0.0);
    set(twin().condition_lever, 0.0);
    set(twin().start_switch, 4.0);
    const auto values = shown_over(200);
    double before = 515.0;
    for (double v : values) {
        const double fall = before > 340.0 ? 4.0 : before > 255.0 ? 2.0 : 1.2;
        EXPECT_NEAR(v, std::max(before - fall, 170.0), 1e-9) << "after " << before;
        before = v;
        if (v == 170.0) break;
    }
    EXPECT_EQ(values.back(), 170.0);
}

TEST_P(NgTest, ShutDownSpoolsDownAtFixedRatesToMinus2Percent) {
    power_up(true, 16384.0);
    step(80);
    ASSERT_DOUBLE_EQ(shown(), 1026.0);
    set(twin().running, 0.0);
    set(twin().start_switch, 0.0);
    const auto values = shown_over(700);
    // (above, fall per update) from the top band down
    const std::pair<double, double> bands[] = {{600, 12}, {400, 6},  {200, 3},  {100, 2.4},
                                               {60, 1.2}, {40, 0.8}, {-20, 0.4}};
    double before = 1026.0;
    for (double v : values) {
        if (before <= -20.0) break;
        double fall = 0.0;
        for (const auto& [above, step_size] : bands) {
            if (before > above) {
                fall = step_size;
                break;
            }
        }
        EXPECT_NEAR(v, std::max(before - fall, -20.0), 1e-9) << "after " << before;
        before = v;
    }
    EXPECT_EQ(values.back(), -20.0);
}

TEST_P(NgTest, WindmillingCarriesTheStoppedEngineToItsTarget) {
    power_up(false);
    set(airspeed, 200.0);   // W = 620
    auto values = shown_over(800);
    EXPECT_NEAR(values[0], -20.0 + 1.9, 1e-9);
    EXPECT_EQ(values.back(), (200.0 - 100.0) * 6.2);

    set(airspeed, 150.0);   // W = 310, now below the Ng: 2 per update above 1.5 W, then 1.2
    values = shown_over(400);
    EXPECT_NEAR(values[0], 620.0 - 2.0, 1e-9);
    EXPECT_EQ(values.back(), (150.0 - 100.0) * 6.2);
}

TEST_P(NgTest, ZeroTickCounterDropsTheNeedleAndTheNgHoldsAfterwards) {
    power_up(true, 16384.0);
    step(80);
    ASSERT_DOUBLE_EQ(shown(), 1026.0);
    panel().hold_clock(true);
    set(tick_counter, 0.0);
    EXPECT_EQ(shown_over(8), (std::vector<double>{1026, 826, 626, 426, 226, 26, -20, -20}));
    panel().hold_clock(false);
    set(twin().power_lever, 0.0);
    const auto values = shown_over(50);
    EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 49), std::vector<double>(49, 1026.0));
    // the lagged lever had stopped at 16300, within 100 of full forward
    EXPECT_DOUBLE_EQ(values[49], 515.0 + (16300.0 - 500.0) * lever_scale);
}

// ---- the start evaluation ----------------------------------------------------------------

// Light-off at a given Ng: the start peak the ITT climbs to and whether the
// one start destroys the engine.
struct LightOffCase {
    double ng;   // tenths of a percent; -20 is the needle at rest
    double itt_peak;
    bool destroyed;
};

TEST_P(NgTest, LightOffSpeedDecidesTheStartPeakAndTheVerdict) {
    const LightOffCase cases[] = {
        {-20.0, 1200.0, true},                                                // hot start
        {24.0, 1200.0, true},  {30.0, 1145.0, true}, {100.0, 725.0, false},   // warm start: damaged, not destroyed
        {130.0, 606.0, false},                                                // above 12 %: a normal start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ng);
        fresh_module();
        itt();
        power_up(false);
        set(twin().engine_state, 1.0);
        if (c.ng > -20.0) windmill_to(c.ng);
        light_off();
        set(airspeed, 0.0);
        EXPECT_EQ(itt_peak_over(250), c.itt_peak);
        EXPECT_EQ(failure_event_sent(), c.destroyed);
    }
}

// A warm start's verdict (damaged) comes about six seconds after light-off:
// pulling the condition lever to cut-off before it cancels the evaluation,
// after it the damage stays and a second warm start destroys the engine.
TEST_P(NgTest, WarmStartDamagesTheEngineAboutSixSecondsAfterLightOff) {
    const std::pair<int, bool> cases[] = {{20, false}, {106, false}, {107, true}, {150, true}};
    for (const auto& [updates_before_cut_off, destroyed] : cases) {
        SCOPED_TRACE(updates_before_cut_off);
        fresh_module();
        power_up(false);
        set(twin().engine_state, 1.0);
        windmill_to(100.0);
        light_off();
        set(airspeed, 0.0);
        step(updates_before_cut_off);
        set(twin().condition_lever, 0.0);
        step();
        shut_down();
        EXPECT_FALSE(failure_event_sent());
        start_with_light_off_at(100.0);
        EXPECT_EQ(failure_event_sent(), destroyed);
    }
}

TEST_P(NgTest, CutOffDuringAHotStartCancelsItsEvaluationAndPeak) {
    itt();
    power_up(false);
    set(twin().engine_state, 1.0);
    windmill_to(30.0);
    light_off();
    set(airspeed, 0.0);
    step(20);
    set(twin().condition_lever, 0.0);
    // the ITT goes on to just above the normal peak of 605 instead of 1145
    const double peak = itt_peak_over(200);
    EXPECT_GT(peak, 605.0);
    EXPECT_LE(peak, 606.0);
    EXPECT_FALSE(failure_event_sent());
    shut_down();
    // the record is sound again: one warm start only damages
    start_with_light_off_at(100.0);
    EXPECT_FALSE(failure_event_sent());
}

TEST_P(NgTest, DestroyedEngineIsFailedWhileItsStateReadsNonzero) {
    power_up(false);
    light_off();   // at rest: a hot start
    set(airspeed, 0.0);
    step(250);
    EXPECT_FALSE(failure_event_sent());   // engine state 0: nothing to fail
    set(twin().engine_state, 1.0);
    step(3);
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const Pairs expected(3, {twin().engine_failure_event, 0});
    EXPECT_EQ(id_values(events()), expected);
}

// The fire flag of a destroyed engine lights that engine's FIRE lamp (its
// cover is hidden) on the annunciator.
TEST_P(NgTest, DestroyedEngineLightsItsFireLamp) {
    Gauge& annunciator = place("taliq", "Taliq annunciator");
    power_up(false);
    light_off();   // at rest: a hot start, judged about six seconds later
    set(airspeed, 0.0);
    step(100);
    EXPECT_FALSE(annunciator.element(twin().fire_cover).hidden);
    step(150);
    EXPECT_TRUE(annunciator.element(twin().fire_cover).hidden);
    EXPECT_FALSE(annunciator.element(twin().other_fire_cover).hidden);
}

// Power lever advanced before idle: 20 per update at full forward, the
// lever-advance Ng captured after that update's rise; held there the start
// peak goes to 1200 and the engine is damaged (a warm start afterwards
// destroys it), back at idle at once the start is forgiven.
TEST_P(NgTest, EarlyLeverAdvanceRaisesTheStartPeakUnlessTheLeverComesBack) {
    struct Case {
        int updates_forward;
        double itt_peak;
        bool damaged;
    };
    const Case cases[] = {{1, 606.0, false}, {1000, 1200.0, true}};
    for (const auto& [updates_forward, itt_peak, damaged] : cases) {
        SCOPED_TRACE(updates_forward);
        fresh_module();
        itt();
        power_up(false);
        set(twin().engine_state, 1.0);
        windmill_to(300.0);
        light_off();
        set(airspeed, 0.0);
        set(twin().power_lever, 16384.0);
        EXPECT_NEAR(shown_after_step(), 320.0, 1e-9);
        if (updates_forward == 1) {
            set(twin().power_lever, 0.0);
        } else {
            EXPECT_NEAR(shown_after_step(), 340.0, 1e-9);
        }
        EXPECT_EQ(itt_peak_over(250), itt_peak);
        shut_down();
        EXPECT_FALSE(failure_event_sent());
        start_with_light_off_at(100.0);
        EXPECT_EQ(failure_event_sent(), damaged);
    }
}

// A low light-off stays judged when the power lever is pushed forward and
// pulled back during the start: the advance is forgiven, the warm start is not.
TEST_P(NgTest, LeverBumpDuringAWarmStartDoesNotCancelItsVerdict) {
    power_up(false);
    set(twin().engine_state, 1.0);
    windmill_to(100.0);
    light_off();
    set(airspeed, 0.0);
    step(3);
    set(twin().power_lever, 16384.0);
    step();
    set(twin().power_lever, 0.0);
    step(250);
    shut_down();
    EXPECT_FALSE(failure_event_sent());
    // damaged by the first start: the second warm start destroys the engine
    start_with_light_off_at(100.0);
    EXPECT_TRUE(failure_event_sent());
}

// Each start is judged on its own: after a warm start has damaged the
// engine, a start with a mild lever advance (peak about 609 C) damages it no
// further.
TEST_P(NgTest, LaterStartIsNotJudgedOnAnEarlierStartsPeak) {
    itt();
    power_up(false);
    set(twin().engine_state, 1.0);
    start_with_light_off_at(100.0);
    EXPECT_FALSE(failure_event_sent());

    windmill_to(300.0);
    light_off();
    set(airspeed, 0.0);
    set(twin().power_lever, 200.0);
    const double peak = itt_peak_over(250);
    EXPECT_GT(peak, 606.0);
    EXPECT_LT(peak, 700.0);
    EXPECT_FALSE(failure_event_sent());
    shut_down();
    // still damaged: the next warm start destroys it
    start_with_light_off_at(100.0);
    EXPECT_TRUE(failure_event_sent());
}

// ---- the condition lever and the switch -----------------------------------------------------

struct LeverCase {
    const char* what;
    double metres;
    double condition;
    double start_switch;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> (*expected)(const NgTwin&);
};

constexpr std::uint32_t altitude_setting(double metres) {
    return static_cast<std::uint32_t>((1.0 - (metres - 500.0) * 0.000152923) * 16384.0);
}

TEST_P(NgTest, ConditionLeverIsHeldAtItsRestingPlaces) {
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const LeverCase cases[] = {
        {"full at sea level", 0, 16384, 3, [](const NgTwin&) { return Pairs{}; }},
        {"below full at sea level", 0, 10000, 3,
         [](const NgTwin& t) {
             return Pairs{{t.lever_full_event, 0}};
         }},
        {"full at 1000 m", 1000, 16384, 3,
         [](const NgTwin& t) {
             return Pairs{{t.lever_setting_event, altitude_setting(1000)}};
         }},
        {"at the 1000 m setting", 1000, altitude_setting(1000), 3, [](const NgTwin&) { return Pairs{}; }},
        {"full at 3000 m", 3000, 16384, 3,
         [](const NgTwin& t) {
             return Pairs{{t.lever_setting_event, altitude_setting(3000)}};
         }},
        {"full at 5000 m", 5000, 16384, 3,
         [](const NgTwin& t) {
             return Pairs{{t.lever_setting_event, 6300}};
         }},
        {"at 6300 at 5000 m", 5000, 6300, 3, [](const NgTwin&) { return Pairs{}; }},
        {"between cut-off and run, switch on", 0, 3000, 3,
         [](const NgTwin& t) {
             return Pairs{{t.switch_off_event, 0}, {t.cut_off_event, 0}, {t.cut_off_event, 0}};
         }},
        {"between cut-off and run, switch at start", 0, 3000, 4,
         [](const NgTwin& t) {
             return Pairs{{t.cut_off_event, 0}, {t.cut_off_event, 0}};
         }},
        {"cut-off, switch on", 0, 0, 3,
         [](const NgTwin& t) {
             return Pairs{{t.switch_off_event, 0}};
         }},
        {"cut-off, switch off", 0, 0, 0, [](const NgTwin&) { return Pairs{}; }},
        {"run, switch at 1", 0, 16384, 1,
         [](const NgTwin& t) {
             return Pairs{{t.manual_ignition_event, 0}};
         }},
        {"run, switch at 2", 0, 16384, 2,
         [](const NgTwin& t) {
             return Pairs{{t.manual_ignition_event, 0}};
         }},
    };
    power_up(true);
    for (const auto& c : cases) {
        set(altitude, c.metres);
        set(twin().condition_lever, c.condition);
        set(twin().start_switch, c.start_switch);
        step(2);   // the gauge callback reads the altitude of the Ng's last update
        events();
        step();
        EXPECT_EQ(id_values(events()), c.expected(twin())) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, NgTest, ::testing::ValuesIn(ng_twins),
                         [](const auto& info) { return info.index == 0 ? "Left" : "Right"; });

}   // namespace
