// Where the served panel's windows and gauges lie in the page's pictures.
// The layout is fixed once the panel is open: the page maps its pointer
// through it, and a fresh panel of the same panel.cfg has the same one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/render/snapshot.h"

namespace panelhost {
class PanelCore;
class PlacedGauge;
}   // namespace panelhost

namespace panelhost::serve {

struct WindowView {
    std::string section, title;
    render::Frame frame;      // panel units
    int pixels_w, pixels_h;   // its picture
};

struct GaugeView {
    PlacedGauge* placed;
    int window;
    render::Frame frame;   // panel units
};

// A gauge's box in its window's picture, in whole pixels.
struct PictureBox {
    int window = 0, x = 0, y = 0, w = 0, h = 0;
};

struct PanelViews {
    double scale = 1.0;   // picture pixels per panel unit
    render::PanelLayout layout;
    std::vector<WindowView> windows;
    std::vector<GaugeView> gauges;   // in drawing order
    std::vector<PictureBox> boxes;   // per gauge
};

// The views of an open panel at `scale`.
PanelViews panel_views(const PanelCore& core, double scale);
// The same views on a fresh panel of the same panel.cfg.
void rebind(PanelViews& views, const PanelCore& core);

// The gauge under picture pixel (x, y) of a window (the last drawn lies on
// top), if an installed one is there.
std::optional<int> gauge_at(const PanelViews& views, int window, int x, int y);
// A window picture pixel as a pixel of the gauge's root bitmap, unclipped.
std::pair<int, int> gauge_pixel(const PanelViews& views, const GaugeView& gauge, int window, int x, int y);

}   // namespace panelhost::serve
