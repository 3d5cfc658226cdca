// Fuel dynamics. An engine is fed from the tank its selector names (both
// mains and both externals when it is at all tanks); crossfeed is a selector
// naming the other side's tank. Fuel pressure is normal (exactly 1.0) while
// the selected tanks hold fuel and the LP cock is open.
#include "host/model/fuel.h"

#include <algorithm>
#include <cmath>

namespace panelhost::model {
namespace {

using R = Fuel::Role;
using A = Fuel::Action;

constexpr double full_total =
    (2 * Fuel::main_full + Fuel::left_external_full + Fuel::right_external_full) / Fuel::units_per_pound;

constexpr TokenUse tokens[] = {
    {0x133, left, R::selector, st, Fuel::off},        {0x38A, right, R::selector, st, Fuel::off},
    {0x37F, left, R::lp_cock, st, 1.0},               {0x380, right, R::lp_cock, st, 1.0},
    {0x37B, left, R::boost_pump_2, st, 0.0},          {0x37C, right, R::boost_pump_2, st, 0.0},
    {0x1A4, left, R::fuel_pressure, wr, 0.0},         {0x1CB, right, R::fuel_pressure, wr, 0.0},
    {0x1A5, left, R::fuel_flow, rd, 0.0},             {0x1CC, right, R::fuel_flow, rd, 0.0},
    {0x123, left, R::main_tank, st, Fuel::main_full}, {0x129, right, R::main_tank, st, Fuel::main_full},
    {0x121, left, R::external_tank, st, Fuel::left_external_full},
    {0x17F, right, R::external_tank, st, Fuel::right_external_full},
    {0x134, any, R::crossfeed_gate, st, 1.0},
    {0x317, any, R::total_quantity, wr, full_total},
    {0x005, any, R::totalizer_step, wr, 0.0},
};

constexpr EventUse events[] = {
    {0x101A3, left, A::select_tank, Fuel::off},
    {0x101A4, left, A::select_tank, Fuel::all_tanks},
    {0x101A5, left, A::select_tank, Fuel::left_main},
    {0x101A6, left, A::select_tank, Fuel::right_main},
    {0x101A9, left, A::select_tank, Fuel::left_external},
    {0x101AA, left, A::select_tank_by_value, 0},
    {0x103D4, right, A::select_tank, Fuel::off},
    {0x103D5, right, A::select_tank, Fuel::all_tanks},
    {0x103D6, right, A::select_tank, Fuel::left_main},
    {0x103D7, right, A::select_tank, Fuel::right_main},
    {0x103DA, right, A::select_tank, Fuel::left_external},
    {0x103DB, right, A::select_tank_by_value, 0},
    {0x103BE, left, A::toggle_lp_cock, 0},      {0x103BF, right, A::toggle_lp_cock, 0},
    {0x10324, left, A::toggle_boost_pump_2, 0}, {0x10325, right, A::toggle_boost_pump_2, 0},
};

// The tanks an engine can draw from, by selector value.
struct TankRow {
    int selector_value;
    R role;
    std::uint8_t side;
};
constexpr TankRow tank_rows[] = {
    {Fuel::left_main, R::main_tank, left},
    {Fuel::right_main, R::main_tank, right},
    {Fuel::left_external, R::external_tank, left},
    {Fuel::right_external, R::external_tank, right},
};

bool is_selector_value(int v) {
    return v == Fuel::off || v == Fuel::all_tanks || v == Fuel::left_main || v == Fuel::right_main ||
           v == Fuel::left_external || v == Fuel::right_external;
}

}  // namespace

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
    return tank_of(selector_value, role, side) && get(role, side) > 0.0;
}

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
    for (const TankRow& t : tank_rows) {
        if (holding > 0 && get(t.role, t.side) > 0.0) {
            set(t.role, t.side, std::max(0.0, get(t.role, t.side) - units / static_cast<double>(holding)));
        }
    }
}

void Fuel::advance() {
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

}  // namespace panelhost::model
