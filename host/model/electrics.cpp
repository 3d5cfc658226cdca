// Bus logic: the generators hold the bus at 28 V and charge the battery;
// without them the battery carries the loads and its voltage sags with its
// charge and with the current drawn. Both power flags read exactly 1.0 or
// 0.0, as the gauges compare them.
#include "host/model/electrics.h"
#include "frame/sim_ids.h"

#include <algorithm>
#include <array>

namespace panelhost::model {
namespace {

using R = Electrics::Role;

// clang-format off
constexpr TokenUse tokens[] = {
    {token::battery_switch, any, R::battery, st, 1.0},
    {token::left_generator, left, R::generator, rd, 0.0},
    {token::right_generator, right, R::generator, rd, 0.0},
    {token::left_starter, left, R::starter_state, rd, 0.0},
    {token::right_starter, right, R::starter_state, rd, 0.0},
    {token::instrument_power, any, R::instrument_power, wr, 1.0},
    {token::radio_power, any, R::radio_power, wr, 1.0},
    {token::standby_gyro_supply, any, R::gyro_supply, wr, 0.0},
    {token::panel_lights, any, R::panel_lighting, st, 0.0},
    {token::pitot_heat, any, R::pitot_heat, st, 0.0},
    // Switches only the sound-event gauge watches; a script flips them.
    {token::watched_toggle_1, 0, R::switch_position, st, 0.0},
    {token::watched_toggle_2, 1, R::switch_position, st, 0.0},
    {token::watched_toggle_3, 2, R::switch_position, st, 0.0},
    {token::watched_rotary_1, 3, R::switch_position, st, 0.0},
    {token::watched_rotary_2, 4, R::switch_position, st, 0.0},
    {token::watched_toggle_4, 5, R::switch_position, st, 0.0},
    {token::watched_toggle_5, 6, R::switch_position, st, 0.0},
};
// clang-format on

// A 24 V battery: flat under 5 %, about 24.8 V at half charge, 25.5 V full.
struct Point {
    double charge, volts;
};
constexpr std::array<Point, 6> battery_curve = {
    {{0.0, 12.0}, {0.05, 19.0}, {0.1, 21.5}, {0.2, 23.5}, {0.5, 24.8}, {1.0, 25.5}}};

// Switched on below `off` and back on from `on`: a bus that sags past a
// threshold does not chatter there.
bool with_hysteresis(bool was_on, double volts, double off, double on) { return was_on ? volts >= off : volts >= on; }

}   // namespace

std::span<const TokenUse> Electrics::token_uses() const { return tokens; }

double Electrics::battery_volts(double charge) {
    const double c = std::clamp(charge, 0.0, 1.0);
    for (std::size_t i = 1; i < battery_curve.size(); ++i) {
        if (c <= battery_curve[i].charge) {
            const Point a = battery_curve[i - 1], b = battery_curve[i];
            return a.volts + (b.volts - a.volts) * (c - a.charge) / (b.charge - a.charge);
        }
    }
    return battery_curve.back().volts;
}

void Electrics::advance() {
    const bool battery_on = get(battery) != 0.0;
    const bool generating = get(generator, left) == 1.0 || get(generator, right) == 1.0;
    // Last update's loads: the bus while it was powered, each starter turning.
    double load = instruments_on_ ? bus_load_a : 0.0;
    for (std::uint8_t s : {left, right}) {
        if (get(starter_state, s) == 1.0) load += starter_load_a;
    }

    if (generating) {
        bus_volts_ = generator_volts;
        // The charge current tapers over the last fifth of the charge.
        battery_amps_ = battery_on ? -charge_a * std::min(1.0, (1.0 - charge_) / 0.2) : 0.0;
    } else if (battery_on) {
        bus_volts_ = std::max(0.0, battery_volts(charge_) - load * internal_ohms);
        battery_amps_ = load;
    } else {
        bus_volts_ = 0.0;
        battery_amps_ = 0.0;
    }
    charge_ = std::clamp(charge_ - battery_amps_ * update_seconds / 3600.0 / capacity_ah, 0.0, 1.0);

    instruments_on_ = with_hysteresis(instruments_on_, bus_volts_, instruments_off_v, instruments_on_v);
    radios_on_ = instruments_on_ && with_hysteresis(radios_on_, bus_volts_, radios_off_v, radios_on_v);
    const bool bus = instruments_on_;
    set(instrument_power, bus ? 1.0 : 0.0);
    set(radio_power, radios_on_ ? 1.0 : 0.0);
    if (get(panel_lighting) != lighting_shown_) lighting_switch_ = get(panel_lighting);
    lighting_shown_ = bus ? lighting_switch_ : 0.0;
    set(panel_lighting, lighting_shown_);
    const double gyro = get(gyro_supply);
    set(gyro_supply, bus ? std::min(gyro_full, gyro + gyro_spin_up) : std::max(0.0, gyro - gyro_run_down));
}

}   // namespace panelhost::model
