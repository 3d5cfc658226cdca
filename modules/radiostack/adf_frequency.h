// An ADF head's frequency and the two words it is told to the simulator in,
// apart from the heads, so that the preset fuzz target runs a damaged
// file's record through the same arithmetic a transfer does.
#pragma once

#include "modules/radiostack/presets.h"

struct AdfFrequency {
    int thousands;   // 0 or 1
    int hundreds;    // each of these 0 to 9
    int tens;
    int units;
    int tenths;
};

// 256 x hundreds + 16 x tens + units: the three digits as BCD nibbles.
int adf_frequency_word(const AdfFrequency& f);
// 256 x thousands + tenths.
int adf_extension_word(const AdfFrequency& f);

// The receiver holds thousands 0 or 1 and tenths 0 to 9; a word beyond that
// (from the simulator or a damaged file) is taken at the nearest frequency it
// holds, so that the tenths show as one digit and a save writes a line the
// preset reader reads back.
void adf_take_extension(AdfFrequency& f, int word);

// A digits record's hundreds, tens and units; a value that is no digit (a
// damaged file) is taken at the nearest digit.
void adf_take_digits(AdfFrequency& f, const int digits[3]);

// Scans the digits record `digits_key` and, with the tenths in use, the
// extension record `extension_key` into `f`; what the file lacks stays.
void adf_scan_record(const char* file, int digits_key, int extension_key, bool tenths, AdfFrequency& f);
void adf_scan_record_bytes(PresetBytes file, int digits_key, int extension_key, bool tenths, AdfFrequency& f);

// The records a save of `f` writes: the digits and the extension word.
struct AdfRecords {
    PresetRecord records[2];
};
AdfRecords adf_records(const AdfFrequency& f, int digits_key, int extension_key);
