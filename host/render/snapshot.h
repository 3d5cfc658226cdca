// A picture of the whole panel as the browser page shows it: each panel.cfg
// window drawn with its gauges at their positions and widths, framed with
// its title, the frames side by side in rows; gauges placed without a
// panel.cfg follow in a frame of their own (alone, unframed, in a row).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/render/picture.h"
#include "host/render/snapshot_file.h"

namespace panelhost {
class PanelCore;
class PlacedGauge;
}   // namespace panelhost

namespace panelhost::render {

// Where a snapshot puts each gauge and each panel.cfg window, in panel units
// (a gauge is drawn scaled from its root bitmap to its frame). The browser
// view maps pointer positions back to gauge pixels through it.
struct Frame {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
};
struct GaugeFrame {
    const PlacedGauge* gauge;
    std::string window;   // panel.cfg section; empty for a gauge placed without one
    Frame frame;
};
struct WindowFrame {
    std::string section;   // "Window00", or empty for the row of gauges placed without a panel.cfg
    std::string title;     // [Window Titles]' title, else the section, else "Other gauges"; UTF-8
    Frame frame;
};
struct PanelLayout {
    std::vector<GaugeFrame> gauges;   // in drawing order: a later gauge lies over an earlier one
    std::vector<WindowFrame> windows;
    double width = 0.0, height = 0.0;
};
PanelLayout panel_layout(const PanelCore& core);

// Where the snapshot puts each window's picture and its title, in picture
// pixels: the frames of the browser page, in rows no wider than
// `sheet_width` panel units (a wider window has a row of its own).
struct SheetWindow {
    int x = 0, y = 0, width = 0, height = 0;   // the window's picture
    int frame_x = 0, frame_y = 0, frame_width = 0, frame_height = 0;
    int title_x = 0, title_baseline = 0;
};
struct Sheet {
    std::vector<SheetWindow> windows;   // one per layout window, in its order
    int width = 0, height = 0;
    bool framed = false;   // false: gauges placed without a panel.cfg, drawn as they lie
};
constexpr double sheet_width = 1400.0;
Sheet sheet_layout(const PanelLayout& layout, double scale);

// The part `region` (panel units) of the panel drawn as the snapshot draws
// it, at `scale` picture pixels per panel unit; `art` keeps the loaded art
// between drawings.
class ArtShelf;
Surface draw_region(const PanelCore& core, const PanelLayout& layout, const Frame& region, double scale, ArtShelf& art);

}   // namespace panelhost::render
