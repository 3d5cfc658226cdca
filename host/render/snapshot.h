// A picture of the whole panel: each panel.cfg window with its gauges at
// their positions and widths; gauges placed without a panel.cfg follow in a
// row below.
#pragma once

#include <filesystem>

namespace panelhost {
class PanelCore;
}

namespace panelhost::render {

struct SnapshotOptions {
    double scale = 1.0;                  // picture pixels per panel unit
    std::filesystem::path art_dir;       // empty: the folder "art" beside each module
};

// Throws HostError naming the file when it cannot be written.
void write_snapshot(const PanelCore& core, const std::filesystem::path& file, const SnapshotOptions& options);

}  // namespace panelhost::render
