// Module variables that one radio gauge writes and others read.
#pragma once

// Which ADF heads are on the panel: 0 at load, 1 once adf1 has updated, 2
// once adf2 has updated after it. From 2 on the ADF heads park their
// frequencies and the RMI tunes the simulator's single ADF receiver.
extern int adf_source_selector;

// The frequency an ADF head's last transfer parked, for the RMI to send.
// 1000.0 to 1000.9 have the word 0, so an empty place has a mark of its own.
struct AdfParked {
    int parked;      // 0 until the head parks a frequency here
    int word;        // hundreds, tens, units as BCD nibbles
    int extension;   // 256 x thousands + tenths
};
extern AdfParked adf_parked[2];

// 0 at load, 1 once nav1 has updated, 2 once nav2 has updated after it.
extern int nav_source_selector;

// Values the radio gauges publish for the status strings display, one per
// row. nav1 fills the first four.
constexpr int internal_slot_count = 8;
extern double internal_value_slots[internal_slot_count];

constexpr int slot_nav1_active_mhz = 0;
constexpr int slot_nav1_active_word = 1;
constexpr int slot_nav1_active_hundredths_bcd = 2;
constexpr int slot_nav1_last_sent_word = 3;
