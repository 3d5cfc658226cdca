// Electrics: the battery and the two generators feed one bus; the bus gives
// the instrument power, the radio power, the panel lighting and the standby
// gyro's supply. The panel switches that nothing but a script moves are kept
// here too.
#pragma once

#include <cstdint>

#include "host/model/model_part.h"

namespace panelhost::model {

class Electrics final : public Part {
public:
    enum Role : std::uint8_t {
        battery, generator, instrument_power, radio_power, gyro_supply, panel_lighting, pitot_heat, switch_position,
    };

    static constexpr double gyro_full = 120.0;        // spun-up supply (the flag needs 100)
    static constexpr double gyro_spin_up = 1.5;       // per update with power
    static constexpr double gyro_run_down = 0.4;      // per update without

    const char* name() const override { return "electrics"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override { return {}; }
    void apply(const EventUse&, std::int32_t) override {}
    void advance() override;

private:
    // The panel lighting switch: token 0x0A shows it while the bus is
    // powered and reads 0 without power; a value a script writes there is
    // taken as the switch's new position.
    double lighting_switch_ = 0.0;
    double lighting_shown_ = 0.0;
};

}  // namespace panelhost::model
