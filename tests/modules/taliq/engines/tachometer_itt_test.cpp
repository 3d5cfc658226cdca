// Propeller tachometers and ITT indicators of taliq.gau, driven through the
// host with the aircraft model off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::Gauge;
using panelhost::testing::PanelFixture;

struct TachometerTwin {
    const char* gauge;
    std::uint32_t prop_rpm;
    std::uint32_t running;
    std::uint32_t starter;
    const char* tooltip_prefix;
};

void PrintTo(const TachometerTwin& twin, std::ostream* os) { *os << twin.gauge; }

// clang-format off
const TachometerTwin tachometers[] = {
    {"Taliq L-RPM", token::left_propeller_rpm, token::left_running, token::left_starter, "Left Prop RPM Indicator ("},
    {"Taliq R-RPM", token::right_propeller_rpm, token::right_running, token::right_starter, "Right Prop RPM Indicator ("},
};
// clang-format on

constexpr int rpm_readout = 1;
constexpr int rpm_needle = 2;

class TachometerTest : public PanelFixture, public ::testing::WithParamInterface<TachometerTwin> {
protected:
    Gauge& tachometer() {
        if (gauge_ == nullptr) gauge_ = &place("taliq", GetParam().gauge);
        return *gauge_;
    }
    double shown_after_step() {
        step();
        return tachometer().element(rpm_needle).value;
    }
    // The shown rpm over the next updates.
    std::vector<double> shown_over(int updates) {
        std::vector<double> shown;
        for (int i = 0; i < updates; ++i) shown.push_back(shown_after_step());
        return shown;
    }
    // Brings the shown rpm to `rpm` through the exact range above 400.
    void start_from(double rpm) {
        tachometer();
        set(GetParam().prop_rpm, rpm);
        step();
        ASSERT_EQ(tachometer().element(rpm_needle).value, rpm);
    }

private:
    Gauge* gauge_ = nullptr;
};

TEST_P(TachometerTest, RunningEngineCatchesUpFiftyRpmPerUpdateBelow400) {
    const auto& twin = GetParam();
    tachometer();
    set(twin.running, 1.0);
    set(twin.prop_rpm, 399.0);
    EXPECT_EQ(shown_over(9), (std::vector<double>{50, 100, 150, 200, 250, 300, 350, 399, 399}));
}

TEST_P(TachometerTest, RunningFlagOfOneHalfCountsAsRunning) {
    const auto& twin = GetParam();
    tachometer();
    set(twin.running, 0.5);
    set(twin.starter, 1.0);   // would give 5 rpm steps if the engine did not count as running
    set(twin.prop_rpm, 120.0);
    EXPECT_EQ(shown_over(3), (std::vector<double>{50, 100, 120}));
}

TEST_P(TachometerTest, StarterCatchesUpFiveRpmPerUpdate) {
    const auto& twin = GetParam();
    tachometer();
    set(twin.starter, 1.0);
    set(twin.prop_rpm, 120.0);
    std::vector<double> expected;
    for (int rpm = 5; rpm <= 115; rpm += 5) expected.push_back(rpm);
    expected.push_back(120);
    expected.push_back(120);
    EXPECT_EQ(shown_over(static_cast<int>(expected.size())), expected);
}

TEST_P(TachometerTest, DropToZeroFallsFiftyPerUpdateThenTakesZero) {
    start_from(2000.0);
    set(GetParam().prop_rpm, 0.0);
    std::vector<double> expected;
    for (int rpm = 1950; rpm >= 50; rpm -= 50) expected.push_back(rpm);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(shown_over(static_cast<int>(expected.size())), expected);
}

TEST_P(TachometerTest, SpinningDownBelow400LagsAtMostTenRpmPerUpdate) {
    start_from(400.0);
    set(GetParam().prop_rpm, 355.5);
    EXPECT_EQ(shown_over(6), (std::vector<double>{390, 380, 370, 360, 355, 355}));
}

TEST_P(TachometerTest, FallingReadingIsFollowedAtOnceWhileRunningOrOnTheStarter) {
    for (std::uint32_t token : {GetParam().running, GetParam().starter}) {
        start_from(1000.0);
        set(token, 1.0);
        set(GetParam().prop_rpm, 250.7);
        EXPECT_EQ(shown_after_step(), 250) << "token 0x" << std::hex << token;
        set(token, 0.0);
    }
}

TEST_P(TachometerTest, AboveTheDialTheShownRpmStillFollowsTheReading) {
    start_from(2500.0);
    step();
    EXPECT_EQ(tachometer().element(rpm_readout).text, "2500");
}

TEST_P(TachometerTest, NegativeReadingRestsAtZeroInsteadOfWrappingRound) {
    start_from(400.0);
    set(GetParam().prop_rpm, -100.0);
    const auto shown = shown_over(12);
    for (double rpm : shown) {
        EXPECT_GE(rpm, 0);
        EXPECT_LE(rpm, 400);
    }
    EXPECT_EQ(shown.back(), 0);
}

TEST_P(TachometerTest, ReadoutShowsFourDigitsWithLeadingZeros) {
    const auto& twin = GetParam();
    tachometer();
    set(twin.running, 1.0);
    set(twin.prop_rpm, 7.9);
    step(2);   // the readout is drawn before the needle and shows its last value
    EXPECT_EQ(tachometer().element(rpm_readout).text, "0007");
    EXPECT_EQ(tachometer().element(rpm_readout).value, 7);
}

TEST_P(TachometerTest, TooltipNamesTheShownRpm) {
    start_from(1234.0);
    EXPECT_EQ(tachometer().tooltip(150, 150), std::string(GetParam().tooltip_prefix) + "1234 RPM)");
}

TEST_P(TachometerTest, FailuresZeroTheNeedleAndHideTheReadout) {
    start_from(1900.0);
    const double angle_at_1900 = *tachometer().element(rpm_needle).angle;
    panel().fail(2);
    step();
    EXPECT_FALSE(tachometer().element(rpm_readout).drawn);
    EXPECT_NE(*tachometer().element(rpm_needle).angle, angle_at_1900);
    EXPECT_EQ(tachometer().element(rpm_needle).value, 1900);   // the model keeps running
    panel().unfail(2);
    step();
    EXPECT_TRUE(tachometer().element(rpm_readout).drawn);
    EXPECT_DOUBLE_EQ(*tachometer().element(rpm_needle).angle, angle_at_1900);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TachometerTest, ::testing::ValuesIn(tachometers),
                         [](const auto& info) { return info.index == 0 ? "Left" : "Right"; });

// ---- ITT ------------------------------------------------------------------------------

struct IttTwin {
    const char* gauge;
    std::uint32_t running;
    std::uint32_t temperature;
    const char* tooltip_prefix;
};

void PrintTo(const IttTwin& twin, std::ostream* os) { *os << twin.gauge; }

// clang-format off
const IttTwin itt_twins[] = {
    {"Taliq L-ITT", token::left_running, token::left_engine_temperature, "Left ITT Indicator ("},
    {"Taliq R-ITT", token::right_running, token::right_engine_temperature, "Right ITT Indicator ("},
};
// clang-format on

constexpr int itt_needle = 1;

// The steady running value without the rate term.
double itt_running_value(double b) { return b * 0.035400390625 + (16384.0 - b) * 529.8046875 / 16096.0; }

class IttTest : public PanelFixture, public ::testing::WithParamInterface<IttTwin> {
protected:
    Gauge& itt() {
        if (gauge_ == nullptr) gauge_ = &place("taliq", GetParam().gauge);
        return *gauge_;
    }
    double shown_after_step() {
        step();
        return itt().element(itt_needle).value;
    }
    std::vector<double> shown_over(int updates) {
        std::vector<double> shown;
        for (int i = 0; i < updates; ++i) shown.push_back(shown_after_step());
        return shown;
    }
    // Engine running at temperature value b from cold; long enough for the
    // start peak, the decay, the settle and two rate periods.
    std::vector<double> start_engine(double b, int updates = 300) {
        itt();
        set(GetParam().running, 1.0);
        set(GetParam().temperature, b);
        return shown_over(updates);
    }
    void fresh_module() {
        if (gauge_ != nullptr) panel().unload("taliq");
        gauge_ = nullptr;
    }

private:
    Gauge* gauge_ = nullptr;
};

TEST_P(IttTest, NormalStartClimbsJustAbove605AndFallsBackTo540) {
    const auto shown = start_engine(300.0);
    // 8, then 3, then 1 degree per update up to the peak
    EXPECT_EQ(std::vector<double>(shown.begin(), shown.begin() + 3), (std::vector<double>{8, 16, 24}));
    const auto peak = std::max_element(shown.begin(), shown.end());
    EXPECT_EQ(*peak, 606.0);
    EXPECT_EQ(peak - shown.begin() + 1, 64 + 27 + 13);   // 64 steps of 8, 27 of 3, 13 of 1
    // decay: 4, then 2 degrees, then 0.0064 x 605 per update, stopping at 540
    EXPECT_EQ(*(peak + 1), 602.0);
    EXPECT_EQ(*(peak + 2), 600.0);
    const auto settled = std::find(peak, shown.end(), 540.0);
    ASSERT_NE(settled, shown.end());
    EXPECT_NEAR(*(settled - 1) - *(settled - 2), -0.0064 * 605, 1e-9);
    EXPECT_NEAR(shown.back(), itt_running_value(300.0), 1e-9);
    EXPECT_NEAR(shown.back(), 540.03, 0.005);
}

// Where the needle settles for each engine temperature value.
struct SettleCase {
    double b;
    double settled;
};

TEST_P(IttTest, SettlesOnTheRunningValueOrTheTemperatureItself) {
    const SettleCase cases[] = {
        {300.0, itt_running_value(300.0)},   // d = 562.5: the running formula
        {16384.0, 580.0},                    // full scale
        {400000.0, 1200.0},                  // the formula beyond the dial stops at 1200
        {200.0, 375.0},                      // d = 375 below 490: sinks 4 per update to d
    };
    for (const auto& c : cases) {
        fresh_module();
        const auto shown = start_engine(c.b, 400);
        EXPECT_NEAR(shown.back(), c.settled, 1e-9) << "b = " << c.b;
        EXPECT_LE(*std::max_element(shown.begin(), shown.end()), 1200.0) << "b = " << c.b;
    }
}

TEST_P(IttTest, RateOfChangeLeadsARiseAndLagsAFall) {
    start_engine(300.0);
    // rising by 100 over one rate period: +0.35 x 100 x 0.0354 at most
    set(GetParam().temperature, 400.0);
    auto shown = shown_over(60);
    double lead = 0.0;
    for (double t : shown) lead = std::max(lead, t - itt_running_value(400.0));
    EXPECT_NEAR(lead, 0.35 * 100.0 * 0.035400390625, 1e-9);
    EXPECT_NEAR(shown.back(), itt_running_value(400.0), 1e-9);

    // the rate term moves to the new rate in six equal steps
    std::vector<double> lead_steps;
    for (double t : shown) {
        const double now = (t - itt_running_value(400.0)) / (0.35 * 100.0 * 0.035400390625);
        if (now > 1e-9 && (lead_steps.empty() || std::abs(now - lead_steps.back()) > 1e-9)) {
            lead_steps.push_back(now);
        }
        if (std::abs(now - 1.0) < 1e-9) break;
    }
    ASSERT_EQ(lead_steps.size(), 6u);
    for (std::size_t i = 0; i < lead_steps.size(); ++i) EXPECT_NEAR(lead_steps[i], (i + 1) / 6.0, 1e-9);

    set(GetParam().temperature, 300.0);
    shown = shown_over(60);
    double lag = 0.0;
    for (double t : shown) lag = std::min(lag, t - itt_running_value(300.0));
    EXPECT_NEAR(lag, -0.8 * 100.0 * 0.035400390625, 1e-9);
    EXPECT_NEAR(shown.back(), itt_running_value(300.0), 1e-9);
}

TEST_P(IttTest, EngineStoppedCoolsAtTenSixAndThreeDegreesPerUpdate) {
    start_engine(300.0);
    set(GetParam().running, 0.0);
    const auto shown = shown_over(200);
    EXPECT_NEAR(shown[0], itt_running_value(300.0) - 10.0, 1e-9);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const double before = shown[i - 1];
        const double expected_step = before > 500.0 ? 10.0 : before > 300.0 ? 6.0 : 3.0;
        if (before <= 0.0) {
            EXPECT_EQ(shown[i], 0.0);
        } else {
            EXPECT_NEAR(before - shown[i], std::min(expected_step, before), 1e-9) << "after " << before;
        }
    }
    EXPECT_EQ(shown.back(), 0.0);
}

TEST_P(IttTest, RunningWithoutTemperatureReadsZeroAndRestartsTheClimb) {
    start_engine(300.0);
    set(GetParam().temperature, 0.0);
    EXPECT_EQ(shown_after_step(), 0.0);
    set(GetParam().temperature, 300.0);
    EXPECT_EQ(shown_after_step(), 8.0);   // the start rise again
}

TEST_P(IttTest, FallingBelow100InRunningReturnsToTheStartRise) {
    start_engine(300.0);
    set(GetParam().temperature, 40.0);   // d = 75
    const auto shown = shown_over(150);
    EXPECT_EQ(shown.back(), 75.0);
    set(GetParam().temperature, 300.0);
    EXPECT_EQ(shown_after_step(), 83.0);   // 75 + 8: climbing to the start peak again
}

TEST_P(IttTest, HalfRunningFlagCountsAsRunning) {
    itt();
    set(GetParam().running, 0.5);
    set(GetParam().temperature, 300.0);
    EXPECT_EQ(shown_over(2), (std::vector<double>{8, 16}));
}

TEST_P(IttTest, TooltipNamesTheIndicatedTemperature) {
    start_engine(300.0);
    EXPECT_EQ(itt().tooltip(150, 150), std::string(GetParam().tooltip_prefix) +
                                           "540 \xB0"
                                           "C)");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, IttTest, ::testing::ValuesIn(itt_twins),
                         [](const auto& info) { return info.index == 0 ? "Left" : "Right"; });

}   // namespace
