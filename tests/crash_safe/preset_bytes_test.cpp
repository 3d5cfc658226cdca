// The preset readers over memory, which the fuzz target drives millions of
// times, are the file readers' twins: for every file, the rewrite from bytes
// gives what the rewrite of the file leaves on disk, and the scans agree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/working_folder.h"
#include "modules/radiostack/presets.h"
#include "tests/support/shipped_presets.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sink for preset_rewrite_bytes: the untyped pointer is the string the caller passed along, and
// each piece is added at its end, so the pieces must arrive in file order.
void append(void* text, const char* bytes, std::size_t size) { static_cast<std::string*>(text)->append(bytes, size); }

class PresetReaders : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override { fs::current_path(previous_); }
    panel_testing::TempFolder temp_{"panel-presets"};
    const fs::path folder_ = temp_.path;
    fs::path previous_;
};

TEST_F(PresetReaders, RewriteAndScanFromMemoryMatchTheFileReaders) {
    const panel_testing::ShippedPresets comm =
        panel_testing::shipped_presets(panelhost::default_aircraft_folder() / "comm1.dat");
    const PresetFile file = comm.file();
    const std::string shipped = read_text(panelhost::default_aircraft_folder() / "comm1.dat");
    // The NUL case gives its length, 24 = 5+5+2+5+4+3 bytes by line, because a string built from
    // the pointer alone would end at the NUL.
    const struct {
        const char* name;
        bool exists;
        std::string text;
    } files[] = {
        {"shipped", true, shipped},
        {"missing", false, ""},
        {"empty", true, ""},
        {"lacking the record, last line open", true, "1000\n118\n10\n9"},
        {"lines longer than a read", true, "3000\n1234567890123\n5\n11000\n121\n50\n"},
        {"a NUL inside a line", true, std::string("3000\n12\0003\n5\n6000\n127\n85\n", 24)},
        {"a key twice", true, "3000\n3000\n1\n2\n" + shipped},
        {"carriage returns", true, "3000\r\n121\r\n90\r\n"},
    };
    const PresetRecord record = {.key = 3000, .count = 2, .values = {131, 75}};
    for (const auto& f : files) {
        // The previous case's rewrite left a file here, which the missing case would otherwise
        // read.
        std::error_code ignored;
        fs::remove(file.name, ignored);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the rewrite opens it; binary mode keeps them unchanged.
        if (f.exists) std::ofstream(file.name, std::ios::binary) << f.text;
        preset_rewrite(file, &record, 1);
        const std::string on_disk = read_text(file.name);

        std::string in_memory;
        // Null data stands for a missing file; an existing one gives a non-null pointer even with
        // no bytes.
        const PresetBytes bytes = {.data = f.exists ? f.text.data() : nullptr, .size = f.text.size()};
        preset_rewrite_bytes(file, bytes, &record, 1, append, &in_memory);
        EXPECT_EQ(in_memory, on_disk) << f.name;

        for (const int key : {3000, 11000, 6000}) {
            // Both start at -1, so a value that only one reader fills in shows up as a difference.
            int from_file[3] = {-1, -1, -1}, from_bytes[3] = {-1, -1, -1};
            preset_scan(file.name, {.key = key, .count = 2}, from_file, nullptr);
            preset_scan_bytes({.data = on_disk.data(), .size = on_disk.size()}, {.key = key, .count = 2}, from_bytes,
                              nullptr);
            EXPECT_EQ(from_bytes[0], from_file[0]) << f.name << ", key " << key;
            EXPECT_EQ(from_bytes[1], from_file[1]) << f.name << ", key " << key;
        }
        // Two readers that miss the record alike would still agree, so this checks the written
        // values themselves, also for inputs that lacked key 3000.
        int values[3] = {-1, -1, -1};
        preset_scan(file.name, {.key = 3000, .count = 2}, values, nullptr);
        EXPECT_EQ(values[0], 131) << f.name;
        EXPECT_EQ(values[1], 75) << f.name;
    }
}

}   // namespace
