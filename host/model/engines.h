// The two turboprop engines with their levers, starters, ignition and
// propeller governors. Left and right run the same algorithm; the token and
// event tables say what differs.
#pragma once

#include <array>
#include <cstdint>

#include "host/model/electrics.h"
#include "host/model/model_subsystem.h"

namespace panelhost::model {

class Engines final : public Subsystem {
public:
    enum Role : std::uint8_t {
        power_lever,
        prop_lever,
        condition_lever,
        combustion,
        ignition_switch,
        torque,
        temperature,
        oil_pressure,
        starter_state,
        running,
        fuel_flow,
        prop_driven,
        serviceable,
        generator,
        prop_rpm,
        fuel_pressure,
        airspeed,
        altitude,
        oat,
        instrument_power,
        beta_value,
    };
    enum Action : std::uint8_t {
        power_both,
        power_one,
        prop_both,
        prop_one,
        condition_set,
        condition_full,
        condition_cutoff,
        ignition_off,
        manual_ignition,
        starter,
        engine_failure,
        beta_set,
        ground_range_exit,
        ng_preset,
    };

    // Hidden state of one engine (what no token shows directly).
    struct Engine {
        double ng = 0.0;            // gas-generator speed, percent
        double temperature = 8.0;   // the engine temperature token's value (16384 full scale); 15 °C cold
        double oil = 0.0;           // oil pressure token value
        double rpm = 0.0;           // propeller speed
        bool running = false;
        int fuel_updates = 0;         // updates since fuel pressure and the condition lever let fuel on
        bool starter_held = false;    // a start event arrived for this update
        bool ignition_held = false;   // a manual ignition event arrived for this update
    };

    const char* name() const override { return "engines"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override;
    void apply(const EventUse& use, std::int32_t value) override;
    void advance() override;

    // The starters and igniters run on the bus (its voltage under the
    // starter's load); without it connected they run while 0x301 reads 1.0.
    void connect(const Electrics& supply) { supply_ = &supply; }

    const Engine& engine(std::uint8_t side) const { return engines_[side]; }
    // The value of the last 0x100AA event (the left Ng gauge's start-up request), 0 before one.
    std::int32_t ng_preset_value() const { return ng_preset_; }

    // The engine's own figures, which a start is measured against.
    static constexpr double light_off_ng = 5.0;   // percent Ng: the least airflow that can burn
    static constexpr int fuel_arrival = 18;       // updates from fuel on to fuel at the nozzles (1 s)
    static constexpr double starter_ng = 17.0;    // what the starter motors the gas generator to
    static constexpr double max_ng = 102.6;       // full forward power lever
    static double idle_ng(double altitude_m);     // 51.5 % at sea level, +2 % per 1000 ft, at most 65 %
    // How hard the starter turns on a bus voltage: 1 from 21 V up (a
    // charged battery under the starter's load), 0 at 14 V and below.
    static double starter_strength(double volts);
    static constexpr double igniter_volts = 14.0;
    // Air density relative to sea level, for shaft power and fuel flow.
    static double density_ratio(double altitude_m);

private:
    void advance_engine(std::uint8_t side);
    void set_lever(Role role, std::uint8_t side, double value, double low, double high);
    std::array<Engine, 2> engines_{};
    std::int32_t ng_preset_ = 0;
    const Electrics* supply_ = nullptr;
};

}   // namespace panelhost::model
