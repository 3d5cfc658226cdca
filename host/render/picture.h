// Pictures for drawing: cairo image surfaces loaded from the art PNGs, and
// the few conversions every drawing needs. Pure black (0, 0, 0) is the
// transparent colour, as in the simulator's bitmaps: an element with the
// transparent flag does not draw it, and a window bitmap's opening is
// everything that is not black.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace panelhost::render {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// An ARGB32 surface of the size, cleared.
Surface make_surface(int width, int height);

// Reads a PNG as ARGB32; null when the file is missing or unreadable.
Surface read_png(const std::filesystem::path& file);

// Writes the surface; throws HostError naming the file when it cannot.
void write_png(cairo_surface_t* surface, const std::filesystem::path& file);

// The surface as PNG bytes, for sending rather than writing.
std::string png_bytes(cairo_surface_t* surface);

// A copy with every pure black pixel made fully transparent.
Surface without_transparent_colour(cairo_surface_t* picture);

// An alpha mask: opaque where the picture is not black.
Surface opening_mask(cairo_surface_t* picture);

// The pixel at (x, y) as 0xRRGGBB (alpha dropped); 0 outside.
std::uint32_t pixel_at(cairo_surface_t* surface, int x, int y);

// A Windows colour 0x00BBGGRR as cairo's red, green, blue.
void set_windows_colour(cairo_t* cr, std::uint32_t colour);

// The module's Windows-1252 text as UTF-8, for cairo's fonts.
std::string utf8_from_cp1252(const std::string& text);

// The face a string element's font name is drawn with: a seven-segment face
// for "Quartz", a sans face for everything else ("ARIAL").
std::string face_for_font(const char* font);

}   // namespace panelhost::render
