// A picture of the whole panel: each panel.cfg window with its gauges at
// their positions and widths; gauges placed without a panel.cfg follow in a
// row below.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/render/picture.h"
#include "host/render/snapshot_file.h"

namespace panelhost {
class PanelCore;
class PlacedGauge;
}

namespace panelhost::render {

// Where a snapshot puts each gauge and each panel.cfg window, in panel units
// (a gauge is drawn scaled from its root bitmap to its frame). The browser
// view maps pointer positions back to gauge pixels through it.
struct Frame {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};
struct GaugeFrame {
    const PlacedGauge* gauge;
    std::string window;           // panel.cfg section; empty for a gauge placed without one
    Frame frame;
};
struct WindowFrame {
    std::string section;          // "Window00", or empty for the row of gauges placed without a panel.cfg
    Frame frame;
};
struct PanelLayout {
    std::vector<GaugeFrame> gauges;   // in drawing order: a later gauge lies over an earlier one
    std::vector<WindowFrame> windows;
    double width = 0.0, height = 0.0;
};
PanelLayout panel_layout(const PanelCore& core);

// The part `region` (panel units) of the panel drawn as the snapshot draws
// it, at `scale` picture pixels per panel unit; `art` keeps the loaded art
// between drawings.
class ArtShelf;
Surface draw_region(const PanelCore& core, const PanelLayout& layout, const Frame& region, double scale,
                    ArtShelf& art);

}  // namespace panelhost::render
