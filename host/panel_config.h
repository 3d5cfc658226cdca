// The simulator's panel configuration file (panel.cfg): windows with their
// size and the gauges placed in them.
//     [Window00]
//     size_mm=875,400
//     gauge00=taliq.Stallwarning!Taliq Stall Warning Light, 10, 10, 57
#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "frame/gauge.h"

namespace panelhost {

struct PanelGaugeEntry {
    std::string module;
    std::string gauge;
    Point position{};
    std::optional<int> width;    // panel pixels; the gauge's default width when absent
    std::optional<int> height;
    int line = 0;
};

struct PanelWindow {
    std::string section;         // "Window00"
    std::optional<Size> size_mm;
    bool visible = true;
    std::vector<PanelGaugeEntry> gauges;
};

struct PanelConfig {
    std::filesystem::path file;
    std::vector<PanelWindow> windows;
};

// Throws HostError "FILE:LINE: what is wrong" for a line that cannot be read.
PanelConfig read_panel_config(const std::filesystem::path& file);
// The same over text from elsewhere (the fuzz target's memory), named `file` in errors.
PanelConfig read_panel_config(std::istream& in, const std::filesystem::path& file);

}  // namespace panelhost
