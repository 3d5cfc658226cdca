// Draws a placed gauge's elements as they show after the last update, in
// tree order (a parent under its children), in the gauge's root-bitmap
// pixels.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "host/render/picture.h"

namespace panelhost {
class LoadedModule;
class PlacedGauge;
}   // namespace panelhost

namespace panelhost::render {

// The art of the modules: <art>/<module>/<id>.png, where <art> is the given
// folder or else the folder "art" beside the module's .gau. A picture that
// is missing is drawn as a grey plate of its catalogue size with its id.
// Where <art>/<module>/2x/<id>.png is there too (the same drawing at twice
// the pixels), a picture shown larger than its size is taken from it.
class ArtShelf {
public:
    explicit ArtShelf(std::filesystem::path art_dir = {}) : art_dir_(std::move(art_dir)) {}

    enum class Use { plain, keyed, opening };
    // Null when the id is neither drawn nor in the module's catalogue.
    cairo_surface_t* picture(const LoadedModule& module, const std::string& module_name, int id, Use use);
    bool has(const LoadedModule& module, const std::string& module_name, int id);

    // Resampling a picture to its placement's scale in every frame cost most
    // of the frame, so each picture is resampled once per scale and device
    // phase and then painted unscaled. A phase is in eighths of a device
    // pixel, 0 to 7 each way. Returns the resampled picture with its corner
    // `scaled_margin` pixels up and left of where the picture's corner falls.
    static constexpr int phases = 8;
    static constexpr int scaled_margin = 2;
    cairo_surface_t* scaled(cairo_surface_t* picture, double scale_x, double scale_y, int phase_x, int phase_y);
    std::size_t scaled_count() const { return scaled_.size(); }

    // The picture drawn at detail_factor times its pixels, for the same use;
    // null when there is none.
    static constexpr int detail_factor = 2;
    cairo_surface_t* detail(cairo_surface_t* picture) const;

private:
    cairo_surface_t* plain(const LoadedModule& module, const std::string& module_name, int id);

    std::filesystem::path art_dir_;
    std::map<std::tuple<std::string, int, Use>, Surface> pictures_;
    std::map<cairo_surface_t*, Surface> details_;   // by the picture they detail
    std::map<std::tuple<cairo_surface_t*, double, double, int, int>, Surface> scaled_;
    std::size_t scaled_bytes_ = 0;
};

void draw_gauge(cairo_t* cr, const PlacedGauge& gauge, ArtShelf& art);

}   // namespace panelhost::render
