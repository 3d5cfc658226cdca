// The annunciator and warning panel on a fresh panel, with the engines'
// tokens at healthy values so that no lamp is lit unless a test makes it so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace taliq_annunciator_tests {

// Element list indices of the annunciator.
constexpr int bright_lit = 2;
constexpr int dim_lever = 23;
constexpr int beta_lh = 22, beta_rh = 21, fire_lh = 20, fire_rh = 19, oil_lh = 18, oil_rh = 17;
constexpr int torque_lh = 16, torque_rh = 15, cock_lh = 14, cock_rh = 13, fuel_lh = 12, fuel_rh = 11;
constexpr int ignition_lh = 8, ignition_rh = 7, pitot = 6, battery = 5, generator_lh = 4, generator_rh = 3;
constexpr int first_cover = 3, last_cover = 22;

// Element list indices of the warning panel.
constexpr int caution_lamp = 1;
constexpr int warning_lamp = 3;

// Updates with the lamps held dark after the module is loaded.
constexpr int startup_hold = 90;

// Token values with every lamp of a condition token dark.
// clang-format off
const std::vector<std::pair<std::uint32_t, double>> healthy_tokens = {
    {token::left_oil_pressure, 6500.0}, {token::right_oil_pressure, 6500.0},  // oil pressure
    {token::left_torque, 500.0}, {token::right_torque, 500.0},                // torque
    {token::left_lp_cock, 1.0}, {token::right_lp_cock, 1.0},                  // LP cocks open
    {token::left_fuel_pressure, 1.0}, {token::right_fuel_pressure, 1.0},      // fuel pressure
    {token::left_start_switch, 0.0}, {token::right_start_switch, 0.0},        // ignition switches off
    {token::pitot_heat, 1.0}, {token::battery_switch, 1.0},                   // pitot heat, battery
    {token::left_generator, 1.0}, {token::right_generator, 1.0},              // generators
};
// clang-format on

class AnnunciatorFixture : public panelhost::testing::PanelFixture {
protected:
    void set_healthy() {
        for (const auto& [token, value] : healthy_tokens) set(token, value);
    }

    // A lamp is lit when its cover is hidden.
    static bool lit(const panelhost::Gauge& g, int cover) { return g.element(cover).hidden; }

    std::vector<std::string> direct_sound_ops() {
        std::vector<std::string> ops;
        for (const auto& s : sounds()) {
            if (s.api == "DirectSound") ops.push_back(s.op + (s.failed ? "!" : ""));
        }
        return ops;
    }
};

}   // namespace taliq_annunciator_tests
