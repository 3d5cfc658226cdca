#include "modules/radiostack/adf_frequency.h"

#include <algorithm>

int adf_frequency_word(const AdfFrequency& f) { return 256 * f.hundreds + 16 * f.tens + f.units; }
int adf_extension_word(const AdfFrequency& f) { return 256 * f.thousands + f.tenths; }

void adf_take_extension(AdfFrequency& f, int word) {
    f.thousands = word >= 256 ? 1 : 0;
    f.tenths = std::clamp(word - 256 * f.thousands, 0, 9);
}

void adf_take_digits(AdfFrequency& f, const int digits[3]) {
    f.hundreds = std::clamp(digits[0], 0, 9);
    f.tens = std::clamp(digits[1], 0, 9);
    f.units = std::clamp(digits[2], 0, 9);
}

static PresetScan adf_scan(int digits_key, int extension_key, bool tenths) {
    return {.key = digits_key, .count = 3, .adf = true, .extension_key = tenths ? extension_key : 0};
}

// What the scan left: the values found, or the frequency's own.
static void adf_take_scanned(AdfFrequency& f, const int digits[3], int extension, bool tenths) {
    adf_take_digits(f, digits);
    if (tenths) adf_take_extension(f, extension);
}

void adf_scan_record(const char* file, int digits_key, int extension_key, bool tenths, AdfFrequency& f) {
    int digits[3] = {f.hundreds, f.tens, f.units};
    int extension = adf_extension_word(f);
    preset_scan(file, adf_scan(digits_key, extension_key, tenths), digits, &extension);
    adf_take_scanned(f, digits, extension, tenths);
}

void adf_scan_record_bytes(PresetBytes file, int digits_key, int extension_key, bool tenths, AdfFrequency& f) {
    int digits[3] = {f.hundreds, f.tens, f.units};
    int extension = adf_extension_word(f);
    preset_scan_bytes(file, adf_scan(digits_key, extension_key, tenths), digits, &extension);
    adf_take_scanned(f, digits, extension, tenths);
}

AdfRecords adf_records(const AdfFrequency& f, int digits_key, int extension_key) {
    return {{
        {.key = digits_key, .count = 3, .values = {f.hundreds, f.tens, f.units}},
        {.key = extension_key, .count = 1, .values = {adf_extension_word(f)}},
    }};
}
