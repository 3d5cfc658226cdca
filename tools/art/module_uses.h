// What a module's element trees do with each of its bitmaps: the gauge it is
// the root of, the needle, strip, window, texture or picture it is, and
// where. The drawings fit themselves to these (pivots, travel, mouse areas).
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "frame/gauge.h"
#include "host/loaded_module.h"

namespace panelart {

using panelhost::LoadedModule;

struct Uses {
    std::vector<const GaugeDefinition*> root_of;
    std::vector<const Needle*> needles;        // the bitmap is this needle
    std::vector<const MovingImage*> strips;    // the strip of a moving image
    std::vector<const MovingImage*> windows;   // the window of a moving image
    std::vector<const Sprite*> textures;
    std::vector<const Sprite*> sprite_windows;
    std::vector<const ElementHeader*> others;   // static images, icons, sliders below a root
};

struct ModuleArt {
    const LoadedModule* module = nullptr;
    std::string name;
    std::map<int, Uses> uses;
    std::map<const GaugeDefinition*, std::vector<const ElementHeader*>> elements;   // per gauge, tree order
};

ModuleArt read_module(const LoadedModule& module, const std::string& name);

// A clickable child area in gauge pixels, parents resolved.
struct ClickArea {
    Box box;
    std::int32_t cursor;
    std::uint32_t flags;
};
std::vector<ClickArea> click_areas(const GaugeDefinition& gauge, Size root);

// Every gauge's elements (kind, bitmap, position, offset, travel) and click
// areas, for whoever draws a picture to fit them.
void print_trees(const ModuleArt& art, std::ostream& out);

}   // namespace panelart
