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
}

namespace panelhost::render {

// The art of the modules: <art>/<module>/<id>.png, where <art> is the given
// folder or else the folder "art" beside the module's .gau. A picture that
// is missing is drawn as a grey plate of its catalogue size with its id.
class ArtShelf {
public:
    explicit ArtShelf(std::filesystem::path art_dir = {}) : art_dir_(std::move(art_dir)) {}

    enum class Use { plain, keyed, opening };
    // Null when the id is neither drawn nor in the module's catalogue.
    cairo_surface_t* picture(const LoadedModule& module, const std::string& module_name, int id, Use use);
    bool has(const LoadedModule& module, const std::string& module_name, int id);

private:
    cairo_surface_t* plain(const LoadedModule& module, const std::string& module_name, int id);

    std::filesystem::path art_dir_;
    std::map<std::tuple<std::string, int, Use>, Surface> pictures_;
};

void draw_gauge(cairo_t* cr, const PlacedGauge& gauge, ArtShelf& art);

}  // namespace panelhost::render
