// The fuel feed rules (fuel_feed.cpp) that the fuel panel (fuel_panel.cpp)
// runs from its mouse areas and gauge callback, on the panel's state record,
// which the panel owns and passes in; with it the picture indices both use.
// Side 0 is the left engine, side 1 the right.
#pragma once

#include <cstdint>

#include "frame/gauge.h"
#include "frame/sim_ids.h"

// ---- the fuel panel's state, which the feed rules read and move --------------

struct FuelSideState {
    std::int32_t pump1_on;           // boost pump 1 switch position
    std::int32_t transfer_on;        // transfer switch at PUMP ON
    std::int32_t transfer_inhibit;   // external tank dry or supply cut: no transfer
    std::int8_t test_timer;          // 0 idle; 1 to 19 TEST in progress; -5 to -1 hold-off after a TEST
    std::int32_t transfer_light;     // 1 while the transfer light is lit
    // Tokens, as last looked up by the panel or its rules.
    TokenVar selector;   // 32-bit integer
    TokenVar main_quantity;
    TokenVar external_quantity;
    TokenVar engine_state;   // 1.0 on
};

struct FuelPanelState {
    ElementHeader* pictures;   // the panel's element chain, shown and hidden by list index
    FuelSideState sides[2];
    std::int32_t crossfeed_open;
};

// Switches an engine state off; the rules send it only while the state reads 1.0.
inline constexpr std::uint32_t fuel_engine_state_off_event[2] = {event::left_ignition_off, event::right_ignition_off};

// ---- pictures of the fuel panel, by list index ------------------------------

struct FuelSidePictures {
    int cock_down, cock_up, guard;
    int light, light_pressed;
    int switch_test, switch_off, switch_pump_on;   // transfer switch positions
    int pump1_off, pump1_on, pump2_off, pump2_on;
};

// clang-format off
inline constexpr FuelSidePictures fuel_pictures[2] = {
    {.cock_down = 4, .cock_up = 5, .guard = 6, .light = 12, .light_pressed = 13,
     .switch_test = 14, .switch_off = 15, .switch_pump_on = 16,
     .pump1_off = 21, .pump1_on = 22, .pump2_off = 23, .pump2_on = 24},
    {.cock_down = 1, .cock_up = 2, .guard = 3, .light = 7, .light_pressed = 8,
     .switch_test = 9, .switch_off = 10, .switch_pump_on = 11,
     .pump1_off = 19, .pump1_on = 20, .pump2_off = 17, .pump2_on = 18},
};
// clang-format on

inline constexpr int fuel_crossfeed_knob_open_picture = 25;
inline constexpr int fuel_crossfeed_flag_off_picture = 26;
inline constexpr int fuel_crossfeed_flag_on_picture = 27;

// ---- feed rules ---------------------------------------------------------------

void feed_boost_pump1_click(FuelPanelState& panel, int side);
void feed_transfer_switch_click(FuelPanelState& panel, int side);   // PUMP ON / OFF
void feed_transfer_test_click(FuelPanelState& panel, int side);
void feed_crossfeed_click(FuelPanelState& panel);
void feed_test_end(FuelPanelState& panel, int side);   // the panel's TEST has run out
void feed_update(FuelPanelState& panel);               // once per update, before the panel's TEST steps
