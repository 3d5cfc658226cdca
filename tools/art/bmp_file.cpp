#include "tools/art/bmp_file.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "host/host_error.h"

namespace panelart {

using panelhost::HostError;

void write_bmp(cairo_surface_t* s, const std::filesystem::path& file) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::string out(size, '\0');
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(row * h));
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{h - 1 - y} * stride);
        std::size_t at = 54 + static_cast<std::size_t>(y * row);
        for (int x = 0; x < w; ++x) {
            out[at++] = char(src[x] & 0xFF);
            out[at++] = char((src[x] >> 8) & 0xFF);
            out[at++] = char((src[x] >> 16) & 0xFF);
        }
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f) throw HostError(file.string() + ": cannot write the picture");
}

}   // namespace panelart
