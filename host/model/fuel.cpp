// Fuel dynamics. An engine is fed from the tank its selector names (both
// mains and both externals when it is at all tanks); crossfeed is a selector
// naming the other side's tank. Fuel pressure is normal (exactly 1.0) while
// the selected tanks hold fuel and the LP cock is open.
#include "host/model/fuel.h"
#include "frame/sim_ids.h"

#include <algorithm>
#include <cmath>

namespace panelhost::model {
namespace {

using R = Fuel::Role;
using A = Fuel::Action;

// Start value of the total in pounds: the sum of the four tanks' start values in the table below,
// divided by units_per_pound. It has to follow any change to those start values, or the total
// would jump at the first advance.
constexpr double full_total =
    (2 * Fuel::main_full + Fuel::left_external_full + Fuel::right_external_full) / Fuel::units_per_pound;

// clang-format off
constexpr TokenUse tokens[] = {
    {token::left_fuel_selector, left, R::selector, st, Fuel::off},        {token::right_fuel_selector, right, R::selector, st, Fuel::off},
    {token::left_lp_cock, left, R::lp_cock, st, 1.0},               {token::right_lp_cock, right, R::lp_cock, st, 1.0},
    {token::left_boost_pump2, left, R::boost_pump_2, st, 0.0},          {token::right_boost_pump2, right, R::boost_pump_2, st, 0.0},
    {token::left_fuel_pressure, left, R::fuel_pressure, wr, 0.0},         {token::right_fuel_pressure, right, R::fuel_pressure, wr, 0.0},
    {token::left_fuel_flow, left, R::fuel_flow, rd, 0.0},             {token::right_fuel_flow, right, R::fuel_flow, rd, 0.0},
    {token::left_main_fuel, left, R::main_tank, st, Fuel::main_full}, {token::right_main_fuel, right, R::main_tank, st, Fuel::main_full},
    {token::left_external_fuel, left, R::external_tank, st, Fuel::left_external_full},
    {token::right_external_fuel, right, R::external_tank, st, Fuel::right_external_full},
    {token::crossfeed_gate, any, R::crossfeed_gate, st, 1.0},
    {token::total_fuel, any, R::total_quantity, wr, full_total},
    {token::fuel_integration_tick, any, R::totalizer_step, wr, 0.0},
};

// The last column is the selector value that select_tank stores; the other actions ignore it. The
// right external tank has no event of its own on either side and is reached by value through the
// two set events.
constexpr EventUse events[] = {
    {event::left_selector_off, left, A::select_tank, Fuel::off},
    {event::left_selector_all, left, A::select_tank, Fuel::all_tanks},
    {event::left_selector_left_main, left, A::select_tank, Fuel::left_main},
    {event::left_selector_right_main, left, A::select_tank, Fuel::right_main},
    {event::left_selector_left_external, left, A::select_tank, Fuel::left_external},
    {event::left_selector_set, left, A::select_tank_by_value, 0},
    {event::right_selector_off, right, A::select_tank, Fuel::off},
    {event::right_selector_all, right, A::select_tank, Fuel::all_tanks},
    {event::right_selector_left_main, right, A::select_tank, Fuel::left_main},
    {event::right_selector_right_main, right, A::select_tank, Fuel::right_main},
    {event::right_selector_left_external, right, A::select_tank, Fuel::left_external},
    {event::right_selector_set, right, A::select_tank_by_value, 0},
    {event::left_lp_cock_toggle, left, A::toggle_lp_cock, 0},      {event::right_lp_cock_toggle, right, A::toggle_lp_cock, 0},
    {event::left_boost_pump2_toggle, left, A::toggle_boost_pump_2, 0}, {event::right_boost_pump2_toggle, right, A::toggle_boost_pump_2, 0},
};
// clang-format on

// The tanks an engine can draw from, by selector value.
struct TankRow {
    int selector_value;
    R role;
    std::uint8_t side;
};
// clang-format off
constexpr TankRow tank_rows[] = {
    {Fuel::left_main, R::main_tank, left},
    {Fuel::right_main, R::main_tank, right},
    {Fuel::left_external, R::external_tank, left},
    {Fuel::right_external, R::external_tank, right},
};
// clang-format on

bool is_selector_value(int v) {
    return v == Fuel::off || v == Fuel::all_tanks || v == Fuel::left_main || v == Fuel::right_main ||
           v == Fuel::left_external || v == Fuel::right_external;
}

}   // namespace

std::span<const TokenUse> Fuel::token_uses() const { return tokens; }
std::span<const EventUse> Fuel::event_uses() const { return events; }

void Fuel::apply(const EventUse& use, std::int32_t value) {
    switch (static_cast<Action>(use.action)) {
        case select_tank: set(selector, use.side, use.argument); break;
        case select_tank_by_value:
            // A value that names no tank leaves the selector where it is.
            if (is_selector_value(value)) set(selector, use.side, value);
            break;
        case toggle_lp_cock: set(lp_cock, use.side, get(lp_cock, use.side) != 0.0 ? 0.0 : 1.0); break;
        case toggle_boost_pump_2: set(boost_pump_2, use.side, get(boost_pump_2, use.side) != 0.0 ? 0.0 : 1.0); break;
    }
}

// Writes role and side only when it returns true; for off, all_tanks or an unknown value they stay
// as the caller left them.
bool Fuel::tank_of(int selector_value, Role& role, std::uint8_t& side) const {
    for (const TankRow& row : tank_rows) {
        if (row.selector_value == selector_value) {
            role = row.role;
            side = row.side;
            return true;
        }
    }
    return false;
}

bool Fuel::has_fuel(int selector_value) const {
    if (selector_value == all_tanks) {
        return std::ranges::any_of(tank_rows, [&](const TankRow& t) { return get(t.role, t.side) > 0.0; });
    }
    Role role;
    std::uint8_t side;
    // The order of the test matters: role and side are uninitialised until tank_of succeeds.
    return tank_of(selector_value, role, side) && get(role, side) > 0.0;
}

// Takes an amount in tank units, not pounds. A tank stops at zero, and what it could not deliver
// is not drawn from another.
void Fuel::burn(int selector_value, double units) {
    Role role;
    std::uint8_t side;
    if (tank_of(selector_value, role, side)) {
        set(role, side, std::max(0.0, get(role, side) - units));
        return;
    }
    if (selector_value != all_tanks) return;
    // All tanks: the demand is shared by every tank that still holds fuel.
    const auto holding = std::ranges::count_if(tank_rows, [&](const TankRow& t) { return get(t.role, t.side) > 0.0; });
    // The count is taken before the loop so that a tank running dry here does not raise the share
    // of the later ones. With four tanks holding fuel and 8 units asked, each gives 2; one with
    // only 1 left drops to 0 and the others still give 2.
    for (const TankRow& t : tank_rows) {
        if (holding > 0 && get(t.role, t.side) > 0.0) {
            set(t.role, t.side, std::max(0.0, get(t.role, t.side) - units / static_cast<double>(holding)));
        }
    }
}

void Fuel::advance() {
    // Both engines burn before either pressure is worked out. With both on one tank, the second
    // loop then sees what the two draws left, and both lose pressure in the same update.
    for (std::uint8_t e : {left, right}) {
        const int selected = static_cast<int>(get(selector, e));
        // The flow the engine reported last update, pounds per hour.
        burn(selected, get(fuel_flow, e) * units_per_pound / 3600.0 * update_seconds);
    }
    for (std::uint8_t e : {left, right}) {
        const int selected = static_cast<int>(get(selector, e));
        const bool supply = has_fuel(selected) && get(lp_cock, e) != 0.0;
        set(fuel_pressure, e, supply ? 1.0 : 0.0);
    }
    double total = 0.0;
    for (const TankRow& t : tank_rows) total += get(t.role, t.side);
    set(total_quantity, total / units_per_pound);
    // The totalizer integrates once a second.
    ++updates_;
    set(totalizer_step, std::floor(static_cast<double>(updates_) / updates_per_second));
}

}   // namespace panelhost::model
