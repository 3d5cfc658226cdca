// The drawing kit every picture is made with: colours, text, and the parts
// an instrument panel is built of (plates, screws, toggle levers, guards,
// lamps, knobs, buttons, slots), so that one switch looks like the next.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/art/module_uses.h"

namespace panelart {

constexpr double pi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

namespace colour {
constexpr Rgb red{0.86, 0.10, 0.08};
constexpr Rgb amber{1.0, 0.62, 0.0};
constexpr Rgb yellow{1.0, 0.85, 0.05};
constexpr Rgb green{0.15, 0.85, 0.25};
constexpr Rgb white{0.95, 0.95, 0.93};
constexpr Rgb panel_grey{0.30, 0.32, 0.34};
constexpr Rgb radio_grey{0.36, 0.37, 0.39};
constexpr Rgb face_black{0.07, 0.07, 0.08};
constexpr Rgb clear{0, 0, 0};   // the transparent colour
}   // namespace colour

Rgb shade(Rgb c, double factor);   // darker (< 1) or lighter (> 1)
Rgb mix(Rgb a, Rgb b, double t);   // a toward b
void set(cairo_t* cr, Rgb c);

// One picture to draw: its id and size, its line's words, and what the
// module's elements do with it.
struct Job {
    cairo_t* cr;
    int id;
    double w, h;
    const std::string& text;
    const Uses& uses;
    const ModuleArt& art;
};

// ---- what the element trees say --------------------------------------------
// The elements of the gauge this picture is the root of (empty when it is none).
const std::vector<const ElementHeader*>& root_elements(const Job& j);
// Where the first element drawing `bitmap` lies in this root's gauge; false when none does.
bool position_of(const Job& j, int bitmap, Point& at);
// This root's click areas in its own pixels.
std::vector<ClickArea> root_clicks(const Job& j);
// Size of another bitmap of the module (0 x 0 when unknown).
Size size_of(const Job& j, int bitmap);

// ---- shapes and text --------------------------------------------------------
void rounded(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double x, double y, double r);
void font(cairo_t* cr, double size, bool bold = true);
// Text centred on (x, y), shrunk to fit `width` when given.
void centred(cairo_t* cr, const std::string& text, double x, double y, double width = 0);
// Text whose left (or right, when `right`) edge is at x, centred on y.
void aligned(cairo_t* cr, const std::string& text, double x, double y, bool right = false);
// Lines of text, each centred, stacked about the box's middle.
void text_block(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double w, double h,
                double size);
std::string number(double v);

// ---- panel parts --------------------------------------------------------------
// A painted metal plate filling the box, with a bevelled edge.
void plate(cairo_t* cr, double x, double y, double w, double h, Rgb base, double corner = 4);
void screw(cairo_t* cr, double x, double y, double r = 4);
// A screw in each corner, `in` pixels in.
void corner_screws(cairo_t* cr, double w, double h, double in = 8, double r = 4);
// A dark recess (a well, a slot, a window surround).
void recess(cairo_t* cr, double x, double y, double w, double h, double corner = 3);
// A white caption, bold, centred on (x, y).
void caption(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c = colour::white);
// A toggle switch's round bushing with its nut, seen from the front.
void bushing(cairo_t* cr, double x, double y, double r);
// A toggle lever from its bushing at (x, y): way -1 up, 1 down, 0 pointing
// at the viewer (a ball end on); `length` to the ball's centre.
void toggle_lever(cairo_t* cr, double x, double y, int way, double length, double ball);
// A hinged cover closed over a switch: a coloured box with side rails and a
// hinge along the top (or the bottom), hatched to say "hands off".
void guard_cover(cairo_t* cr, double x, double y, double w, double h, Rgb c, bool hinge_at_bottom = false);
// The same cover lifted, hinged along hinge_y: standing out toward the
// viewer, its inside face `h` pixels tall above the hinge.
void guard_raised(cairo_t* cr, double x, double hinge_y, double w, double h, Rgb c);
// A caption lamp: lit (its colour with dark lettering) or dark (dim legend).
void lamp(cairo_t* cr, double x, double y, double w, double h, Rgb c, bool lit, const std::vector<std::string>& legend,
          double size = 0);
// A round knob with a knurled rim; a white pointer at `angle` radians
// clockwise from the top when `pointer`.
void round_knob(cairo_t* cr, double x, double y, double r, bool pointer = false, double angle = 0);
// A round push button; lit draws it glowing in `c`.
void push_button(cairo_t* cr, double x, double y, double r, Rgb c, bool lit);
// Red and white diagonal stripes filling the box.
void stripes(cairo_t* cr, double x, double y, double w, double h, double band);

}   // namespace panelart
