// The annunciator and warning panel on a fresh panel, with the engines'
// tokens at healthy values so that no lamp is lit unless a test makes it so.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"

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
const std::vector<std::pair<std::uint32_t, double>> healthy_tokens = {
    {0x94, 6500.0}, {0xB7, 6500.0},   // oil pressure
    {0x8C, 500.0}, {0xAF, 500.0},     // torque
    {0x37F, 1.0}, {0x380, 1.0},       // LP cocks open
    {0x1A4, 1.0}, {0x1CB, 1.0},       // fuel pressure
    {0x84, 0.0}, {0xA7, 0.0},         // ignition switches off
    {0x0D, 1.0}, {0x16C, 1.0},        // pitot heat, battery
    {0x236, 1.0}, {0x240, 1.0},       // generators
};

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

}  // namespace taliq_annunciator_tests
