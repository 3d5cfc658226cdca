// Electrics: the bus from battery and generators, the power flags the
// gauges compare with 1.0, the standby gyro, the starter's need of power,
// and the battery's charge drained by the loads and restored by a generator.
#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Electrics;

// The rows tell the two sources apart at half value: a battery token of 0.5 powers the bus, while
// a generator token of 0.5 does not. Each row uses a bare Electrics on its own TokenStore, so no
// engine can rewrite the generator tokens. The switches have to be set before the single
// advance(), which turns them into the power flags.
TEST(Electrics, TheBusIsPoweredByTheBatteryOrAGenerator) {
    const struct {
        double battery, left_gen, right_gen, power;
    } cases[] = {
        {1, 0, 0, 1.0}, {0, 0, 0, 0.0}, {0, 1, 0, 1.0}, {0, 0, 1, 1.0}, {0.5, 0, 0, 1.0}, {0, 0.5, 0, 0.0},
    };
    for (const auto& c : cases) {
        TokenStore tokens;
        Electrics electrics;
        electrics.attach(tokens);
        tokens.set(token::battery_switch, c.battery);
        tokens.set(token::left_generator, c.left_gen);
        tokens.set(token::right_generator, c.right_gen);
        electrics.advance();
        EXPECT_EQ(tokens.get(token::instrument_power), c.power) << c.battery << c.left_gen << c.right_gen;
        EXPECT_EQ(tokens.get(token::radio_power), c.power) << c.battery << c.left_gen << c.right_gen;
    }
}

TEST(Electrics, TheStandbyGyroSpinsUpWithPowerAndRunsDownWithout) {
    ModelRig rig;
    int flag_clear = 0;
    // Counting from 1 makes flag_clear the number of updates taken, and 0 means the gyro has not
    // reached 100 yet. At 1.5 per update, 66 updates give 99 and the 67th gives 100.5. The limit
    // of 200 ends the loop if the supply never gets there.
    for (int u = 1; u <= 200 && flag_clear == 0; ++u) {
        rig.step();
        if (rig.get(token::standby_gyro_supply) >= 100.0) flag_clear = u;
    }
    EXPECT_EQ(flag_clear, 67);   // 1.5 per update: about four seconds
    rig.step(100);
    EXPECT_EQ(rig.get(token::standby_gyro_supply), Electrics::gyro_full);
    rig.set(token::battery_switch, 0.0);
    rig.step(60);
    // The run-down is linear, so 60 updates take off 60 steps from the full value. The small
    // tolerance absorbs the rounding of repeated subtraction, whereas the full and zero ends are
    // compared exactly because the supply is held at those limits.
    EXPECT_NEAR(rig.get(token::standby_gyro_supply), Electrics::gyro_full - 60 * Electrics::gyro_run_down, 1e-9);
    rig.step(1000);
    EXPECT_EQ(rig.get(token::standby_gyro_supply), 0.0);
}

// The same token carries the switch setting and the light that results. The model therefore has to
// remember the switch when it writes 0 for lack of power, or the lights could not return with the
// battery.
TEST(Electrics, PanelLightingFollowsItsSwitchWhileTheBusIsPowered) {
    ModelRig rig;
    rig.step();
    EXPECT_EQ(rig.get(token::panel_lights), 0.0);
    rig.set(token::panel_lights, 1.0);
    rig.step(5);
    EXPECT_EQ(rig.get(token::panel_lights), 1.0);
    rig.set(token::battery_switch, 0.0);
    rig.step();
    EXPECT_EQ(rig.get(token::panel_lights), 0.0) << "no power, no lights";
    rig.set(token::battery_switch, 1.0);
    rig.step();
    EXPECT_EQ(rig.get(token::panel_lights), 1.0) << "the switch stayed on";
    rig.set(token::panel_lights, 0.0);
    // This update lets the model see the switch go off while the bus is still powered. The power
    // cycle that follows must then not bring the lights back.
    rig.step();
    rig.set(token::battery_switch, 0.0);
    rig.step();
    rig.set(token::battery_switch, 1.0);
    rig.step();
    EXPECT_EQ(rig.get(token::panel_lights), 0.0);
}

TEST(Electrics, WithTheBatteryOffAnEngineOnItsGeneratorKeepsTheBus) {
    const EngineSide& e = engine_sides[0];
    ModelRig rig;
    prepare_start(rig, e);
    start_until_running(rig, e, 300);
    // The start stays held after light-off so that the engine can accelerate, then the steps
    // without it let the generator come on line. The ASSERT makes sure a generator is there before
    // the battery is taken away.
    rig.hold(e.start, 150);
    rig.step(100);
    ASSERT_EQ(rig.get(e.generator), 1.0);
    rig.set(token::battery_switch, 0.0);
    rig.step(10);
    EXPECT_EQ(rig.get(token::radio_power), 1.0);
    EXPECT_EQ(rig.get(token::instrument_power), 1.0);
    // Shut it down: the generator drops off line and the bus with it.
    rig.send(e.ignition_off);
    // Two updates are needed because the bus reads the generator token before the engines write
    // it: the first stops the engine, and the second lets the bus see the generator gone.
    rig.step(2);
    EXPECT_EQ(rig.get(token::radio_power), 0.0);
    EXPECT_EQ(rig.get(token::instrument_power), 0.0);
}

// Steps with the battery carrying the bus alone until its charge is down to `charge`.
void drain_to(ModelRig& rig, double charge) {
    // The limit is three hours at 18 updates a second. A fatal ASSERT here returns only from this
    // helper, and the calling test goes on.
    for (int u = 0; u < 18 * 3600 * 3 && rig.model.electrics().charge() > charge; ++u) rig.step();
    ASSERT_LE(rig.model.electrics().charge(), charge);
}

// At 18 updates a second, 18 * 3600 updates are one hour, so a load in amperes drains the same
// number of ampere-hours. One minute with the starter drains a sixtieth of the two loads' sum.
TEST(Electrics, TheBatteryDrainsWithTheLoadsTheStarterAboveAll) {
    const EngineSide& e = engine_sides[0];
    const struct {
        const char* what;
        bool battery, starter;
        int updates;
        double drained_ah;
    } cases[] = {
        {"the bus for an hour", true, false, 18 * 3600, Electrics::bus_load_a},
        {"the bus and a starter for a minute", true, true, 18 * 60,
         (Electrics::bus_load_a + Electrics::starter_load_a) / 60.0},
        {"battery switch off for an hour", false, false, 18 * 3600, 0.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.set(token::battery_switch, c.battery ? 1.0 : 0.0);
        for (int u = 0; u < c.updates; ++u) {
            // The start has to be sent again before each update, because the switch springs back
            // when it is not held.
            if (c.starter) rig.send(e.start);
            rig.step();
        }
        // The charge is a fraction of capacity that starts at 1.0, so the missing fraction times
        // the capacity gives the ampere-hours drained.
        EXPECT_NEAR((1.0 - rig.model.electrics().charge()) * Electrics::capacity_ah, c.drained_ah, 0.02) << c.what;
    }
}

TEST(Electrics, ADrainingBatteryLosesTheRadiosFirstThenTheInstrumentsForGood) {
    ModelRig rig;
    rig.step();
    // The expected voltage is that of a full battery less the drop of the 25 A load across its
    // internal resistance.
    EXPECT_EQ(rig.model.electrics().bus_volts(), Electrics::battery_volts(1.0) - 25.0 * Electrics::internal_ohms);
    int radios_off = 0, instruments_off = 0;
    for (int u = 1; u <= 18 * 3600 * 3 && instruments_off == 0; ++u) {
        rig.step();
        if (radios_off == 0 && rig.get(token::radio_power) == 0.0) radios_off = u;
        if (instruments_off == 0 && rig.get(token::instrument_power) == 0.0) instruments_off = u;
        // Once the radios have gone, each later update is checked, so power that came back even
        // for one update would fail.
        if (radios_off != 0) {
            EXPECT_EQ(rig.get(token::radio_power), 0.0) << "the radios stay off, update " << u;
        }
    }
    // About an hour and a half on the 25 A bus before the radios go.
    EXPECT_GT(radios_off, 18 * 3600 * 5 / 4);
    // The bounds are 75 and 105 minutes: 81000 and 113400 updates. Multiplying before dividing
    // keeps the integer arithmetic exact.
    EXPECT_LT(radios_off, 18 * 3600 * 7 / 4);
    EXPECT_GT(instruments_off, radios_off);
    rig.step(18 * 600);
    EXPECT_EQ(rig.get(token::instrument_power), 0.0) << "a flat battery does not recover by itself";
    EXPECT_EQ(rig.get(token::radio_power), 0.0);
    EXPECT_LT(rig.get(token::standby_gyro_supply), 100.0) << "the standby gyro runs down";
}

TEST(Electrics, AGeneratorHoldsTheBusAt28VoltsAndRechargesTheBattery) {
    ModelRig rig;
    drain_to(rig, 0.05);
    ASSERT_EQ(rig.get(token::radio_power), 0.0);
    // A generator coming on line (the engines write it; the bus reads it first).
    rig.set(token::left_generator, 1.0);
    rig.step();
    EXPECT_EQ(rig.model.electrics().bus_volts(), Electrics::generator_volts);
    EXPECT_EQ(rig.get(token::instrument_power), 1.0);
    EXPECT_EQ(rig.get(token::radio_power), 1.0);
    // A negative battery current means charging.
    EXPECT_EQ(rig.model.electrics().battery_amps(), -Electrics::charge_a);
    // An hour at 40 A, tapering over the last fifth: full again.
    for (int u = 0; u < 18 * 3600 + 18 * 600; ++u) {
        // The token is set again before each update because the engines write it too, and no
        // engine is running here to keep the generator on line.
        rig.set(token::left_generator, 1.0);
        rig.step();
    }
    EXPECT_GT(rig.model.electrics().charge(), 0.97);
    // The current must have tapered to less than a fifth of the full charging rate. Since charging
    // is negative, a smaller current is the greater number.
    EXPECT_GT(rig.model.electrics().battery_amps(), -Electrics::charge_a * 0.2);
}

}   // namespace
}   // namespace panelhost::testing
