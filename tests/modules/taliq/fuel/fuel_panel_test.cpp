// The fuel panel's own switches and lights: guarded LP cocks, boost pumps 2,
// transfer light flashing, TEST and press-to-test timing with their clicks.
#include <gtest/gtest.h>

#include <tuple>

#include "fuel_fixture.h"

namespace fuel_test {
namespace {

class EachSide : public FuelPanelTest, public ::testing::WithParamInterface<const FuelSide*> {
protected:
    const FuelSide& side() const { return *GetParam(); }
};

std::string side_name(const ::testing::TestParamInfo<const FuelSide*>& info) { return info.param->name; }

TEST_F(FuelPanelTest, StartsWithGuardsClosedCocksOpenAndSwitchesOff) {
    for (const FuelSide* s : both_sides) {
        SCOPED_TRACE(s->name);
        EXPECT_TRUE(shown(s->guard_picture));
        EXPECT_TRUE(shown(s->cock_up));
        EXPECT_TRUE(hidden(s->cock_down));
        EXPECT_TRUE(shown(s->switch_off));
        EXPECT_TRUE(hidden(s->switch_pump_on));
        EXPECT_TRUE(hidden(s->switch_test));
        EXPECT_TRUE(hidden(s->light));
        EXPECT_TRUE(hidden(s->light_pressed));
        EXPECT_TRUE(shown(s->pump1_off));
        EXPECT_TRUE(hidden(s->pump1_on));
        EXPECT_TRUE(shown(s->pump2_off));
        EXPECT_TRUE(hidden(s->pump2_on));
    }
    EXPECT_TRUE(hidden(crossfeed_knob_open));
    EXPECT_TRUE(shown(crossfeed_flag_off));
    EXPECT_TRUE(hidden(crossfeed_flag_on));
    step(5);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(clicks().empty());
}

TEST_F(FuelPanelTest, MouseAreasCarryTheirTooltips) {
    EXPECT_EQ(gauge().tooltip(150, 10), "string 0xAB27");
    EXPECT_EQ(gauge().tooltip(85, 60), "string 0xAB14");
    EXPECT_EQ(gauge().tooltip(350, 60), "string 0xAB14");
    EXPECT_EQ(gauge().tooltip(140, 280), "string 0xAA42");
    EXPECT_EQ(gauge().tooltip(225, 230), "string 0xAA42");
    EXPECT_EQ(gauge().tooltip(200, 190), "string 0xA43C");
}

TEST_F(FuelPanelTest, HasTwentyEightElements) { EXPECT_EQ(gauge().element_count(), 28); }

// Pixels between neighbouring areas belong to none of them.
TEST_F(FuelPanelTest, GapsBetweenAreasDoNothing) {
    for (const Spot spot :
         {Spot{79, 60}, Spot{342, 60}, Spot{210, 10}, Spot{210, 90}, Spot{150, 75}, Spot{140, 275}, Spot{125, 260}}) {
        click(spot);
        EXPECT_TRUE(sent().empty()) << spot.x << ", " << spot.y;
        EXPECT_TRUE(clicks().empty()) << spot.x << ", " << spot.y;
    }
    step();
    EXPECT_TRUE(shown(left_side.guard_picture));
    EXPECT_TRUE(shown(right_side.guard_picture));
}

TEST_P(EachSide, CockSwitchDoesNothingUnderClosedGuard) {
    click(side().cock_switch);
    step();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(clicks().empty());
}

TEST_P(EachSide, GuardOpensThenCockSwitchClosesCockAndCutsEngineState) {
    click(side().guard);
    EXPECT_EQ(clicks(), Files{side().guard_open_sound});
    step();
    EXPECT_TRUE(hidden(side().guard_picture));

    click(side().cock_switch);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), (Events{{side().engine_state_off, 0}, {side().cock_toggle, 0}}));
}

TEST_P(EachSide, CockSwitchOpensClosedCockWithoutCuttingEngineState) {
    set(side().cock, 0.0);
    click(side().guard);
    step(2);   // the lever follows the cock token one update after reading it
    EXPECT_TRUE(shown(side().cock_down));
    EXPECT_TRUE(hidden(side().cock_up));
    drain();

    click(side().cock_switch);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), (Events{{side().cock_toggle, 0}}));
}

TEST_P(EachSide, GuardClosesOnlyOverAnOpenCock) {
    set(side().cock, 0.0);
    click(side().guard);
    step();
    drain();

    click(side().guard);   // cock closed: refused silently
    step();
    EXPECT_TRUE(clicks().empty());
    EXPECT_TRUE(hidden(side().guard_picture));

    set(side().cock, 1.0);
    step();
    click(side().guard);
    EXPECT_EQ(clicks(), Files{"Sound\\Click3.wav"});
    step();
    EXPECT_TRUE(shown(side().guard_picture));
    // Closed again: the switch is out of reach.
    click(side().cock_switch);
    EXPECT_TRUE(sent().empty());
}

TEST_P(EachSide, OtherSideCockStaysUntouched) {
    click(side().guard);
    click(side().cock_switch);
    step();
    EXPECT_TRUE(hidden(side().guard_picture));
    EXPECT_TRUE(shown(other(side()).guard_picture));
    for (const auto& [id, value] : sent()) EXPECT_NE(id, other(side()).cock_toggle);
}

TEST_P(EachSide, BoostPump2SendsItsToggleAndShowsTheSimulatorState) {
    click(side().pump2);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), (Events{{side().pump2_toggle, 0}}));

    set(side().pump2_state, 1.0);
    step();
    EXPECT_TRUE(hidden(side().pump2_off));
    EXPECT_TRUE(shown(side().pump2_on));
    EXPECT_TRUE(shown(other(side()).pump2_off));

    set(side().pump2_state, 0.0);
    step();
    EXPECT_TRUE(shown(side().pump2_off));
    EXPECT_TRUE(hidden(side().pump2_on));
}

// The transfer light is seen with the transfer switch on, here because the
// engine feeds from its own external tank.
class TransferLight : public EachSide {
protected:
    void feed_from_external(double quantity) {
        set(side().external_quantity, quantity);
        set(side().selector, &side() == &left_side ? 6 : 7);
        step(3);
        drain();
    }

    std::string light_pattern(int updates) {
        std::string pattern;
        for (int i = 0; i < updates; ++i) {
            step();
            pattern += shown(side().light) ? '#' : '.';
        }
        return pattern;
    }
};

TEST_P(TransferLight, SteadyWithTheTankFull) {
    feed_from_external(side().full_level);
    EXPECT_TRUE(shown(side().switch_pump_on));
    EXPECT_EQ(light_pattern(15), std::string(15, '#'));
}

TEST_P(TransferLight, FlashesDarkOnceInEachPeriodJustBelowFull) {
    feed_from_external(side().full_level - 0.5);
    const std::string pattern = light_pattern(3 * side().flash_period);
    // One dark update per period, the same phase in every period.
    const auto first_dark = pattern.find('.');
    ASSERT_NE(first_dark, std::string::npos) << pattern;
    ASSERT_LT(first_dark, static_cast<std::size_t>(side().flash_period)) << pattern;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool dark = i % side().flash_period == first_dark % side().flash_period;
        EXPECT_EQ(pattern[i], dark ? '.' : '#') << "update " << i << " in " << pattern;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_P(TransferLight, DarkWithTheTankEmpty) {
    feed_from_external(side().full_level);
    set(side().external_quantity, 0.0);
    EXPECT_EQ(light_pattern(4).substr(2), "..");
}

// TEST holds the switch for 17 updates and lets it go with a click in the 18th.
TEST_P(EachSide, TestShowsForSeventeenUpdatesAndEndsWithAClick) {
    click(side().test);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    for (int update = 1; update <= 17; ++update) {
        step();
        SCOPED_TRACE(update);
        ASSERT_TRUE(shown(side().switch_test));
        ASSERT_TRUE(hidden(side().switch_off));
        ASSERT_TRUE(hidden(side().switch_pump_on));
        ASSERT_TRUE(clicks().empty());
        ASSERT_TRUE(shown(other(side()).switch_off));
    }
    step();
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_TRUE(hidden(side().switch_test));
    EXPECT_TRUE(shown(side().switch_off));
}

// TEST lights the transfer light of a tank with fuel for its whole length,
// not that of an empty tank; the light goes dark when the switch springs back.
TEST_P(EachSide, TestShowsTheLightOfAFullTankOnly) {
    for (const double quantity : {side().full_level, 0.0}) {
        SCOPED_TRACE(quantity);
        set(side().external_quantity, quantity);
        step(3);
        click(side().test);
        std::string pattern;
        for (int update = 1; update <= 18; ++update) {
            step();
            pattern += shown(side().light) ? '#' : '.';
        }
        EXPECT_EQ(pattern, quantity > 0.0 ? std::string(17, '#') + "." : std::string(18, '.'));
        step(10);
    }
}

// After a TEST the switch picture rests for the hold-off, then follows the
// switch again. It does so whatever feeds the engine, also with the crossfeed
// open, so a PUMP ON click after a TEST is never left unshown.
struct HoldOffCase {
    const char* name;
    int left_selector, right_selector;
    bool crossfeed_open;
};

void PrintTo(const HoldOffCase& c, std::ostream* out) { *out << c.name; }

class HoldOff : public FuelPanelTest, public ::testing::WithParamInterface<std::tuple<const FuelSide*, HoldOffCase>> {};

TEST_P(HoldOff, EndsAfterFiveUpdatesAndTheSwitchFollowsAgain) {
    const FuelSide& side = *std::get<0>(GetParam());
    const HoldOffCase& c = std::get<1>(GetParam());
    if (c.crossfeed_open) click(crossfeed_knob);
    set(left_side.selector, c.left_selector);
    set(right_side.selector, c.right_selector);
    step();
    click(side.test);
    step(18);
    ASSERT_TRUE(shown(side.switch_off));
    // The external tank is empty, so the transfer stays inhibited and the
    // switch keeps the position it is given.
    click(side.transfer);
    std::string pattern;
    for (int i = 0; i < 7; ++i) {
        step();
        pattern += shown(side.switch_pump_on) ? 'P' : '-';
    }
    EXPECT_EQ(pattern, "----PPP");
}

std::string hold_off_name(const ::testing::TestParamInfo<std::tuple<const FuelSide*, HoldOffCase>>& info) {
    return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(FuelPanelSelectors, HoldOff,
                         ::testing::Combine(::testing::ValuesIn(both_sides),
                                            ::testing::Values(HoldOffCase{"selector_off", 0, 0, false},
                                                              HoldOffCase{"selector_all", 1, 1, false},
                                                              HoldOffCase{"selector_unknown", 4, 4, false},
                                                              HoldOffCase{"own_main", 2, 3, false},
                                                              HoldOffCase{"crossfeed_open", 0, 0, true})),
                         hold_off_name);

TEST_P(EachSide, PressToTestLightsForSeventeenUpdatesWithClicks) {
    click(side().press_to_test);
    click(side().press_to_test);   // a second press does not click again
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
    for (int update = 1; update <= 17; ++update) {
        step();
        SCOPED_TRACE(update);
        ASSERT_TRUE(shown(side().light_pressed));
        ASSERT_TRUE(hidden(other(side()).light_pressed));
        ASSERT_TRUE(clicks().empty());
    }
    step();
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
    EXPECT_TRUE(hidden(side().light_pressed));
    step(3);
    EXPECT_TRUE(clicks().empty());
}

TEST_P(EachSide, PressToTestStaysDarkWhileTheTickCounterReadsZero) {
    panel().hold_clock(true);
    set(1, 0.0);
    step();
    click(side().press_to_test);
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
    for (int update = 1; update <= 17; ++update) {
        step();
        ASSERT_TRUE(hidden(side().light_pressed)) << update;
    }
    step();
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
}

TEST_P(EachSide, PressToTestDuringATestIsEndedByTheTestWithAClick) {
    click(side().test);
    step(3);
    drain();
    click(side().press_to_test);
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
    step();
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
    EXPECT_TRUE(hidden(side().light_pressed));
    step(3);
    EXPECT_TRUE(hidden(side().light_pressed));
    EXPECT_TRUE(clicks().empty());
    // A new press clicks again: the test cleared the latch.
    click(side().press_to_test);
    EXPECT_EQ(clicks(), Files{"sound\\ZOLT_Click3.wav"});
}

TEST_P(EachSide, LightsAreNotDrawnUnderFailure20) {
    click(side().press_to_test);
    step();
    ASSERT_TRUE(gauge().element(side().light_pressed).drawn);
    panel().fail(20);
    step();
    EXPECT_FALSE(gauge().element(side().light_pressed).drawn);
    EXPECT_TRUE(gauge().element(side().switch_off).drawn);
}

INSTANTIATE_TEST_SUITE_P(FuelPanelSides, EachSide, ::testing::ValuesIn(both_sides), side_name);
INSTANTIATE_TEST_SUITE_P(FuelPanelSides, TransferLight, ::testing::ValuesIn(both_sides), side_name);

}   // namespace
}   // namespace fuel_test
