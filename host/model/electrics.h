// Electrics: the battery and the two generators feed one bus; the bus gives
// the instrument power, the radio power, the panel lighting and the standby
// gyro's supply. The battery holds a charge that the loads drain (the
// starters above all) and the generators restore. The panel switches that
// nothing but a script moves are kept here too.
#pragma once

#include <cstdint>

#include "host/model/model_subsystem.h"

namespace panelhost::model {

class Electrics final : public Subsystem {
public:
    enum Role : std::uint8_t {
        battery,
        generator,
        instrument_power,
        radio_power,
        gyro_supply,
        panel_lighting,
        pitot_heat,
        switch_position,
        starter_state,
    };

    static constexpr double gyro_full = 120.0;     // spun-up supply (the flag needs 100)
    static constexpr double gyro_spin_up = 1.5;    // per update with power
    static constexpr double gyro_run_down = 0.4;   // per update without

    // The battery and the loads, in amperes, volts and ampere-hours.
    static constexpr double capacity_ah = 40.0;
    static constexpr double internal_ohms = 0.008;
    static constexpr double bus_load_a = 25.0;        // instruments, radios, lights while the bus is powered
    static constexpr double starter_load_a = 350.0;   // each starter while it turns
    static constexpr double charge_a = 40.0;          // most a generator puts back into the battery
    static constexpr double generator_volts = 28.0;
    // The bus powers the instruments from 18 V (again from 19 V once lost)
    // and the radios from 21 V (again from 22 V).
    static constexpr double instruments_off_v = 18.0, instruments_on_v = 19.0;
    static constexpr double radios_off_v = 21.0, radios_on_v = 22.0;
    // Open-circuit voltage of the battery at a state of charge 0 .. 1.
    static double battery_volts(double charge);

    const char* name() const override { return "electrics"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override { return {}; }
    void apply(const EventUse&, std::int32_t) override {}
    void advance() override;

    // State of charge, 1.0 full (a fresh panel) .. 0.0 flat.
    double charge() const { return charge_; }
    // The bus voltage of this update, under this update's loads; 0 with
    // neither battery nor generator. The starters turn with it.
    double bus_volts() const { return bus_volts_; }
    // Battery current of this update: positive discharging, negative charging.
    double battery_amps() const { return battery_amps_; }

private:
    // The panel lighting switch: token 0x0A shows it while the bus is
    // powered and reads 0 without power; a value a script writes there is
    // taken as the switch's new position.
    double lighting_switch_ = 0.0;
    double lighting_shown_ = 0.0;
    double charge_ = 1.0;
    double bus_volts_ = 0.0;
    double battery_amps_ = 0.0;
    bool instruments_on_ = true;
    bool radios_on_ = true;
};

}   // namespace panelhost::model
