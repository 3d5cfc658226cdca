// Engine dynamics driven through the model's key events: levers, the start
// with light-off, what stops an engine, the governor and the ground range.
#include <functional>

#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Engines;

// Leaves the engine settled at idle with the starter released: it lights the engine, holds the
// start for 100 more updates to carry it up, then gives it 300 to settle. start_until_running
// returns -1 when there is no light-off, hence the check for more than 0. A failed ASSERT leaves
// this helper but not the calling test.
void start_engine(ModelRig& rig, const EngineSide& e) {
    prepare_start(rig, e);
    ASSERT_GT(start_until_running(rig, e), 0);
    rig.hold(e.start, 100);
    rig.step(300);
    ASSERT_EQ(rig.get(e.running), 1.0);
}

TEST(Engines, LeverEventsSetTheirLeversWithinTheirTravel) {
    const struct {
        std::uint32_t event;
        std::int32_t value;
        std::uint32_t token;
        double expected;
    } cases[] = {
        {event::power_levers_set, -4096, token::left_power_lever, -4096.0},
        {event::power_levers_set, -4096, token::right_power_lever, -4096.0},
        {event::power_levers_set, 16384, token::right_power_lever, 16384.0},
        {event::left_power_lever_set, 20000, token::left_power_lever, 16384.0},
        {event::left_power_lever_set, 7000, token::left_power_lever, 7000.0},
        {event::right_power_lever_set, 5000, token::right_power_lever, 5000.0},
        {event::propeller_levers_set, 16385, token::left_propeller_lever, 16384.0},
        {event::propeller_levers_set, -4096, token::right_propeller_lever, -4096.0},
        {event::propeller_levers_set, -9000, token::left_propeller_lever, -4096.0},
        {event::left_propeller_lever_set, 3000, token::left_propeller_lever, 3000.0},
        {event::right_propeller_lever_set, -100, token::right_propeller_lever, -100.0},
        {event::left_condition_lever_set, 6300, token::left_condition_lever, 6300.0},
        {event::right_condition_lever_set, 12000, token::right_condition_lever, 12000.0},
        {event::left_condition_lever_set, -5, token::left_condition_lever, 0.0},
        {event::left_condition_lever_full, 0, token::left_condition_lever, 16384.0},
        {event::right_condition_lever_full, 0, token::right_condition_lever, 16384.0},
        {event::left_condition_lever_cut_off, 0, token::left_condition_lever, 0.0},
        {event::right_condition_lever_cut_off, 0, token::right_condition_lever, 0.0},
        {event::beta_value_set, 350, token::beta_value, 350.0},
        {event::beta_value_set, 16382, token::beta_value, 16382.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.send(event::left_condition_lever_full);
        rig.send(event::right_condition_lever_full);
        rig.step();
        rig.send(c.event, c.value);
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.expected)
            << std::hex << "event 0x" << c.event << std::dec << " value " << c.value;
    }
}

TEST(Engines, AHeldStartMotorsTheGasGeneratorAndLightsOffASecondAfterTheConditionLeverLetsTheFuelOn) {
    for (const EngineSide& e : engine_sides) {
        SCOPED_TRACE(e.name);
        // A side is 0 or 1 and matches its index in engine_sides, so 1 - side picks the opposite
        // engine.
        const EngineSide& other = engine_sides[1 - e.side];
        ModelRig rig;
        rig.send(e.select_own_main);
        rig.step();
        // Dry motoring with the condition lever at cut-off, up to 12 %.
        double previous_ng = 0.0;
        int u = 0;
        // The loop ends at 12 % or after 200 updates, and u is then the number of updates motored.
        // While there is no fuel, Ng has to rise on every update with the ignition at 4 and the
        // starter state at 1.
        for (; u < 200 && rig.model.engines().engine(e.side).ng < 12.0; ++u) {
            rig.hold(e.start, 1);
            const double ng = rig.model.engines().engine(e.side).ng;
            EXPECT_EQ(rig.get(e.ignition), 4.0);
            EXPECT_EQ(rig.get(e.starter_state), 1.0);
            EXPECT_EQ(rig.get(e.running), 0.0);
            EXPECT_EQ(rig.get(e.fuel_flow), 0.0);
            EXPECT_GT(ng, previous_ng);
            previous_ng = ng;
        }
        // 12 % about four seconds after the start began, as the Ng gauge motors.
        EXPECT_GT(u, 65);
        // Between 66 and 79 updates pass, about 3.7 to 4.4 seconds at 18 a second.
        EXPECT_LT(u, 80);
        rig.send(e.condition_set, 16384);
        int light_off = -1;
        for (int v = 1; v <= 60 && light_off < 0; ++v) {
            rig.hold(e.start, 1);
            if (rig.get(e.running) == 1.0) light_off = v;
            // Up to and including the update that lights, Ng may not exceed what the starter alone
            // can reach.
            EXPECT_LE(rig.model.engines().engine(e.side).ng, Engines::starter_ng);
        }
        EXPECT_EQ(light_off, Engines::fuel_arrival) << "the fuel reaches the igniters a second after the lever";
        EXPECT_GT(rig.model.engines().engine(e.side).ng, 12.0);
        EXPECT_EQ(rig.get(e.combustion), 1.0);
        EXPECT_GT(rig.get(e.fuel_flow), 0.0);
        // The ITT gauge's plain reading passes 100 at once.
        rig.hold(e.start, 2);
        EXPECT_GT(1.875 * rig.get(e.temperature), 100.0);

        // Keep the start to idle, then release it: back to on, generator on line.
        rig.hold(e.start, 120);
        EXPECT_EQ(rig.get(e.generator), 0.0) << "not while on the starter";
        // One update without the start event releases the switch: the ignition falls from 4 to 3
        // and the starter state from 1 to 0.
        rig.step();
        EXPECT_EQ(rig.get(e.ignition), 3.0);
        EXPECT_EQ(rig.get(e.starter_state), 0.0);
        rig.step(300);
        EXPECT_EQ(rig.get(e.generator), 1.0);
        // The rig is at zero altitude here, where idle Ng is 51.5 %.
        EXPECT_NEAR(rig.model.engines().engine(e.side).ng, Engines::idle_ng(0.0), 0.01);
        const double idle_itt = running_itt(rig.get(e.temperature));
        EXPECT_GT(1.875 * rig.get(e.temperature), 540.0);
        EXPECT_GE(idle_itt, 540.0);
        EXPECT_LE(idle_itt, 550.0);
        EXPECT_GT(rig.get(e.oil), 6000.0);
        EXPECT_GT(rig.get(e.rpm), 1000.0);
        EXPECT_LT(rig.get(e.torque), 974.0);
        EXPECT_NEAR(rig.get(e.fuel_flow), 95.0, 0.5);
        EXPECT_EQ(rig.get(e.prop_driven), 0.0);

        // Full power: Ng, temperature, torque, fuel flow and rpm follow the lever.
        rig.send(e.side == 0 ? event::left_power_lever_set : event::right_power_lever_set, 16384);
        // Taken before the first update with the lever forward, so the first step of the rise is
        // checked too. Fuel flow may hold or rise during the power-up but never dip.
        double previous_flow = rig.get(e.fuel_flow);
        for (int u = 0; u < 30; ++u) {
            rig.step();
            EXPECT_GE(rig.get(e.fuel_flow), previous_flow);
            previous_flow = rig.get(e.fuel_flow);
            EXPECT_LT(rig.get(e.torque), 974.0) << "no torque caution on a normal power-up";
        }
        rig.step(400);
        EXPECT_NEAR(rig.get(e.fuel_flow), 400.0, 1.0);
        EXPECT_NEAR(rig.get(e.rpm), 2000.0, 2.0);
        // The settled torque token must be above 1000 / 1.28, which is 781.25, while the power-up
        // just checked had to stay below 974.
        EXPECT_GT(rig.get(e.torque) * 1.28, 1000.0);
        const double full_itt = running_itt(rig.get(e.temperature));
        EXPECT_GT(full_itt, idle_itt + 20.0);
        EXPECT_LE(full_itt, 580.0);

        // The other engine stayed cold.
        EXPECT_EQ(rig.get(other.running), 0.0);
        // Starting one engine must leave the other's tokens and gas generator at zero, which shows
        // that events and state are kept apart by side.
        EXPECT_EQ(rig.get(other.ignition), 0.0);
        EXPECT_EQ(rig.get(other.rpm), 0.0);
        EXPECT_EQ(rig.model.engines().engine(other.side).ng, 0.0);
    }
}

// The engine lights where fuel and igniters meet: a condition lever brought
// to the idle gate early lights it at a low Ng, which the Ng gauge judges a
// hot start; brought after 12 % it lights past 12 %.
TEST(Engines, TheEngineLightsAtTheNgTheStarterHasReachedWhenTheFuelArrives) {
    const struct {
        const char* what;
        int lever_at;       // updates after the start began; -1 before it
        double low, high;   // Ng at light-off, percent
    } cases[] = {
        {"lever before START", -1, Engines::light_off_ng, Engines::light_off_ng + 0.2},
        {"lever with START", 0, Engines::light_off_ng, Engines::light_off_ng + 0.2},
        {"lever at 5 s", 90, 13.5, 14.5},
        {"lever after the starter has settled", 200, Engines::starter_ng, Engines::starter_ng},
    };
    for (const EngineSide& e : engine_sides) {
        for (const auto& c : cases) {
            ModelRig rig;
            rig.send(e.select_own_main);
            if (c.lever_at < 0) rig.send(e.condition_set, 16384);
            rig.step(20);
            // The Ng the starter had reached: the update that lights also accelerates.
            double lit_at = -1.0, motored = 0.0;
            for (int u = 0; u < 300 && lit_at < 0.0; ++u) {
                if (u == c.lever_at) rig.send(e.condition_set, 16384);
                rig.hold(e.start, 1);
                if (rig.get(e.running) == 1.0) lit_at = motored;
                motored = rig.model.engines().engine(e.side).ng;
            }
            EXPECT_GE(lit_at, c.low) << e.name << ", " << c.what;
            EXPECT_LE(lit_at, c.high) << e.name << ", " << c.what;
        }
    }
}

TEST(Engines, NoLightOffWithoutFuelConditionLeverPowerOrAnIntactEngine) {
    const EngineSide& e = engine_sides[0];
    const struct {
        const char* what;
        // A std::function is needed because these lambdas capture the engine side, which a plain
        // function pointer cannot carry. Capturing by reference is sound, as the side outlives the
        // table.
        std::function<void(ModelRig&)> setup;
        bool motors;
    } cases[] = {
        {"fuel selector off", [&](ModelRig& r) { r.send(event::left_selector_off); }, true},
        {"LP cock closed", [&](ModelRig& r) { r.send(e.toggle_lp_cock); }, true},
        {"condition lever below the idle gate", [&](ModelRig& r) { r.send(e.condition_set, 6299); }, true},
        {"selected tank empty", [&](ModelRig& r) { r.set(e.main_tank, 0.0); }, true},
        {"engine failed", [&](ModelRig& r) { r.send(e.failure); }, true},
        {"no electrical power", [&](ModelRig& r) { r.set(token::battery_switch, 0.0); }, false},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        prepare_start(rig, e);
        // prepare_start sets up everything a start needs and the row then takes one thing away, so
        // the order matters: the other way round, the preparation could restore what the row
        // removed.
        c.setup(rig);
        rig.step();
        EXPECT_EQ(start_until_running(rig, e, 300), -1) << c.what;
        const double ng = rig.model.engines().engine(e.side).ng;
        if (c.motors) {
            // Lack of fuel or a failed engine does not stop the starter, so after 300 updates Ng
            // sits exactly at the starter's limit. Without electrical power the starter does not
            // turn at all.
            EXPECT_EQ(ng, Engines::starter_ng) << c.what;
        } else {
            EXPECT_EQ(ng, 0.0) << c.what;
            EXPECT_EQ(rig.get(e.starter_state), 0.0) << c.what;
        }
        EXPECT_EQ(rig.get(e.fuel_flow), 0.0) << c.what;
    }
}

TEST(Engines, ARunningEngineStopsWhenItsIgnitionFuelOrConditionLeverIsTakenAway) {
    const EngineSide& e = engine_sides[1];
    const struct {
        const char* what;
        std::function<void(ModelRig&)> action;
        // Only switching the ignition off changes the ignition token. In the other rows the switch
        // stays on and reads 3 although the engine has stopped.
        double ignition_after;
    } cases[] = {
        {"ignition off", [&](ModelRig& r) { r.send(e.ignition_off); }, 0.0},
        {"condition lever to cut-off", [&](ModelRig& r) { r.send(event::right_condition_lever_cut_off); }, 3.0},
        {"LP cock closed", [&](ModelRig& r) { r.send(e.toggle_lp_cock); }, 3.0},
        {"fuel selector off", [&](ModelRig& r) { r.send(event::right_selector_off); }, 3.0},
        {"tank ran dry", [&](ModelRig& r) { r.set(e.main_tank, 0.0); }, 3.0},
        {"engine failure", [&](ModelRig& r) { r.send(e.failure); }, 3.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        start_engine(rig, e);
        c.action(rig);
        // A single update has to stop combustion, fuel flow and torque. Ng and rpm instead run
        // down over time and are checked after 450 updates, which are 25 seconds.
        rig.step();
        EXPECT_EQ(rig.get(e.running), 0.0) << c.what;
        EXPECT_EQ(rig.get(e.combustion), 0.0) << c.what;
        EXPECT_EQ(rig.get(e.fuel_flow), 0.0) << c.what;
        EXPECT_EQ(rig.get(e.torque), 0.0) << c.what;
        EXPECT_EQ(rig.get(e.ignition), c.ignition_after) << c.what;
        // This flag is 0 while the engine drives the propeller and 1 once the propeller turns
        // without it.
        EXPECT_EQ(rig.get(e.prop_driven), 1.0) << c.what << ": the propeller still turns";
        rig.step(18 * 25);
        EXPECT_LT(rig.model.engines().engine(e.side).ng, 1.0) << c.what;
        EXPECT_LT(rig.get(e.rpm), 20.0) << c.what;
        EXPECT_EQ(rig.get(e.generator), 0.0) << c.what;
        EXPECT_LT(rig.get(e.oil), 6000.0) << c.what;
    }
}

TEST(Engines, AFailedEngineStaysFailedUntilItIsServicedAgain) {
    const EngineSide& e = engine_sides[0];
    ModelRig rig;
    start_engine(rig, e);
    rig.send(e.failure);
    // Thirty seconds let the engine run down first, so the next attempt really depends on the
    // starter.
    rig.step(18 * 30);
    EXPECT_EQ(rig.get(e.serviceable), 0.0);
    EXPECT_EQ(start_until_running(rig, e, 300), -1);
    rig.set(e.serviceable, 1.0);   // the token is the engine's state: a script may repair it
    // The same start sequence that just failed now works with no new preparation, so the
    // serviceable token alone was holding it back.
    EXPECT_GT(start_until_running(rig, e, 300), 0);
}

// The test builds up to a state where only ignition is lacking: it motors dry, releases the
// switch, opens the fuel and lets the airstream turn the engine, checking at each stage that it
// has not lit.
TEST(Engines, TheStartSwitchSpringsBackAndARestartNeedsTheIgniters) {
    const EngineSide& e = engine_sides[0];
    ModelRig rig;
    rig.send(e.select_own_main);
    rig.step();
    rig.hold(e.start, 60);   // dry, the condition lever at cut-off
    const double motored = rig.model.engines().engine(e.side).ng;
    EXPECT_GT(motored, 8.0);
    // One update without the start event is enough for the switch to spring back from 4 to 3 and
    // for Ng to begin falling.
    rig.step();
    EXPECT_EQ(rig.get(e.ignition), 3.0);
    EXPECT_EQ(rig.get(e.starter_state), 0.0);
    EXPECT_LT(rig.model.engines().engine(e.side).ng, motored);
    rig.send(e.condition_set, 16384);
    rig.step(200);
    EXPECT_EQ(rig.get(e.running), 0.0);
    // With the switch on and fuel there, only the igniters are missing.
    rig.set(token::airspeed, 200.0);
    rig.step(18 * 30);
    EXPECT_GT(rig.model.engines().engine(e.side).ng, 60.0) << "windmilling at 200 knots";
    EXPECT_EQ(rig.get(e.running), 0.0);
    // A single update of manual ignition lights the windmilling engine without the starter. The
    // ignition token still reads 3 afterwards, not the 4 of a held start.
    rig.hold(e.manual_ignition, 1);
    EXPECT_EQ(rig.get(e.running), 1.0);
    EXPECT_EQ(rig.get(e.ignition), 3.0);
}

TEST(Engines, TheGovernorHoldsTheSpeedThePropellerLeverSets) {
    const struct {
        double prop_lever;
        double beta;
        double power_lever;
        double rpm;
    } cases[] = {
        {16384.0, 0.0, 16384.0, 2000.0},
        {8192.0, 0.0, 16384.0, 1800.0},
        {0.0, 0.0, 16384.0, 1600.0},
        {-2048.0, 0.0, 16384.0, 800.0},
        {-4096.0, 0.0, 16384.0, 0.0},
        // Reverse: the reverse governor, whatever the lever; reverse asks for power.
        {-4096.0, 701.0, -4096.0, 1900.0},
    };
    const EngineSide& e = engine_sides[0];
    for (const auto& c : cases) {
        ModelRig rig;
        start_engine(rig, e);
        rig.set(e.prop, c.prop_lever);
        rig.set(token::beta_value, c.beta);
        rig.set(e.power, c.power_lever);
        rig.step(18 * 40);
        EXPECT_NEAR(rig.get(e.rpm), c.rpm, 2.0) << c.prop_lever << " beta " << c.beta;
        EXPECT_GT(rig.model.engines().engine(e.side).ng, 70.0) << c.prop_lever << " beta " << c.beta;
    }
}

TEST(Engines, AtIdleThePropellerRunsBelowTheGovernorAndTheIdleRisesWithAltitude) {
    const EngineSide& e = engine_sides[0];
    double previous_rpm = 0.0;
    for (const double altitude : {0.0, 1000.0, 3000.0}) {
        ModelRig rig;
        // The altitude is set before the start so that the engine settles at the idle for that
        // height.
        rig.set(token::altitude, altitude);
        start_engine(rig, e);
        EXPECT_NEAR(rig.model.engines().engine(e.side).ng, Engines::idle_ng(altitude), 0.01) << altitude;
        EXPECT_GT(rig.get(e.rpm), previous_rpm) << altitude;
        EXPECT_LT(rig.get(e.rpm), 1900.0) << altitude;
        previous_rpm = rig.get(e.rpm);
    }
    EXPECT_NEAR(Engines::idle_ng(0.0), 51.5, 1e-9);
    // 304.8 m is 1000 ft and raises the idle by 2 %. At that slope 3000 m would give about 71.2 %,
    // so the exact 65.0 expected there is an upper limit.
    EXPECT_NEAR(Engines::idle_ng(304.8), 53.5, 1e-9);
    EXPECT_EQ(Engines::idle_ng(3000.0), 65.0);
}

TEST(Engines, LeavingTheGroundRangeEndsBetaAndReverse) {
    ModelRig rig;
    rig.send(event::beta_value_set, 900);
    rig.send(event::left_power_lever_set, 0);
    // The event for both levers comes between the two single ones, so events must be applied in
    // the order sent: it overrides the left lever's 0, and the right lever's 3000 then overrides
    // its -2000.
    rig.send(event::power_levers_set, -2000);
    rig.send(event::right_power_lever_set, 3000);
    rig.step();
    EXPECT_EQ(rig.get(token::beta_value), 900.0);
    EXPECT_EQ(rig.get(token::left_power_lever), -2000.0);
    rig.send(event::leave_ground_range);
    rig.step();
    EXPECT_EQ(rig.get(token::beta_value), 0.0);
    // Only a lever below 0 is brought back to 0. The right one, already forward at 3000, stays
    // where it was.
    EXPECT_EQ(rig.get(token::left_power_lever), 0.0);
    EXPECT_EQ(rig.get(token::right_power_lever), 3000.0);
}

TEST(Engines, TheNgGaugeStartUpRequestIsTakenAndChangesNoToken) {
    ModelRig rig;
    rig.step();
    // This is a copy of the store, so later updates of the rig do not change the values compared
    // against.
    TokenStore before = rig.tokens;
    rig.send(event::ng_preset, 1500);
    rig.step();
    EXPECT_EQ(rig.model.engines().ng_preset_value(), 1500);
    EXPECT_EQ(rig.get(token::left_power_lever), before.get(token::left_power_lever));
    // An empty list shows that the model recognised the event, even though its only effect checked
    // here is the stored value.
    EXPECT_TRUE(rig.model.unanswered().empty());
}

// Dry motoring on the battery alone: a weak one turns the starter slowly and
// short of 17 %; a start on a generator's bus turns it as a charged battery.
TEST(Engines, AWeakBatteryMotorsTheGasGeneratorMoreSlowly) {
    const EngineSide& e = engine_sides[0];
    const struct {
        double charge;
        double low, high;   // Ng after 10 s on the starter
    } cases[] = {{1.0, 17.0, 17.0}, {0.3, 16.0, 17.0}, {0.15, 12.0, 15.0}, {0.1, 8.0, 10.5}, {0.06, 0.0, 5.0}};
    // Starts above any Ng the starter can reach, so the first row passes. After that, each weaker
    // battery may not motor faster than the one before it.
    double previous = 100.0;
    for (const auto& c : cases) {
        ModelRig rig;
        // The charge falls by running the bus on the battery alone, for at most three hours. For
        // the row at 1.0 the loop does not run, since a new rig is already at full charge.
        for (int u = 0; u < 18 * 3600 * 3 && rig.model.electrics().charge() > c.charge; ++u) rig.step();
        ASSERT_LE(rig.model.electrics().charge(), c.charge);
        // 180 updates are ten seconds. The condition lever is never opened, so the Ng reached
        // comes from the starter alone.
        rig.hold(e.start, 180);
        const double ng = rig.model.engines().engine(e.side).ng;
        EXPECT_GE(ng, c.low) << c.charge;
        EXPECT_LE(ng, c.high) << c.charge;
        EXPECT_LE(ng, previous) << c.charge;
        previous = ng;
    }
}

}   // namespace
}   // namespace panelhost::testing
