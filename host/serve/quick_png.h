// PNG encoding for the page's pictures, made for speed over size: opaque
// RGB, each row filtered by its left neighbour, deflate at its fastest. The
// pictures go over loopback 18 times a second; cairo's encoder (libpng's
// default compression, with alpha) took most of the server's time.
#pragma once

#include <cstdint>
#include <string>

namespace panelhost::serve {

// The part (x, y, w, h) of an ARGB32 picture of `stride` pixels a row, as PNG bytes.
std::string quick_png(const std::uint32_t* pixels, int stride, int x, int y, int w, int h);

}   // namespace panelhost::serve
