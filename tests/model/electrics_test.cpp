// Electrics: the bus from battery and generators, the power flags the
// gauges compare with 1.0, the standby gyro, and the starter's need of power.
#include "tests/model/model_rig.h"

namespace panelhost::testing {
namespace {

using model::Electrics;

TEST(Electrics, TheBusIsPoweredByTheBatteryOrAGenerator) {
    const struct {
        // The two sources have different thresholds: a battery value of 0.5 powers the bus, but a
        // generator at 0.5 does not. The resulting flag is exactly 0.0 or 1.0 and never copies the
        // 0.5.
        double battery, left_gen, right_gen, power;
    } cases[] = {
        {1, 0, 0, 1.0}, {0, 0, 0, 0.0}, {0, 1, 0, 1.0}, {0, 0, 1, 1.0}, {0.5, 0, 0, 1.0}, {0, 0.5, 0, 0.0},
    };
    for (const auto& c : cases) {
        // A new store and a new Electrics for each case keep earlier power states out. Electrics
        // is advanced alone, and the inputs are set after attach so that nothing attach writes can
        // replace them.
        TokenStore tokens;
        Electrics electrics;
        electrics.attach(tokens);
        tokens.set(0x16C, c.battery);
        tokens.set(0x236, c.left_gen);
        tokens.set(0x240, c.right_gen);
        electrics.advance();
        EXPECT_EQ(tokens.get(0x301), c.power) << c.battery << c.left_gen << c.right_gen;
        EXPECT_EQ(tokens.get(0x305), c.power) << c.battery << c.left_gen << c.right_gen;
    }
}

TEST(Electrics, TheStandbyGyroSpinsUpWithPowerAndRunsDownWithout) {
    ModelRig rig;
    int flag_clear = 0;
    // The loop ends at the first update that reaches 100; if none of the 200 does, flag_clear
    // stays 0 and the check below fails.
    for (int u = 1; u <= 200 && flag_clear == 0; ++u) {
        rig.step();
        if (rig.get(0x88) >= 100.0) flag_clear = u;
    }
    // After 66 updates the supply is 66 * 1.5 = 99, just short; the 67th brings 100.5.
    EXPECT_EQ(flag_clear, 67);   // 1.5 per update: about four seconds
    rig.step(100);
    EXPECT_EQ(rig.get(0x88), Electrics::gyro_full);
    rig.set(0x16C, 0.0);
    rig.step(60);
    // The update right after the battery goes off already counts as one of the 60 run-down steps.
    // The tolerance allows for rounding in repeated subtraction, whereas the full and zero ends
    // are held exactly.
    EXPECT_NEAR(rig.get(0x88), Electrics::gyro_full - 60 * Electrics::gyro_run_down, 1e-9);
    rig.step(1000);
    EXPECT_EQ(rig.get(0x88), 0.0);
}

TEST(Electrics, PanelLightingFollowsItsSwitchWhileTheBusIsPowered) {
    ModelRig rig;
    rig.step();
    // This token is both the switch input and the lighting output. The model writes zero to it
    // when power fails, so it has to remember the switch apart from the token to restore the
    // lights later.
    EXPECT_EQ(rig.get(0x0A), 0.0);
    rig.set(0x0A, 1.0);
    rig.step(5);
    EXPECT_EQ(rig.get(0x0A), 1.0);
    rig.set(0x16C, 0.0);
    rig.step();
    EXPECT_EQ(rig.get(0x0A), 0.0) << "no power, no lights";
    rig.set(0x16C, 1.0);
    rig.step();
    EXPECT_EQ(rig.get(0x0A), 1.0) << "the switch stayed on";
    rig.set(0x0A, 0.0);
    // The switch-off needs this update while the bus is still powered. A zero seen without power
    // is not taken as switching off, as the restored lights above show.
    rig.step();
    rig.set(0x16C, 0.0);
    rig.step();
    rig.set(0x16C, 1.0);
    rig.step();
    EXPECT_EQ(rig.get(0x0A), 0.0);
}

TEST(Electrics, WithTheBatteryOffAnEngineOnItsGeneratorKeepsTheBus) {
    const EngineSide& e = engine_sides[0];
    ModelRig rig;
    rig.send(e.select_own_main);
    rig.send(e.condition_set, 16384);
    rig.step();
    // The start event is repeated before each update until the engine runs, for at most 300
    // updates, then held for another 150 before it is let go.
    for (int u = 0; u < 300 && rig.get(e.running) != 1.0; ++u) rig.hold(e.start, 1);
    rig.hold(e.start, 150);
    rig.step(100);
    // Without a generator on line, switching the battery off would prove nothing, so the test
    // stops here if it is missing.
    ASSERT_EQ(rig.get(e.generator), 1.0);
    rig.set(0x16C, 0.0);
    rig.step(10);
    EXPECT_EQ(rig.get(0x305), 1.0);
    EXPECT_EQ(rig.get(0x301), 1.0);
    // Shut it down: the generator drops off line and the bus with it.
    rig.send(e.ignition_off);
    rig.step(2);
    // The battery is still off and the other engine was never started, so no source remains.
    EXPECT_EQ(rig.get(0x305), 0.0);
    EXPECT_EQ(rig.get(0x301), 0.0);
}

}  // namespace
}  // namespace panelhost::testing
