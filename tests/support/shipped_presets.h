// The records a radio preset file ships with, read from the aircraft folder
// itself: the one place every test takes the shipped defaults from (the
// radio module's own tables are checked against the same files by the
// radio tests, which recreate a missing file and compare it with these).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modules/radiostack/presets.h"

namespace panel_testing {

struct ShippedPresets {
    std::string name;                    // "comm1.dat"
    std::vector<PresetRecord> records;   // in the file's order
    PresetFile file() const {
        return {.name = name.c_str(), .defaults = records.data(), .default_count = static_cast<int>(records.size())};
    }
};

// An ADF file holds digit records of three values and extension records
// (keys 100 × n and 110) of one; NAV and COMM files records of two.
inline ShippedPresets shipped_presets(const std::filesystem::path& file) {
    ShippedPresets shipped{.name = file.filename().string(), .records = {}};
    std::ifstream in(file);
    std::vector<int> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::atoi(line.c_str()));
    const bool adf = shipped.name.rfind("twinadf", 0) == 0;
    for (std::size_t i = 0; i < lines.size();) {
        PresetRecord record{.key = lines[i], .count = 2, .values = {}};
        if (adf) record.count = record.key >= 100 && (record.key % 100 == 0 || record.key == 110) ? 1 : 3;
        for (int v = 0; v < record.count && i + 1 + v < lines.size(); ++v) record.values[v] = lines[i + 1 + v];
        shipped.records.push_back(record);
        i += 1 + static_cast<std::size_t>(record.count);
    }
    return shipped;
}

}   // namespace panel_testing
