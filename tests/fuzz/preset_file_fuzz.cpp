// Any bytes as a radio preset file, through the record scan and the record
// rewrite of the ADF and of the NAV/COMM heads, read from memory. Whatever
// the file held, a scan takes no more values than a record has, a scan of
// the rewritten file gives back the values just written, and rewriting that
// file again changes nothing. An ADF record goes on through what a transfer
// makes of it: the words sent are the receiver's, and its save reads back.
// The readers' file paths are the radio and crash tests' own.
#include <initializer_list>
#include <string>

#include "modules/radiostack/adf_frequency.h"
#include "modules/radiostack/presets.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/shipped_presets.h"

static const panel_testing::ShippedPresets comm_shipped = panel_testing::shipped_presets(AIRCRAFT_DIR "/comm1.dat");
static const panel_testing::ShippedPresets adf_shipped = panel_testing::shipped_presets(AIRCRAFT_DIR "/twinadf1.dat");

static void append(void* text, const char* bytes, std::size_t size) {
    static_cast<std::string*>(text)->append(bytes, size);
}

// Into `out`, which keeps its room from input to input: a fresh string per
// rewrite cost more than the rewrite.
static const std::string& rewritten(const PresetFile& file, PresetBytes bytes, const PresetRecord& record,
                                    std::string& out) {
    out.clear();
    preset_rewrite_bytes(file, bytes, &record, 1, append, &out);
    return out;
}

static PresetBytes bytes_of(const std::string& text) { return {.data = text.data(), .size = text.size()}; }

// Scans of the first and last records of each kind, and of a key no file
// has; values stay within what was set or read.
static void scan_all(PresetBytes bytes) {
    for (const int key : {11000, 6000, 7000}) {
        int values[3] = {-1, -1, -1};
        preset_scan_bytes(bytes, {.key = key, .count = 2}, values, nullptr);
        FUZZ_CHECK(values[2] == -1);
    }
    for (const int key : {11, 40}) {
        int values[3] = {-1, -1, -1};
        int extension = -1;
        preset_scan_bytes(bytes, {.key = key, .count = 3, .adf = true, .extension_key = 10 * key}, values, &extension);
    }
}

// A rewrite of `record`, then a scan of it: the value lines just written;
// and, when asked, a second rewrite, which must change nothing.
static void rewrite_and_read_back(const PresetFile& file, const PresetRecord& record, const PresetScan& scan,
                                  PresetBytes bytes, bool again = false) {
    static std::string once_text;
    static std::string again_text;
    const std::string& once = rewritten(file, bytes, record, once_text);
    FUZZ_CHECK(!once.empty());
    int values[3] = {-1, -1, -1};
    preset_scan_bytes(bytes_of(once), scan, values, nullptr);
    for (int i = 0; i < record.count; ++i) FUZZ_CHECK(values[i] == record.values[i]);
    if (again) FUZZ_CHECK(rewritten(file, bytes_of(once), record, again_text) == once);
}

static bool is_bcd_word(int word) {
    return word >= 0 && word <= 0x999 && (word & 0xF) <= 9 && ((word >> 4) & 0xF) <= 9;
}

// Thousands 0 or 1, tenths 0 to 9.
static bool is_extension_word(int word) { return (word >= 0 && word <= 9) || (word >= 256 && word <= 265); }

// The last standby (keys 11, 110) and channel 4 (40, 400) of an ADF file,
// with the tenths in use and without, as a head loads them (from a
// frequency of 0000.0, as at load) and then transfers them: the words it
// sends are the receiver's, and what it saves reads back as digits and an
// extension word the receiver holds.
static void adf_transfer_path(const PresetFile& file, PresetBytes bytes) {
    static std::string saved_text;
    for (const int digits_key : {11, 40}) {
        const int extension_key = digits_key == 11 ? 110 : 10 * digits_key;
        for (const bool tenths : {false, true}) {
            AdfFrequency f = {};
            adf_scan_record_bytes(bytes, digits_key, extension_key, tenths, f);
            FUZZ_CHECK(is_bcd_word(adf_frequency_word(f)));
            FUZZ_CHECK(is_extension_word(adf_extension_word(f)));
            const AdfRecords records = adf_records(f, digits_key, extension_key);
            saved_text.clear();
            preset_rewrite_bytes(file, bytes, records.records, 2, append, &saved_text);
            AdfFrequency read_back = {};
            adf_scan_record_bytes(bytes_of(saved_text), digits_key, extension_key, true, read_back);
            // The digits read back; the extension only in range, since a damaged
            // file may repeat the digits key, and the scan then runs past the
            // extension key as the simulator's reader does.
            FUZZ_CHECK(adf_frequency_word(read_back) == adf_frequency_word(f));
            FUZZ_CHECK(is_extension_word(adf_extension_word(read_back)));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(comm_shipped.records.size() == 7 && adf_shipped.records.size() == 10);
    const PresetBytes bytes = {.data = reinterpret_cast<const char*>(data), .size = size};
    scan_all(bytes);
    const PresetFile comm_file = comm_shipped.file();
    const PresetFile adf_file = adf_shipped.file();
    rewrite_and_read_back(comm_file, {.key = 3000, .count = 2, .values = {131, 75}}, {.key = 3000, .count = 2}, bytes,
                          true);
    rewrite_and_read_back(comm_file, {.key = 11000, .count = 2, .values = {136, 95}}, {.key = 11000, .count = 2},
                          bytes);
    rewrite_and_read_back(adf_file, {.key = 20, .count = 3, .values = {1, 7, 3}}, {.key = 20, .count = 3, .adf = true},
                          bytes, true);
    adf_transfer_path(adf_file, bytes);
    return 0;
}
