// Flight controls and flight state: flap handle detents and flap travel,
// brakes, what a script flies, and the on-ground flag, outside temperature
// and stall warning that follow from it.
#include <cmath>

#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Flight;

constexpr std::uint32_t flaps_down = event::flaps_lower_half, flaps_up = event::flaps_upper_half;
constexpr std::uint32_t handle = token::flap_handle, flap_position = token::flap_position;

TEST(Flight, TheFlapSelectorStepsTheHandleThroughItsThreeDetents) {
    // One rig serves all the steps, so each row starts from the handle position the row before it
    // left. The repeated rows at 16383 and 0 show that the handle stops at its ends and does not
    // wrap round.
    ModelRig rig;
    const struct {
        std::uint32_t event;
        double handle;
    } steps[] = {
        {flaps_down, 8191}, {flaps_down, 16383}, {flaps_down, 16383}, {flaps_up, 8191},
        {flaps_up, 0},      {flaps_up, 0},       {flaps_down, 8191},
    };
    for (const auto& s : steps) {
        rig.send(s.event);
        rig.step();
        EXPECT_EQ(rig.get(handle), s.handle);
    }
    // A handle a script left between detents moves on to the next one.
    rig.set(handle, 12000);
    // From 12000 the handle goes to the nearest detent in the direction asked, 8191, and not one
    // detent further to 0.
    rig.send(flaps_up);
    rig.step();
    EXPECT_EQ(rig.get(handle), 8191);
    rig.set(handle, 3000);
    rig.send(flaps_down);
    rig.step();
    EXPECT_EQ(rig.get(handle), 8191);
}

TEST(Flight, TheFlapsTravelToTheHandlesDetentAtAFixedRateOnlyWithPower) {
    ModelRig rig;
    rig.send(flaps_down);
    rig.step();
    EXPECT_NEAR(rig.get(flap_position), Flight::flap_travel_per_update, 1e-9);
    // The number of updates to cover 9525, rounded up because the last one may need only part of a
    // full step. At 100 per update, for example, it would be 96.
    const int travel = static_cast<int>(std::ceil(9525.0 / Flight::flap_travel_per_update));
    // One update has already run, so this makes travel - 1 in all, one short of arrival. The next
    // update must land exactly on 9525, which requires the last step to be cut to fit.
    rig.step(travel - 2);
    EXPECT_LT(rig.get(flap_position), 9525.0);
    rig.step();
    EXPECT_EQ(rig.get(flap_position), 9525.0);
    rig.step(10);
    EXPECT_EQ(rig.get(flap_position), 9525.0);
    // Full flap in twelve seconds from up; none without power.
    rig.set(token::battery_switch, 0.0);
    // The selector is moved while the power is off and the flaps stay put. They travel once power
    // returns, with no new event sent.
    rig.send(flaps_down);
    rig.step(18 * 12);
    EXPECT_EQ(rig.get(flap_position), 9525.0);
    rig.set(token::battery_switch, 1.0);
    rig.step(18 * 12);
    EXPECT_EQ(rig.get(flap_position), 16384.0);
    // Both events are taken in one update and have to move the handle two detents; if one were
    // lost, the flaps would stop at 9525.
    rig.send(flaps_up);
    rig.send(flaps_up);
    rig.step(18 * 12 + 1);
    EXPECT_EQ(rig.get(flap_position), 0.0);
}

TEST(Flight, BrakeEventsSetTheBrakeApplication) {
    const struct {
        std::uint32_t event;
        std::int32_t value;
        std::uint32_t token;
        double application;
    } cases[] = {
        {event::left_brake_set, -16384, token::left_brake, 0.0},
        {event::left_brake_set, 16384, token::left_brake, 16384.0},
        {event::left_brake_set, 0, token::left_brake, 8192.0},
        {event::right_brake_set, -16384, token::right_brake, 0.0},
        {event::right_brake_set, 16384, token::right_brake, 16384.0},
        {event::right_brake_set, 30000, token::right_brake, 16384.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.set(token::left_brake, 500.0);
        rig.set(token::right_brake, 500.0);
        rig.send(c.event, c.value);
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.application) << std::hex << "0x" << c.event << std::dec << " " << c.value;
        EXPECT_EQ(rig.get(c.token == token::left_brake ? token::right_brake : token::left_brake), 500.0);
    }
}

TEST(Flight, WhatAScriptFliesStaysAsItWasSet) {
    ModelRig rig;
    const std::uint32_t flown[] = {token::airspeed, token::altitude, token::heading, token::pitch, token::bank};
    for (std::uint32_t t : flown) rig.set(t, 123.5);
    rig.step(500);
    // The comparison is exact: 500 updates may not drift or smooth a value a script has set.
    for (std::uint32_t t : flown) EXPECT_EQ(rig.get(t), 123.5) << std::hex << "0x" << t;
}

TEST(Flight, GroundTemperatureAndStallWarningFollowTheFlownState) {
    const struct {
        double altitude, airspeed, flaps;
        double ground, stall;
    } cases[] = {
        {0, 0, 0, 1, 0},        {0, 120, 0, 1, 0},        // the runway
        {1500, 0, 0, 1, 0},     {1500, 39, 0, 1, 0},      // parked on a high field
        {500, 150, 0, 0, 0},    {500, 87, 0, 0, 1},       // clean stall warning below 88 knots
        {500, 88, 0, 0, 0},     {500, 75, 16384, 0, 0},   // full flap: 72 knots
        {500, 71, 16384, 0, 1}, {500, 78, 9525, 0, 1},  {500, 79, 9525, 0, 0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.set(token::altitude, c.altitude);
        rig.set(token::airspeed, c.airspeed);
        rig.set(flap_position, c.flaps);
        rig.set(handle, c.flaps >= 16384 ? 16383 : (c.flaps > 0 ? 8191 : 0));
        rig.step();
        EXPECT_EQ(rig.get(token::on_ground), c.ground) << c.altitude << " m " << c.airspeed << " kt";
        EXPECT_EQ(rig.get(token::stall_warning), c.stall) << c.altitude << " m " << c.airspeed << " kt " << c.flaps;
        EXPECT_NEAR(rig.get(token::outside_air_temperature), 15.0 - 0.0065 * c.altitude, 1e-9);
    }
}

TEST(Flight, NoStallWarningWithoutPower) {
    ModelRig rig;
    rig.set(token::altitude, 500);
    rig.set(token::airspeed, 60);
    rig.step();
    // The warning must be seen on first, so that the later 0 can be put down to the loss of power.
    EXPECT_EQ(rig.get(token::stall_warning), 1.0);
    rig.set(token::battery_switch, 0.0);
    // Two updates are allowed for the loss of power to reach the warning.
    rig.step(2);
    EXPECT_EQ(rig.get(token::stall_warning), 0.0);
}

}   // namespace
}   // namespace panelhost::testing
