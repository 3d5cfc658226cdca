// Any bytes as a radio preset file, through the record scan and the record
// rewrite of the ADF and of the NAV/COMM heads. Whatever the file held, a
// rewrite leaves a file behind, removes no temporary file it did not use
// up, and a scan of the rewritten file gives back the values just written.
#include <cstring>

#include "radiostack/presets.h"
#include "tests/fuzz/fuzz_support.h"

// The records a COMM file ships with; the ADF's digit and extension records.
static const PresetRecord comm_defaults[] = {
    {.key = 11000, .count = 2, .values = {121, 50}}, {.key = 1000, .count = 2, .values = {118, 10}},
    {.key = 2000, .count = 2, .values = {119, 25}},  {.key = 3000, .count = 2, .values = {121, 90}},
    {.key = 4000, .count = 2, .values = {122, 80}},  {.key = 5000, .count = 2, .values = {124, 35}},
    {.key = 6000, .count = 2, .values = {127, 0}},
};
static const PresetRecord adf_defaults[] = {
    {.key = 11, .count = 3, .values = {3, 7, 9}}, {.key = 110, .count = 1, .values = {0}},
    {.key = 10, .count = 3, .values = {2, 4, 5}}, {.key = 100, .count = 1, .values = {0}},
    {.key = 20, .count = 3, .values = {3, 5, 0}}, {.key = 200, .count = 1, .values = {0}},
    {.key = 30, .count = 3, .values = {5, 2, 0}}, {.key = 300, .count = 1, .values = {0}},
    {.key = 40, .count = 3, .values = {0, 2, 0}}, {.key = 400, .count = 1, .values = {261}},
};

static const PresetFile comm_file = preset_file("comm1.dat", comm_defaults);
static const PresetFile adf_file = preset_file("twinadf1.dat", adf_defaults);

// Scans every record a head reads; values stay within what was set or read.
static void scan_all(const uint8_t* data, std::size_t size) {
    fuzz::write_file(comm_file.name, data, size);
    for (const PresetRecord& record : comm_defaults) {
        int values[3] = {-1, -1, -1};
        preset_scan(comm_file.name, {.key = record.key, .count = 2}, values, nullptr);
        FUZZ_CHECK(values[2] == -1);
    }
    fuzz::write_file(adf_file.name, data, size);
    for (int channel = 0; channel <= 4; ++channel) {
        const int key = channel == 0 ? 11 : 10 * channel;
        int values[3] = {-1, -1, -1};
        int extension = -1;
        preset_scan(adf_file.name, {.key = key, .count = 3, .adf = true, .extension_key = 10 * key}, values,
                    &extension);
    }
}

// A rewrite of `record`, then a scan of it: the value lines just written.
static void rewrite_and_read_back(const PresetFile& file, const PresetRecord& record, const PresetScan& scan,
                                  const uint8_t* data, std::size_t size) {
    fuzz::write_file(file.name, data, size);
    preset_rewrite(file, &record, 1);
    FUZZ_CHECK(std::filesystem::exists(file.name));
    FUZZ_CHECK(!std::filesystem::exists("test.dat"));
    int values[3] = {-1, -1, -1};
    preset_scan(file.name, scan, values, nullptr);
    for (int i = 0; i < record.count; ++i) FUZZ_CHECK(values[i] == record.values[i]);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InPrivateFolder in_folder;
    scan_all(data, size);
    // A leftover temporary file from an interrupted save must not leak into the next one.
    fuzz::write_file("test.dat", data, size);
    rewrite_and_read_back(comm_file, {.key = 3000, .count = 2, .values = {131, 75}}, {.key = 3000, .count = 2},
                          data, size);
    rewrite_and_read_back(comm_file, {.key = 11000, .count = 2, .values = {136, 95}}, {.key = 11000, .count = 2},
                          data, size);
    rewrite_and_read_back(adf_file, {.key = 20, .count = 3, .values = {1, 7, 3}},
                          {.key = 20, .count = 3, .adf = true}, data, size);
    return 0;
}
