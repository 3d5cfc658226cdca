#include "host/render/snapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/render/gauge_painter.h"

namespace panelhost::render {

namespace {

constexpr double gap = 10.0;   // between gauges laid out without a panel.cfg

// Width from panel.cfg, else the gauge's default width, else the root bitmap's.
double panel_width(const PlacedGauge& g) {
    if (g.placement && g.placement->width && *g.placement->width > 0) return *g.placement->width;
    if (g.definition != nullptr && g.definition->default_width > 0) return g.definition->default_width;
    return g.size.width;
}

PanelLayout lay_out(const PanelCore& core) {
    PanelLayout layout;
    // Windows in the order panel.cfg gave them, each below the one before.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const PlacedGauge*>> by_window;
    std::vector<const PlacedGauge*> loose;
    for (const auto& g : core.placed()) {
        if (!g->installed || g->size.width <= 0 || g->size.height <= 0) continue;
        if (g->placement) {
            if (!by_window.contains(g->window)) order.push_back(g->window);
            by_window[g->window].push_back(g.get());
        } else {
            loose.push_back(g.get());
        }
    }
    double top = 0.0, windows_bottom = 0.0;
    for (const std::string& section : order) {
        double bottom = top, right = 0.0;
        for (const PlacedGauge* g : by_window[section]) {
            const double w = panel_width(*g);
            double h = g->placement->height && *g->placement->height > 0 ? *g->placement->height
                                                                           : w * g->size.height / g->size.width;
            const Frame f{double(g->placement->position.x), top + g->placement->position.y, w, h};
            right = std::max(right, f.x + w);
            bottom = std::max(bottom, f.y + h);
            layout.gauges.push_back({g, section, f});
        }
        layout.windows.push_back({section, {0.0, top, right, bottom - top}});
        layout.width = std::max(layout.width, right);
        windows_bottom = bottom;
        top = bottom + gap;
    }
    // The rest in rows at their own size.
    const double row_width = std::max(layout.width, 1024.0);
    double x = gap, row_height = 0.0;
    top = order.empty() ? gap : top;
    const double loose_top = top;
    for (const PlacedGauge* g : loose) {
        const double w = g->size.width, h = g->size.height;
        if (x > gap && x + w > row_width) {
            x = gap;
            top += row_height + gap;
            row_height = 0.0;
        }
        layout.gauges.push_back({g, "", {x, top, w, h}});
        layout.width = std::max(layout.width, x + w + gap);
        row_height = std::max(row_height, h);
        x += w + gap;
    }
    layout.height = loose.empty() ? windows_bottom : top + row_height + gap;
    if (!loose.empty()) layout.windows.push_back({"", {0.0, loose_top, layout.width, layout.height - loose_top}});
    return layout;
}

}  // namespace

PanelLayout panel_layout(const PanelCore& core) { return lay_out(core); }

Surface draw_region(const PanelCore&, const PanelLayout& layout, const Frame& region, double scale, ArtShelf& art) {
    if (!(scale > 0.0) || scale > 16.0) {
        throw HostError("a snapshot's scale must be above 0 and at most 16, not " + std::to_string(scale));
    }
    const int width = std::max(1, static_cast<int>(std::ceil(region.width * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(region.height * scale)));
    Surface picture = make_surface(width, height);
    Context cr(cairo_create(picture.get()));
    // The panel's own colour: dark grey.
    cairo_set_source_rgb(cr.get(), 0.22, 0.24, 0.26);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -region.x, -region.y);
    for (const GaugeFrame& g : layout.gauges) {
        const Frame& f = g.frame;
        if (f.x >= region.x + region.width || f.y >= region.y + region.height || f.x + f.width <= region.x ||
            f.y + f.height <= region.y) {
            continue;
        }
        cairo_save(cr.get());
        cairo_translate(cr.get(), f.x, f.y);
        cairo_scale(cr.get(), f.width / g.gauge->size.width, f.height / g.gauge->size.height);
        draw_gauge(cr.get(), *g.gauge, art);
        cairo_restore(cr.get());
    }
    cairo_surface_flush(picture.get());
    return picture;
}

void write_snapshot(const PanelCore& core, const std::filesystem::path& file, const SnapshotOptions& options) {
    const PanelLayout layout = lay_out(core);
    ArtShelf art(options.art_dir);
    Surface picture = draw_region(core, layout, {0.0, 0.0, layout.width, layout.height}, options.scale, art);
    write_png(picture.get(), file);
}

}  // namespace panelhost::render
