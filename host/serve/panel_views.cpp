// Where the served panel's windows and gauges lie in the page's pictures.
#include "host/serve/panel_views.h"

#include <algorithm>
#include <cmath>

#include "host/panel_core.h"

namespace panelhost::serve {

namespace {

PlacedGauge* placed_of(const PanelCore& core, const render::GaugeFrame& frame) {
    for (const auto& p : core.placed()) {
        if (p.get() == frame.gauge) return p.get();
    }
    return nullptr;
}

}   // namespace

PanelViews panel_views(const PanelCore& core, double scale) {
    PanelViews views;
    views.scale = scale;
    views.layout = render::panel_layout(core);
    for (const render::WindowFrame& w : views.layout.windows) {
        WindowView view{.section = w.section,
                        .title = w.title,
                        .frame = w.frame,
                        .pixels_w = std::max(1, static_cast<int>(std::ceil(w.frame.width * scale))),
                        .pixels_h = std::max(1, static_cast<int>(std::ceil(w.frame.height * scale)))};
        if (view.title.empty()) view.title = "Other gauges";
        views.windows.push_back(view);
    }
    for (const render::GaugeFrame& g : views.layout.gauges) {
        int window = 0;
        for (std::size_t i = 0; i < views.windows.size(); ++i) {
            if (views.windows[i].section == g.window) window = static_cast<int>(i);
        }
        views.gauges.push_back({placed_of(core, g), window, g.frame});
        const WindowView& w = views.windows[static_cast<std::size_t>(window)];
        const double s = scale;
        const int x0 = std::max(0, static_cast<int>(std::floor((g.frame.x - w.frame.x) * s)));
        const int y0 = std::max(0, static_cast<int>(std::floor((g.frame.y - w.frame.y) * s)));
        const int x1 = std::min(w.pixels_w, static_cast<int>(std::ceil((g.frame.x + g.frame.width - w.frame.x) * s)));
        const int y1 = std::min(w.pixels_h, static_cast<int>(std::ceil((g.frame.y + g.frame.height - w.frame.y) * s)));
        views.boxes.push_back({window, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    }
    return views;
}

void rebind(PanelViews& views, const PanelCore& core) {
    views.layout = render::panel_layout(core);
    for (std::size_t n = 0; n < views.layout.gauges.size(); ++n) {
        views.gauges.at(n).placed = placed_of(core, views.layout.gauges[n]);
    }
}

std::optional<int> gauge_at(const PanelViews& views, int window, int x, int y) {
    const WindowView& w = views.windows.at(static_cast<std::size_t>(window));
    // The centre of the picture pixel, in panel units.
    const double u = w.frame.x + (x + 0.5) / views.scale;
    const double v = w.frame.y + (y + 0.5) / views.scale;
    for (std::size_t i = views.gauges.size(); i-- > 0;) {
        const GaugeView& g = views.gauges[i];
        if (g.window != window || !g.placed->installed) continue;
        const render::Frame& f = g.frame;
        if (u >= f.x && u < f.x + f.width && v >= f.y && v < f.y + f.height) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::pair<int, int> gauge_pixel(const PanelViews& views, const GaugeView& g, int window, int x, int y) {
    const WindowView& w = views.windows.at(static_cast<std::size_t>(window));
    const double u = w.frame.x + (x + 0.5) / views.scale;
    const double v = w.frame.y + (y + 0.5) / views.scale;
    const double gx = (u - g.frame.x) * g.placed->size.width / g.frame.width;
    const double gy = (v - g.frame.y) * g.placed->size.height / g.frame.height;
    return {static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy))};
}

}   // namespace panelhost::serve
