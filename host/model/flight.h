// Flight controls and flight state: flap handle and flap travel, brakes,
// the control deflections, and the airspeed, altitude and attitude that a
// script flies, with what follows from them (on the ground, outside air
// temperature, stall warning).
#pragma once

#include <cstdint>

#include "host/model/model_subsystem.h"

namespace panelhost::model {

class Flight final : public Subsystem {
public:
    enum Role : std::uint8_t {
        airspeed,
        altitude,
        heading,
        pitch,
        bank,
        flap_handle,
        flap_position,
        brake,
        control_deflection,
        on_ground,
        outside_temperature,
        stall_warning,
        instrument_power,
    };
    enum Action : std::uint8_t { flaps_down, flaps_up, set_brake };

    static constexpr double flap_travel_per_update = 16384.0 / (12.0 * updates_per_second);   // 12 s end to end
    static constexpr double ground_altitude = 1.0;     // metres: below it, on the ground
    static constexpr double ground_speed = 40.0;       // knots: below it, on the ground
    static double stall_speed(double flap_position);   // knots: 88 clean down to 72 at full flap
    // Flap position the handle asks for (the approach detent stands at 58 % travel).
    static double flap_target(double handle);

    const char* name() const override { return "flight"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override;
    void apply(const EventUse& use, std::int32_t value) override;
    void advance() override;
};

}   // namespace panelhost::model
