// The stall warning light and the outside-air-temperature gauge.
#include "tools/art/drawings.h"
#include "tools/art/generated.h"

namespace panelart {

namespace {

// The lamp's face lies at 21, 28 (101 x 98) on the body.
void stall_body(const Job& j) {
    cairo_t* cr = j.cr;
    plate(cr, 0, 0, j.w, j.h, {0.14, 0.14, 0.15}, 10);
    corner_screws(cr, j.w, j.h, 9, 3.5);
    recess(cr, 18, 25, 107, 104, 8);
    lamp(cr, 21, 28, 101, 98, colour::red, false, {"STALL"}, 20);
}

void stall_lit(const Job& j) { lamp(j.cr, 0, 0, j.w, j.h, colour::red, true, {"STALL"}, 20); }

void oat_needle(const Job& j) { pointer_from_pivot(j, colour::white, 5, true); }

}   // namespace

void add_stall_oat_drawings(DrawingTable& stall, DrawingTable& oat) {
    stall[4096] = stall_body;
    stall[8192] = stall_lit;
    oat[4096] = dial;
    oat[8192] = oat_needle;
}

}   // namespace panelart
