// Fuel: selectors, LP cocks and pumps by their events; fuel pressure; the
// burn from the selected tanks, crossfeed, the total and the totalizer step.
#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Fuel;

constexpr std::uint32_t left_main = token::left_main_fuel, right_main = token::right_main_fuel,
                        left_ext = token::left_external_fuel, right_ext = token::right_external_fuel;

TEST(Fuel, SelectorEventsSetTheSelectors) {
    const struct {
        std::uint32_t event;
        std::int32_t value;
        std::uint32_t token;
        double expected;
    } cases[] = {
        {event::left_selector_all, 0, token::left_fuel_selector, 1},
        {event::left_selector_left_main, 0, token::left_fuel_selector, 2},
        {event::left_selector_right_main, 0, token::left_fuel_selector, 3},
        {event::left_selector_left_external, 0, token::left_fuel_selector, 6},
        {event::left_selector_set, 7, token::left_fuel_selector, 7},
        {event::left_selector_set, 3, token::left_fuel_selector, 3},
        {event::right_selector_all, 0, token::right_fuel_selector, 1},
        {event::right_selector_left_main, 0, token::right_fuel_selector, 2},
        {event::right_selector_right_main, 0, token::right_fuel_selector, 3},
        {event::right_selector_left_external, 0, token::right_fuel_selector, 6},
        {event::right_selector_set, 7, token::right_fuel_selector, 7},
        {event::right_selector_set, 2, token::right_fuel_selector, 2},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.send(c.event, c.value);
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.expected) << std::hex << "0x" << c.event;
        // And off again.
        rig.send(c.token == token::left_fuel_selector ? event::left_selector_off : event::right_selector_off);
        rig.step();
        EXPECT_EQ(rig.get(c.token), 0.0) << std::hex << "0x" << c.event;
    }
}

TEST(Fuel, ASelectorValueThatNamesNoTankIsRefused) {
    ModelRig rig;
    // Left starts at 2 and right at off, so a refusal must show as the old value kept, not as a
    // reset to 0.
    rig.send(event::left_selector_left_main);
    rig.step();
    // 4 and 5 fall in the gap between the valid codes 3 and 6, and 8 lies just past 7. 0x10002 has
    // 2 in its low 16 bits: cut to 16 bits it would pass as the left main, which the right
    // selector would show by moving from 0 to 2.
    for (const std::int32_t bad : {4, 5, 8, -1, 0x10002}) {
        rig.send(event::left_selector_set, bad);
        rig.send(event::right_selector_set, bad);
        rig.step();
        EXPECT_EQ(rig.get(token::left_fuel_selector), 2.0) << bad;
        EXPECT_EQ(rig.get(token::right_fuel_selector), 0.0) << bad;
    }
}

TEST(Fuel, CocksAndBoostPumpsToggle) {
    const struct {
        std::uint32_t event, token;
        double first, second;
    } cases[] = {
        {event::left_lp_cock_toggle, token::left_lp_cock, 0.0, 1.0},
        {event::right_lp_cock_toggle, token::right_lp_cock, 0.0, 1.0},
        {event::left_boost_pump2_toggle, token::left_boost_pump2, 1.0, 0.0},
        {event::right_boost_pump2_toggle, token::right_boost_pump2, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.send(c.event);
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.first) << std::hex << "0x" << c.event;
        rig.send(c.event);
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.second) << std::hex << "0x" << c.event;
    }
}

TEST(Fuel, PressureIsNormalOnlyWithFuelInTheSelectedTanksAndTheCockOpen) {
    const struct {
        const char* what;
        double selector;
        double cock;
        std::uint32_t emptied;   // 0: none
        double pressure;
    } cases[] = {
        {"off", 0, 1, 0, 0.0},
        {"left main", 2, 1, 0, 1.0},
        {"left main, cock closed", 2, 0, 0, 0.0},
        {"left main empty", 2, 1, left_main, 0.0},
        {"crossfeed from the right main", 3, 1, 0, 1.0},
        {"left external", 6, 1, 0, 1.0},
        {"right external empty", 7, 1, right_ext, 0.0},
        {"all tanks, one empty", 1, 1, left_main, 1.0},
        {"unknown selector value", 4, 1, 0, 0.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        // Written straight to the token rather than sent as an event, which is how the unknown
        // value 4 gets in at all: the set event refuses it.
        rig.set(token::left_fuel_selector, c.selector);
        rig.set(token::left_lp_cock, c.cock);
        // The tanks start full, so only the tank named here can be short of fuel. With selector 1
        // the other three still hold fuel and the pressure stays at 1.
        if (c.emptied != 0) rig.set(c.emptied, 0.0);
        rig.step();
        EXPECT_EQ(rig.get(token::left_fuel_pressure), c.pressure) << c.what;
        EXPECT_EQ(rig.get(token::right_fuel_pressure), 0.0) << c.what << ": the right engine's selector is off";
    }
}

// The fuel subsystem alone, fed a fuel flow, as the engines report it.
class FuelBurn : public ::testing::Test {
protected:
    TokenStore tokens;
    Fuel fuel;
    // Attaching also writes the starting values, full tanks and their total, so a test must set
    // its own values after it.
    void SetUp() override { fuel.attach(tokens); }
    void run_seconds(int seconds) {
        for (int i = 0; i < seconds * 18; ++i) fuel.advance();
    }
};

TEST_F(FuelBurn, EachEngineBurnsItsFlowFromTheTankItsSelectorNames) {
    const struct {
        double left_selector, right_selector;
        double drop[4];   // left main, right main, left ext, right ext, in tank units
    } cases[] = {
        // 360 lb/h for 10 s is 1 lb, that is 10 units.
        {2, 3, {10, 10, 0, 0}},       {6, 7, {0, 0, 10, 10}},
        {2, 2, {20, 0, 0, 0}},   // crossfeed: both engines from the left main
        {7, 0, {0, 0, 0, 10}},   // the right engine's selector is off: it burns nothing
        {1, 0, {2.5, 2.5, 2.5, 2.5}},
    };
    const std::uint32_t tanks[] = {left_main, right_main, left_ext, right_ext};
    for (const auto& c : cases) {
        TokenStore fresh;
        tokens = fresh;
        fuel.attach(tokens);
        tokens.set(token::left_fuel_selector, c.left_selector);
        tokens.set(token::right_fuel_selector, c.right_selector);
        tokens.set(token::left_fuel_flow, 360.0);
        tokens.set(token::right_fuel_flow, 360.0);
        double before[4];
        for (int t = 0; t < 4; ++t) before[t] = tokens.get(tanks[t]);
        run_seconds(10);
        for (int t = 0; t < 4; ++t) {
            EXPECT_NEAR(before[t] - tokens.get(tanks[t]), c.drop[t], 1e-6)
                << c.left_selector << "/" << c.right_selector << " tank " << t;
        }
    }
}

TEST_F(FuelBurn, AllTanksSharesTheBurnAmongTheTanksThatStillHoldFuel) {
    tokens.set(token::left_fuel_selector, 1);
    tokens.set(token::left_fuel_flow, 360.0);
    tokens.set(left_main, 0.0);
    // Two of the four tanks are now empty, so the 10 units burnt in 10 s split in two: 5 from each
    // tank left.
    tokens.set(right_ext, 0.0);
    run_seconds(10);
    EXPECT_NEAR(tokens.get(right_main), Fuel::main_full - 5.0, 1e-6);
    EXPECT_NEAR(tokens.get(left_ext), Fuel::left_external_full - 5.0, 1e-6);
    EXPECT_EQ(tokens.get(left_main), 0.0);
}

TEST_F(FuelBurn, ATankRunsDryAtZeroAndThePressureGoes) {
    tokens.set(token::left_fuel_selector, 2);
    // At 360 lb/h one unit goes each second: 3 units leave 1 after two seconds, and the next two
    // seconds ask for 2 units. The tank must stop at exactly 0, not at -1.
    tokens.set(left_main, 3.0);
    tokens.set(token::left_fuel_flow, 360.0);
    run_seconds(2);
    EXPECT_NEAR(tokens.get(left_main), 1.0, 1e-6);
    EXPECT_EQ(tokens.get(token::left_fuel_pressure), 1.0);
    run_seconds(2);
    EXPECT_EQ(tokens.get(left_main), 0.0);
    EXPECT_EQ(tokens.get(token::left_fuel_pressure), 0.0);
}

TEST_F(FuelBurn, TheTotalIsInPoundsAndTheTotalizerStepsOnceASecond) {
    tokens.set(token::left_fuel_selector, 2);
    tokens.set(token::left_fuel_flow, 360.0);
    const double total = tokens.get(token::total_fuel);
    for (int u = 1; u <= 36; ++u) {
        fuel.advance();
        // Integer division: 0 for updates 1 to 17, 1 from update 18, 2 at update 36.
        EXPECT_EQ(tokens.get(token::fuel_integration_tick), u / 18) << u;
    }
    // 36 updates are 2 s, and 360 lb/h is 0.1 lb a second.
    EXPECT_NEAR(total - tokens.get(token::total_fuel), 0.2, 1e-9);
}

TEST(Fuel, ARunningEngineFlamesOutWhenItsTankRunsDry) {
    const EngineSide& e = engine_sides[0];
    ModelRig rig;
    // Must come before the start: it selects the engine's own main tank and sets the condition
    // lever to the idle gate.
    prepare_start(rig, e);
    start_until_running(rig, e, 300);
    ASSERT_EQ(rig.get(e.running), 1.0);
    rig.set(e.main_tank, 0.5);
    int updates = 0;
    // The one-minute cap ends the loop if the engine never stops; the check on the running token
    // then fails.
    while (rig.get(e.running) == 1.0 && updates < 18 * 60) {
        rig.step();
        ++updates;
    }
    EXPECT_EQ(rig.get(e.running), 0.0);
    EXPECT_EQ(rig.get(e.main_tank), 0.0);
    EXPECT_EQ(rig.get(e.fuel_pressure), 0.0);
    // At about 95 lb/h half a unit (0.05 lb) lasts about two seconds.
    EXPECT_GT(updates, 18);
    // 95 lb/h is about 0.026 lb a second, so 0.05 lb lasts about 1.9 s or 34 updates, well inside
    // the bounds of 18 and 72.
    EXPECT_LT(updates, 18 * 4);
}

}   // namespace
}   // namespace panelhost::testing
