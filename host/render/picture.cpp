#include "host/render/picture.h"

#include <strings.h>

#include <cstring>

#include "host/host_error.h"
#include "host/output_file.h"

namespace panelhost::render {

// A side below 1 is raised to 1, so a 0 x 40 request gives a 1 x 40 surface.
Surface make_surface(int width, int height) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width > 0 ? width : 1, height > 0 ? height : 1));
}

Surface read_png(const std::filesystem::path& file) {
    std::error_code error;
    // With the error_code overload, a missing path or a folder ends in null instead of an
    // exception.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    Surface loaded(cairo_image_surface_create_from_png(file.c_str()));
    // Cairo reports a failed load through an error surface, not a null pointer, so the status has
    // to be asked.
    if (cairo_surface_status(loaded.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // One format for every picture: ARGB32.
    const int w = cairo_image_surface_get_width(loaded.get());
    const int h = cairo_image_surface_get_height(loaded.get());
    Surface argb = make_surface(w, h);
    Context cr(cairo_create(argb.get()));
    cairo_set_source_surface(cr.get(), loaded.get(), 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them over the target.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    cairo_surface_flush(argb.get());
    return argb;
}

void write_png(cairo_surface_t* surface, const std::filesystem::path& file) {
    write_output_file(file, png_bytes(surface), "the picture");
}

std::string png_bytes(cairo_surface_t* surface) {
    std::string out;
    // Cairo hands over the PNG in chunks, with the string's address as closure. The lambda
    // captures nothing, which lets it convert to the C callback type.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, append, &out) != CAIRO_STATUS_SUCCESS) {
        throw HostError("cannot encode the picture as PNG");
    }
    return out;
}

namespace {

// Calls f(pixel) for every ARGB32 pixel of a copy of the picture.
template <class F>
Surface mapped(cairo_surface_t* picture, F f) {
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    Surface out = make_surface(w, h);
    cairo_surface_flush(picture);
    const unsigned char* from = cairo_image_surface_get_data(picture);
    const int from_stride = cairo_image_surface_get_stride(picture);
    unsigned char* to = cairo_image_surface_get_data(out.get());
    const int to_stride = cairo_image_surface_get_stride(out.get());
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t{y} * from_stride);
        auto* dst = reinterpret_cast<std::uint32_t*>(to + std::ptrdiff_t{y} * to_stride);
        for (int x = 0; x < w; ++x) dst[x] = f(src[x]);
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

// Alpha is ignored, so 0x80000000 counts as black just like 0xFF000000, while 0xFF000100 does not.
bool is_transparent_colour(std::uint32_t argb) { return (argb & 0x00FFFFFFu) == 0; }

}   // namespace

Surface without_transparent_colour(cairo_surface_t* picture) {
    return mapped(picture, [](std::uint32_t p) { return is_transparent_colour(p) ? 0u : p; });
}

Surface opening_mask(cairo_surface_t* picture) {
    return mapped(picture,
                  [](std::uint32_t p) { return (is_transparent_colour(p) || (p >> 24) == 0) ? 0u : 0xFF000000u; });
}

std::uint32_t pixel_at(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface)) {
        return 0;
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * cairo_image_surface_get_stride(surface));
    const std::uint32_t p = row[x];
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    // Undo the premultiplication.
    auto channel = [&](int shift) { return std::min(255u, (((p >> shift) & 0xFFu) * 255u + a / 2) / a); };
    return (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void set_windows_colour(cairo_t* cr, std::uint32_t colour) {
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green about 0.5 and blue 1.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

std::string utf8_from_cp1252(const std::string& text) {
    // 0x80 to 0x9F where they differ from Latin-1.
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (unsigned char c : text) {
        char32_t u = c;
        // Zero entries in the table are bytes without a character and become a question mark. From
        // 0xA0 up the byte value already is the code point.
        if (c >= 0x80 && c < 0xA0) u = high[c - 0x80] ? high[c - 0x80] : u'?';
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes are enough because the table holds 16-bit values. Byte 0x80 maps to
            // 0x20AC and comes out as E2 82 AC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string face_for_font(const char* font) {
    // Only the first six letters are compared, in either case, so "Quartz Regular" matches too. A
    // null name gets the sans face.
    if (font != nullptr && ::strncasecmp(font, "quartz", 6) == 0) return "DSEG7 Classic";
    return "DejaVu Sans";
}

}   // namespace panelhost::render
