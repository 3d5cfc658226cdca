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

namespace panelhost::testing {

class ModelRig {
public:
    TokenStore tokens;
    NamedVars named;
    AircraftModel model{tokens, named};

    void send(std::uint32_t event, std::int32_t value = 0) { model.key_event(event, static_cast<std::uint32_t>(value)); }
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

constexpr EngineSide engine_sides[] = {
    {"left", 0, 0x80, 0x81, 0x82, 0x83, 0x84, 0x8C, 0x90, 0x94, 0x191, 0x196, 0x1A4, 0x1A5, 0x233, 0x234, 0x236,
     0x2BC, 0x133, 0x37F, 0x123, 0x1018B, 0x1018A, 0x10187, 0x10309, 0x1017F, 0x101A5, 0x103BE},
    {"right", 1, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xAF, 0xB3, 0xB7, 0x1B8, 0x1BD, 0x1CB, 0x1CC, 0x23D, 0x23E, 0x240,
     0x2C4, 0x38A, 0x380, 0x129, 0x10191, 0x10190, 0x1018D, 0x1030A, 0x10180, 0x103D7, 0x103BF},
};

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

}  // namespace panelhost::testing
