// A panel with radio power on and helpers to read and click the radio heads.
#pragma once

#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {

using panelhost::Gauge;
using panelhost::SoundRecord;

constexpr const char* module_name = "brel_radiostack";
constexpr const char* tiny_click = "Sound\\360tinytog.wav";
constexpr const char* rocker_click = "Sound\\360smtog.wav";

// Click points inside the areas every ADF, NAV and COMM head shares.
struct At {
    int x;
    int y;
};
constexpr At transfer_rocker = {170, 20};
constexpr At channel_rocker = {170, 60};
constexpr At store_button = {95, 130};

class RadioFixture : public panelhost::testing::PanelFixture {
protected:
    void SetUp() override { set(token::radio_power, 1.0); }

    Gauge& place_radio(const char* gauge) { return place(module_name, gauge); }

    static std::string text(const Gauge& g, int index) { return g.element(index).text.value_or("<none>"); }
    static void click(Gauge& g, At at) { g.click(at.x, at.y); }

    // The FSSound calls of `op` since the last sounds() call, as files.
    std::vector<std::string> fssound(const std::string& op) {
        std::vector<std::string> files;
        for (const SoundRecord& s : sounds()) {
            if (s.api == "FSSound" && s.op == op && !s.failed) files.push_back(s.file);
        }
        return files;
    }

    std::vector<std::string> lines(const std::string& file) {
        std::vector<std::string> result;
        std::string text = panel().read_file(file), line;
        for (char c : text) {
            if (c == '\n') {
                result.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) result.push_back(line);
        return result;
    }
};

}   // namespace radiostack_testing
