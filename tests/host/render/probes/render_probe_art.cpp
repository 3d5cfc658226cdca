// panelart with a book of drawings for the render probe alone: the probe's
// dial, needle, strip, texture and windows come from its element tree, its
// plates and lamps are plain shapes. The real panelart has no drawings for
// the probe, and so refuses it.
#include "tools/art/art_main.h"
#include "tools/art/generated.h"

namespace {

using namespace panelart;

void plain(const Job& j) {
    set(j.cr, {0.5, 0.5, 0.5});
    cairo_paint(j.cr);
}
void needle(const Job& j) { pointer_from_pivot(j, colour::white, 3, false); }
void window(const Job& j) { opening(j, j.id == 110); }

}   // namespace

int main(int argc, char** argv) {
    const DrawingBook book{{"render_probe",
                            {{100, dial},
                             {102, needle},
                             {103, plain},
                             {104, plain},
                             {105, digit_strip},
                             {106, window},
                             {107, plain},
                             {108, plain},
                             {109, attitude_ball},
                             {110, window}}}};
    return panelart_main(argc, argv, book);
}
