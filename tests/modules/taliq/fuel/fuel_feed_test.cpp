// Fuel feed selection: the selector events of boost pump 1, transfer,
// TEST and crossfeed clicks, selector following with the crossfeed closed,
// and the allocation of usable fuel with the crossfeed open.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "fuel_fixture.h"
#include "frame/sim_ids.h"

namespace fuel_test {
namespace {

// Tanks named from the side under test, so that one case runs on both sides.
enum class Tank { off, all, own_main, other_main, own_external, other_external, unknown };

int selector_value(const FuelSide& side, Tank tank) {
    const bool left = &side == &left_side;
    switch (tank) {
        case Tank::off: return 0;
        case Tank::all: return 1;
        case Tank::own_main: return left ? 2 : 3;
        case Tank::other_main: return left ? 3 : 2;
        case Tank::own_external: return left ? 6 : 7;
        case Tank::other_external: return left ? 7 : 6;
        case Tank::unknown: return 4;
    }
    return -1;
}

// Switch positions and tokens before the click under test.
struct Arrangement {
    bool crossfeed_open = false;
    bool own_pump1 = false, other_pump1 = false;
    bool own_transfer = false, other_transfer = false;
    Tank own_selector = Tank::off, other_selector = Tank::off;
    double own_main = 500.0, other_main = 500.0;
    double own_external = 0.0, other_external = 0.0;
    double own_state = 0.0, other_state = 0.0;
};

class FuelPanelFeedTest : public FuelPanelTest {
protected:
    // Switches are set with the crossfeed open, where nothing moves them; the
    // crossfeed is closed last, just before the click under test, so the
    // selector-following rules have had no update to change them.
    void arrange(const FuelSide& side, const Arrangement& a) {
        const FuelSide& o = other(side);
        set(side.main_quantity, a.own_main);
        set(o.main_quantity, a.other_main);
        set(side.external_quantity, a.own_external);
        set(o.external_quantity, a.other_external);
        set(side.engine_state, a.own_state);
        set(o.engine_state, a.other_state);
        set(side.selector, 0);
        set(o.selector, 0);
        step();
        click(crossfeed_knob);
        if (a.own_pump1) click(side.pump1);
        if (a.other_pump1) click(o.pump1);
        if (a.own_transfer) click(side.transfer);
        if (a.other_transfer) click(o.transfer);
        set(side.selector, selector_value(side, a.own_selector));
        set(o.selector, selector_value(side, a.other_selector));
        step();
        if (!a.crossfeed_open) click(crossfeed_knob);
        drain();
    }
};

struct ClickCase {
    const char* name;
    Arrangement arrangement;
    Events left, right;   // sent by the click on the left side, on the right side
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

using ClickParam = std::tuple<const FuelSide*, ClickCase>;

std::string click_case_name(const ::testing::TestParamInfo<ClickParam>& info) {
    return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
}

const Events& expected(const FuelSide& side, const ClickCase& c) { return &side == &left_side ? c.left : c.right; }

// ---- boost pump 1 -------------------------------------------------------------------

class BoostPump1 : public FuelPanelFeedTest, public ::testing::WithParamInterface<ClickParam> {};

TEST_P(BoostPump1, SendsTheSelectorEventsOfTheCase) {
    const FuelSide& side = *std::get<0>(GetParam());
    const ClickCase& c = std::get<1>(GetParam());
    arrange(side, c.arrangement);
    click(side.pump1);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), expected(side, c));
}

constexpr Arrangement closed_crossfeed = {};
constexpr Arrangement open_crossfeed = {.crossfeed_open = true};

Arrangement with(Arrangement a, auto change) {
    change(a);
    return a;
}

// clang-format off
const ClickCase boost_pump1_cases[] = {
    // switching on, crossfeed closed
    {"on_fresh_start_takes_own_main", closed_crossfeed, {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    {"on_with_selector_all_takes_own_external",
     with(closed_crossfeed, [](Arrangement& a) { a.own_selector = Tank::all; a.own_external = 500.0; }),
     {{event::left_selector_left_external, 0}}, {{event::right_selector_set, 7}}},
    {"on_with_selector_all_and_dry_external_takes_own_main",
     with(closed_crossfeed, [](Arrangement& a) { a.own_selector = Tank::all; }), {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    // switching on, crossfeed open
    {"on_open_fresh_start_takes_own_main", open_crossfeed, {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    {"on_open_fresh_start_with_own_main_empty_takes_other_main",
     with(open_crossfeed, [](Arrangement& a) { a.own_main = 0.0; }), {{event::left_selector_right_main, 0}}, {{event::right_selector_left_main, 0}}},
    {"on_open_transfer_takes_idle_other_engine_along",
     with(open_crossfeed, [](Arrangement& a) { a.own_transfer = true; a.own_external = 500.0; a.own_state = 1.0; }),
     {{event::right_selector_left_external, 0}, {event::left_selector_left_external, 0}}, {{event::left_selector_set, 7}, {event::right_selector_set, 7}}},
    {"on_open_transfer_leaves_feeding_other_engine",
     with(open_crossfeed, [](Arrangement& a) {
         a.own_transfer = true; a.own_external = 500.0; a.own_state = 1.0; a.other_selector = Tank::other_main;
     }),
     {{event::left_selector_left_external, 0}}, {{event::right_selector_set, 7}}},
    {"on_open_takes_own_main", with(open_crossfeed, [](Arrangement& a) { a.own_selector = Tank::all; }),
     {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    {"on_open_own_main_empty_other_feeding_takes_all",
     with(open_crossfeed, [](Arrangement& a) { a.own_selector = Tank::all; a.own_main = 0.0; a.other_selector = Tank::other_main; }),
     {{event::left_selector_all, 0}}, {{event::right_selector_all, 0}}},
    {"on_open_own_main_empty_other_off_takes_other_main",
     with(open_crossfeed, [](Arrangement& a) { a.own_selector = Tank::all; a.own_main = 0.0; }),
     {{event::left_selector_right_main, 0}}, {{event::right_selector_left_main, 0}}},
    // switching off, crossfeed closed
    {"off_cuts_running_engine",
     with(closed_crossfeed, [](Arrangement& a) { a.own_pump1 = true; a.own_selector = Tank::own_main; a.own_state = 1.0; }),
     {{event::left_ignition_off, 0}, {event::left_selector_off, 0}}, {{event::right_ignition_off, 0}, {event::right_selector_off, 0}}},
    {"off_engine_state_already_off",
     with(closed_crossfeed, [](Arrangement& a) { a.own_pump1 = true; a.own_selector = Tank::own_main; }),
     {{event::left_selector_off, 0}}, {{event::right_selector_off, 0}}},
    // switching off, crossfeed open
    {"off_open_other_engine_off_takes_other_main",
     with(open_crossfeed, [](Arrangement& a) { a.own_pump1 = true; a.own_state = 1.0; }), {{event::left_selector_right_main, 0}}, {{event::right_selector_left_main, 0}}},
    {"off_open_other_on_its_main_takes_other_main",
     with(open_crossfeed, [](Arrangement& a) { a.own_pump1 = true; a.other_selector = Tank::other_main; }),
     {{event::left_selector_right_main, 0}}, {{event::right_selector_left_main, 0}}},
    {"off_open_other_external_exactly_empty_takes_other_main",
     with(open_crossfeed, [](Arrangement& a) {
         a.own_pump1 = true; a.other_pump1 = true; a.other_selector = Tank::other_external; a.other_external = 0.0;
     }),
     {{event::left_selector_right_main, 0}}, {{event::right_selector_left_main, 0}}},
    {"off_open_other_external_with_fuel_and_pump_sets_other_external",
     with(open_crossfeed, [](Arrangement& a) {
         a.own_pump1 = true; a.other_pump1 = true; a.other_selector = Tank::other_external; a.other_external = 500.0;
     }),
     {{event::left_selector_set, 7}}, {{event::right_selector_set, 6}}},
    {"off_open_nothing_to_share_cuts_engine",
     with(open_crossfeed, [](Arrangement& a) {
         a.own_pump1 = true; a.own_state = 1.0; a.other_selector = Tank::other_external; a.other_external = 500.0;
     }),
     {{event::left_ignition_off, 0}, {event::left_selector_off, 0}}, {{event::right_ignition_off, 0}, {event::right_selector_off, 0}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(FuelPanelCases, BoostPump1,
                         ::testing::Combine(::testing::ValuesIn(both_sides), ::testing::ValuesIn(boost_pump1_cases)),
                         click_case_name);

TEST_F(FuelPanelFeedTest, BoostPump1PictureFollowsTheSwitch) {
    for (const FuelSide* s : both_sides) {
        SCOPED_TRACE(s->name);
        click(crossfeed_knob);   // open: nothing moves the switch back
        click(s->pump1);
        step();
        EXPECT_TRUE(shown(s->pump1_on));
        EXPECT_TRUE(hidden(s->pump1_off));
        click(s->pump1);
        step();
        EXPECT_TRUE(hidden(s->pump1_on));
        EXPECT_TRUE(shown(s->pump1_off));
        click(crossfeed_knob);
        step();
    }
}

// ---- transfer PUMP ON / OFF and TEST ---------------------------------------------------

constexpr Arrangement ready_to_transfer = {.own_selector = Tank::own_main, .own_external = 500.0, .own_state = 1.0};

// clang-format off
const ClickCase transfer_cases[] = {
    {"on_moves_engine_to_own_external", ready_to_transfer, {{event::left_selector_left_external, 0}}, {{event::right_selector_set, 7}}},
    {"on_open_moves_both_engines_on_own_main",
     with(ready_to_transfer, [](Arrangement& a) { a.crossfeed_open = true; a.other_selector = Tank::own_main; }),
     {{event::right_selector_left_external, 0}, {event::left_selector_left_external, 0}}, {{event::left_selector_set, 7}, {event::right_selector_set, 7}}},
    {"on_with_engine_state_off_is_inhibited", with(ready_to_transfer, [](Arrangement& a) { a.own_state = 0.0; }),
     {}, {}},
    {"on_with_empty_external_is_inhibited", with(ready_to_transfer, [](Arrangement& a) { a.own_external = 0.0; }),
     {}, {}},
    {"on_away_from_own_main_only_switches", with(ready_to_transfer, [](Arrangement& a) { a.own_selector = Tank::all; }),
     {}, {}},
    {"off_moves_engine_back_to_own_main",
     with(ready_to_transfer, [](Arrangement& a) { a.own_transfer = true; a.own_selector = Tank::own_external; }),
     {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    {"off_open_moves_both_engines_back",
     with(ready_to_transfer, [](Arrangement& a) {
         a.crossfeed_open = true; a.own_transfer = true;
         a.own_selector = Tank::own_external; a.other_selector = Tank::own_external;
     }),
     {{event::right_selector_left_main, 0}, {event::left_selector_left_main, 0}}, {{event::left_selector_right_main, 0}, {event::right_selector_right_main, 0}}},
    {"off_while_on_own_main_only_switches", with(ready_to_transfer, [](Arrangement& a) { a.own_transfer = true; }),
     {}, {}},
};
// clang-format on

class TransferSwitch : public FuelPanelFeedTest, public ::testing::WithParamInterface<ClickParam> {};

TEST_P(TransferSwitch, SendsTheSelectorEventsOfTheCase) {
    const FuelSide& side = *std::get<0>(GetParam());
    const ClickCase& c = std::get<1>(GetParam());
    arrange(side, c.arrangement);
    click(side.transfer);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), expected(side, c));
}

INSTANTIATE_TEST_SUITE_P(FuelPanelCases, TransferSwitch,
                         ::testing::Combine(::testing::ValuesIn(both_sides), ::testing::ValuesIn(transfer_cases)),
                         click_case_name);

// clang-format off
const ClickCase test_click_cases[] = {
    {"starts_transfer_from_own_main", ready_to_transfer, {{event::left_selector_left_external, 0}}, {{event::right_selector_set, 7}}},
    {"open_takes_other_engine_on_own_main_along",
     with(ready_to_transfer, [](Arrangement& a) { a.crossfeed_open = true; a.other_selector = Tank::own_main; }),
     {{event::right_selector_left_external, 0}, {event::left_selector_left_external, 0}}, {{event::left_selector_set, 7}, {event::right_selector_set, 7}}},
    {"empty_external_sends_nothing", with(ready_to_transfer, [](Arrangement& a) { a.own_external = 0.0; }), {}, {}},
};
// clang-format on

class TransferTest : public FuelPanelFeedTest, public ::testing::WithParamInterface<ClickParam> {};

TEST_P(TransferTest, ClickSendsTheSelectorEventsOfTheCase) {
    const FuelSide& side = *std::get<0>(GetParam());
    const ClickCase& c = std::get<1>(GetParam());
    arrange(side, c.arrangement);
    click(side.test);
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), expected(side, c));
}

INSTANTIATE_TEST_SUITE_P(FuelPanelCases, TransferTest,
                         ::testing::Combine(::testing::ValuesIn(both_sides), ::testing::ValuesIn(test_click_cases)),
                         click_case_name);

// What the update in which a TEST runs out sends: the feed rules' own events
// of that update first, then the TEST end's return to the main tank.
// clang-format off
const ClickCase test_end_cases[] = {
    {"from_own_external_back_to_own_main",
     {.own_selector = Tank::own_external, .own_external = 500.0}, {{event::left_selector_left_main, 0}}, {{event::right_selector_right_main, 0}}},
    {"from_all_tanks_back_to_own_main",
     {.own_selector = Tank::all, .own_external = 500.0},
     {{event::left_selector_left_external, 0}, {event::left_selector_left_main, 0}}, {{event::right_selector_set, 7}, {event::right_selector_right_main, 0}}},
    {"open_takes_other_engine_back_too",
     {.crossfeed_open = true, .own_selector = Tank::own_external, .other_selector = Tank::own_external,
      .own_external = 500.0},
     {{event::left_selector_off, 0}, {event::right_selector_off, 0}, {event::right_selector_left_main, 0}, {event::left_selector_left_main, 0}},
     {{event::left_selector_off, 0}, {event::right_selector_off, 0}, {event::left_selector_right_main, 0}, {event::right_selector_right_main, 0}}},
    {"from_own_main_nothing", {.own_selector = Tank::own_main, .own_external = 500.0}, {}, {}},
};
// clang-format on

class TestEnd : public FuelPanelFeedTest, public ::testing::WithParamInterface<ClickParam> {};

TEST_P(TestEnd, SendsTheReturnToTheMainTankInTheEighteenthUpdate) {
    const FuelSide& side = *std::get<0>(GetParam());
    const ClickCase& c = std::get<1>(GetParam());
    arrange(side, c.arrangement);
    click(side.test);
    step(17);
    drain();
    step();
    EXPECT_EQ(clicks(), Files{"sound\\Click4.wav"});
    EXPECT_EQ(sent(), expected(side, c));
}

INSTANTIATE_TEST_SUITE_P(FuelPanelCases, TestEnd,
                         ::testing::Combine(::testing::ValuesIn(both_sides), ::testing::ValuesIn(test_end_cases)),
                         click_case_name);

// ---- crossfeed knob ---------------------------------------------------------------------

TEST_F(FuelPanelFeedTest, CrossfeedKnobOpensSilentlyForTheSelectorsAndShowsOpenNextUpdate) {
    click(crossfeed_knob);
    EXPECT_EQ(clicks(), Files{"sound\\zolt_rsw_cl1.wav"});
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(hidden(crossfeed_knob_open));
    step();
    EXPECT_TRUE(shown(crossfeed_knob_open));
    EXPECT_TRUE(shown(crossfeed_flag_on));
    EXPECT_TRUE(hidden(crossfeed_flag_off));
}

struct CrossfeedCloseCase {
    const char* name;
    bool left_pump1, left_transfer, right_pump1, right_transfer;
    double left_external, right_external;
    Events sent;
};

void PrintTo(const CrossfeedCloseCase& c, std::ostream* out) { *out << c.name; }

class CrossfeedClose : public FuelPanelFeedTest, public ::testing::WithParamInterface<CrossfeedCloseCase> {};

TEST_P(CrossfeedClose, SendsEachEngineBackToItsOwnTanksAndClicksLast) {
    const CrossfeedCloseCase& c = GetParam();
    arrange(left_side, {.crossfeed_open = true,
                        .own_pump1 = c.left_pump1,
                        .other_pump1 = c.right_pump1,
                        .own_transfer = c.left_transfer,
                        .other_transfer = c.right_transfer,
                        .own_external = c.left_external,
                        .other_external = c.right_external});
    set(left_side.selector, 0);
    set(right_side.selector, 0);
    click(crossfeed_knob);
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(clicks(), Files{"sound\\zolt_rsw_cl1.wav"});
    const auto& entries = panel().recorder().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().kind, panelhost::Recorder::Kind::sound);
    step();
    EXPECT_TRUE(hidden(crossfeed_knob_open));
    EXPECT_TRUE(shown(crossfeed_flag_off));
}

INSTANTIATE_TEST_SUITE_P(
    FuelPanelCases, CrossfeedClose,
    ::testing::Values(CrossfeedCloseCase{"left_transfer_right_main",
                                         true,
                                         true,
                                         true,
                                         false,
                                         500.0,
                                         500.0,
                                         {{event::left_selector_left_external, 0},
                                          {event::right_selector_right_main, 0}}},
                      CrossfeedCloseCase{"dry_left_external_right_transfer",
                                         true,
                                         true,
                                         true,
                                         true,
                                         0.0,
                                         500.0,
                                         {{event::left_selector_left_main, 0}, {event::right_selector_set, 7}}},
                      CrossfeedCloseCase{"pumps_off_cut_both",
                                         false,
                                         false,
                                         false,
                                         true,
                                         500.0,
                                         500.0,
                                         {{event::left_selector_off, 0}, {event::right_selector_off, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- selector following, crossfeed closed ------------------------------------------------

struct FollowCase {
    const char* name;
    Tank selector;
    double own_external;
    int crossfeed_gate;
    Events left, right;         // sent in each update
    bool pump1_on;              // pump 1 picture
    bool transfer_shown;        // switch at PUMP ON
    bool crossfeed_opens_now;   // open pictures and click in this update
    bool crossfeed_open_next;   // open pictures in the next update
};

void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

using FollowParam = std::tuple<const FuelSide*, FollowCase>;

class SelectorFollow : public FuelPanelFeedTest, public ::testing::WithParamInterface<FollowParam> {};

TEST_P(SelectorFollow, SwitchesFollowTheSelector) {
    const FuelSide& side = *std::get<0>(GetParam());
    const FollowCase& c = std::get<1>(GetParam());
    set(side.external_quantity, c.own_external);
    set(token::crossfeed_gate, c.crossfeed_gate);
    step();
    drain();
    set(side.selector, selector_value(side, c.selector));
    step();
    EXPECT_EQ(sent(), (&side == &left_side ? c.left : c.right));
    EXPECT_EQ(shown(side.pump1_on), c.pump1_on);
    EXPECT_EQ(shown(side.pump1_off), !c.pump1_on);
    EXPECT_EQ(shown(side.switch_pump_on), c.transfer_shown);
    EXPECT_EQ(shown(side.switch_off), !c.transfer_shown);
    EXPECT_EQ(shown(crossfeed_flag_on), c.crossfeed_opens_now);
    EXPECT_EQ(clicks(), c.crossfeed_opens_now ? Files{"sound\\zolt_rsw_cl1.wav"} : Files{});
    if (c.crossfeed_open_next) {
        step();
        EXPECT_TRUE(shown(crossfeed_flag_on));
        EXPECT_TRUE(shown(crossfeed_knob_open));
        EXPECT_TRUE(clicks().empty());
    } else {
        step();
        EXPECT_EQ(sent(), (&side == &left_side ? c.left : c.right)) << "every update";
        EXPECT_TRUE(shown(crossfeed_flag_off));
    }
}

std::string follow_name(const ::testing::TestParamInfo<FollowParam>& info) {
    return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    FuelPanelSelectors, SelectorFollow,
    ::testing::Combine(
        ::testing::ValuesIn(both_sides),
        ::testing::Values(
            FollowCase{"off", Tank::off, 500.0, 1, {}, {}, false, false, false, false},
            FollowCase{"all_with_external",
                       Tank::all,
                       500.0,
                       1,
                       {{event::left_selector_left_external, 0}},
                       {{event::right_selector_set, 7}},
                       false,
                       false,
                       false,
                       false},
            FollowCase{"all_dry_external",
                       Tank::all,
                       0.0,
                       1,
                       {{event::left_selector_left_main, 0}},
                       {{event::right_selector_right_main, 0}},
                       false,
                       false,
                       false,
                       false},
            FollowCase{"own_main", Tank::own_main, 500.0, 1, {}, {}, true, false, false, false},
            FollowCase{"own_external", Tank::own_external, 500.0, 1, {}, {}, true, true, false, false},
            FollowCase{"own_external_below_1",
                       Tank::own_external,
                       0.99,
                       1,
                       {{event::left_selector_left_main, 0}},
                       {{event::right_selector_right_main, 0}},
                       true,
                       true,
                       false,
                       false},
            FollowCase{"other_main_opens_crossfeed", Tank::other_main, 500.0, 1, {}, {}, false, false, true, true},
            FollowCase{
                "other_external_opens_crossfeed", Tank::other_external, 500.0, 1, {}, {}, false, false, true, true},
            FollowCase{"other_main_without_gate_opens_silently",
                       Tank::other_main,
                       500.0,
                       0,
                       {},
                       {},
                       false,
                       false,
                       false,
                       true},
            FollowCase{"unknown_value_takes_own_main",
                       Tank::unknown,
                       500.0,
                       1,
                       {{event::left_selector_left_main, 0}},
                       {{event::right_selector_right_main, 0}},
                       false,
                       false,
                       false,
                       false})),
    follow_name);

TEST_F(FuelPanelFeedTest, LeftExternalRunningDryWithSelector6ReturnsToLeftMain) {
    set(left_side.external_quantity, 500.0);
    set(left_side.selector, 6);
    step(3);
    drain();
    step(3);
    EXPECT_TRUE(sent().empty());
    set(left_side.external_quantity, 0.9);
    step(2);   // the light update reads the quantity, the next update acts on it
    EXPECT_EQ(sent(), (Events{{event::left_selector_left_main, 0}}));
}

// The simulator's answer to the selector events, for stories over several updates.
void answer_selector_events(panelhost::Panel& panel, const Events& events) {
    for (const auto& [id, value] : events) {
        const std::uint32_t selector =
            id < event::right_selector_off ? token::left_fuel_selector : token::right_fuel_selector;
        switch (id) {
            case event::left_selector_off:
            case event::right_selector_off: panel.set(selector, 0); break;
            case event::left_selector_all:
            case event::right_selector_all: panel.set(selector, 1); break;
            case event::left_selector_left_main:
            case event::right_selector_left_main: panel.set(selector, 2); break;
            case event::left_selector_right_main:
            case event::right_selector_right_main: panel.set(selector, 3); break;
            case event::left_selector_left_external:
            case event::right_selector_left_external: panel.set(selector, 6); break;
            case event::left_selector_set:
            case event::right_selector_set: panel.set(selector, value); break;
            default: break;
        }
    }
}

class DryExternal : public FuelPanelFeedTest, public ::testing::WithParamInterface<const FuelSide*> {};

// With the engine state off the transfer stays inhibited; an external tank
// just above empty must not send the selector back and forth every update.
TEST_P(DryExternal, EngineReturnsToItsMainTankOnceAndStaysThere) {
    const FuelSide& side = *GetParam();
    set(side.external_quantity, 500.0);
    set(side.selector, selector_value(side, Tank::own_external));
    step(3);
    drain();
    set(side.external_quantity, 0.5);
    Events all;
    for (int update = 0; update < 10; ++update) {
        step();
        const Events now = sent();
        answer_selector_events(panel(), now);
        all.insert(all.end(), now.begin(), now.end());
    }
    EXPECT_EQ(all, (&side == &left_side ? Events{{event::left_selector_left_main, 0}}
                                        : Events{{event::right_selector_right_main, 0}}));
    EXPECT_EQ(get(side.selector), selector_value(side, Tank::own_main));
}

INSTANTIATE_TEST_SUITE_P(FuelPanelSides, DryExternal, ::testing::ValuesIn(both_sides),
                         [](const auto& info) { return std::string(info.param->name); });

// ---- allocation, crossfeed open ----------------------------------------------------------

constexpr double usable = 500.0;

struct AllocationCase {
    const char* name;
    bool left_pump1, right_pump1, left_transfer, right_transfer;
    double lm, rm, lx, rx;
    int left, right;   // target selectors; 0, 0: none sent
};

void PrintTo(const AllocationCase& c, std::ostream* out) { *out << c.name; }

class Allocation : public FuelPanelFeedTest, public ::testing::WithParamInterface<AllocationCase> {
protected:
    void arrange_case(const AllocationCase& c) {
        arrange(left_side, {.crossfeed_open = true,
                            .own_pump1 = c.left_pump1,
                            .other_pump1 = c.right_pump1,
                            .own_transfer = c.left_transfer,
                            .other_transfer = c.right_transfer,
                            .own_main = c.lm,
                            .other_main = c.rm,
                            .own_external = c.lx,
                            .other_external = c.rx});
    }
};

TEST_P(Allocation, SendsTargetsOnlyWhereTheSelectorDiffers) {
    const AllocationCase& c = GetParam();
    arrange_case(c);
    step();
    if (c.left == 0) {
        EXPECT_TRUE(sent().empty());
        return;
    }
    EXPECT_EQ(sent(), (Events{{event::left_selector_set, static_cast<std::uint32_t>(c.left)},
                              {event::right_selector_set, static_cast<std::uint32_t>(c.right)}}));
    set(left_side.selector, c.left);
    set(right_side.selector, c.right);
    step(2);
    EXPECT_TRUE(sent().empty()) << "selectors at their targets";
    set(left_side.selector, 1);
    step();
    EXPECT_EQ(sent(), (Events{{event::left_selector_set, static_cast<std::uint32_t>(c.left)}}));
    set(left_side.selector, c.left);
    set(right_side.selector, 1);
    step();
    EXPECT_EQ(sent(), (Events{{event::right_selector_set, static_cast<std::uint32_t>(c.right)}}));
}

// Usable means above 10.0: 10.0 itself is not.
INSTANTIATE_TEST_SUITE_P(
    FuelPanelRows, Allocation,
    ::testing::Values(
        // both pumps 1, both transfers
        AllocationCase{"all_on_both_externals", true, true, true, true, 10.0, 10.0, usable, usable, 6, 7},
        AllocationCase{"all_on_both_mains_only", true, true, true, true, usable, usable, 10.0, 0.0, 2, 3},
        AllocationCase{"all_on_right_external_only_left_main_dry", true, true, true, true, 10.0, usable, 0.0, usable, 7,
                       7},
        AllocationCase{"all_on_left_external_right_dry", true, true, true, true, usable, 10.0, usable, 10.0, 6, 6},
        AllocationCase{"all_on_left_main_only", true, true, true, true, usable, 0.0, 0.0, 0.0, 2, 2},
        AllocationCase{"all_on_nothing_usable", true, true, true, true, 10.0, 10.0, 10.0, 10.0, 2, 2},
        AllocationCase{"all_on_right_main_only", true, true, true, true, 0.0, usable, 10.0, 0.0, 3, 3},
        AllocationCase{"all_on_left_external_right_main", true, true, true, true, usable, usable, usable, 10.0, 6, 3},
        AllocationCase{"all_on_left_external_10_is_not_usable", true, true, true, true, usable, usable, 10.0, 11.0, 2,
                       7},
        // both pumps 1, no transfer
        AllocationCase{"pumps_both_mains", true, true, false, false, usable, usable, usable, usable, 2, 3},
        AllocationCase{"pumps_left_main_only", true, true, false, false, usable, 10.0, usable, usable, 2, 2},
        AllocationCase{"pumps_right_main_only", true, true, false, false, 0.0, usable, 0.0, 0.0, 3, 3},
        AllocationCase{"pumps_nothing_usable_takes_right_main", true, true, false, false, 10.0, 0.0, 0.0, 0.0, 3, 3},
        // both pumps 1, left transfer
        AllocationCase{"left_transfer_external_and_right_main", true, true, true, false, 0.0, usable, usable, usable, 6,
                       3},
        AllocationCase{"left_transfer_external_right_main_dry", true, true, true, false, 0.0, 10.0, usable, usable, 6,
                       6},
        AllocationCase{"left_transfer_left_main_only", true, true, true, false, usable, 10.0, 10.0, usable, 2, 2},
        AllocationCase{"left_transfer_nothing_usable", true, true, true, false, 0.0, 0.0, 0.0, 0.0, 2, 2},
        AllocationCase{"left_transfer_right_main_only", true, true, true, false, 10.0, usable, 0.0, 0.0, 3, 3},
        AllocationCase{"left_transfer_both_mains", true, true, true, false, usable, usable, 10.0, 0.0, 2, 3},
        // both pumps 1, right transfer
        AllocationCase{"right_transfer_left_main_right_external", true, true, false, true, usable, usable, usable,
                       usable, 2, 7},
        AllocationCase{"right_transfer_external_left_main_dry", true, true, false, true, 10.0, 0.0, usable, usable, 7,
                       7},
        AllocationCase{"right_transfer_left_main_only", true, true, false, true, usable, 0.0, usable, 10.0, 2, 2},
        AllocationCase{"right_transfer_nothing_usable", true, true, false, true, 0.0, 10.0, 0.0, 0.0, 2, 2},
        AllocationCase{"right_transfer_right_main_only", true, true, false, true, 0.0, usable, usable, 10.0, 3, 3},
        AllocationCase{"right_transfer_both_mains", true, true, false, true, usable, usable, 0.0, 10.0, 2, 3},
        // one pump 1
        AllocationCase{"left_pump_left_transfer_external", true, false, true, false, usable, usable, usable, usable, 6,
                       6},
        AllocationCase{"left_pump_left_transfer_dry", true, false, true, false, usable, usable, 10.0, usable, 2, 2},
        AllocationCase{"right_pump_right_transfer_external", false, true, false, true, usable, usable, usable, usable,
                       7, 7},
        AllocationCase{"right_pump_right_transfer_dry", false, true, false, true, usable, usable, usable, 10.0, 3, 3},
        AllocationCase{"left_pump_no_transfer", true, false, false, false, 0.0, 0.0, 0.0, 0.0, 2, 2},
        AllocationCase{"right_pump_no_transfer", false, true, false, false, 0.0, 0.0, 0.0, 0.0, 3, 3},
        // combinations without a row
        AllocationCase{"left_pump_right_transfer", true, false, false, true, usable, usable, usable, usable, 0, 0},
        AllocationCase{"left_pump_both_transfers", true, false, true, true, usable, usable, usable, usable, 0, 0},
        AllocationCase{"right_pump_left_transfer", false, true, true, false, usable, usable, usable, usable, 0, 0},
        AllocationCase{"right_pump_both_transfers", false, true, true, true, usable, usable, usable, usable, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FuelPanelFeedTest, BothPumps1OffCutsOnlyWhatIsStillOn) {
    arrange(left_side, {.crossfeed_open = true,
                        .own_selector = Tank::own_main,
                        .other_selector = Tank::other_main,
                        .own_state = 1.0,
                        .other_state = 1.0});
    step();
    EXPECT_EQ(sent(), (Events{{event::left_ignition_off, 0},
                              {event::right_ignition_off, 0},
                              {event::left_selector_off, 0},
                              {event::right_selector_off, 0}}));

    set(left_side.engine_state, 0.0);
    set(left_side.selector, 0);
    step();
    EXPECT_EQ(sent(), (Events{{event::right_ignition_off, 0}, {event::right_selector_off, 0}}));

    set(right_side.engine_state, 0.0);
    set(right_side.selector, 0);
    step(3);
    EXPECT_TRUE(sent().empty()) << "a steady state sends nothing";
}

}   // namespace
}   // namespace fuel_test
