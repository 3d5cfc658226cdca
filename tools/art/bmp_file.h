// A 24-bit bottom-up BMP of an RGB24 surface: what a resource compiler takes.
#pragma once

#include <cairo.h>

#include <filesystem>

namespace panelart {

void write_bmp(cairo_surface_t* s, const std::filesystem::path& file);

}   // namespace panelart
