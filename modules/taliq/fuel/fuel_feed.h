// What the fuel panel (fuel_panel.cpp) and its feed rules (fuel_feed.cpp)
// share: the switch state of both sides, the tank and selector tokens, the
// panel's picture indices and the rules the panel's mouse areas and gauge
// callback run. Side 0 is the left engine, side 1 the right.
#pragma once

#include <cstdint>

#include "frame/gauge.h"
#include "frame/sim_ids.h"

// ---- feed state, written by fuel_feed.cpp (and the panel's light updates) --

extern std::int32_t feed_pump1_on[2];          // boost pump 1 switch position
extern std::int32_t feed_transfer_on[2];       // transfer switch at PUMP ON
extern std::int32_t feed_crossfeed_open;
extern std::int32_t feed_transfer_inhibit[2];  // external tank dry or supply cut: no transfer

// ---- panel state the feed rules read and move, owned by fuel_panel.cpp ------

// 0 idle; 1 to 19 TEST in progress; -5 to -1 hold-off after a TEST.
extern std::int8_t fuel_test_timer[2];
extern std::int32_t fuel_transfer_light[2];    // 1 while the transfer light is lit

// ---- tokens, as last looked up by either file -------------------------------

extern TokenVar feed_selector[2];              // 0x133, 0x38A (32-bit integers)
extern TokenVar feed_main_quantity[2];         // 0x123, 0x129
extern TokenVar feed_external_quantity[2];     // 0x121, 0x17F
extern TokenVar feed_engine_state[2];          // 0x83, 0xA6 (1.0 on)

// Switches an engine state off; the rules send it only while the state reads 1.0.
inline constexpr std::uint32_t fuel_engine_state_off_event[2] = {event::left_ignition_off, event::right_ignition_off};

// ---- pictures of the fuel panel, by list index ------------------------------

struct FuelSidePictures {
    int cock_down, cock_up, guard;
    int light, light_pressed;
    int switch_test, switch_off, switch_pump_on;   // transfer switch positions
    int pump1_off, pump1_on, pump2_off, pump2_on;
};

inline constexpr FuelSidePictures fuel_pictures[2] = {
    {.cock_down = 4, .cock_up = 5, .guard = 6, .light = 12, .light_pressed = 13,
     .switch_test = 14, .switch_off = 15, .switch_pump_on = 16,
     .pump1_off = 21, .pump1_on = 22, .pump2_off = 23, .pump2_on = 24},
    {.cock_down = 1, .cock_up = 2, .guard = 3, .light = 7, .light_pressed = 8,
     .switch_test = 9, .switch_off = 10, .switch_pump_on = 11,
     .pump1_off = 19, .pump1_on = 20, .pump2_off = 17, .pump2_on = 18},
};

inline constexpr int fuel_crossfeed_knob_open_picture = 25;
inline constexpr int fuel_crossfeed_flag_off_picture = 26;
inline constexpr int fuel_crossfeed_flag_on_picture = 27;

ElementHeader* fuel_panel_root();              // fuel_panel.cpp

// ---- feed rules ---------------------------------------------------------------

void feed_boost_pump1_click(int side);
void feed_transfer_switch_click(int side);     // PUMP ON / OFF
void feed_transfer_test_click(int side);
void feed_crossfeed_click();
void feed_test_end(int side);                  // the panel's TEST has run out
void feed_update();                            // once per update, before the panel's TEST steps
