// The fuel panel placed on a fresh panel, with both sides described by one
// table so that every behaviour is checked on the left and the right alike.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace fuel_test {

using panelhost::testing::click_files;
using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using Files = std::vector<std::string>;

struct Spot {
    int x, y;
};

struct FuelSide {
    const char* name;
    // tokens
    std::uint32_t selector, main_quantity, external_quantity, engine_state, cock, pump2_state;
    // key events
    std::uint32_t cock_toggle, engine_state_off, pump2_toggle;
    // where to click (gauge pixels)
    Spot guard, cock_switch, pump1, pump2, transfer, test, press_to_test;
    // pictures by list index
    int cock_down, cock_up, guard_picture, light, light_pressed, switch_test, switch_off, switch_pump_on, pump1_off,
        pump1_on, pump2_off, pump2_on;
    const char* guard_open_sound;
    double full_level;
    int flash_period;
};

// clang-format off
inline const FuelSide left_side = {
    .name = "left",
    .selector = token::left_fuel_selector, .main_quantity = token::left_main_fuel, .external_quantity = token::left_external_fuel, .engine_state = token::left_fuel_supply,
    .cock = token::left_lp_cock, .pump2_state = token::left_boost_pump2,
    .cock_toggle = event::left_lp_cock_toggle, .engine_state_off = event::left_ignition_off, .pump2_toggle = event::left_boost_pump2_toggle,
    .guard = {150, 90}, .cock_switch = {150, 10}, .pump1 = {85, 60}, .pump2 = {30, 60},
    .transfer = {140, 230}, .test = {140, 280}, .press_to_test = {100, 260},
    .cock_down = 4, .cock_up = 5, .guard_picture = 6, .light = 12, .light_pressed = 13,
    .switch_test = 14, .switch_off = 15, .switch_pump_on = 16,
    .pump1_off = 21, .pump1_on = 22, .pump2_off = 23, .pump2_on = 24,
    .guard_open_sound = "Sound\\Click3.wav",
    .full_level = 20972.0, .flash_period = 5,
};

inline const FuelSide right_side = {
    .name = "right",
    .selector = token::right_fuel_selector, .main_quantity = token::right_main_fuel, .external_quantity = token::right_external_fuel, .engine_state = token::right_fuel_supply,
    .cock = token::right_lp_cock, .pump2_state = token::right_boost_pump2,
    .cock_toggle = event::right_lp_cock_toggle, .engine_state_off = event::right_ignition_off, .pump2_toggle = event::right_boost_pump2_toggle,
    .guard = {230, 90}, .cock_switch = {230, 10}, .pump1 = {290, 60}, .pump2 = {350, 60},
    .transfer = {225, 230}, .test = {225, 280}, .press_to_test = {305, 260},
    .cock_down = 1, .cock_up = 2, .guard_picture = 3, .light = 7, .light_pressed = 8,
    .switch_test = 9, .switch_off = 10, .switch_pump_on = 11,
    .pump1_off = 19, .pump1_on = 20, .pump2_off = 17, .pump2_on = 18,
    .guard_open_sound = "sound\\Click3.wav",
    .full_level = 23070.0, .flash_period = 7,
};
// clang-format on

inline const FuelSide* const both_sides[] = {&left_side, &right_side};

// Test names and messages show the side by name.
inline void PrintTo(const FuelSide* side, std::ostream* out) { *out << side->name; }

inline const FuelSide& other(const FuelSide& side) { return &side == &left_side ? right_side : left_side; }

constexpr Spot crossfeed_knob = {200, 190};
constexpr int crossfeed_knob_open = 25;
constexpr int crossfeed_flag_off = 26;
constexpr int crossfeed_flag_on = 27;

class FuelPanelTest : public panelhost::testing::PanelFixture {
protected:
    void SetUp() override {
        gauge_ = &place("taliq", "Taliq Fuel Panel");
        // With the model off every token starts at 0: open both LP cocks as at load.
        set(left_side.cock, 1.0);
        set(right_side.cock, 1.0);
        step();
        drain();
    }

    panelhost::Gauge& gauge() { return *gauge_; }
    void click(Spot spot) { gauge_->click(spot.x, spot.y); }
    bool hidden(int index) const { return gauge_->element(index).hidden; }
    bool shown(int index) const { return !gauge_->element(index).hidden; }
    void drain() {
        events();
        sounds();
    }
    Events sent() { return id_values(events()); }
    Files clicks() { return click_files(sounds()); }

private:
    panelhost::Gauge* gauge_ = nullptr;
};

}   // namespace fuel_test
