// The panel's gauges drawn in the states that tell whether their art is
// right: every digit in every display cell, lamps dark and lit, needles at
// rest, mid-scale and at their limits, the attitude indicator over a grid
// of pitch and bank, guards closed and open, levers at their detents, the
// looks of failures. docs/art/states/ keeps them, one picture a state and a
// contact sheet a module, so that a change of art is a change of pictures
// someone looked at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/render/picture.h"

namespace panelart {

struct StatePicture {
    std::string module, gauge, state;
    panelhost::render::Surface picture;
    // Where it is kept below the states folder: <module>/<gauge>.<state>.png,
    // the gauge's name in lower case with its spaces as dashes.
    std::filesystem::path file() const;
};

// Every state of every gauge, each on a fresh panel of the modules in
// `gauge_dir` (with their art in gauge_dir/art), at the gauge's own size.
std::vector<StatePicture> draw_states(const std::filesystem::path& gauge_dir);

// Writes each picture under `folder` and a contact sheet per module,
// <module>.png, with every state at half size under its name; removes
// pictures of states that are no more.
void write_states(const std::vector<StatePicture>& states, const std::filesystem::path& folder);

// Where two pictures differ: pixels with a channel apart by more than
// `channel_tolerance`, and the box round them.
struct Difference {
    bool size_differs = false;
    int pixels = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // inclusive
};
constexpr int channel_tolerance = 8;
Difference compare(cairo_surface_t* a, cairo_surface_t* b);

}   // namespace panelart
