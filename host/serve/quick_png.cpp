// PNG encoding for the page's pictures, made for speed over size.
#include "host/serve/quick_png.h"

#include <zlib.h>

#include <vector>

#include "host/host_error.h"

namespace panelhost::serve {

namespace {

// PNG integers are big-endian, so the high byte goes first: 258 (0x102) becomes 00 00 01 02.
void put32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The length field counts the data alone, but the checksum covers type and data, so it starts
    // after the length.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    // Taken only after the appends, which may move the string's buffer.
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

}   // namespace

std::string quick_png(const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
    // Rows: a filter byte (1: each byte less the one a pixel to its left), then RGB.
    std::vector<unsigned char> raw(static_cast<std::size_t>(h) * (1 + 3 * static_cast<std::size_t>(w)));
    unsigned char* out = raw.data();
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* p = pixels + static_cast<std::size_t>(y + row) * stride + x;
        *out++ = 1;
        // Reset for each row: the leftmost pixel has no left neighbour and is stored as it is.
        unsigned char r0 = 0, g0 = 0, b0 = 0;
        for (int col = 0; col < w; ++col) {
            // Opaque pictures: premultiplied ARGB is plain RGB.
            const auto r = static_cast<unsigned char>(p[col] >> 16);
            const auto g = static_cast<unsigned char>(p[col] >> 8);
            const auto b = static_cast<unsigned char>(p[col]);
            *out++ = static_cast<unsigned char>(r - r0);
            *out++ = static_cast<unsigned char>(g - g0);
            *out++ = static_cast<unsigned char>(b - b0);
            // Keeps the pixel itself, not the difference. Reds 10, 12, 11 are stored as 10, 2,
            // 255, since the subtraction wraps at 256.
            r0 = r;
            g0 = g;
            b0 = b;
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK) {
        throw HostError("cannot compress a picture for the page");
    }
    // compress2 has replaced the worst-case bound with the real length.
    packed.resize(packed_size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8 bits, RGB, deflate, filtered per row, not interlaced
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}   // namespace panelhost::serve
