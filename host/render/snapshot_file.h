// A picture of the whole panel written to a PNG file: what `panelhost
// snapshot` and p:snapshot make (declared apart from the drawing, which needs
// cairo, so that a build without it still links these names).
#pragma once

#include <filesystem>

namespace panelhost {
class Panel;
class PanelCore;
}   // namespace panelhost

namespace panelhost::render {

struct SnapshotOptions {
    double scale = 1.0;              // picture pixels per panel unit
    std::filesystem::path art_dir;   // empty: the folder "art" beside each module
};

// Throws HostError naming the file when it cannot be written.
void write_snapshot(const PanelCore& core, const std::filesystem::path& file, const SnapshotOptions& options);
// The installed gauges as they show after the last update: at their panel.cfg
// positions and widths, the others in a row below.
void write_snapshot(const Panel& panel, const std::filesystem::path& file, const SnapshotOptions& options = {});

}   // namespace panelhost::render
