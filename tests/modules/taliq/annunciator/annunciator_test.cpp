// The annunciator strip: lamp conditions, the start-up hold, the lamp test,
// the dimmer, the BETA lamps and the master warning and caution it raises
// (seen through the warning panel placed after it).
#include <cstring>

#include "tests/modules/taliq/annunciator/annunciator_fixture.h"
#include "frame/sim_ids.h"

namespace taliq_annunciator_tests {
namespace {

class AnnunciatorTest : public AnnunciatorFixture {
protected:
    void SetUp() override {
        annunciator = &place("taliq", "Taliq annunciator");
        warning = &place("taliq", "Taliq warning");
        set_healthy();
        step(startup_hold + 1);
    }

    bool warning_flashing() const { return !warning->element(warning_lamp).hidden; }
    bool caution_flashing() const { return !warning->element(caution_lamp).hidden; }

    panelhost::Gauge* annunciator = nullptr;
    panelhost::Gauge* warning = nullptr;
};

TEST_F(AnnunciatorTest, HealthyEnginesLeaveEveryLampDark) {
    step(60);   // past the fuel-pressure delay
    for (int cover = first_cover; cover <= last_cover; ++cover) EXPECT_FALSE(lit(*annunciator, cover)) << cover;
    EXPECT_FALSE(warning_flashing());
    EXPECT_FALSE(caution_flashing());
}

struct Threshold {
    const char* what;
    std::uint32_t token;
    double value;
    int cover;
    bool lit;
};

class ThresholdTest : public AnnunciatorTest, public ::testing::WithParamInterface<Threshold> {};

// The condition is read in the update callback, the cover follows in the next update.
TEST_P(ThresholdTest, LightsTheLampOnlyPastTheLimit) {
    const Threshold& c = GetParam();
    set(c.token, c.value);
    step(2);
    EXPECT_EQ(lit(*annunciator, c.cover), c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Lamps, ThresholdTest,
    ::testing::Values(Threshold{"oil_lh_at_6000", token::left_oil_pressure, 6000.0, oil_lh, false},
                      Threshold{"oil_lh_below_6000", token::left_oil_pressure, 5999.99, oil_lh, true},
                      Threshold{"oil_rh_below_6000", token::right_oil_pressure, 5999.0, oil_rh, true},
                      Threshold{"torque_lh_at_974", token::left_torque, 974.0, torque_lh, false},
                      Threshold{"torque_lh_at_974_1", token::left_torque, 974.1, torque_lh, true},
                      Threshold{"torque_rh_at_974_1", token::right_torque, 974.1, torque_rh, true},
                      Threshold{"cock_lh_at_1", token::left_lp_cock, 1.0, cock_lh, false},
                      Threshold{"cock_rh_below_1", token::right_lp_cock, 0.99, cock_rh, true},
                      Threshold{"ignition_lh_on", token::left_start_switch, 3.0, ignition_lh, false},
                      Threshold{"ignition_lh_start", token::left_start_switch, 4.0, ignition_lh, true},
                      Threshold{"ignition_rh_start", token::right_start_switch, 4.0, ignition_rh, true},
                      Threshold{"pitot_off", token::pitot_heat, 0.0, pitot, true},
                      Threshold{"pitot_half", token::pitot_heat, 0.5, pitot, false},
                      Threshold{"battery_off", token::battery_switch, 0.0, battery, true},
                      Threshold{"generator_lh_off", token::left_generator, 0.0, generator_lh, true},
                      Threshold{"generator_rh_off", token::right_generator, 0.0, generator_rh, true}),
    [](const auto& info) { return std::string(info.param.what); });

// The switch token is an integer: only its low 32 bits count.
TEST_F(AnnunciatorTest, TheIgnitionTokenIsReadAsA32BitInteger) {
    panel().set_raw(token::left_start_switch, 0xDEADBEEF00000004ull);
    step(2);
    EXPECT_TRUE(lit(*annunciator, ignition_lh));

    double four = 4.0;   // 4.0 as a double has 0 in its low 32 bits
    std::uint64_t bits;
    std::memcpy(&bits, &four, sizeof bits);
    panel().set_raw(token::left_start_switch, bits);
    step(2);
    EXPECT_FALSE(lit(*annunciator, ignition_lh));
}

TEST_F(AnnunciatorTest, OilLowSetsTheMasterWarningInTheUpdateItLights) {
    set(token::left_oil_pressure, 5000.0);
    step();
    EXPECT_FALSE(lit(*annunciator, oil_lh));   // state newly on, not yet shown
    EXPECT_FALSE(warning_flashing());
    step();
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    EXPECT_TRUE(warning_flashing());
    EXPECT_FALSE(caution_flashing());
}

TEST_F(AnnunciatorTest, ACautionLampSetsTheMasterCautionOnly) {
    set(token::left_torque, 1000.0);
    step(2);
    EXPECT_TRUE(lit(*annunciator, torque_lh));
    EXPECT_TRUE(caution_flashing());
    EXPECT_FALSE(warning_flashing());
}

// Lit for one update and still reported.
TEST_F(AnnunciatorTest, AConditionThatComesAndGoesBetweenTwoCallbacksStillRaisesTheWarning) {
    set(token::left_oil_pressure, 5000.0);
    step();
    set(token::left_oil_pressure, 6500.0);
    step();
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    EXPECT_TRUE(warning_flashing());
    // Dark again after being reported; the group is dark, so the counter is cleared.
    step();
    EXPECT_FALSE(lit(*annunciator, oil_lh));
    EXPECT_FALSE(warning_flashing());
}

TEST_F(AnnunciatorTest, AnAcknowledgedLampDoesNotRaiseTheWarningAgainButASecondLampDoes) {
    set(token::left_oil_pressure, 5000.0);
    step(2);
    ASSERT_TRUE(warning_flashing());
    warning->click(100, 20);
    step(40);   // more than a whole flash period
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    EXPECT_FALSE(warning_flashing());

    set(token::right_oil_pressure, 5000.0);
    step(2);
    EXPECT_TRUE(lit(*annunciator, oil_rh));
    EXPECT_TRUE(warning_flashing());
}

TEST_F(AnnunciatorTest, TheGroupGoingDarkClearsAnUnacknowledgedWarning) {
    set(token::left_oil_pressure, 5000.0);
    step(2);
    ASSERT_TRUE(warning_flashing());
    set(token::left_oil_pressure, 6500.0);
    step(2);
    EXPECT_FALSE(lit(*annunciator, oil_lh));
    step(40);
    EXPECT_FALSE(warning_flashing());
}

struct BetaCase {
    const char* what;
    double beta_value;       // token::beta_value
    double engine_running;   // token::left_running
    bool lit_before;
    bool lit_after;
};

class BetaTest : public AnnunciatorTest, public ::testing::WithParamInterface<BetaCase> {};

TEST_P(BetaTest, BetaLhFollowsTheBetaValueAndTheRunningEngine) {
    const BetaCase& c = GetParam();
    set(token::beta_value, c.lit_before ? 1.0 : 0.0);
    set(token::left_running, c.lit_before ? 1.0 : 0.0);
    step();
    ASSERT_EQ(lit(*annunciator, beta_lh), c.lit_before);
    set(token::beta_value, c.beta_value);
    set(token::left_running, c.engine_running);
    step();
    EXPECT_EQ(lit(*annunciator, beta_lh), c.lit_after);
    EXPECT_FALSE(lit(*annunciator, beta_rh));   // the right engine is not running
}

INSTANTIATE_TEST_SUITE_P(Cases, BetaTest,
                         ::testing::Values(BetaCase{"beta_with_engine_running_lights", 0.5, 1.0, false, true},
                                           BetaCase{"out_of_beta_darkens", 0.0, 1.0, true, false},
                                           // Neither rule holds: the lamp keeps the picture it had.
                                           BetaCase{"beta_with_engine_stopped_keeps_lit", 0.5, 0.0, true, true},
                                           BetaCase{"beta_with_engine_stopped_keeps_dark", 0.5, 0.0, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AnnunciatorTest, BetaRhUsesTheRightEngine) {
    set(token::beta_value, 0.5);
    set(token::right_running, 1.0);
    step();
    EXPECT_TRUE(lit(*annunciator, beta_rh));
    EXPECT_FALSE(lit(*annunciator, beta_lh));
}

// Click, 32 updates lit, one dark update with the closing click, then the
// true lamp states.
TEST_F(AnnunciatorTest, TheLampTestLightsEveryLampFor32UpdatesAfterTheClick) {
    set(token::left_torque, 1000.0);
    step(2);
    ASSERT_TRUE(lit(*annunciator, torque_lh));
    sounds();
    annunciator->click(70, 25);
    EXPECT_EQ(panelhost::testing::click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click3.wav"});
    for (int update = 1; update <= 32; ++update) {
        step();
        for (int cover = first_cover; cover <= last_cover; ++cover) {
            ASSERT_TRUE(lit(*annunciator, cover)) << "update " << update << " cover " << cover;
        }
    }
    EXPECT_TRUE(sounds().empty());
    step();
    for (int cover = first_cover; cover <= last_cover; ++cover) EXPECT_FALSE(lit(*annunciator, cover)) << cover;
    EXPECT_EQ(panelhost::testing::click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click3.wav"});
    step();
    EXPECT_TRUE(lit(*annunciator, torque_lh));
    EXPECT_FALSE(lit(*annunciator, oil_lh));
    // The next test clicks again at its start.
    annunciator->click(70, 25);
    EXPECT_EQ(panelhost::testing::click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click3.wav"});
}

TEST_F(AnnunciatorTest, HoldingTheTestButtonKeepsTheLampsLitAndClicksOnce) {
    annunciator->press(70, 25);
    step(50);
    annunciator->release();
    EXPECT_EQ(panelhost::testing::click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click3.wav"});
    step(31);
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    step(2);
    EXPECT_FALSE(lit(*annunciator, oil_lh));
}

TEST_F(AnnunciatorTest, TheDimmerShowsTheDimmedPictureAlsoInTheLampTest) {
    annunciator->click(10, 10);
    EXPECT_EQ(panelhost::testing::click_files(sounds()), std::vector<std::string>{"Sound\\zolt_rsw_cl2.wav"});
    step();
    EXPECT_FALSE(annunciator->element(dim_lever).hidden);
    EXPECT_TRUE(annunciator->element(bright_lit).hidden);
    EXPECT_FALSE(annunciator->element(1).hidden);   // the dimmed lit picture under the covers

    annunciator->click(70, 25);
    step(5);
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    EXPECT_TRUE(annunciator->element(bright_lit).hidden);
    EXPECT_FALSE(annunciator->element(dim_lever).hidden);

    annunciator->click(10, 10);
    step();
    EXPECT_TRUE(annunciator->element(dim_lever).hidden);
    EXPECT_FALSE(annunciator->element(bright_lit).hidden);
}

TEST_F(AnnunciatorTest, TheFuelPressureLampsWait54UpdatesAfterTheHold) {
    // SetUp ran the hold and one update more; the delay counted that one.
    set(token::left_fuel_pressure, 0.0);
    set(token::right_fuel_pressure, 0.0);
    step(53);   // the delay completes in the 54th update after the hold
    EXPECT_FALSE(lit(*annunciator, fuel_lh));
    EXPECT_FALSE(lit(*annunciator, fuel_rh));
    step();   // both lamps evaluated
    EXPECT_FALSE(lit(*annunciator, fuel_lh));
    step();   // and shown
    EXPECT_TRUE(lit(*annunciator, fuel_lh));
    EXPECT_TRUE(lit(*annunciator, fuel_rh));
}

// A fresh module with every token at 0: all condition lamps would light.
class StartupTest : public AnnunciatorFixture {};

TEST_F(StartupTest, TheLampsStayDarkFor90UpdatesAfterLoading) {
    auto& annunciator = place("taliq", "Taliq annunciator");
    step(startup_hold + 1);   // the 91st update starts normal work
    for (int cover = first_cover; cover <= last_cover; ++cover) EXPECT_FALSE(lit(annunciator, cover)) << cover;
    step();
    EXPECT_TRUE(lit(annunciator, oil_lh));
    EXPECT_TRUE(lit(annunciator, generator_rh));
    EXPECT_FALSE(lit(annunciator, fuel_lh));   // still in its delay
}

TEST_F(StartupTest, ATestClickEndsTheHold) {
    auto& annunciator = place("taliq", "Taliq annunciator");
    step(10);
    annunciator.click(70, 25);
    step(33);   // 32 lit, one dark with the closing click
    EXPECT_FALSE(lit(annunciator, oil_lh));
    step();
    EXPECT_TRUE(lit(annunciator, oil_lh));
}

}   // namespace
}   // namespace taliq_annunciator_tests
