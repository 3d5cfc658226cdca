// A fresh panel for every test: its own module loads, its own temporary copy
// of aircraft/ as the working folder, the aircraft model off. Speaks the
// script interface's vocabulary.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/panel.h"

namespace panelhost::testing {

class PanelFixture : public ::testing::Test {
protected:
    Panel& panel() { return panel_; }
    Gauge& place(std::string_view module, std::string_view gauge) { return panel_.place(module, gauge); }
    void step(int updates = 1) { panel_.step(updates); }
    void set(std::uint32_t token, double value) { panel_.set(token, value); }
    void set_raw(std::uint32_t token, std::uint64_t bits) { panel_.set_raw(token, bits); }
    double get(std::uint32_t token) const { return panel_.get(token); }
    std::vector<KeyEventRecord> events() { return panel_.events(); }
    std::vector<SoundRecord> sounds() { return panel_.sounds(); }
    std::vector<MessageRecord> messages() { return panel_.messages(); }

private:
    Panel panel_{PanelOptions{}};
};

// Key events as (id, value) pairs, for comparing with a table.
inline std::vector<std::pair<std::uint32_t, std::uint32_t>> id_values(const std::vector<KeyEventRecord>& events) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const auto& e : events) pairs.emplace_back(e.id, e.value);
    return pairs;
}

// The files of PlaySoundA calls, in order.
inline std::vector<std::string> click_files(const std::vector<SoundRecord>& sounds) {
    std::vector<std::string> files;
    for (const auto& s : sounds) {
        if (s.api == "PlaySoundA") files.push_back(s.file);
    }
    return files;
}

}   // namespace panelhost::testing
