// Drives the aircraft model directly over a token store, as the host does:
// events are queued and applied at the next step.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/model/aircraft_model.h"
#include "host/panel.h"
#include "host/working_folder.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {

class ModelRig {
public:
    TokenStore tokens;
    NamedVars named;
    AircraftModel model{tokens, named};

    void send(std::uint32_t event, std::int32_t value = 0) {
        model.key_event(event, static_cast<std::uint32_t>(value));
    }
    void step(int updates = 1) {
        for (int i = 0; i < updates; ++i) model.step();
    }
    // Sends the event before each of `updates` steps, as a held switch does.
    void hold(std::uint32_t event, int updates, std::int32_t value = 0) {
        for (int i = 0; i < updates; ++i) {
            send(event, value);
            step();
        }
    }
    double get(std::uint32_t token) const { return tokens.get(token); }
    void set(std::uint32_t token, double value) { tokens.set(token, value); }
};

// What differs between the two engines, for tests that run both.
struct EngineSide {
    const char* name;
    std::uint8_t side;
    std::uint32_t power, prop, condition, combustion, ignition, torque, temperature, oil, starter_state, running,
        fuel_pressure, fuel_flow, prop_driven, serviceable, generator, rpm, selector, lp_cock, main_tank;
    std::uint32_t start, manual_ignition, ignition_off, failure, condition_set, select_own_main, toggle_lp_cock;
};

// clang-format off
constexpr EngineSide engine_sides[] = {
    {"left", 0, token::left_power_lever, token::left_propeller_lever, token::left_condition_lever, token::left_fuel_supply, token::left_start_switch, token::left_torque, token::left_engine_temperature, token::left_oil_pressure, token::left_starter, token::left_running, token::left_fuel_pressure, token::left_fuel_flow, token::left_prop_driven, token::left_engine_serviceable, token::left_generator,
     token::left_propeller_rpm, token::left_fuel_selector, token::left_lp_cock, token::left_main_fuel, event::left_starter_on, event::left_manual_ignition, event::left_ignition_off, event::left_engine_failure, event::left_condition_lever_set, event::left_selector_left_main, event::left_lp_cock_toggle},
    {"right", 1, token::right_power_lever, token::right_propeller_lever, token::right_condition_lever, token::right_fuel_supply, token::right_start_switch, token::right_torque, token::right_engine_temperature, token::right_oil_pressure, token::right_starter, token::right_running, token::right_fuel_pressure, token::right_fuel_flow, token::right_prop_driven, token::right_engine_serviceable, token::right_generator,
     token::right_propeller_rpm, token::right_fuel_selector, token::right_lp_cock, token::right_main_fuel, event::right_starter_on, event::right_manual_ignition, event::right_ignition_off, event::right_engine_failure, event::right_condition_lever_set, event::right_selector_right_main, event::right_lp_cock_toggle},
};
// clang-format on

// Fuel on and the condition lever in the idle gate, as before a start.
inline void prepare_start(ModelRig& rig, const EngineSide& e) {
    rig.send(e.select_own_main);
    rig.send(e.condition_set, 16384);
    rig.step();
}

// Holds the start switch until the engine runs; returns the updates it took
// (or -1 after `limit`).
inline int start_until_running(ModelRig& rig, const EngineSide& e, int limit = 400) {
    for (int u = 1; u <= limit; ++u) {
        rig.hold(e.start, 1);
        if (rig.get(e.running) == 1.0) return u;
    }
    return -1;
}

// The ITT gauge's running reading for an engine temperature token value
// (without its rate term).
inline double running_itt(double b) { return b * 0.035400390625 + (16384.0 - b) * 529.8046875 / 16096.0; }

// A panel with the aircraft model on; gauges of modules that this build
// did not make are skipped rather than failed.
class ModelPanelFixture : public ::testing::Test {
protected:
    Panel& panel() { return panel_; }
    bool built(const std::string& module) const {
        return std::filesystem::exists(default_gauge_folder() / (module + ".gau"));
    }
    Gauge& place(const std::string& module, const std::string& gauge) { return panel_.place(module, gauge); }
    void step(int updates = 1) { panel_.step(updates); }
    void set(std::uint32_t token, double value) { panel_.set(token, value); }
    double get(std::uint32_t token) const { return panel_.get(token); }

private:
    Panel panel_{PanelOptions{.model = true}};
};

#define SKIP_UNLESS_BUILT(module) \
    if (!built(module)) GTEST_SKIP() << (module) << ".gau is not part of this build"

}   // namespace panelhost::testing
