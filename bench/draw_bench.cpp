// Drawing: one full-panel frame as a running panel draws it (the art loaded
// once), and a snapshot to PNG as `panelhost snapshot` writes it (art,
// layout, drawing, encoding and the file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_panel.h"
#include "host/render/gauge_painter.h"
#include "host/render/snapshot.h"

namespace panel_bench {
namespace {

using namespace panelhost;

struct Placed {
    const PlacedGauge* gauge;
    double x, y, width, height;   // panel units
};

// Each panel.cfg window below the one before, every gauge at its position
// and width: the picture a frame of the whole panel fills.
// With `own_size` every gauge is drawn at its root bitmap's size instead of
// its panel.cfg width: the same pictures without scaling.
std::vector<Placed> panel_layout(const PanelCore& core, bool own_size, double& width, double& height) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<const PlacedGauge*>> windows;
    for (const auto& g : core.placed()) {
        if (!g->installed || !g->placement || g->size.width <= 0 || g->size.height <= 0) continue;
        if (!windows.contains(g->window)) order.push_back(g->window);
        windows[g->window].push_back(g.get());
    }
    std::vector<Placed> out;
    double top = 0.0;
    width = height = 0.0;
    for (const std::string& window : order) {
        double bottom = top;
        for (const PlacedGauge* g : windows[window]) {
            const bool cfg_width = !own_size && g->placement->width && *g->placement->width > 0;
            const double w = cfg_width ? *g->placement->width : g->size.width;
            const double h = w * g->size.height / g->size.width;
            out.push_back({g, double(g->placement->position.x), top + g->placement->position.y, w, h});
            width = std::max(width, out.back().x + w);
            bottom = std::max(bottom, out.back().y + h);
        }
        height = bottom;
        top = bottom + 10.0;
    }
    return out;
}

void draw_frame(cairo_t* cr, const std::vector<Placed>& layout, render::ArtShelf& art) {
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.26);
    cairo_paint(cr);
    for (const Placed& p : layout) {
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, p.width / p.gauge->size.width, p.height / p.gauge->size.height);
        render::draw_gauge(cr, *p.gauge, art);
        cairo_restore(cr);
    }
}

void BM_DrawFrame(benchmark::State& state) {
    auto core = whole_panel(false);
    double width = 0.0, height = 0.0;
    const std::vector<Placed> layout = panel_layout(*core, state.range(0) != 0, width, height);
    render::Surface picture =
        render::make_surface(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    render::Context cr(cairo_create(picture.get()));
    render::ArtShelf art;
    draw_frame(cr.get(), layout, art);   // loads every picture once
    for (auto _ : state) {
        draw_frame(cr.get(), layout, art);
        cairo_surface_flush(picture.get());
    }
    state.counters["gauges"] = static_cast<double>(layout.size());
    state.counters["pixels"] = width * height;
}
BENCHMARK(BM_DrawFrame)->ArgName("own_size")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SnapshotPng(benchmark::State& state) {
    auto core = whole_panel(false);
    const std::filesystem::path file = core->folder().path() / "bench_snapshot.png";
    for (auto _ : state) render::write_snapshot(*core, file, {});
    state.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_SnapshotPng)->Unit(benchmark::kMillisecond);

}   // namespace
}   // namespace panel_bench
