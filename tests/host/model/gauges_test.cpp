// The model with the real gauges: the engine start a pilot flies on the
// starter panel, fuel panel and throttle, read back on the engine
// instruments and the annunciator; the flaps, the stall warning light and a
// COMM head answered by the model.
#include <algorithm>

#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

// Where a pilot clicks for each engine, and that engine's instruments.
struct EngineControls {
    const char* side;
    const char *ng, *itt, *rpm, *torque, *ff;
    int pump_x, pump_y;             // boost pump 1 on the fuel panel
    int guard_x, guard_y;           // start switch guard
    int start_x, start_y;           // start switch up (START)
    int centre_x, centre_y;         // start switch to the centre
    int condition_x, condition_y;   // top of the condition lever's travel
    int power_x, power_y;           // top of the power lever's own area
    int ign_lamp, fire_lamp, torque_lamp, oil_lamp, fuel_pressure_lamp, gen_lamp;   // annunciator covers
    std::uint32_t failure_event;
};

// clang-format off
constexpr EngineControls controls[] = {
    {"left", "Taliq L-NG", "Taliq L-ITT", "Taliq L-RPM", "Taliq L-Torque", "Taliq L-FF", 100, 92, 10, 60, 55, 20, 55,
     70, 356, 130, 50, 0, 8, 20, 16, 18, 12, 4, event::left_engine_failure},
    {"right", "Taliq R-NG", "Taliq R-ITT", "Taliq R-RPM", "Taliq R-Torque", "Taliq R-FF", 306, 95, 217, 60, 157, 20,
     157, 70, 430, 130, 160, 0, 7, 19, 15, 17, 11, 3, event::right_engine_failure},
};
// clang-format on

bool lamp_lit(Gauge& annunciator, int cover) { return annunciator.element(cover).hidden; }

// A pilot's start: guard up, START, and the condition lever to the idle gate
// once the Ng gauge reads past 12 %. Returns the Ng gauge's reading at
// light-off (tenths of a percent), or -100 if the engine did not light.
double start_from_cockpit(Panel& host, Gauge& ng, Gauge& starter, Gauge& throttle, const EngineControls& c,
                          std::uint32_t running_token) {
    starter.click(c.guard_x, c.guard_y);
    starter.click(c.start_x, c.start_y);
    for (int u = 0; u < 300 && ng.element(1).value <= 125.0; ++u) {
        host.step();
        EXPECT_EQ(host.get(running_token), 0.0) << "no fuel before the lever";
    }
    throttle.press(c.condition_x, c.condition_y);
    throttle.release();
    for (int u = 0; u < 60; ++u) {
        host.step();
        if (host.get(running_token) == 1.0) return ng.element(1).value;
    }
    return -100.0;
}

class ModelWithGauges : public ModelPanelFixture {};

TEST_F(ModelWithGauges, AnEngineStartOnTheRealGauges) {
    SKIP_UNLESS_BUILT("taliq");
    for (const EngineControls& c : controls) {
        SCOPED_TRACE(c.side);
        Panel panel{PanelOptions{.model = true}};
        Gauge& ng = panel.place("taliq", c.ng);
        Gauge& itt = panel.place("taliq", c.itt);
        Gauge& rpm = panel.place("taliq", c.rpm);
        Gauge& torque = panel.place("taliq", c.torque);
        Gauge& ff = panel.place("taliq", c.ff);
        Gauge& fuel = panel.place("taliq", "Taliq Fuel Panel");
        Gauge& starter = panel.place("taliq", "Taliq Starter Panel");
        Gauge& throttle = panel.place("taliq", "Taliq Throttle");
        Gauge& annunciator = panel.place("taliq", "Taliq annunciator");
        panel.step(150);   // past the instruments' start-up pauses

        // Cold: no oil pressure, generator off line, no fuel pressure (pumps off).
        EXPECT_TRUE(lamp_lit(annunciator, c.oil_lamp));
        EXPECT_TRUE(lamp_lit(annunciator, c.gen_lamp));
        EXPECT_TRUE(lamp_lit(annunciator, c.fuel_pressure_lamp));
        EXPECT_FALSE(lamp_lit(annunciator, 5)) << "battery on";
        EXPECT_NEAR(ng.element(1).value, -20.0, 1e-9);

        fuel.click(c.pump_x, c.pump_y);
        panel.step(2);
        EXPECT_FALSE(lamp_lit(annunciator, c.fuel_pressure_lamp)) << "boost pump on";
        const std::uint32_t running =
            c.failure_event == event::left_engine_failure ? token::left_running : token::right_running;
        const double light_off = start_from_cockpit(panel, ng, starter, throttle, c, running);
        EXPECT_GE(light_off, 120.0) << "past 12 %: a normal start";

        double itt_peak = 0.0;
        bool ign_lamp_seen = lamp_lit(annunciator, c.ign_lamp);
        for (int u = 0; u < 300; ++u) {
            panel.step();
            itt_peak = std::max(itt_peak, itt.element(1).value);
            ign_lamp_seen = ign_lamp_seen || lamp_lit(annunciator, c.ign_lamp);
        }
        starter.click(c.centre_x, c.centre_y);
        panel.step(400);

        EXPECT_TRUE(ign_lamp_seen);
        EXPECT_FALSE(lamp_lit(annunciator, c.ign_lamp));
        // A normal start: the start peak, no damage, no fire.
        EXPECT_GT(itt_peak, 600.0);
        EXPECT_LT(itt_peak, 612.0);
        EXPECT_FALSE(lamp_lit(annunciator, c.fire_lamp));
        for (const KeyEventRecord& e : panel.events()) EXPECT_NE(e.id, c.failure_event);
        // Idle: the instruments settle where a pilot expects them.
        EXPECT_GE(itt.element(1).value, 540.0);
        EXPECT_LE(itt.element(1).value, 550.0);
        EXPECT_NEAR(ng.element(1).value, 515.0, 0.5);
        EXPECT_GT(rpm.element(2).value, 1000.0);
        EXPECT_NEAR(ff.element(1).value, 95.0, 3.0);
        EXPECT_GT(torque.element(1).value, 80.0);
        EXPECT_FALSE(lamp_lit(annunciator, c.oil_lamp));
        EXPECT_FALSE(lamp_lit(annunciator, c.gen_lamp));

        // Full power on the power lever.
        throttle.press(c.power_x, c.power_y);
        throttle.release();
        panel.step(500);
        EXPECT_EQ(rpm.element(2).value, 2000.0);
        EXPECT_NEAR(ff.element(1).value, 400.0, 3.0);
        EXPECT_GT(torque.element(1).value, 1000.0);
        EXPECT_FALSE(lamp_lit(annunciator, c.torque_lamp));
        EXPECT_GT(itt.element(1).value, 560.0);
        EXPECT_LE(itt.element(1).value, 580.0);
        EXPECT_NEAR(ng.element(1).value, 1026.0, 0.5);
        for (const KeyEventRecord& e : panel.events()) EXPECT_NE(e.id, c.failure_event);
    }
}

TEST_F(ModelWithGauges, AStartRightAfterTheGaugesAreLoadedIsStillANormalStart) {
    SKIP_UNLESS_BUILT("taliq");
    // The Ng gauge starts motoring only after its start-up pause, while the
    // starter already turns the engine: a pilot who waits for the gauge to
    // read past 12 % still gets a normal start.
    const EngineControls& c = controls[0];
    Gauge& ng = place("taliq", c.ng);
    Gauge& itt = place("taliq", c.itt);
    Gauge& fuel = place("taliq", "Taliq Fuel Panel");
    Gauge& starter = place("taliq", "Taliq Starter Panel");
    Gauge& throttle = place("taliq", "Taliq Throttle");
    fuel.click(c.pump_x, c.pump_y);
    const double ng_at_light_off = start_from_cockpit(panel(), ng, starter, throttle, c, token::left_running);
    double itt_peak = 0.0;
    for (int u = 0; u < 400; ++u) {
        step();
        itt_peak = std::max(itt_peak, itt.element(1).value);
    }
    EXPECT_GE(ng_at_light_off, 120.0);
    EXPECT_LT(itt_peak, 612.0);
    EXPECT_GT(itt_peak, 600.0);
}

TEST_F(ModelWithGauges, TheFuelTotalizerCountsWhatTheEnginesBurn) {
    SKIP_UNLESS_BUILT("taliq");
    SKIP_UNLESS_BUILT("taliq.fueltotalizer_FS2K2");
    const EngineControls& c = controls[0];
    Gauge& totalizer = place("taliq.fueltotalizer_FS2K2", "Taliq fuel totalizer for FS2K2");
    Gauge& fuel = place("taliq", "Taliq Fuel Panel");
    Gauge& starter = place("taliq", "Taliq Starter Panel");
    Gauge& throttle = place("taliq", "Taliq Throttle");
    Gauge& ng = place("taliq", c.ng);
    step(120);
    auto drums = [&] {
        return 1000 * totalizer.element(1).value + 100 * totalizer.element(2).value + 10 * totalizer.element(3).value +
               totalizer.element(4).value;
    };
    const double counted = drums();
    fuel.click(c.pump_x, c.pump_y);
    ASSERT_GE(start_from_cockpit(panel(), ng, starter, throttle, c, token::left_running), 120.0);
    step(200);
    starter.click(c.centre_x, c.centre_y);
    throttle.press(c.power_x, c.power_y);
    throttle.release();
    const double total = get(token::total_fuel);
    step(18 * 60);
    const double burnt = total - get(token::total_fuel);
    EXPECT_GT(burnt, 5.0);   // about 400 lb/h for a minute
    EXPECT_LT(burnt, 7.0);
    EXPECT_NEAR(drums() - counted, burnt, 1.0);
}

TEST_F(ModelWithGauges, TheFlapSwitchMovesTheFlapsAndTheIndicatorShowsThemInPosition) {
    SKIP_UNLESS_BUILT("taliq");
    Gauge& selector = place("taliq", "Taliq Flapswitch");
    Gauge& indicator = place("taliq", "Taliq Flap Position Indicator");
    step(2);
    EXPECT_FALSE(indicator.element(1).hidden) << "flaps up: in position";
    selector.click(90, 150);   // lower half: flaps down one detent
    step(2);
    EXPECT_EQ(get(token::flap_handle), 8191.0);
    EXPECT_FALSE(selector.element(2).hidden) << "lever at the middle";
    EXPECT_TRUE(selector.element(3).hidden);
    step(30);
    EXPECT_TRUE(indicator.element(1).hidden) << "travelling";
    step(18 * 8);
    EXPECT_EQ(get(token::flap_position), 9525.0);
    EXPECT_FALSE(indicator.element(1).hidden) << "at the approach detent";
    selector.click(90, 50);   // upper half: back up
    step(18 * 8);
    EXPECT_EQ(get(token::flap_position), 0.0);
    EXPECT_FALSE(selector.element(3).hidden) << "lever up";
}

TEST_F(ModelWithGauges, TheStallWarningLightFollowsTheFlownSpeed) {
    Gauge& light = place("taliq.Stallwarning", "Taliq Stall Warning Light");
    const struct {
        double altitude, airspeed;
        bool lit;
    } cases[] = {{0, 0, false}, {600, 140, false}, {600, 80, true}, {600, 100, false}, {0, 60, false}};
    for (const auto& c : cases) {
        set(token::altitude, c.altitude);
        set(token::airspeed, c.airspeed);
        step();
        EXPECT_EQ(light.element(1).drawn, c.lit) << c.altitude << " m " << c.airspeed << " kt";
    }
}

TEST_F(ModelWithGauges, ACommHeadShowsTheModelsFrequencyAndTunesIt) {
    SKIP_UNLESS_BUILT("brel_radiostack");
    Gauge& comm = place("brel_radiostack", "comm1");
    step(2);
    EXPECT_EQ(comm.element(6).text, "122");
    EXPECT_EQ(comm.element(5).text, "80");
    const std::string standby_mhz = *comm.element(4).text, standby_hundredths = *comm.element(3).text;
    comm.click(170, 25);   // transfer
    step(2);
    EXPECT_EQ(comm.element(6).text, standby_mhz);
    EXPECT_EQ(comm.element(5).text, standby_hundredths);
    EXPECT_EQ(comm.element(4).text, "122");
    EXPECT_EQ(comm.element(3).text, "80");
    // The bus gone, the head goes dark.
    set(token::battery_switch, 0.0);
    step(2);
    EXPECT_EQ(comm.element(6).text, "   ");
}

TEST_F(ModelWithGauges, AConditionLeverInTheGateBeforeTheStartGivesTheNgGaugesHotStart) {
    SKIP_UNLESS_BUILT("taliq");
    const EngineControls& c = controls[0];
    Gauge& ng = place("taliq", c.ng);
    Gauge& itt = place("taliq", c.itt);
    Gauge& fuel = place("taliq", "Taliq Fuel Panel");
    Gauge& starter = place("taliq", "Taliq Starter Panel");
    Gauge& throttle = place("taliq", "Taliq Throttle");
    Gauge& annunciator = place("taliq", "Taliq annunciator");
    step(150);
    fuel.click(c.pump_x, c.pump_y);
    throttle.press(c.condition_x, c.condition_y);
    throttle.release();
    step(2);
    starter.click(c.guard_x, c.guard_y);
    starter.click(c.start_x, c.start_y);
    double ng_at_light_off = -100.0, itt_peak = 0.0;
    bool failed = false;
    for (int u = 0; u < 400; ++u) {
        step();
        if (ng_at_light_off == -100.0 && get(token::left_running) == 1.0) ng_at_light_off = ng.element(1).value;
        itt_peak = std::max(itt_peak, itt.element(1).value);
        for (const KeyEventRecord& e : panel().events()) failed = failed || e.id == c.failure_event;
    }
    // Lit far below 12 %: the hot start's peak, a destroyed engine.
    EXPECT_GT(ng_at_light_off, -20.0);
    EXPECT_LT(ng_at_light_off, 40.0);
    EXPECT_GT(itt_peak, 1000.0);
    EXPECT_TRUE(lamp_lit(annunciator, c.fire_lamp));
    EXPECT_TRUE(failed);
    EXPECT_EQ(get(token::left_engine_serviceable), 0.0);
    EXPECT_EQ(get(token::left_running), 0.0);
}

TEST_F(ModelWithGauges, AVorTunedOnTheNavHeadMovesTheRmisPointerAndItsFlag) {
    SKIP_UNLESS_BUILT("brel_radiostack");
    Gauge& nav = place("brel_radiostack", "nav1");
    Gauge& rmi = place("brel_radiostack", "rmi");
    constexpr int pointer1 = 16, flag = 20;   // the unlit set, panel lighting off
    const auto shown = [&] { return std::pair{rmi.element(pointer1).value, rmi.element(flag).hidden}; };
    const auto click = [&](int x, int y, int times) {
        for (int i = 0; i < times; ++i) {
            nav.click(x, y);
            step();
        }
    };
    step(5);
    // At the start NAV 1 hears VOR TLQ (110.50) at 023; the ADF NDB TQ.
    EXPECT_EQ(shown(), std::pair(23.0, true));
    // 111.50: no station. The pointer parks and the flag comes into view.
    click(170, 130, 1);   // MHz up
    click(170, 25, 1);    // transfer
    step(5);
    EXPECT_EQ(shown(), std::pair(90.0, false));
    // 113.90: VOR ZLT, at 247 from the start (the standby is back on 110.50).
    click(170, 130, 3);
    click(170, 165, 8);   // hundredths up, 50 -> 90
    click(170, 25, 1);
    step(5);
    EXPECT_EQ(get(token::nav1_frequency), 0x1390);
    EXPECT_EQ(shown(), std::pair(247.0, true));
}

TEST_F(ModelWithGauges, ADrainedBatteryBlanksTheRadiosUntilAGeneratorIsOnLine) {
    SKIP_UNLESS_BUILT("taliq");
    SKIP_UNLESS_BUILT("brel_radiostack");
    const EngineControls& c = controls[0];
    Gauge& comm = place("brel_radiostack", "comm1");
    Gauge& ng = place("taliq", c.ng);
    Gauge& fuel = place("taliq", "Taliq Fuel Panel");
    Gauge& starter = place("taliq", "Taliq Starter Panel");
    Gauge& throttle = place("taliq", "Taliq Throttle");
    Gauge& annunciator = place("taliq", "Taliq annunciator");
    step(150);
    ASSERT_EQ(comm.element(6).text, "122");
    // The battery alone carries the bus until the radios drop out.
    int updates = 0;
    while (updates < 18 * 3600 * 2 && get(token::radio_power) == 1.0) {
        step();
        ++updates;
    }
    ASSERT_EQ(get(token::radio_power), 0.0);
    EXPECT_GT(updates, 18 * 3600);
    step(18 * 60);
    EXPECT_EQ(comm.element(6).text, "   ") << "the radios stay blank";
    // The weak battery still starts the engine; its generator brings the radios back.
    fuel.click(c.pump_x, c.pump_y);
    ASSERT_GE(start_from_cockpit(panel(), ng, starter, throttle, c, token::left_running), 120.0);
    for (int u = 0; u < 18 * 30 && ng.element(1).value < 515.0; ++u) step();
    EXPECT_EQ(comm.element(6).text, "   ") << "not while the starter still runs";
    starter.click(c.centre_x, c.centre_y);
    step(3);
    EXPECT_EQ(get(token::left_generator), 1.0);
    EXPECT_FALSE(lamp_lit(annunciator, c.gen_lamp));
    EXPECT_EQ(get(token::radio_power), 1.0);
    EXPECT_EQ(comm.element(6).text, "122");
}

}   // namespace
}   // namespace panelhost::testing
