// Fuel system: four tanks, one fuel selector and one LP cock per engine,
// the boost pumps 2, fuel pressure, the burn of each engine's fuel flow from
// the tank its selector names, the total quantity and the totalizer's step.
#pragma once

#include <cstdint>

#include "host/model/model_subsystem.h"

namespace panelhost::model {

class Fuel final : public Subsystem {
public:
    enum Role : std::uint8_t {
        selector,
        lp_cock,
        boost_pump_2,
        fuel_pressure,
        fuel_flow,
        main_tank,
        external_tank,
        crossfeed_gate,
        total_quantity,
        totalizer_step,
    };
    enum Action : std::uint8_t { select_tank, select_tank_by_value, toggle_lp_cock, toggle_boost_pump_2 };

    // Selector values as the simulator keeps them.
    static constexpr int off = 0, all_tanks = 1, left_main = 2, right_main = 3, left_external = 6, right_external = 7;
    // Tank quantities are in tenths of a pound; the total is in pounds.
    static constexpr double units_per_pound = 10.0;
    static constexpr double main_full = 15000.0;
    static constexpr double left_external_full = 20972.0;
    static constexpr double right_external_full = 23070.0;

    const char* name() const override { return "fuel"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override;
    void apply(const EventUse& use, std::int32_t value) override;
    void advance() override;

private:
    bool tank_of(int selector_value, Role& role, std::uint8_t& side) const;
    bool has_fuel(int selector_value) const;
    void burn(int selector_value, double units);
    std::uint64_t updates_ = 0;
};

}   // namespace panelhost::model
