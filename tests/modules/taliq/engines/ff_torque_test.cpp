// Fuel-flow and torque indicators of taliq.gau, driven through the host with
// the aircraft model off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::Gauge;
using panelhost::testing::click_files;
using panelhost::testing::id_values;
using panelhost::testing::PanelFixture;

constexpr int needle = 1;

double shown(const Gauge& g) { return g.element(needle).value; }

// ---- fuel flow --------------------------------------------------------------------------

struct FuelFlowTwin {
    const char* gauge;
    std::uint32_t flow;
    double lag_divisor;
    const char* tooltip_prefix;
};

void PrintTo(const FuelFlowTwin& twin, std::ostream* os) { *os << twin.gauge; }

// clang-format off
const FuelFlowTwin fuel_flow_twins[] = {
    {"Taliq L-FF", token::left_fuel_flow, 11.0, "Left Fuel Flow Indicator ("},
    {"Taliq R-FF", token::right_fuel_flow, 10.0, "Right Fuel Flow Indicator ("},
};
// clang-format on

class FuelFlowTest : public PanelFixture, public ::testing::WithParamInterface<FuelFlowTwin> {
protected:
    Gauge& gauge() {
        if (gauge_ == nullptr) gauge_ = &place("taliq", GetParam().gauge);
        return *gauge_;
    }
    std::vector<double> shown_over(int updates) {
        std::vector<double> values;
        for (int i = 0; i < updates; ++i) {
            step();
            values.push_back(shown(gauge()));
        }
        return values;
    }

private:
    Gauge* gauge_ = nullptr;
};

TEST_P(FuelFlowTest, ClosesAFixedFractionOfTheGapThenSnapsWithin3) {
    const double d = GetParam().lag_divisor;
    gauge();
    set(GetParam().flow, 300.0);
    const auto values = shown_over(100);
    EXPECT_DOUBLE_EQ(values[0], 300.0 / d);
    EXPECT_DOUBLE_EQ(values[1], values[0] + (300.0 - values[0]) / d);
    const auto snap = std::find(values.begin(), values.end(), 300.0);
    ASSERT_NE(snap, values.end());
    EXPECT_LT(300.0 - *(snap - 1), 3.0);
    EXPECT_GE(300.0 - *(snap - 2), 3.0);

    set(GetParam().flow, 0.0);
    const auto falling = shown_over(100);
    EXPECT_DOUBLE_EQ(falling[0], 300.0 - 300.0 / d);
    EXPECT_EQ(falling.back(), 0.0);
}

TEST_P(FuelFlowTest, StopsAtTheEndOfTheDial) {
    gauge();
    set(GetParam().flow, 650.0);
    const auto values = shown_over(100);
    EXPECT_EQ(values.back(), 500.0);
    for (double v : values) EXPECT_LE(v, 500.0);
}

TEST_P(FuelFlowTest, TooltipNamesTheShownFlow) {
    gauge();
    set(GetParam().flow, 300.0);
    shown_over(100);
    EXPECT_EQ(gauge().tooltip(150, 150), std::string(GetParam().tooltip_prefix) + "300 LBS/h)");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, FuelFlowTest, ::testing::ValuesIn(fuel_flow_twins),
                         [](const auto& info) { return info.index == 0 ? "Left" : "Right"; });

// ---- torque ----------------------------------------------------------------------------------

constexpr std::uint32_t instrument_power = token::instrument_power;

struct TorqueTwin {
    const char* gauge;
    std::uint32_t torque;
    std::uint32_t running;
    std::uint32_t propeller_driven;
    std::uint32_t prop_rpm;
    std::uint32_t failure_event;
    const char* tooltip_prefix;
};

void PrintTo(const TorqueTwin& twin, std::ostream* os) { *os << twin.gauge; }

// clang-format off
const TorqueTwin torque_twins[] = {
    {"Taliq L-Torque", token::left_torque, token::left_running, token::left_prop_driven, token::left_propeller_rpm, event::left_engine_failure, "Left Torque Indicator ("},
    {"Taliq R-Torque", token::right_torque, token::right_running, token::right_prop_driven, token::right_propeller_rpm, event::right_engine_failure, "Right Torque Indicator ("},
};
// clang-format on

class TorqueTest : public PanelFixture, public ::testing::WithParamInterface<TorqueTwin> {
protected:
    const TorqueTwin& twin() const { return GetParam(); }
    Gauge& gauge() {
        if (gauge_ == nullptr) gauge_ = &place("taliq", twin().gauge);
        return *gauge_;
    }
    double shown_after_step() {
        step();
        return shown(gauge());
    }
    void running_and_powered() {
        gauge();
        set(twin().running, 1.0);
        set(instrument_power, 1.0);
    }

private:
    Gauge* gauge_ = nullptr;
};

TEST_P(TorqueTest, RunningAndPoweredFollowsTheTargetWithALag) {
    running_and_powered();
    set(twin().torque, 1000.0);                             // target 1280
    EXPECT_NEAR(shown_after_step(), 1280.0 / 15.0, 1e-9);   // 85.33
    step(200);
    EXPECT_DOUBLE_EQ(shown(gauge()), 1280.0);
    EXPECT_EQ(gauge().tooltip(150, 150), std::string(twin().tooltip_prefix) + "1280 LB FT)");
    // a target within 20 lb-ft is taken at once
    set(twin().torque, 1010.0);
    EXPECT_DOUBLE_EQ(shown_after_step(), 1.28 * 1010.0);
    // a falling target closes a fifteenth of the gap
    set(twin().torque, 0.0);
    EXPECT_DOUBLE_EQ(shown_after_step(), 1.28 * 1010.0 - 1.28 * 1010.0 / 15.0);
}

TEST_P(TorqueTest, WithoutPowerTheNeedleSinksToItsStopWhateverTheEngineDoes) {
    running_and_powered();
    set(twin().torque, 100.0);
    step(100);
    ASSERT_DOUBLE_EQ(shown(gauge()), 128.0);
    set(instrument_power, 0.0);
    set(twin().propeller_driven, 1.0);
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) values.push_back(shown_after_step());
    EXPECT_EQ(values, (std::vector<double>{98, 68, 38, 8, -22, -52, -82, -100, -100}));
}

// Engine turning without burning, the propeller-driven state at 1.0 and
// power on: the reading comes from the propeller speed.
TEST_P(TorqueTest, PropellerDrivenReadingFollowsThePropeller) {
    const std::pair<double, double> cases[] = {
        {340.0, 100.0}, {0.0, 0.0}, {399.0, 399.0 / 3.4}, {400.0, 114.0}, {2000.0, 114.0}};
    gauge();
    set(instrument_power, 1.0);
    set(twin().propeller_driven, 1.0);
    set(twin().torque, 1000.0);   // ignored on this branch
    for (const auto& [rpm, torque] : cases) {
        set(twin().prop_rpm, rpm);
        EXPECT_DOUBLE_EQ(shown_after_step(), torque) << rpm << " rpm";
    }
}

TEST_P(TorqueTest, PoweredButNotRunningStillFollowsTheTarget) {
    gauge();
    set(instrument_power, 1.0);
    set(twin().running, 0.5);   // only exactly 1.0 counts as running; the power branch applies
    set(twin().torque, 1000.0);
    EXPECT_NEAR(shown_after_step(), 1280.0 / 15.0, 1e-9);
}

TEST_P(TorqueTest, OverTorquePlaysTheSoundFailsTheEngineAndHoldsAt1800) {
    running_and_powered();
    set(twin().torque, 1500.0);   // target 1920
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    int updates = 0;
    while (shown_after_step() < 1800.0 && ++updates < 500) {
        ASSERT_TRUE(events().empty());
        ASSERT_TRUE(sounds().empty());
    }
    EXPECT_EQ(shown(gauge()), 1800.0);
    EXPECT_EQ(id_values(events()), (Pairs{{twin().failure_event, 0}}));
    const auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].file, "Sound\\smblylnd.wav");
    EXPECT_EQ(played[0].flags, 0x20001u);
    // still above: the lagged value passes 1800 again on every update
    EXPECT_EQ(shown_after_step(), 1800.0);
    EXPECT_EQ(id_values(events()), (Pairs{{twin().failure_event, 0}}));
    EXPECT_EQ(click_files(sounds()), std::vector<std::string>{"Sound\\smblylnd.wav"});
    // back below 1800 / 1.28: quiet again
    set(twin().torque, 1000.0);
    shown_after_step();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TorqueTest, ::testing::ValuesIn(torque_twins),
                         [](const auto& info) { return info.index == 0 ? "Left" : "Right"; });

}   // namespace
