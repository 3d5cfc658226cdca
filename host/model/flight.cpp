// The model flies nothing: airspeed, altitude, heading, pitch and bank stay
// what the script last set (0 at start). It moves the flaps toward the
// handle's detent while the bus is powered, holds the brakes where their
// events put them, and derives the on-ground flag, the outside temperature
// (standard atmosphere) and the stall warning from the flown state.
#include "host/model/flight.h"
#include "frame/sim_ids.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace panelhost::model {
namespace {

using R = Flight::Role;
using A = Flight::Action;

// clang-format off
constexpr TokenUse tokens[] = {
    {token::airspeed, any, R::airspeed, st, 0.0},
    {token::altitude, any, R::altitude, st, 0.0},
    {token::heading, any, R::heading, st, 0.0},
    {token::pitch, any, R::pitch, st, 0.0},
    {token::bank, any, R::bank, st, 0.0},
    {token::flap_handle, any, R::flap_handle, st, 0.0},
    {token::flap_position, any, R::flap_position, st, 0.0},
    {token::left_brake, left, R::brake, st, 0.0},
    {token::right_brake, right, R::brake, st, 0.0},
    {token::brake_control_p, left, R::control_deflection, st, 0.0},
    {token::brake_control_q, right, R::control_deflection, st, 0.0},
    {token::on_ground, any, R::on_ground, wr, 1.0},
    {token::outside_air_temperature, any, R::outside_temperature, wr, 15.0},
    {token::stall_warning, any, R::stall_warning, wr, 0.0},
    {token::instrument_power, any, R::instrument_power, rd, 0.0},
};

constexpr EventUse events[] = {
    {event::flaps_lower_half, any, A::flaps_down, 0},
    {event::flaps_upper_half, any, A::flaps_up, 0},
    {event::left_brake_set, left, A::set_brake, 0},
    {event::right_brake_set, right, A::set_brake, 0},
};
// clang-format on

// Handle detents (up, approach, full) and the flap position each one asks for.
constexpr std::array<double, 3> handle_detents = {0.0, 8191.0, 16383.0};
constexpr std::array<double, 3> flap_detents = {0.0, 9525.0, 16384.0};

}   // namespace

std::span<const TokenUse> Flight::token_uses() const { return tokens; }
std::span<const EventUse> Flight::event_uses() const { return events; }

double Flight::stall_speed(double flap_position) {
    return 88.0 - 16.0 * std::clamp(flap_position, 0.0, 16384.0) / 16384.0;
}

double Flight::flap_target(double handle) {
    if (handle <= handle_detents.front()) return flap_detents.front();
    for (std::size_t i = 1; i < handle_detents.size(); ++i) {
        if (handle <= handle_detents[i]) {
            const double f = (handle - handle_detents[i - 1]) / (handle_detents[i] - handle_detents[i - 1]);
            return flap_detents[i - 1] + f * (flap_detents[i] - flap_detents[i - 1]);
        }
    }
    return flap_detents.back();
}

void Flight::apply(const EventUse& use, std::int32_t value) {
    const double handle = get(flap_handle);
    switch (static_cast<Action>(use.action)) {
        case flaps_down:
            // To the next detent further down (a handle between detents goes to the one beyond it).
            for (double d : handle_detents) {
                if (d > handle) {
                    set(flap_handle, d);
                    break;
                }
            }
            break;
        case flaps_up:
            // To the next detent further up.
            for (auto d = handle_detents.rbegin(); d != handle_detents.rend(); ++d) {
                if (*d < handle) {
                    set(flap_handle, *d);
                    break;
                }
            }
            break;
        case set_brake:
            // -16384 released .. 16384 full becomes an application of 0 .. 16384.
            set(brake, use.side, std::clamp((static_cast<double>(value) + 16384.0) / 2.0, 0.0, 16384.0));
            break;
    }
}

void Flight::advance() {
    const double speed = get(airspeed);
    const double height = get(altitude);
    const bool powered = get(instrument_power) == 1.0;

    const double target = flap_target(get(flap_handle));
    const double position = get(flap_position);
    if (powered && position != target) {
        const double step = std::clamp(target - position, -flap_travel_per_update, flap_travel_per_update);
        set(flap_position, position + step);
    }

    const bool ground = height < ground_altitude || speed < ground_speed;
    set(on_ground, ground ? 1.0 : 0.0);
    set(outside_temperature, 15.0 - 0.0065 * height);
    set(stall_warning, powered && !ground && speed < stall_speed(get(flap_position)) ? 1.0 : 0.0);
}

}   // namespace panelhost::model
