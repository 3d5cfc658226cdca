// Engine dynamics, one update at a time (see README.md for the whole story).
//
// The gas generator (Ng) is motored by the starter, lights off when the
// igniters fire with enough speed, fuel pressure and the condition lever in
// the idle gate, accelerates to an idle that rises with altitude, and then
// follows the power lever. The propeller is driven by the power turbine and
// held by its governor; torque, fuel flow, temperature and oil pressure
// follow from Ng and propeller speed.
#include "host/model/engines.h"
#include "frame/sim_ids.h"
#include "frame/sim_scales.h"

#include <algorithm>
#include <cmath>

namespace panelhost::model {
namespace {

using R = Engines::Role;
using A = Engines::Action;

// clang-format off
constexpr TokenUse tokens[] = {
    {token::left_power_lever, left, R::power_lever, st, 0.0},       {token::right_power_lever, right, R::power_lever, st, 0.0},
    {token::left_propeller_lever, left, R::prop_lever, st, lever::full_forward},    {token::right_propeller_lever, right, R::prop_lever, st, lever::full_forward},
    {token::left_condition_lever, left, R::condition_lever, st, 0.0},   {token::right_condition_lever, right, R::condition_lever, st, 0.0},
    {token::left_fuel_supply, left, R::combustion, wr, 0.0},        {token::right_fuel_supply, right, R::combustion, wr, 0.0},
    {token::left_start_switch, left, R::ignition_switch, st, 0.0},   {token::right_start_switch, right, R::ignition_switch, st, 0.0},
    {token::left_torque, left, R::torque, wr, 0.0},            {token::right_torque, right, R::torque, wr, 0.0},
    {token::left_engine_temperature, left, R::temperature, wr, 8.0},       {token::right_engine_temperature, right, R::temperature, wr, 8.0},
    {token::left_oil_pressure, left, R::oil_pressure, wr, 0.0},      {token::right_oil_pressure, right, R::oil_pressure, wr, 0.0},
    {token::left_starter, left, R::starter_state, wr, 0.0},     {token::right_starter, right, R::starter_state, wr, 0.0},
    {token::left_running, left, R::running, wr, 0.0},           {token::right_running, right, R::running, wr, 0.0},
    {token::left_fuel_flow, left, R::fuel_flow, wr, 0.0},         {token::right_fuel_flow, right, R::fuel_flow, wr, 0.0},
    {token::left_prop_driven, left, R::prop_driven, wr, 0.0},       {token::right_prop_driven, right, R::prop_driven, wr, 0.0},
    {token::left_engine_serviceable, left, R::serviceable, st, 1.0},       {token::right_engine_serviceable, right, R::serviceable, st, 1.0},
    {token::left_generator, left, R::generator, wr, 0.0},         {token::right_generator, right, R::generator, wr, 0.0},
    {token::left_propeller_rpm, left, R::prop_rpm, wr, 0.0},          {token::right_propeller_rpm, right, R::prop_rpm, wr, 0.0},
    {token::left_fuel_pressure, left, R::fuel_pressure, rd, 0.0},     {token::right_fuel_pressure, right, R::fuel_pressure, rd, 0.0},
    {token::beta_value, any, R::beta_value, st, 0.0},
    {token::airspeed, any, R::airspeed, rd, 0.0},
    {token::altitude, any, R::altitude, rd, 0.0},
    {token::outside_air_temperature, any, R::oat, rd, 0.0},
    {token::instrument_power, any, R::instrument_power, rd, 0.0},
};

constexpr EventUse events[] = {
    {event::power_levers_set, any, A::power_both, 0},
    {event::left_power_lever_set, left, A::power_one, 0},         {event::right_power_lever_set, right, A::power_one, 0},
    {event::propeller_levers_set, any, A::prop_both, 0},
    {event::left_propeller_lever_set, left, A::prop_one, 0},          {event::right_propeller_lever_set, right, A::prop_one, 0},
    {event::left_condition_lever_set, left, A::condition_set, 0},     {event::right_condition_lever_set, right, A::condition_set, 0},
    {event::left_condition_lever_full, left, A::condition_full, 0},    {event::right_condition_lever_full, right, A::condition_full, 0},
    {event::left_condition_lever_cut_off, left, A::condition_cutoff, 0},  {event::right_condition_lever_cut_off, right, A::condition_cutoff, 0},
    {event::left_ignition_off, left, A::ignition_off, 0},      {event::right_ignition_off, right, A::ignition_off, 0},
    {event::left_manual_ignition, left, A::manual_ignition, 0},   {event::right_manual_ignition, right, A::manual_ignition, 0},
    {event::left_starter_on, left, A::starter, 0},           {event::right_starter_on, right, A::starter, 0},
    {event::left_engine_failure, left, A::engine_failure, 0},    {event::right_engine_failure, right, A::engine_failure, 0},
    {event::beta_value_set, any, A::beta_set, 0},
    {event::leave_ground_range, any, A::ground_range_exit, 0},
    {event::ng_preset, left, A::ng_preset, 0},
};
// clang-format on

// Ignition switch positions as the gauges read them.
constexpr int switch_off = 0;
constexpr int switch_on = 3;
constexpr int switch_start = 4;

// Power turbine speed the gas generator can give the propeller (Ng % -> rpm),
// before the governor caps it.
struct Point {
    double x, y;
};
constexpr Point available_rpm[] = {{0.0, 0.0}, {17.0, 150.0}, {52.0, 1100.0}, {70.0, 1900.0}, {100.0, 2300.0}};

double interpolate(std::span<const Point> table, double x) {
    if (x <= table.front().x) return table.front().y;
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (x <= table[i].x) {
            const Point a = table[i - 1], b = table[i];
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return table.back().y;
}

// First-order approach to a target with time constant `tau` seconds, landing
// on it once within `snap`.
double approach(double value, double target, double tau, double snap) {
    value += (target - value) * std::min(1.0, update_seconds / tau);
    return std::fabs(target - value) < snap ? target : value;
}

// Governed propeller speed: 1600 .. 2000 rpm across the lever's forward
// range, feathering below 0, the reverse governor's 1900 rpm in reverse.
double governed_rpm(double prop_lever, double beta) {
    if (beta > 700.0) return 1900.0;
    if (prop_lever >= 0.0)
        return 1600.0 + 400.0 * std::min<double>(prop_lever, lever::full_forward) / lever::full_forward;
    return std::max(0.0, 1600.0 * (1.0 - prop_lever / lever::full_reverse));
}

// Power lever to gas-generator demand 0 .. 1; reverse asks for power too.
double power_demand(double position) {
    if (position >= 0.0) return std::min<double>(position, lever::full_forward) / lever::full_forward;
    return std::min(1.0, -2.5 * position / lever::full_forward);
}

// Motoring rates of the starter in % Ng per update: quick at first, slower
// as the compressor loads up.
double starter_step(double ng) {
    if (ng < 8.0) return 0.19;
    if (ng < 12.0) return 0.133;
    return 0.057;
}

// Acceleration after light-off up to idle, % Ng per update.
double start_step(double ng, double idle) {
    if (ng < 0.8 * idle) return 0.58;
    if (ng < 0.9 * idle) return 0.25;
    return 0.10;
}

}   // namespace

std::span<const TokenUse> Engines::token_uses() const { return tokens; }
std::span<const EventUse> Engines::event_uses() const { return events; }

double Engines::starter_strength(double volts) { return std::clamp((volts - 14.0) / (21.0 - 14.0), 0.0, 1.0); }

double Engines::density_ratio(double altitude_m) {
    return std::pow(std::max(0.0, 1.0 - 2.25577e-5 * altitude_m), 4.2559);
}

double Engines::idle_ng(double altitude_m) { return std::min(65.0, 51.5 + 2.0 * (altitude_m / 0.3048) / 1000.0); }

void Engines::set_lever(Role role, std::uint8_t side, double value, double low, double high) {
    set(role, side, std::clamp(value, low, high));
}

void Engines::apply(const EventUse& use, std::int32_t value) {
    const double v = value;
    const std::uint8_t s = use.side == any ? left : use.side;
    switch (static_cast<Action>(use.action)) {
        case power_both:
            for (std::uint8_t e : {left, right}) set_lever(power_lever, e, v, lever::full_reverse, lever::full_forward);
            break;
        case power_one: set_lever(power_lever, s, v, lever::full_reverse, lever::full_forward); break;
        case prop_both:
            for (std::uint8_t e : {left, right}) set_lever(prop_lever, e, v, lever::full_reverse, lever::full_forward);
            break;
        case prop_one: set_lever(prop_lever, s, v, lever::full_reverse, lever::full_forward); break;
        case condition_set: set_lever(condition_lever, s, v, 0.0, lever::full_forward); break;
        case condition_full: set(condition_lever, s, lever::full_forward); break;
        case condition_cutoff: set(condition_lever, s, 0.0); break;
        case ignition_off:
            set(ignition_switch, s, switch_off);
            engines_[s].running = false;
            set(combustion, s, 0.0);
            break;
        case manual_ignition:
            engines_[s].ignition_held = true;
            if (static_cast<int>(get(ignition_switch, s)) != switch_start) set(ignition_switch, s, switch_on);
            break;
        case starter:
            engines_[s].starter_held = true;
            set(ignition_switch, s, switch_start);
            break;
        case engine_failure:
            set(serviceable, s, 0.0);
            engines_[s].running = false;
            break;
        case beta_set: set(beta_value, v); break;
        case ground_range_exit:
            set(beta_value, 0.0);
            for (std::uint8_t e : {left, right}) {
                if (get(power_lever, e) < 0.0) set(power_lever, e, 0.0);
            }
            break;
        case ng_preset: ng_preset_ = value; break;
    }
}

void Engines::advance() {
    for (std::uint8_t e : {left, right}) advance_engine(e);
}

void Engines::advance_engine(std::uint8_t side) {
    Engine& en = engines_[side];
    const bool bus_powered = get(instrument_power) == 1.0;
    const double volts = supply_ ? supply_->bus_volts() : (bus_powered ? Electrics::generator_volts : 0.0);
    const double altitude_m = get(altitude);
    const double speed = get(airspeed);
    const double idle = idle_ng(altitude_m);

    // The start position springs back to on when the start event stops.
    int position = static_cast<int>(get(ignition_switch, side));
    if (position == switch_start && !en.starter_held) {
        position = switch_on;
        set(ignition_switch, side, position);
    }
    // The starter engages whenever it has a supply; a weak one turns it slowly.
    const bool starter_on = position == switch_start && volts > 0.0;
    const double strength = starter_on ? starter_strength(volts) : 0.0;
    const bool igniters = volts >= igniter_volts && (starter_on || en.ignition_held);
    const bool intact = get(serviceable, side) != 0.0;
    const bool fuel = get(fuel_pressure, side) == 1.0 && get(condition_lever, side) >= lever::idle_gate;
    // Fuel reaches the nozzles a second after the lever lets it on. It lights
    // whenever it meets the igniters with some airflow: a lever in the gate
    // before the starter has spun the engine up gives a start at low Ng.
    en.fuel_updates = fuel ? std::min(en.fuel_updates + 1, fuel_arrival) : 0;
    const bool fuel_at_nozzles = en.fuel_updates >= fuel_arrival;

    if (en.running && (!fuel || position == switch_off || !intact)) en.running = false;
    if (!en.running && fuel_at_nozzles && intact && position != switch_off && igniters && en.ng >= light_off_ng) {
        en.running = true;
    }

    // Gas generator.
    const double demand = power_demand(get(power_lever, side));
    if (en.running) {
        if (en.ng < idle) {
            en.ng = std::min(idle, en.ng + start_step(en.ng, idle));
        } else {
            const double target = idle + (max_ng - idle) * demand;
            en.ng = approach(en.ng, target, target > en.ng ? 1.0 : 1.5, 0.01);
        }
    } else {
        const double windmill = speed > 100.0 ? std::min(110.0, (speed - 100.0) * 0.62) : 0.0;
        const double floor = std::max(windmill, starter_ng * strength);
        if (en.ng < floor) {
            en.ng = std::min(floor, en.ng + (strength > 0.0 ? starter_step(en.ng) * strength : 0.19));
        } else if (en.ng > floor) {
            en.ng = std::max(floor, en.ng - std::max(0.05, (en.ng - floor) * 0.015));
        }
    }

    // Propeller and governor.
    const double governed = governed_rpm(get(prop_lever, side), get(beta_value));
    double rpm_target = std::min(governed, interpolate(available_rpm, en.ng));
    if (!en.running && speed > 60.0) rpm_target = std::max(rpm_target, std::min(governed, (speed - 60.0) * 8.0));
    const double rpm_tau = rpm_target > en.rpm ? 1.5 : (en.running ? 1.5 : 4.0);
    en.rpm = approach(en.rpm, rpm_target, rpm_tau, 1.0);

    // Shaft power above idle, 0 .. 1, and what follows from it.
    const double above_idle = en.ng >= idle ? std::clamp((en.ng - idle) / (max_ng - idle), 0.0, 1.0) : 0.0;
    const double power = en.ng >= idle ? 0.06 + 0.94 * above_idle : 0.06 * en.ng / idle;
    const double ambient = std::max(0.0, get(oat)) / 1.875;
    double torque_value = 0.0, flow = 0.0, temperature_target = ambient;
    if (en.running) {
        // Thinner air: less shaft power and less fuel for the same Ng.
        const double density = density_ratio(altitude_m);
        torque_value = density * 940.0 * power * 1900.0 / std::max(en.rpm, 950.0);
        flow = density * (en.ng >= idle ? 95.0 + 305.0 * above_idle : 95.0 * en.ng / idle);
        temperature_target = 1500.0 + 13000.0 * above_idle;
    }
    const double temperature_tau = temperature_target > en.temperature ? 1.0 : (en.running ? 3.0 : 30.0);
    en.temperature = approach(en.temperature, temperature_target, temperature_tau, 0.5);
    en.oil = approach(en.oil, 240.0 * en.ng, 1.0, 1.0);

    set(combustion, side, en.running ? 1.0 : 0.0);
    set(running, side, en.running ? 1.0 : 0.0);
    set(starter_state, side, starter_on ? 1.0 : 0.0);
    set(prop_driven, side, !en.running && en.rpm > 1.0 ? 1.0 : 0.0);
    set(generator, side, en.running && !starter_on && en.ng >= 45.0 ? 1.0 : 0.0);
    set(torque, side, torque_value);
    set(fuel_flow, side, flow);
    set(temperature, side, en.temperature);
    set(oil_pressure, side, en.oil);
    set(prop_rpm, side, en.rpm);

    en.starter_held = false;
    en.ignition_held = false;
}

}   // namespace panelhost::model
