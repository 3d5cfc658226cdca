// The simulator's numbers for the token variables, key events, failures and
// tooltip strings this panel's modules use, one name each. The number stands
// beside the name so that it can be checked against the simulator's tables.
// The host's tables give each token's, event's and failure's meaning
// (host/token_table.cpp, host/failure_table.cpp; tests keep them in step with
// this file), and scripts see the same names as token.<name>, event.<name>
// and failure.<name>.
#pragma once

#include <cstdint>

using TokenId = std::uint32_t;      // a token variable's number
using KeyEventId = std::uint32_t;   // 0x10000 plus the event's index
using FailureId = std::int32_t;     // a simulator failure, as an element's failure list names it
using StringId = std::int32_t;      // one of the simulator's own strings, as a mouse area's tooltip

namespace token {

// clock, radios, flight state
constexpr TokenId tick_count = 0x001;
constexpr TokenId fuel_integration_tick = 0x005;
constexpr TokenId panel_lights = 0x00A;
// The watched_toggle numbers are scattered (0x00B, 0x00E, 0x170, 0x26B, 0x2E4), so code that goes
// through them needs a list of the names and cannot count up from the first.
constexpr TokenId watched_toggle_1 = 0x00B;
constexpr TokenId pitot_heat = 0x00D;
constexpr TokenId watched_toggle_2 = 0x00E;
constexpr TokenId adf_frequency = 0x010;
constexpr TokenId adf_tenths_in_use = 0x011;
constexpr TokenId adf_extension = 0x012;
// The second radio's number cannot be derived from the first: comm1 to comm2 is 0x017 to 0x366,
// while nav1 to nav2 is 0x018 to 0x01B, with vor_radial in between.
constexpr TokenId comm1_frequency = 0x017;
constexpr TokenId nav1_frequency = 0x018;
constexpr TokenId vor_radial = 0x019;
constexpr TokenId nav2_frequency = 0x01B;
constexpr TokenId transponder_code = 0x026;
constexpr TokenId second_bearing = 0x027;
constexpr TokenId nav1_capability = 0x02E;
constexpr TokenId vor_signal = 0x031;
// The status rows run against their numbers: row 7 is 0x032, row 6 is 0x035 and row 4 is 0x041, so
// a row number cannot be added to a base.
constexpr TokenId status_row7_value = 0x032;
constexpr TokenId status_row6_value = 0x035;
// The nav capabilities lie 9 apart (0x02E + 9 = 0x037) but the nav frequencies only 3 apart, so
// one radio offset does not serve both.
constexpr TokenId nav2_capability = 0x037;
constexpr TokenId rmi_bearing2 = 0x03B;
constexpr TokenId on_ground = 0x03C;
constexpr TokenId airspeed = 0x03D;
constexpr TokenId status_row4_value = 0x041;
constexpr TokenId stall_warning = 0x043;
constexpr TokenId altitude = 0x049;
constexpr TokenId pitch = 0x04E;
constexpr TokenId bank = 0x050;
constexpr TokenId heading = 0x051;

// engine controls and indications
constexpr TokenId left_power_lever = 0x080;
constexpr TokenId left_propeller_lever = 0x081;
constexpr TokenId left_condition_lever = 0x082;
constexpr TokenId left_fuel_supply = 0x083;
constexpr TokenId left_start_switch = 0x084;
constexpr TokenId standby_gyro_supply = 0x088;
constexpr TokenId left_torque = 0x08C;
constexpr TokenId left_engine_temperature = 0x090;
constexpr TokenId left_oil_pressure = 0x094;
// In this group a right engine's token is the left one plus 0x23: 0x080 + 0x23 = 0x0A3 for the
// power lever, 0x094 + 0x23 = 0x0B7 for the oil pressure. The step holds for this group only;
// later groups use others.
constexpr TokenId right_power_lever = 0x0A3;
constexpr TokenId right_propeller_lever = 0x0A4;
constexpr TokenId right_condition_lever = 0x0A5;
constexpr TokenId right_fuel_supply = 0x0A6;
constexpr TokenId right_start_switch = 0x0A7;
constexpr TokenId right_torque = 0x0AF;
constexpr TokenId right_engine_temperature = 0x0B3;
constexpr TokenId right_oil_pressure = 0x0B7;

// RMI flags, fuel, brakes, flaps, engine states
constexpr TokenId rmi_flag_source_1 = 0x111;
// The three RMI flag sources are 6 apart: 0x111, 0x117, 0x11D.
constexpr TokenId rmi_flag_source_2 = 0x117;
constexpr TokenId rmi_flag_source_3 = 0x11D;
constexpr TokenId left_external_fuel = 0x121;
constexpr TokenId left_main_fuel = 0x123;
// The main tanks are 6 apart, but the external ones are 0x121 and 0x17F, so the step between the
// main tanks must not be used for them.
constexpr TokenId right_main_fuel = 0x129;
constexpr TokenId left_fuel_selector = 0x133;
// This number directly follows left_fuel_selector, so left plus one is not the right selector;
// that one is 0x38A, far down the list.
constexpr TokenId crossfeed_gate = 0x134;
constexpr TokenId left_brake = 0x140;
constexpr TokenId right_brake = 0x141;
constexpr TokenId beta_value = 0x145;
constexpr TokenId flap_handle = 0x148;
constexpr TokenId flap_position = 0x149;
constexpr TokenId outside_air_temperature = 0x155;
constexpr TokenId battery_switch = 0x16C;
constexpr TokenId watched_toggle_3 = 0x170;
constexpr TokenId right_external_fuel = 0x17F;
constexpr TokenId left_starter = 0x191;
constexpr TokenId left_running = 0x196;
constexpr TokenId left_fuel_pressure = 0x1A4;
constexpr TokenId left_fuel_flow = 0x1A5;
// From the starter to the fuel flow, right is left plus 0x27: 0x191 + 0x27 = 0x1B8 and 0x1A5 +
// 0x27 = 0x1CC.
constexpr TokenId right_starter = 0x1B8;
constexpr TokenId right_running = 0x1BD;
constexpr TokenId right_fuel_pressure = 0x1CB;
constexpr TokenId right_fuel_flow = 0x1CC;

// engine states, generators, propellers, switches
constexpr TokenId left_prop_driven = 0x233;
constexpr TokenId left_engine_serviceable = 0x234;
constexpr TokenId watched_rotary_1 = 0x235;
constexpr TokenId left_generator = 0x236;
// The step between the sides is 0x0A here, as in 0x233 + 0x0A = 0x23D, and the two watched_rotary
// tokens follow it too (0x235 and 0x23F).
constexpr TokenId right_prop_driven = 0x23D;
constexpr TokenId right_engine_serviceable = 0x23E;
constexpr TokenId watched_rotary_2 = 0x23F;
constexpr TokenId right_generator = 0x240;
constexpr TokenId watched_toggle_4 = 0x26B;
constexpr TokenId left_propeller_rpm = 0x2BC;
// The propeller speeds are 8 apart: 0x2BC + 8 = 0x2C4.
constexpr TokenId right_propeller_rpm = 0x2C4;
constexpr TokenId watched_toggle_5 = 0x2E4;

// power, controls, fuel, pumps, second radios
constexpr TokenId instrument_power = 0x301;
constexpr TokenId radio_power = 0x305;
constexpr TokenId brake_control_q = 0x310;
// The p token has the higher number of the two, 0x312 against 0x310 for q, so sorting by letter
// swaps them.
constexpr TokenId brake_control_p = 0x312;
constexpr TokenId total_fuel = 0x317;
constexpr TokenId comm2_frequency = 0x366;
constexpr TokenId left_boost_pump2 = 0x37B;
// The second boost pumps and the LP cocks are adjacent pairs, right being left plus 1.
constexpr TokenId right_boost_pump2 = 0x37C;
constexpr TokenId left_lp_cock = 0x37F;
constexpr TokenId right_lp_cock = 0x380;
constexpr TokenId right_fuel_selector = 0x38A;

}   // namespace token

namespace event {

// radios, levers, flaps, beta
constexpr KeyEventId power_levers_set = 0x100A1;
// The low part is the event's index: 0x100AA - 0x10000 = 0xAA, or 170. Since the token numbers
// above all lie below 0x10000, the two kinds of number cannot coincide.
constexpr KeyEventId ng_preset = 0x100AA;
constexpr KeyEventId comm1_set = 0x100AB;
constexpr KeyEventId nav1_set = 0x100AC;
constexpr KeyEventId nav2_set = 0x100AD;
constexpr KeyEventId adf_set = 0x100B2;
constexpr KeyEventId transponder_set = 0x100B3;
constexpr KeyEventId flaps_lower_half = 0x100DE;
constexpr KeyEventId flaps_upper_half = 0x100DF;
constexpr KeyEventId propeller_levers_set = 0x100E7;
constexpr KeyEventId beta_value_set = 0x100FA;

// levers, radio modes, engines, fuel selectors
constexpr KeyEventId left_power_lever_set = 0x1011C;
// The single-lever events are adjacent, left then right. Each pair of levers moved together has
// its own event elsewhere, such as power_levers_set at 0x100A1.
constexpr KeyEventId right_power_lever_set = 0x1011D;
constexpr KeyEventId nav1_mode_0 = 0x10128;
constexpr KeyEventId nav2_mode_0 = 0x10129;
constexpr KeyEventId adf_mode_0 = 0x1012C;
// For each of the three radios, mode 1 is mode 0 plus 5: 0x10128 + 5 = 0x1012D for nav1 and
// 0x1012C + 5 = 0x10131 for the ADF.
constexpr KeyEventId nav1_mode_1 = 0x1012D;
constexpr KeyEventId nav2_mode_1 = 0x1012E;
constexpr KeyEventId adf_mode_1 = 0x10131;
// The audio switch numbers follow neither an even step nor the switch order: 7 and 8 are here, the
// others start at 0x1039F, and 9 (0x103AC) comes before 6 (0x103AE). Map a switch to its event by
// a table.
constexpr KeyEventId audio_switch_7 = 0x10139;
constexpr KeyEventId audio_switch_8 = 0x1013A;
constexpr KeyEventId left_condition_lever_set = 0x1017F;
constexpr KeyEventId right_condition_lever_set = 0x10180;
constexpr KeyEventId left_propeller_lever_set = 0x10183;
constexpr KeyEventId right_propeller_lever_set = 0x10184;
constexpr KeyEventId left_ignition_off = 0x10187;
constexpr KeyEventId left_manual_ignition = 0x1018A;
constexpr KeyEventId left_starter_on = 0x1018B;
// The right engine's ignition and starter events are the left ones plus 6. Event indexes are not
// token numbers: index 0x191 is right_starter_on, while token 0x191 is left_starter.
constexpr KeyEventId right_ignition_off = 0x1018D;
constexpr KeyEventId right_manual_ignition = 0x10190;
constexpr KeyEventId right_starter_on = 0x10191;
constexpr KeyEventId left_selector_off = 0x101A3;
constexpr KeyEventId left_selector_all = 0x101A4;
constexpr KeyEventId left_selector_left_main = 0x101A5;
constexpr KeyEventId left_selector_right_main = 0x101A6;
constexpr KeyEventId left_selector_left_external = 0x101A9;
constexpr KeyEventId left_selector_set = 0x101AA;
constexpr KeyEventId left_condition_lever_full = 0x101BF;
constexpr KeyEventId left_condition_lever_cut_off = 0x101C3;
// The right condition lever's full and cut-off events are the left ones plus 5: 0x101BF + 5 =
// 0x101C4 and 0x101C3 + 5 = 0x101C8.
constexpr KeyEventId right_condition_lever_full = 0x101C4;
constexpr KeyEventId right_condition_lever_cut_off = 0x101C8;
constexpr KeyEventId adf_extension_set = 0x101FF;

// ground range, failures, pumps, brakes, audio, LP cocks, fuel selectors
constexpr KeyEventId leave_ground_range = 0x10211;
constexpr KeyEventId left_engine_failure = 0x10309;
constexpr KeyEventId right_engine_failure = 0x1030A;
constexpr KeyEventId left_boost_pump2_toggle = 0x10324;
constexpr KeyEventId right_boost_pump2_toggle = 0x10325;
constexpr KeyEventId left_brake_set = 0x10353;
constexpr KeyEventId right_brake_set = 0x10354;
constexpr KeyEventId comm2_set = 0x1038A;
constexpr KeyEventId audio_switch_1 = 0x1039F;
constexpr KeyEventId audio_switch_2 = 0x103A0;
constexpr KeyEventId audio_switch_3 = 0x103A2;
constexpr KeyEventId audio_switch_4 = 0x103A4;
constexpr KeyEventId audio_switch_5 = 0x103A8;
constexpr KeyEventId audio_switch_9 = 0x103AC;
constexpr KeyEventId audio_switch_6 = 0x103AE;
constexpr KeyEventId left_lp_cock_toggle = 0x103BE;
constexpr KeyEventId right_lp_cock_toggle = 0x103BF;
// Each right selector event is its left counterpart plus 0x231: 0x101A3 + 0x231 = 0x103D4. Within
// a side the numbers are not consecutive, for two are skipped between right_main and
// left_external.
constexpr KeyEventId right_selector_off = 0x103D4;
constexpr KeyEventId right_selector_all = 0x103D5;
constexpr KeyEventId right_selector_left_main = 0x103D6;
constexpr KeyEventId right_selector_right_main = 0x103D7;
constexpr KeyEventId right_selector_left_external = 0x103DA;
constexpr KeyEventId right_selector_set = 0x103DB;

}   // namespace event

namespace failure {

// What each failure darkens on this panel.
constexpr FailureId stall_warning = 1;        // the stall warning light
constexpr FailureId engine_instruments = 2;   // rpm, ITT, Ng and torque needles, the rpm readouts
constexpr FailureId adf = 5;                  // the ADF displays and the RMI's ADF pointer
constexpr FailureId attitude_indicator = 8;   // the standby attitude indicator (shown as it is)
constexpr FailureId comm_radios = 9;          // the COMM frequency displays
constexpr FailureId fuel_flow = 10;           // the fuel-flow needles
constexpr FailureId compass = 11;             // the RMI's compass card (frozen)
constexpr FailureId nav1 = 14;                // the NAV 1 displays
constexpr FailureId nav2 = 15;                // the NAV 2 displays and the RMI's NAV pointer
constexpr FailureId transponder = 17;         // the transponder (its code stays shown)
constexpr FailureId electrical_panel = 20;    // most lamps, readouts and needles

}   // namespace failure

// The simulator's strings that the modules' mouse areas show as tooltips,
// named by what the area covers; their texts belong to the simulator.
namespace tooltip_string {

constexpr StringId flap_position_indicator = 0x3010;
constexpr StringId propeller_levers = 0x3198;
constexpr StringId left_propeller_lever = 0x3199;
constexpr StringId right_propeller_lever = 0x319A;
constexpr StringId power_levers = 0x31A0;
constexpr StringId left_power_lever = 0x31A1;
constexpr StringId right_power_lever = 0x31A2;
constexpr StringId standby_attitude_indicator = 0xA004;
constexpr StringId outside_air_temperature = 0xA12F;
constexpr StringId annunciator_lamp_test = 0xA1E3;
constexpr StringId crossfeed = 0xA43C;
constexpr StringId transfer_pump = 0xAA42;
constexpr StringId annunciator_panel = 0xAB0C;
constexpr StringId main_tank_boost_pumps = 0xAB14;
constexpr StringId flap_switch = 0xAB25;
constexpr StringId lp_cocks = 0xAB27;
constexpr StringId master_warning = 0xAB3C;
constexpr StringId master_caution = 0xAB4C;
constexpr StringId left_start_switch = 0xAB63;
constexpr StringId right_start_switch = 0xAB64;
constexpr StringId beta_and_reverse_range = 0xAB6C;
constexpr StringId throttle_quadrant = 0xAB6D;
constexpr StringId condition_levers = 0xAD05;

}   // namespace tooltip_string
