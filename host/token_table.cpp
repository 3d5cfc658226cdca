// Reference tables of the token variables and key events that the panel's
// modules use.
//
// A token is `integer` when the gauges take the low 32 bits of its cell
// (frequency and code words, selector positions, bit words, the ignition
// switch); every other token holds a double. Both tables are kept in
// ascending order of number, which the lookups rely on and the static
// asserts at the end check.
#include "token_table.h"

#include "frame/sim_ids.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace panelhost {
namespace {

// Short names that keep the rows below readable. A token marked dbl has its cell read and written
// as a whole 8-byte double by TokenStore, so fractions survive: 0.5 stays 0.5. A number that has
// no row at all is treated the same way, because TokenStore::integer_in_table answers false when
// the lookup finds nothing.
constexpr TokenStorage dbl = TokenStorage::floating;
// Marking a token i32 changes what TokenStore::set leaves in the cell: the value is cut to a whole
// number in the low half and the high half is zero. The mark has to agree with how the gauges read
// the cell. Stored as a double, 4.0 is 0x4010000000000000, whose low 32 bits are 0, so a gauge
// testing a start switch for 4 would see 0. Stored as i32, the low half is 4.
constexpr TokenStorage i32 = TokenStorage::integer;

// clang-format off
constexpr TokenInfo tokens[] = {
    // -- 0x001 .. 0x05F: clock, radios, flight state -------------------------
    // A whole number, but every reader takes it as a double (tests for 0.0,
    // truncation, deadlines compared after truncating).
    {.number = token::tick_count, .name = "tick_count", .storage = dbl, .meaning = "tick counter (grows by one per update; 0 suspends several gauges)"},
    {.number = token::fuel_integration_tick, .name = "fuel_integration_tick", .storage = dbl, .meaning = "value whose every change triggers one fuel-totalizer integration step"},
    // The RMI takes its integer part and the switch-sound gauge truncates it:
    // both read the double.
    {.number = token::panel_lights, .name = "panel_lights", .storage = dbl, .meaning = "panel lighting (1 lit picture set, 0 unlit); watched for a switch click"},
    {.number = token::watched_toggle_1, .name = "watched_toggle_1", .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = token::pitot_heat, .name = "pitot_heat", .storage = dbl, .meaning = "pitot heat switch (0.0 off: PITOT HTR lamp); watched for a click sound"},
    {.number = token::watched_toggle_2, .name = "watched_toggle_2", .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = token::adf_frequency, .name = "adf_frequency", .storage = i32, .meaning = "ADF frequency word (hundreds, tens, units as BCD nibbles)"},
    {.number = token::adf_tenths_in_use, .name = "adf_tenths_in_use", .storage = i32, .meaning = "ADF tenths flag (1: thousands and tenths digits in use)"},
    // Compared with 256 rather than masked, but it is the companion code word
    // of 0x010 (256 x thousands + tenths) that event 0x101FF sets.
    {.number = token::adf_extension, .name = "adf_extension", .storage = i32, .meaning = "ADF extension word (256 x thousands digit + tenths digit)"},
    // A BCD frequency word; the status display may also show it with "%4.3f",
    // which reads the same cell as a (tiny) double.
    {.number = token::comm1_frequency, .name = "comm1_frequency", .storage = i32, .meaning = "COMM 1 active frequency word (BCD MHz - 100, BCD hundredths)"},
    // NAV frequency word; the status display may also show it as a double.
    {.number = token::nav1_frequency, .name = "nav1_frequency", .storage = i32, .meaning = "NAV 1 frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = token::vor_radial, .name = "vor_radial", .storage = dbl, .meaning = "VOR radial in units of 1/182 degree"},
    // NAV frequency word; the status display may also show it as a double.
    {.number = token::nav2_frequency, .name = "nav2_frequency", .storage = i32, .meaning = "NAV 2 frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = token::transponder_code, .name = "transponder_code", .storage = i32, .meaning = "transponder code word (four octal digits, one per nibble)"},
    {.number = token::second_bearing, .name = "second_bearing", .storage = dbl, .meaning = "second bearing in degrees, put on an RMI pointer by a selector"},
    {.number = token::nav1_capability, .name = "nav1_capability", .storage = i32, .meaning = "NAV 1 station capability bits (LOC, G/S, B/C, DME@GS, NAV, VOICE, TACAN, DME)"},
    {.number = token::vor_signal, .name = "vor_signal", .storage = dbl, .meaning = "VOR signal (0.0 none: RMI pointer 1 parked)"},
    // Only the status display reads it, in any of its formats; nothing in the
    // aircraft says it is a word, so it keeps the simulator's usual double.
    {.number = token::status_row7_value, .name = "status_row7_value", .storage = dbl, .meaning = "value shown in row 7 of the radio status display"},
    // As 0x032: read only by the status display.
    {.number = token::status_row6_value, .name = "status_row6_value", .storage = dbl, .meaning = "value shown in row 6 of the radio status display"},
    {.number = token::nav2_capability, .name = "nav2_capability", .storage = i32, .meaning = "NAV 2 station capability bits (same layout as 0x02E)"},
    {.number = token::rmi_bearing2, .name = "rmi_bearing2", .storage = dbl, .meaning = "bearing in degrees shown by RMI pointer 2"},
    {.number = token::on_ground, .name = "on_ground", .storage = dbl, .meaning = "on-ground flag (1.0 on the ground)"},
    // Speeds are doubles; the status display's integer formats read its low
    // bits as they stand.
    {.number = token::airspeed, .name = "airspeed", .storage = dbl, .meaning = "airspeed in knots"},
    // As 0x032: read only by the status display.
    {.number = token::status_row4_value, .name = "status_row4_value", .storage = dbl, .meaning = "value shown in row 4 of the radio status display"},
    {.number = token::stall_warning, .name = "stall_warning", .storage = dbl, .meaning = "stall warning (nonzero while the stall warning is active)"},
    {.number = token::altitude, .name = "altitude", .storage = dbl, .meaning = "altitude in metres"},
    {.number = token::pitch, .name = "pitch", .storage = dbl, .meaning = "pitch in degrees"},
    {.number = token::bank, .name = "bank", .storage = dbl, .meaning = "bank in degrees"},
    {.number = token::heading, .name = "heading", .storage = dbl, .meaning = "heading in degrees"},

    // -- 0x080 .. 0x0B7: engine controls and indications ---------------------
    {.number = token::left_power_lever, .name = "left_power_lever", .storage = dbl, .meaning = "left power lever (-4096 full reverse .. 16384 full forward)"},
    {.number = token::left_propeller_lever, .name = "left_propeller_lever", .storage = dbl, .meaning = "left propeller lever (-4096 .. 16384)"},
    {.number = token::left_condition_lever, .name = "left_condition_lever", .storage = dbl, .meaning = "left condition lever (0 cut-off .. 16384; 6300 and up the IDLE gate)"},
    {.number = token::left_fuel_supply, .name = "left_fuel_supply", .storage = dbl, .meaning = "left engine state switched off with its fuel supply (1.0 on)"},
    // The annunciator reads it as a 32-bit integer (4 = start) and the Ng
    // gauge compares it with whole switch positions.
    {.number = token::left_start_switch, .name = "left_start_switch", .storage = i32, .meaning = "left ignition and starter switch (0 off, 3 on, 4 start)"},
    {.number = token::standby_gyro_supply, .name = "standby_gyro_supply", .storage = dbl, .meaning = "standby attitude gyro supply (warning flag in view below 100)"},
    {.number = token::left_torque, .name = "left_torque", .storage = dbl, .meaning = "left engine torque as the simulator reports it"},
    {.number = token::left_engine_temperature, .name = "left_engine_temperature", .storage = dbl, .meaning = "left engine temperature value (full scale 16384)"},
    {.number = token::left_oil_pressure, .name = "left_oil_pressure", .storage = dbl, .meaning = "left oil pressure (OIL LO PRESS below 6000)"},
    {.number = token::right_power_lever, .name = "right_power_lever", .storage = dbl, .meaning = "right power lever (-4096 full reverse .. 16384 full forward)"},
    {.number = token::right_propeller_lever, .name = "right_propeller_lever", .storage = dbl, .meaning = "right propeller lever (-4096 .. 16384)"},
    {.number = token::right_condition_lever, .name = "right_condition_lever", .storage = dbl, .meaning = "right condition lever (0 cut-off .. 16384; 6300 and up the IDLE gate)"},
    {.number = token::right_fuel_supply, .name = "right_fuel_supply", .storage = dbl, .meaning = "right engine state switched off with its fuel supply (1.0 on)"},
    // As 0x084.
    {.number = token::right_start_switch, .name = "right_start_switch", .storage = i32, .meaning = "right ignition and starter switch (0 off, 3 on, 4 start)"},
    {.number = token::right_torque, .name = "right_torque", .storage = dbl, .meaning = "right engine torque as the simulator reports it"},
    {.number = token::right_engine_temperature, .name = "right_engine_temperature", .storage = dbl, .meaning = "right engine temperature value (full scale 16384)"},
    {.number = token::right_oil_pressure, .name = "right_oil_pressure", .storage = dbl, .meaning = "right oil pressure (OIL LO PRESS below 6000)"},

    // -- 0x111 .. 0x1CC: RMI flag, fuel, brakes, flaps, engine states --------
    {.number = token::rmi_flag_source_1, .name = "rmi_flag_source_1", .storage = i32, .meaning = "RMI flag source (flag hidden only while 0x111, 0x117 and 0x11D are 0)"},
    {.number = token::rmi_flag_source_2, .name = "rmi_flag_source_2", .storage = i32, .meaning = "RMI flag source (see 0x111)"},
    {.number = token::rmi_flag_source_3, .name = "rmi_flag_source_3", .storage = i32, .meaning = "RMI flag source (see 0x111)"},
    {.number = token::left_external_fuel, .name = "left_external_fuel", .storage = dbl, .meaning = "left external tank fuel quantity (full 20972)"},
    {.number = token::left_main_fuel, .name = "left_main_fuel", .storage = dbl, .meaning = "left main tank fuel quantity"},
    {.number = token::right_main_fuel, .name = "right_main_fuel", .storage = dbl, .meaning = "right main tank fuel quantity"},
    {.number = token::left_fuel_selector, .name = "left_fuel_selector", .storage = i32, .meaning = "left engine fuel selector (0 off, 1 all, 2 left main, 3 right main, 6 left ext, 7 right ext)"},
    {.number = token::crossfeed_gate, .name = "crossfeed_gate", .storage = i32, .meaning = "gate of the automatic crossfeed opening (nonzero allows it)"},
    {.number = token::left_brake, .name = "left_brake", .storage = dbl, .meaning = "left brake application"},
    {.number = token::right_brake, .name = "right_brake", .storage = dbl, .meaning = "right brake application"},
    // Fractional values occur (0.5 must keep the BETA lamps as they are).
    {.number = token::beta_value, .name = "beta_value", .storage = dbl, .meaning = "beta value (0 outside, 1 .. 700 beta range, above 700 reverse)"},
    {.number = token::flap_handle, .name = "flap_handle", .storage = dbl, .meaning = "flap handle position (0 up .. 16383 full)"},
    {.number = token::flap_position, .name = "flap_position", .storage = dbl, .meaning = "flap position (0 .. 16384)"},
    {.number = token::outside_air_temperature, .name = "outside_air_temperature", .storage = dbl, .meaning = "outside air temperature in degrees"},
    {.number = token::battery_switch, .name = "battery_switch", .storage = dbl, .meaning = "battery switch (0.0 off: BATT lamp); watched for a click sound"},
    {.number = token::watched_toggle_3, .name = "watched_toggle_3", .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = token::right_external_fuel, .name = "right_external_fuel", .storage = dbl, .meaning = "right external tank fuel quantity (full 23070)"},
    {.number = token::left_starter, .name = "left_starter", .storage = dbl, .meaning = "left starter state (above 0 while on the starter)"},
    {.number = token::left_running, .name = "left_running", .storage = dbl, .meaning = "left engine running flag (1.0 while burning fuel)"},
    {.number = token::left_fuel_pressure, .name = "left_fuel_pressure", .storage = dbl, .meaning = "left fuel pressure (1.0 normal; FUEL LO PRESS otherwise)"},
    {.number = token::left_fuel_flow, .name = "left_fuel_flow", .storage = dbl, .meaning = "left fuel flow in lb/h"},
    {.number = token::right_starter, .name = "right_starter", .storage = dbl, .meaning = "right starter state (above 0 while on the starter)"},
    {.number = token::right_running, .name = "right_running", .storage = dbl, .meaning = "right engine running flag (1.0 while burning fuel)"},
    {.number = token::right_fuel_pressure, .name = "right_fuel_pressure", .storage = dbl, .meaning = "right fuel pressure (1.0 normal; FUEL LO PRESS otherwise)"},
    {.number = token::right_fuel_flow, .name = "right_fuel_flow", .storage = dbl, .meaning = "right fuel flow in lb/h"},

    // -- 0x233 .. 0x2E4: engine states, generators, propellers, switches -----
    {.number = token::left_prop_driven, .name = "left_prop_driven", .storage = dbl, .meaning = "left engine state selecting the propeller-driven torque reading (1.0)"},
    {.number = token::left_engine_serviceable, .name = "left_engine_serviceable", .storage = dbl, .meaning = "left engine state (a destroyed engine is failed while nonzero)"},
    {.number = token::watched_rotary_1, .name = "watched_rotary_1", .storage = dbl, .meaning = "switch position watched for a rotary-switch click"},
    {.number = token::left_generator, .name = "left_generator", .storage = dbl, .meaning = "left generator (0.0 off: GEN LH lamp)"},
    {.number = token::right_prop_driven, .name = "right_prop_driven", .storage = dbl, .meaning = "right engine state selecting the propeller-driven torque reading (1.0)"},
    {.number = token::right_engine_serviceable, .name = "right_engine_serviceable", .storage = dbl, .meaning = "right engine state (a destroyed engine is failed while nonzero)"},
    {.number = token::watched_rotary_2, .name = "watched_rotary_2", .storage = dbl, .meaning = "switch position watched for a rotary-switch click"},
    {.number = token::right_generator, .name = "right_generator", .storage = dbl, .meaning = "right generator (0.0 off: GEN RH lamp)"},
    {.number = token::watched_toggle_4, .name = "watched_toggle_4", .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = token::left_propeller_rpm, .name = "left_propeller_rpm", .storage = dbl, .meaning = "left propeller speed in rpm"},
    {.number = token::right_propeller_rpm, .name = "right_propeller_rpm", .storage = dbl, .meaning = "right propeller speed in rpm"},
    {.number = token::watched_toggle_5, .name = "watched_toggle_5", .storage = dbl, .meaning = "switch position watched for a click sound"},

    // -- 0x301 .. 0x38A: power, controls, fuel, pumps, second radios ---------
    {.number = token::instrument_power, .name = "instrument_power", .storage = dbl, .meaning = "instrument power (1.0 while the torque indicators are powered)"},
    // The RMI takes its integer part; every other radio compares the double
    // with 1.0 exactly.
    {.number = token::radio_power, .name = "radio_power", .storage = dbl, .meaning = "radio power (exactly 1.0 while the radios are powered)"},
    {.number = token::brake_control_q, .name = "brake_control_q", .storage = dbl, .meaning = "control deflection commanding toe braking (-1 .. 1)"},
    {.number = token::brake_control_p, .name = "brake_control_p", .storage = dbl, .meaning = "control deflection commanding toe braking (-1 .. 1)"},
    {.number = token::total_fuel, .name = "total_fuel", .storage = dbl, .meaning = "total fuel quantity (the fuel totalizer's unit)"},
    {.number = token::comm2_frequency, .name = "comm2_frequency", .storage = i32, .meaning = "COMM 2 active frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = token::left_boost_pump2, .name = "left_boost_pump2", .storage = dbl, .meaning = "left boost pump 2 (nonzero on)"},
    // The flap switch truncates it to a byte after reading the double.
    {.number = token::right_boost_pump2, .name = "right_boost_pump2", .storage = dbl, .meaning = "right boost pump 2 (nonzero on); its change blinks the flap lever"},
    {.number = token::left_lp_cock, .name = "left_lp_cock", .storage = dbl, .meaning = "left LP cock (nonzero open; LP COCK lamp below 1.0)"},
    {.number = token::right_lp_cock, .name = "right_lp_cock", .storage = dbl, .meaning = "right LP cock (nonzero open; LP COCK lamp below 1.0)"},
    {.number = token::right_fuel_selector, .name = "right_fuel_selector", .storage = i32, .meaning = "right engine fuel selector (values as 0x133)"},
};

// One row for each known key event, with no storage column, since an event carries a single 32-bit
// value. That value is unsigned in trigger_key_event, so a negative setting travels as its two's
// complement: -4096 for a power lever arrives as 0xFFFFF000 and has to be read back as signed.
// Rows follow the event numbers rather than the subject, which is why audio switch 9 stands
// between 5 and 6, and switches 7 and 8 are far above. No field links an event to the token it
// changes; where the link matters, the meaning text names the token.
constexpr KeyEventInfo key_events[] = {
    {.number = event::power_levers_set, .name = "power_levers_set", .meaning = "both power levers to the value (-4096 .. 16384)"},
    {.number = event::ng_preset, .name = "ng_preset", .meaning = "sent once with 1500 by the left Ng gauge at its first pre-initialize"},
    {.number = event::comm1_set, .name = "comm1_set", .meaning = "set COMM 1 frequency (COMM frequency word)"},
    {.number = event::nav1_set, .name = "nav1_set", .meaning = "set NAV 1 frequency (NAV frequency word)"},
    {.number = event::nav2_set, .name = "nav2_set", .meaning = "set NAV 2 frequency (NAV frequency word)"},
    {.number = event::adf_set, .name = "adf_set", .meaning = "set ADF frequency (ADF frequency word)"},
    {.number = event::transponder_set, .name = "transponder_set", .meaning = "set transponder code (code word; sent by the ident button)"},
    {.number = event::flaps_lower_half, .name = "flaps_lower_half", .meaning = "flap selector, lower half clicked"},
    {.number = event::flaps_upper_half, .name = "flaps_upper_half", .meaning = "flap selector, upper half clicked"},
    {.number = event::propeller_levers_set, .name = "propeller_levers_set", .meaning = "both propeller levers to the value (-4096 .. 16385)"},
    {.number = event::beta_value_set, .name = "beta_value_set", .meaning = "set the beta value, token 0x145 (0 .. 16382)"},
    {.number = event::left_power_lever_set, .name = "left_power_lever_set", .meaning = "left power lever to the value (0 .. 20000)"},
    {.number = event::right_power_lever_set, .name = "right_power_lever_set", .meaning = "right power lever to the value (0 .. 20000)"},
    {.number = event::nav1_mode_0, .name = "nav1_mode_0", .meaning = "NAV 1 mode knob to position 0"},
    {.number = event::nav2_mode_0, .name = "nav2_mode_0", .meaning = "NAV 2 mode knob to position 0"},
    {.number = event::adf_mode_0, .name = "adf_mode_0", .meaning = "ADF mode knob to position 0"},
    {.number = event::nav1_mode_1, .name = "nav1_mode_1", .meaning = "NAV 1 mode knob to position 1"},
    {.number = event::nav2_mode_1, .name = "nav2_mode_1", .meaning = "NAV 2 mode knob to position 1"},
    {.number = event::adf_mode_1, .name = "adf_mode_1", .meaning = "ADF mode knob to position 1"},
    {.number = event::audio_switch_7, .name = "audio_switch_7", .meaning = "audio selection of switch 7 (1 on, 0 off)"},
    {.number = event::audio_switch_8, .name = "audio_switch_8", .meaning = "audio selection of switch 8 (1 on, 0 off)"},
    {.number = event::left_condition_lever_set, .name = "left_condition_lever_set", .meaning = "left condition lever to the value"},
    {.number = event::right_condition_lever_set, .name = "right_condition_lever_set", .meaning = "right condition lever to the value"},
    {.number = event::left_propeller_lever_set, .name = "left_propeller_lever_set", .meaning = "left propeller lever to the value"},
    {.number = event::right_propeller_lever_set, .name = "right_propeller_lever_set", .meaning = "right propeller lever to the value"},
    {.number = event::left_ignition_off, .name = "left_ignition_off", .meaning = "left engine ignition switch to off; clears engine state 0x83"},
    {.number = event::left_manual_ignition, .name = "left_manual_ignition", .meaning = "left engine manual ignition (held each update)"},
    {.number = event::left_starter_on, .name = "left_starter_on", .meaning = "left engine starter on (held each update)"},
    {.number = event::right_ignition_off, .name = "right_ignition_off", .meaning = "right engine ignition switch to off; clears engine state 0xA6"},
    {.number = event::right_manual_ignition, .name = "right_manual_ignition", .meaning = "right engine manual ignition (held each update)"},
    {.number = event::right_starter_on, .name = "right_starter_on", .meaning = "right engine starter on (held each update)"},
    {.number = event::left_selector_off, .name = "left_selector_off", .meaning = "left engine fuel selector to off"},
    {.number = event::left_selector_all, .name = "left_selector_all", .meaning = "left engine fuel selector to all tanks"},
    {.number = event::left_selector_left_main, .name = "left_selector_left_main", .meaning = "left engine fuel selector to left main tank"},
    {.number = event::left_selector_right_main, .name = "left_selector_right_main", .meaning = "left engine fuel selector to right main tank"},
    {.number = event::left_selector_left_external, .name = "left_selector_left_external", .meaning = "left engine fuel selector to left external tank"},
    {.number = event::left_selector_set, .name = "left_selector_set", .meaning = "left engine fuel selector to the tank given as value (2, 3, 6, 7)"},
    {.number = event::left_condition_lever_full, .name = "left_condition_lever_full", .meaning = "left condition lever to full (16384)"},
    {.number = event::left_condition_lever_cut_off, .name = "left_condition_lever_cut_off", .meaning = "left condition lever to cut-off"},
    {.number = event::right_condition_lever_full, .name = "right_condition_lever_full", .meaning = "right condition lever to full (16384)"},
    {.number = event::right_condition_lever_cut_off, .name = "right_condition_lever_cut_off", .meaning = "right condition lever to cut-off"},
    {.number = event::adf_extension_set, .name = "adf_extension_set", .meaning = "set ADF extension word (256 x thousands + tenths)"},
    {.number = event::leave_ground_range, .name = "leave_ground_range", .meaning = "power levers taken out of the ground range (beta and reverse)"},
    {.number = event::left_engine_failure, .name = "left_engine_failure", .meaning = "left engine failure"},
    {.number = event::right_engine_failure, .name = "right_engine_failure", .meaning = "right engine failure"},
    {.number = event::left_boost_pump2_toggle, .name = "left_boost_pump2_toggle", .meaning = "toggle left boost pump 2"},
    {.number = event::right_boost_pump2_toggle, .name = "right_boost_pump2_toggle", .meaning = "toggle right boost pump 2"},
    {.number = event::left_brake_set, .name = "left_brake_set", .meaning = "left brake to the value (-16384 released .. 16384 full)"},
    {.number = event::right_brake_set, .name = "right_brake_set", .meaning = "right brake to the value (-16384 released .. 16384 full)"},
    {.number = event::comm2_set, .name = "comm2_set", .meaning = "set COMM 2 frequency (COMM frequency word)"},
    {.number = event::audio_switch_1, .name = "audio_switch_1", .meaning = "audio selection of switch 1 (1 on, 0 off)"},
    {.number = event::audio_switch_2, .name = "audio_switch_2", .meaning = "audio selection of switch 2 (1 on, 0 off)"},
    {.number = event::audio_switch_3, .name = "audio_switch_3", .meaning = "audio selection of switch 3 (1 on, 0 off)"},
    {.number = event::audio_switch_4, .name = "audio_switch_4", .meaning = "audio selection of switch 4 (1 on, 0 off)"},
    {.number = event::audio_switch_5, .name = "audio_switch_5", .meaning = "audio selection of switch 5 (1 on, 0 off)"},
    {.number = event::audio_switch_9, .name = "audio_switch_9", .meaning = "audio selection of switch 9 (1 on, 0 off)"},
    {.number = event::audio_switch_6, .name = "audio_switch_6", .meaning = "audio selection of switch 6 (1 on, 0 off)"},
    {.number = event::left_lp_cock_toggle, .name = "left_lp_cock_toggle", .meaning = "toggle left LP cock (token 0x37F)"},
    {.number = event::right_lp_cock_toggle, .name = "right_lp_cock_toggle", .meaning = "toggle right LP cock (token 0x380)"},
    {.number = event::right_selector_off, .name = "right_selector_off", .meaning = "right engine fuel selector to off"},
    {.number = event::right_selector_all, .name = "right_selector_all", .meaning = "right engine fuel selector to all tanks"},
    {.number = event::right_selector_left_main, .name = "right_selector_left_main", .meaning = "right engine fuel selector to left main tank"},
    {.number = event::right_selector_right_main, .name = "right_selector_right_main", .meaning = "right engine fuel selector to right main tank"},
    {.number = event::right_selector_left_external, .name = "right_selector_left_external", .meaning = "right engine fuel selector to left external tank"},
    {.number = event::right_selector_set, .name = "right_selector_set", .meaning = "right engine fuel selector to the tank given as value (2, 3, 6, 7)"},
};
// clang-format on

template <typename Record, std::size_t N>
constexpr bool strictly_ascending(const Record (&records)[N]) {
    // Starts at the second row because each step looks back at the one before. A table with a
    // single row has no pair to compare and passes.
    for (std::size_t i = 1; i < N; ++i) {
        // Equal numbers fail too, not just falling ones: 3, 8, 8 is refused at the last pair. With
        // a repeated number the binary search would return the first of the two rows, and the
        // second could never be found by number.
        if (records[i - 1].number >= records[i].number) return false;
    }
    // Comparing neighbours is enough for the whole table: if each number is below the next, the
    // first is below the last as well.
    return true;
}

// Checked while compiling, so a misplaced token row stops the build instead of making find_token
// miss rows that exist. Such a miss would be quiet: TokenStore would call the token unknown and
// handle an integer word as a double.
static_assert(strictly_ascending(tokens), "token table must be sorted by number without repeats");
// The same check for the events, where editing slips are easier because related events are spread
// over distant numbers. Renumbering a constant in the event namespace can also trip it, without
// any change to the rows here.
static_assert(strictly_ascending(key_events), "key event table must be sorted by number without repeats");

// The one search behind find_token and find_key_event. It needs a table sorted by number, which
// the asserts above establish for both arrays. The span is passed by value, but the pointer
// returned leads into the array behind it, so it outlives the call. The callers pass the result of
// token_table() or key_event_table() and not the bare array, because Record cannot be deduced from
// an array through the conversion to a span.
template <typename Record>
const Record* find_by_number(std::span<const Record> table, std::uint32_t number) {
    // A binary search for the first row whose number is not below the one wanted. The empty braces
    // stand for the default less-than comparison, and &Record::number makes it compare that member
    // with the plain number. In a table with 3, 8 and 12, looking for 8 stops at 8, looking for 9
    // stops at 12, and looking for 20 gives the end.
    const auto it = std::ranges::lower_bound(table, number, {}, &Record::number);
    // The search gives a position even when the number is absent, so the row must be tested for
    // equality: 9 stopping at 12 has to count as not found. The end test comes first because there
    // is no row to read at the end. &*it turns the iterator into a plain pointer to the row.
    return it != table.end() && it->number == number ? &*it : nullptr;
}

}   // namespace

// A view of the array, not a copy, with the length carried along. The array is a compile-time
// constant with static storage, so the view is usable even while other static objects are being
// initialised, and pointers to its rows stay valid until the program ends.
std::span<const TokenInfo> token_table() { return tokens; }

const TokenInfo* find_token(std::uint32_t number) { return find_by_number(token_table(), number); }

const TokenInfo* find_token_named(std::string_view name) {
    const std::span<const TokenInfo> table = token_table();
    const auto it =
        std::ranges::find_if(table, [name](const TokenInfo& t) { return t.name != nullptr && t.name == name; });
    return it != table.end() ? &*it : nullptr;
}

// Text for showing a token to people. A named token gives its name, a space and the number in
// hexadecimal, such as "beta_value 0x145"; without a row or a name, the number alone is given. It
// therefore has an answer for every 32-bit number, and a caller need not check with find_token
// first.
std::string token_label(std::uint32_t number) {
    // Room to spare: the longest text is "0x" with eight digits, which takes 11 characters with
    // the closing zero.
    char text[16];
    // Upper-case digits without leading zeros, so 5 becomes "0x5" and 895 becomes "0x37F". The
    // size argument bounds the write to the buffer.
    std::snprintf(text, sizeof text, "0x%X", number);
    // May be null for an unlisted number, which the next line allows for.
    const TokenInfo* info = find_token(number);
    // The row is tested before its name is read. One branch is a std::string and the other the
    // char array, so the array is converted to a string as well. The caller receives a string of
    // its own, and nothing in it points at the local buffer, which ends with this function.
    return info != nullptr && info->name != nullptr ? std::string(info->name) + " " + text : text;
}

// Gives the event rows in number order on the same terms as token_table: a view without a copy,
// over an array that lasts as long as the program. Code that lists events gets them by number and
// has to sort them itself for any other order.
std::span<const KeyEventInfo> key_event_table() { return key_events; }

const KeyEventInfo* find_key_event(std::uint32_t number) { return find_by_number(key_event_table(), number); }

}   // namespace panelhost
