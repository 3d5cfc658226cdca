// Reference tables of the token variables and key events that the panel's
// modules use.
//
// A token is `integer` when the gauges take the low 32 bits of its cell
// (frequency and code words, selector positions, bit words, the ignition
// switch); every other token holds a double. Both tables are kept in
// ascending order of number, which the lookups rely on and the static
// asserts at the end check.
#include "token_table.h"

#include <algorithm>
#include <cstddef>

namespace panelhost {
namespace {

constexpr TokenStorage dbl = TokenStorage::floating;
constexpr TokenStorage i32 = TokenStorage::integer;

constexpr TokenInfo tokens[] = {
    // -- 0x001 .. 0x05F: clock, radios, flight state -------------------------
    // A whole number, but every reader takes it as a double (tests for 0.0,
    // truncation, deadlines compared after truncating).
    {.number = 0x001, .storage = dbl, .meaning = "tick counter (grows by one per update; 0 suspends several gauges)"},
    {.number = 0x005, .storage = dbl, .meaning = "value whose every change triggers one fuel-totalizer integration step"},
    // The RMI takes its integer part and the switch-sound gauge truncates it:
    // both read the double.
    {.number = 0x00A, .storage = dbl, .meaning = "panel lighting (1 lit picture set, 0 unlit); watched for a switch click"},
    {.number = 0x00B, .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = 0x00D, .storage = dbl, .meaning = "pitot heat switch (0.0 off: PITOT HTR lamp); watched for a click sound"},
    {.number = 0x00E, .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = 0x010, .storage = i32, .meaning = "ADF frequency word (hundreds, tens, units as BCD nibbles)"},
    {.number = 0x011, .storage = i32, .meaning = "ADF tenths flag (1: thousands and tenths digits in use)"},
    // Compared with 256 rather than masked, but it is the companion code word
    // of 0x010 (256 x thousands + tenths) that event 0x101FF sets.
    {.number = 0x012, .storage = i32, .meaning = "ADF extension word (256 x thousands digit + tenths digit)"},
    // A BCD frequency word; the status display may also show it with "%4.3f",
    // which reads the same cell as a (tiny) double.
    {.number = 0x017, .storage = i32, .meaning = "COMM 1 active frequency word (BCD MHz - 100, BCD hundredths)"},
    // NAV frequency word; the status display may also show it as a double.
    {.number = 0x018, .storage = i32, .meaning = "NAV 1 frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = 0x019, .storage = dbl, .meaning = "VOR radial in units of 1/182 degree"},
    // NAV frequency word; the status display may also show it as a double.
    {.number = 0x01B, .storage = i32, .meaning = "NAV 2 frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = 0x026, .storage = i32, .meaning = "transponder code word (four octal digits, one per nibble)"},
    {.number = 0x027, .storage = dbl, .meaning = "second bearing in degrees, put on an RMI pointer by a selector"},
    {.number = 0x02E, .storage = i32, .meaning = "NAV 1 station capability bits (LOC, G/S, B/C, DME@GS, NAV, VOICE, TACAN, DME)"},
    {.number = 0x031, .storage = dbl, .meaning = "VOR signal (0.0 none: RMI pointer 1 parked)"},
    // Only the status display reads it, in any of its formats; nothing in the
    // aircraft says it is a word, so it keeps the simulator's usual double.
    {.number = 0x032, .storage = dbl, .meaning = "value shown in row 7 of the radio status display"},
    // As 0x032: read only by the status display.
    {.number = 0x035, .storage = dbl, .meaning = "value shown in row 6 of the radio status display"},
    {.number = 0x037, .storage = i32, .meaning = "NAV 2 station capability bits (same layout as 0x02E)"},
    {.number = 0x03B, .storage = dbl, .meaning = "bearing in degrees shown by RMI pointer 2"},
    {.number = 0x03C, .storage = dbl, .meaning = "on-ground flag (1.0 on the ground)"},
    // Speeds are doubles; the status display's integer formats read its low
    // bits as they stand.
    {.number = 0x03D, .storage = dbl, .meaning = "airspeed in knots"},
    // As 0x032: read only by the status display.
    {.number = 0x041, .storage = dbl, .meaning = "value shown in row 4 of the radio status display"},
    {.number = 0x043, .storage = dbl, .meaning = "stall warning (nonzero while the stall warning is active)"},
    {.number = 0x049, .storage = dbl, .meaning = "altitude in metres"},
    {.number = 0x04E, .storage = dbl, .meaning = "pitch in degrees"},
    {.number = 0x050, .storage = dbl, .meaning = "bank in degrees"},
    {.number = 0x051, .storage = dbl, .meaning = "heading in degrees"},

    // -- 0x080 .. 0x0B7: engine controls and indications ---------------------
    {.number = 0x080, .storage = dbl, .meaning = "left power lever (-4096 full reverse .. 16384 full forward)"},
    {.number = 0x081, .storage = dbl, .meaning = "left propeller lever (-4096 .. 16384)"},
    {.number = 0x082, .storage = dbl, .meaning = "left condition lever (0 cut-off .. 16384; 6300 and up the IDLE gate)"},
    {.number = 0x083, .storage = dbl, .meaning = "left engine state switched off with its fuel supply (1.0 on)"},
    // The annunciator reads it as a 32-bit integer (4 = start) and the Ng
    // gauge compares it with whole switch positions.
    {.number = 0x084, .storage = i32, .meaning = "left ignition and starter switch (0 off, 3 on, 4 start)"},
    {.number = 0x088, .storage = dbl, .meaning = "standby attitude gyro supply (warning flag in view below 100)"},
    {.number = 0x08C, .storage = dbl, .meaning = "left engine torque as the simulator reports it"},
    {.number = 0x090, .storage = dbl, .meaning = "left engine temperature value (full scale 16384)"},
    {.number = 0x094, .storage = dbl, .meaning = "left oil pressure (OIL LO PRESS below 6000)"},
    {.number = 0x0A3, .storage = dbl, .meaning = "right power lever (-4096 full reverse .. 16384 full forward)"},
    {.number = 0x0A4, .storage = dbl, .meaning = "right propeller lever (-4096 .. 16384)"},
    {.number = 0x0A5, .storage = dbl, .meaning = "right condition lever (0 cut-off .. 16384; 6300 and up the IDLE gate)"},
    {.number = 0x0A6, .storage = dbl, .meaning = "right engine state switched off with its fuel supply (1.0 on)"},
    // As 0x084.
    {.number = 0x0A7, .storage = i32, .meaning = "right ignition and starter switch (0 off, 3 on, 4 start)"},
    {.number = 0x0AF, .storage = dbl, .meaning = "right engine torque as the simulator reports it"},
    {.number = 0x0B3, .storage = dbl, .meaning = "right engine temperature value (full scale 16384)"},
    {.number = 0x0B7, .storage = dbl, .meaning = "right oil pressure (OIL LO PRESS below 6000)"},

    // -- 0x111 .. 0x1CC: RMI flag, fuel, brakes, flaps, engine states --------
    {.number = 0x111, .storage = i32, .meaning = "RMI flag source (flag hidden only while 0x111, 0x117 and 0x11D are 0)"},
    {.number = 0x117, .storage = i32, .meaning = "RMI flag source (see 0x111)"},
    {.number = 0x11D, .storage = i32, .meaning = "RMI flag source (see 0x111)"},
    {.number = 0x121, .storage = dbl, .meaning = "left external tank fuel quantity (full 20972)"},
    {.number = 0x123, .storage = dbl, .meaning = "left main tank fuel quantity"},
    {.number = 0x129, .storage = dbl, .meaning = "right main tank fuel quantity"},
    {.number = 0x133, .storage = i32, .meaning = "left engine fuel selector (0 off, 1 all, 2 left main, 3 right main, 6 left ext, 7 right ext)"},
    {.number = 0x134, .storage = i32, .meaning = "gate of the automatic crossfeed opening (nonzero allows it)"},
    {.number = 0x140, .storage = dbl, .meaning = "left brake application"},
    {.number = 0x141, .storage = dbl, .meaning = "right brake application"},
    // Fractional values occur (0.5 must keep the BETA lamps as they are).
    {.number = 0x145, .storage = dbl, .meaning = "beta value (0 outside, 1 .. 700 beta range, above 700 reverse)"},
    {.number = 0x148, .storage = dbl, .meaning = "flap handle position (0 up .. 16383 full)"},
    {.number = 0x149, .storage = dbl, .meaning = "flap position (0 .. 16384)"},
    {.number = 0x155, .storage = dbl, .meaning = "outside air temperature in degrees"},
    {.number = 0x16C, .storage = dbl, .meaning = "battery switch (0.0 off: BATT lamp); watched for a click sound"},
    {.number = 0x170, .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = 0x17F, .storage = dbl, .meaning = "right external tank fuel quantity (full 23070)"},
    {.number = 0x191, .storage = dbl, .meaning = "left starter state (above 0 while on the starter)"},
    {.number = 0x196, .storage = dbl, .meaning = "left engine running flag (1.0 while burning fuel)"},
    {.number = 0x1A4, .storage = dbl, .meaning = "left fuel pressure (1.0 normal; FUEL LO PRESS otherwise)"},
    {.number = 0x1A5, .storage = dbl, .meaning = "left fuel flow in lb/h"},
    {.number = 0x1B8, .storage = dbl, .meaning = "right starter state (above 0 while on the starter)"},
    {.number = 0x1BD, .storage = dbl, .meaning = "right engine running flag (1.0 while burning fuel)"},
    {.number = 0x1CB, .storage = dbl, .meaning = "right fuel pressure (1.0 normal; FUEL LO PRESS otherwise)"},
    {.number = 0x1CC, .storage = dbl, .meaning = "right fuel flow in lb/h"},

    // -- 0x233 .. 0x2E4: engine states, generators, propellers, switches -----
    {.number = 0x233, .storage = dbl, .meaning = "left engine state selecting the propeller-driven torque reading (1.0)"},
    {.number = 0x234, .storage = dbl, .meaning = "left engine state (a destroyed engine is failed while nonzero)"},
    {.number = 0x235, .storage = dbl, .meaning = "switch position watched for a rotary-switch click"},
    {.number = 0x236, .storage = dbl, .meaning = "left generator (0.0 off: GEN LH lamp)"},
    {.number = 0x23D, .storage = dbl, .meaning = "right engine state selecting the propeller-driven torque reading (1.0)"},
    {.number = 0x23E, .storage = dbl, .meaning = "right engine state (a destroyed engine is failed while nonzero)"},
    {.number = 0x23F, .storage = dbl, .meaning = "switch position watched for a rotary-switch click"},
    {.number = 0x240, .storage = dbl, .meaning = "right generator (0.0 off: GEN RH lamp)"},
    {.number = 0x26B, .storage = dbl, .meaning = "switch position watched for a click sound"},
    {.number = 0x2BC, .storage = dbl, .meaning = "left propeller speed in rpm"},
    {.number = 0x2C4, .storage = dbl, .meaning = "right propeller speed in rpm"},
    {.number = 0x2E4, .storage = dbl, .meaning = "switch position watched for a click sound"},

    // -- 0x301 .. 0x38A: power, controls, fuel, pumps, second radios ---------
    {.number = 0x301, .storage = dbl, .meaning = "instrument power (1.0 while the torque indicators are powered)"},
    // The RMI takes its integer part; every other radio compares the double
    // with 1.0 exactly.
    {.number = 0x305, .storage = dbl, .meaning = "radio power (exactly 1.0 while the radios are powered)"},
    {.number = 0x310, .storage = dbl, .meaning = "control deflection commanding toe braking (-1 .. 1)"},
    {.number = 0x312, .storage = dbl, .meaning = "control deflection commanding toe braking (-1 .. 1)"},
    {.number = 0x317, .storage = dbl, .meaning = "total fuel quantity (the fuel totalizer's unit)"},
    {.number = 0x366, .storage = i32, .meaning = "COMM 2 active frequency word (BCD MHz - 100, BCD hundredths)"},
    {.number = 0x37B, .storage = dbl, .meaning = "left boost pump 2 (nonzero on)"},
    // The flap switch truncates it to a byte after reading the double.
    {.number = 0x37C, .storage = dbl, .meaning = "right boost pump 2 (nonzero on); its change blinks the flap lever"},
    {.number = 0x37F, .storage = dbl, .meaning = "left LP cock (nonzero open; LP COCK lamp below 1.0)"},
    {.number = 0x380, .storage = dbl, .meaning = "right LP cock (nonzero open; LP COCK lamp below 1.0)"},
    {.number = 0x38A, .storage = i32, .meaning = "right engine fuel selector (values as 0x133)"},
};

constexpr KeyEventInfo key_events[] = {
    {.number = 0x100A1, .meaning = "both power levers to the value (-4096 .. 16384)"},
    {.number = 0x100AA, .meaning = "sent once with 1500 by the left Ng gauge at its first pre-initialize"},
    {.number = 0x100AB, .meaning = "set COMM 1 frequency (COMM frequency word)"},
    {.number = 0x100AC, .meaning = "set NAV 1 frequency (NAV frequency word)"},
    {.number = 0x100AD, .meaning = "set NAV 2 frequency (NAV frequency word)"},
    {.number = 0x100B2, .meaning = "set ADF frequency (ADF frequency word)"},
    {.number = 0x100B3, .meaning = "set transponder code (code word; sent by the ident button)"},
    {.number = 0x100DE, .meaning = "flap selector, lower half clicked"},
    {.number = 0x100DF, .meaning = "flap selector, upper half clicked"},
    {.number = 0x100E7, .meaning = "both propeller levers to the value (-4096 .. 16385)"},
    {.number = 0x100FA, .meaning = "set the beta value, token 0x145 (0 .. 16382)"},
    {.number = 0x1011C, .meaning = "left power lever to the value (0 .. 20000)"},
    {.number = 0x1011D, .meaning = "right power lever to the value (0 .. 20000)"},
    {.number = 0x10128, .meaning = "NAV 1 mode knob to position 0"},
    {.number = 0x10129, .meaning = "NAV 2 mode knob to position 0"},
    {.number = 0x1012C, .meaning = "ADF mode knob to position 0"},
    {.number = 0x1012D, .meaning = "NAV 1 mode knob to position 1"},
    {.number = 0x1012E, .meaning = "NAV 2 mode knob to position 1"},
    {.number = 0x10131, .meaning = "ADF mode knob to position 1"},
    {.number = 0x10139, .meaning = "audio selection of switch 7 (1 on, 0 off)"},
    {.number = 0x1013A, .meaning = "audio selection of switch 8 (1 on, 0 off)"},
    {.number = 0x1017F, .meaning = "left condition lever to the value"},
    {.number = 0x10180, .meaning = "right condition lever to the value"},
    {.number = 0x10183, .meaning = "left propeller lever to the value"},
    {.number = 0x10184, .meaning = "right propeller lever to the value"},
    {.number = 0x10187, .meaning = "left engine ignition switch to off; clears engine state 0x83"},
    {.number = 0x1018A, .meaning = "left engine manual ignition (held each update)"},
    {.number = 0x1018B, .meaning = "left engine starter on (held each update)"},
    {.number = 0x1018D, .meaning = "right engine ignition switch to off; clears engine state 0xA6"},
    {.number = 0x10190, .meaning = "right engine manual ignition (held each update)"},
    {.number = 0x10191, .meaning = "right engine starter on (held each update)"},
    {.number = 0x101A3, .meaning = "left engine fuel selector to off"},
    {.number = 0x101A4, .meaning = "left engine fuel selector to all tanks"},
    {.number = 0x101A5, .meaning = "left engine fuel selector to left main tank"},
    {.number = 0x101A6, .meaning = "left engine fuel selector to right main tank"},
    {.number = 0x101A9, .meaning = "left engine fuel selector to left external tank"},
    {.number = 0x101AA, .meaning = "left engine fuel selector to the tank given as value (2, 3, 6, 7)"},
    {.number = 0x101BF, .meaning = "left condition lever to full (16384)"},
    {.number = 0x101C3, .meaning = "left condition lever to cut-off"},
    {.number = 0x101C4, .meaning = "right condition lever to full (16384)"},
    {.number = 0x101C8, .meaning = "right condition lever to cut-off"},
    {.number = 0x101FF, .meaning = "set ADF extension word (256 x thousands + tenths)"},
    {.number = 0x10211, .meaning = "power levers taken out of the ground range (beta and reverse)"},
    {.number = 0x10309, .meaning = "left engine failure"},
    {.number = 0x1030A, .meaning = "right engine failure"},
    {.number = 0x10324, .meaning = "toggle left boost pump 2"},
    {.number = 0x10325, .meaning = "toggle right boost pump 2"},
    {.number = 0x10353, .meaning = "left brake to the value (-16384 released .. 16384 full)"},
    {.number = 0x10354, .meaning = "right brake to the value (-16384 released .. 16384 full)"},
    {.number = 0x1038A, .meaning = "set COMM 2 frequency (COMM frequency word)"},
    {.number = 0x1039F, .meaning = "audio selection of switch 1 (1 on, 0 off)"},
    {.number = 0x103A0, .meaning = "audio selection of switch 2 (1 on, 0 off)"},
    {.number = 0x103A2, .meaning = "audio selection of switch 3 (1 on, 0 off)"},
    {.number = 0x103A4, .meaning = "audio selection of switch 4 (1 on, 0 off)"},
    {.number = 0x103A8, .meaning = "audio selection of switch 5 (1 on, 0 off)"},
    {.number = 0x103AC, .meaning = "audio selection of switch 9 (1 on, 0 off)"},
    {.number = 0x103AE, .meaning = "audio selection of switch 6 (1 on, 0 off)"},
    {.number = 0x103BE, .meaning = "toggle left LP cock (token 0x37F)"},
    {.number = 0x103BF, .meaning = "toggle right LP cock (token 0x380)"},
    {.number = 0x103D4, .meaning = "right engine fuel selector to off"},
    {.number = 0x103D5, .meaning = "right engine fuel selector to all tanks"},
    {.number = 0x103D6, .meaning = "right engine fuel selector to left main tank"},
    {.number = 0x103D7, .meaning = "right engine fuel selector to right main tank"},
    {.number = 0x103DA, .meaning = "right engine fuel selector to left external tank"},
    {.number = 0x103DB, .meaning = "right engine fuel selector to the tank given as value (2, 3, 6, 7)"},
};

template <typename Record, std::size_t N>
constexpr bool strictly_ascending(const Record (&records)[N]) {
    for (std::size_t i = 1; i < N; ++i) {
        if (records[i - 1].number >= records[i].number) return false;
    }
    return true;
}

static_assert(strictly_ascending(tokens), "token table must be sorted by number without repeats");
static_assert(strictly_ascending(key_events), "key event table must be sorted by number without repeats");

template <typename Record>
const Record* find_by_number(std::span<const Record> table, std::uint32_t number) {
    const auto it = std::ranges::lower_bound(table, number, {}, &Record::number);
    return it != table.end() && it->number == number ? &*it : nullptr;
}

}  // namespace

std::span<const TokenInfo> token_table() { return tokens; }

const TokenInfo* find_token(std::uint32_t number) {
    return find_by_number(token_table(), number);
}

std::span<const KeyEventInfo> key_event_table() { return key_events; }

const KeyEventInfo* find_key_event(std::uint32_t number) {
    return find_by_number(key_event_table(), number);
}

}  // namespace panelhost
