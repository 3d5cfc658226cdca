#include "tools/art/art_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace panelart {

Rgb shade(Rgb c, double f) {
    return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0), std::clamp(c.b * f, 0.0, 1.0)};
}

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

const std::vector<const ElementHeader*>& root_elements(const Job& j) {
    // The function returns a reference, so the empty answer needs a vector that outlives the call.
    // When a picture is the root of several gauges, only the first is consulted.
    static const std::vector<const ElementHeader*> none;
    if (j.uses.root_of.empty()) return none;
    auto it = j.art.elements.find(j.uses.root_of[0]);
    return it == j.art.elements.end() ? none : it->second;
}

bool position_of(const Job& j, int bitmap, Point& at) {
    for (const ElementHeader* e : root_elements(j)) {
        // The first element of the list is passed over, so only the elements after it can match.
        // When none does, `at` keeps its old value.
        if (e->bitmap == bitmap && e != root_elements(j).front()) {
            at = e->position;
            return true;
        }
    }
    return false;
}

std::vector<ClickArea> root_clicks(const Job& j) {
    if (j.uses.root_of.empty()) return {};
    return click_areas(*j.uses.root_of[0], {int(j.w), int(j.h)});
}

Size size_of(const Job& j, int bitmap) {
    const panelhost::BitmapInfo* info = j.art.module->bitmaps().find(bitmap);
    return info ? info->size : Size{0, 0};
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held between zero and half the shorter side, so that opposite corners cannot
    // overlap: a 40 x 10 box asked for radius 8 gets 5.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides need no calls of their own, since each arc is joined to the end of the one
    // before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
}

void font(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void centred(cairo_t* cr, const std::string& text, double x, double y, double width) {
    if (text.empty()) return;
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_save(cr);
    if (width > 0 && ext.x_advance > width) {
        cairo_matrix_t m;
        cairo_get_font_matrix(cr, &m);
        // The font size shrinks in proportion to the overrun: size 20 with an advance of 100 and a
        // width of 50 becomes 10. The text is then measured again for the placing below, and the
        // restore at the end gives the caller its own size back.
        cairo_set_font_size(cr, m.yy * width / ext.x_advance);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // cairo places text by its baseline, and y_bearing is the offset from there to the top of the
    // ink, negative for ordinary letters. With height 10 and bearing -10 the baseline lands at y +
    // 5, so the ink runs from y - 5 to y + 5.
    cairo_move_to(cr, x - ext.x_advance / 2, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void aligned(cairo_t* cr, const std::string& text, double x, double y, bool right) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, right ? x - ext.x_advance : x, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void text_block(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double w, double h,
                double size) {
    const double line = size * 1.2;
    // This is the middle of the first line, not its top edge. Three lines of size 10 are 12 apart,
    // so they are centred 12 above the box's middle, on it and 12 below.
    double top = y + h / 2 - line * (double(lines.size()) - 1) / 2.0;
    for (const std::string& l : lines) {
        // Two pixels stay free on each side. An empty string draws nothing but still takes up its
        // line, which makes it usable as a spacer.
        centred(cr, l, x + w / 2, top, w - 4);
        top += line;
    }
}

std::string number(double v) {
    char text[32];
    // Values within 1e-9 of zero print as 0, so rounding leftovers do not show up as 1e-17 or -0.
    // %g also drops trailing zeros: 2.50 prints as 2.5.
    std::snprintf(text, sizeof text, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return text;
}

void plate(cairo_t* cr, double x, double y, double w, double h, Rgb base, double corner) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x, y + h);
    const Rgb top = shade(base, 1.12), bottom = shade(base, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    rounded(cr, x, y, w, h, corner);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1.5);
    set(cr, shade(base, 1.35));
    rounded(cr, x + 1, y + 1, w - 2, h - 2, corner);
    cairo_stroke(cr);
    set(cr, shade(base, 0.55));
    // The dark edge must come after the light one: both are 1.5 wide and overlap, and the dark one
    // covers all but the innermost half pixel of the light line, which is left as the bevel.
    rounded(cr, x + 0.5, y + 0.5, w - 1, h - 1, corner);
    cairo_stroke(cr);
}

void screw(cairo_t* cr, double x, double y, double r) {
    set(cr, {0.16, 0.16, 0.17});
    circle(cr, x, y, r);
    cairo_fill(cr);
    set(cr, {0.62, 0.63, 0.65});
    // Shifted up and left, so the dark disc behind shows wider at the lower right, as a shadow.
    circle(cr, x - r * 0.1, y - r * 0.1, r * 0.78);
    cairo_fill(cr);
    set(cr, {0.2, 0.2, 0.21});
    cairo_set_line_width(cr, std::max(1.0, r / 3));
    cairo_move_to(cr, x - r * 0.6, y + r * 0.3);
    cairo_line_to(cr, x + r * 0.6, y - r * 0.3);
    cairo_stroke(cr);
}

void corner_screws(cairo_t* cr, double w, double h, double in, double r) {
    for (double x : {in, w - in}) {
        for (double y : {in, h - in}) screw(cr, x, y, r);
    }
}

void recess(cairo_t* cr, double x, double y, double w, double h, double corner) {
    set(cr, {0.05, 0.05, 0.055});
    rounded(cr, x, y, w, h, corner);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    set(cr, {0.5, 0.5, 0.52});
    // The highlight fills the pixel row just below the box, outside its height, and stops short of
    // the rounded corners.
    cairo_move_to(cr, x + corner, y + h + 0.5);
    cairo_line_to(cr, x + w - corner, y + h + 0.5);
    cairo_stroke(cr);
}

void caption(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c) {
    set(cr, c);
    font(cr, size, true);
    centred(cr, text, x, y);
}

void bushing(cairo_t* cr, double x, double y, double r) {
    set(cr, {0.12, 0.12, 0.13});
    circle(cr, x, y, r + 1.5);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r / 3, y - r / 3, r / 6, x, y, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.86, 0.88);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.38, 0.39, 0.41);
    cairo_set_source(cr, p);
    circle(cr, x, y, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    set(cr, {0.2, 0.2, 0.22});
    circle(cr, x, y, r * 0.45);
    cairo_fill(cr);
}

void toggle_lever(cairo_t* cr, double x, double y, int way, double length, double ball) {
    // From y = 50 with length 20, way -1 puts the ball at 30 and way 1 at 70. Way 0 leaves it on
    // the bushing, with no bat to draw.
    const double tip = y + way * length;
    if (way != 0) {
        // The bat narrows from the bushing to its ball.
        cairo_pattern_t* p = cairo_pattern_create_linear(x - ball, 0, x + ball, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.46, 0.48);
        cairo_pattern_add_color_stop_rgb(p, 0.4, 0.96, 0.96, 0.97);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.41, 0.43);
        cairo_set_source(cr, p);
        cairo_move_to(cr, x - ball * 0.55, y);
        cairo_line_to(cr, x - ball * 0.4, tip);
        cairo_line_to(cr, x + ball * 0.4, tip);
        cairo_line_to(cr, x + ball * 0.55, y);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_pattern_t* b = cairo_pattern_create_radial(x - ball / 3, tip - ball / 3, ball / 8, x, tip, ball);
    cairo_pattern_add_color_stop_rgb(b, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(b, 1, 0.42, 0.43, 0.45);
    cairo_set_source(cr, b);
    // Drawn after the bat, so the ball hides its flat end.
    circle(cr, x, tip, ball);
    cairo_fill(cr);
    cairo_pattern_destroy(b);
    set(cr, {0.15, 0.15, 0.16});
    cairo_set_line_width(cr, 1);
    circle(cr, x, tip, ball);
    cairo_stroke(cr);
}

void guard_cover(cairo_t* cr, double x, double y, double w, double h, Rgb c, bool hinge_at_bottom) {
    // Side rails, then the lid between them with a lip at the free end.
    set(cr, shade(c, 0.55));
    rounded(cr, x, y, w, h, std::min(w, h) / 6);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    const Rgb lo = shade(c, 0.8), hi = shade(c, 1.15);
    cairo_pattern_add_color_stop_rgb(p, 0, lo.r, lo.g, lo.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    rounded(cr, x + w * 0.14, y + h * (hinge_at_bottom ? 0.06 : 0.1), w * 0.72, h * 0.84, std::min(w, h) / 8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The hinge along the closed end.
    const double hinge_h = std::max(4.0, h * 0.08);
    set(cr, {0.55, 0.56, 0.58});
    rounded(cr, x + 1, hinge_at_bottom ? y + h - 1 - hinge_h : y + 1, w - 2, hinge_h, 2);
    cairo_fill(cr);
    // Hatching across the lid: the "do not touch" look of a guard.
    cairo_save(cr);
    rounded(cr, x + w * 0.2, y + h * 0.2, w * 0.6, h * 0.6, 2);
    cairo_clip(cr);
    set(cr, shade(c, 0.6));
    cairo_set_line_width(cr, std::max(1.5, w / 14));
    for (double d = -h; d < w + h; d += std::max(5.0, w / 4)) {
        cairo_move_to(cr, x + d, y + h * 0.2);
        cairo_line_to(cr, x + d + h * 0.6, y + h * 0.8);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // The lip to lift it by.
    set(cr, shade(c, 1.25));
    rounded(cr, x + w * 0.25, hinge_at_bottom ? y + h * 0.02 : y + h * 0.88, w * 0.5, h * 0.1, 2);
    cairo_fill(cr);
}

void guard_raised(cairo_t* cr, double x, double hinge_y, double w, double h, Rgb c) {
    // The lid stands out of the panel toward the viewer, tilted a little
    // back: its inside face shows foreshortened above the hinge, its free
    // edge (nearer) a little wider than the hinge.
    const double spread = w * 0.05, top = hinge_y - h;
    set(cr, shade(c, 0.45));
    cairo_move_to(cr, x, hinge_y);
    cairo_line_to(cr, x - spread, top);
    cairo_line_to(cr, x + w + spread, top);
    cairo_line_to(cr, x + w, hinge_y);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The side rails, seen end on, and the lip along the free edge.
    set(cr, shade(c, 0.85));
    for (double side : {0.0, 1.0}) {
        const double bx = x + side * w, tx = side == 0 ? x - spread : x + w + spread;
        const double in = (side == 0 ? 1 : -1) * w * 0.14;
        cairo_move_to(cr, bx, hinge_y);
        cairo_line_to(cr, tx, top);
        cairo_line_to(cr, tx + in, top);
        cairo_line_to(cr, bx + in, hinge_y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    set(cr, shade(c, 1.25));
    rounded(cr, x - spread, top - 2, w + 2 * spread, 4, 2);
    cairo_fill(cr);
    // The hinge, where the lid closes.
    set(cr, {0.55, 0.56, 0.58});
    rounded(cr, x + 1, hinge_y - 3, w - 2, 4, 2);
    cairo_fill(cr);
}

void lamp(cairo_t* cr, double x, double y, double w, double h, Rgb c, bool lit, const std::vector<std::string>& legend,
          double size) {
    set(cr, {0.1, 0.1, 0.1});
    rounded(cr, x, y, w, h, 3);
    cairo_fill(cr);
    // An unlit lamp keeps 18% of its colour, so a red one (0.86) has a dim red part of about 0.26.
    const Rgb face = lit ? c : mix({0.13, 0.13, 0.12}, c, 0.18);
    set(cr, face);
    rounded(cr, x + 1.5, y + 1.5, w - 3, h - 3, 2.5);
    cairo_fill(cr);
    set(cr, lit ? Rgb{0.06, 0.05, 0.04} : mix({0.3, 0.3, 0.28}, c, 0.35));
    // Without a given size, the lines share the height less a margin of 6: two lines in a height
    // of 40 get 34 / 2.44, about 13.9. text_block may still narrow a long line.
    if (size <= 0) size = std::clamp((h - 6) / (double(legend.size()) * 1.22), 5.0, 22.0);
    font(cr, size, true);
    text_block(cr, legend, x, y, w, h, size);
}

void round_knob(cairo_t* cr, double x, double y, double r, bool pointer, double angle) {
    set(cr, {0.03, 0.03, 0.035});
    circle(cr, x + 1, y + 1.5, r);
    cairo_fill(cr);
    // Knurled rim.
    set(cr, {0.2, 0.2, 0.21});
    circle(cr, x, y, r);
    cairo_fill(cr);
    set(cr, {0.08, 0.08, 0.09});
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 36; ++k) {
        const double a = k * pi / 18;
        // Sine for x and minus cosine for y make angle 0 point up and growing angles turn
        // clockwise; the pointer below uses the same rule. The 36 ridges are 10 degrees apart.
        cairo_move_to(cr, x + r * 0.86 * std::sin(a), y - r * 0.86 * std::cos(a));
        cairo_line_to(cr, x + r * std::sin(a), y - r * std::cos(a));
    }
    cairo_stroke(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r / 3, y - r / 3, r / 10, x, y, r * 0.8);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.36, 0.38);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.1, 0.1, 0.11);
    cairo_set_source(cr, p);
    circle(cr, x, y, r * 0.8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (pointer) {
        set(cr, colour::white);
        cairo_set_line_width(cr, std::max(2.0, r / 6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x + r * 0.25 * std::sin(angle), y - r * 0.25 * std::cos(angle));
        cairo_line_to(cr, x + r * 0.92 * std::sin(angle), y - r * 0.92 * std::cos(angle));
        cairo_stroke(cr);
        // Back to cairo's default cap, or later strokes on this context would get round ends too.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
}

void push_button(cairo_t* cr, double x, double y, double r, Rgb c, bool lit) {
    set(cr, {0.06, 0.06, 0.07});
    circle(cr, x, y, r);
    cairo_fill(cr);
    const Rgb face = lit ? c : mix({0.13, 0.13, 0.13}, c, 0.3);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r / 3, y - r / 3, r / 8, x, y, r * 0.85);
    // Lit, the highlight goes 60% of the way to white; unlit, it is only a brighter shade of the
    // dim face.
    const Rgb hi = lit ? mix(c, {1, 1, 1}, 0.6) : shade(face, 1.5);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, face.r, face.g, face.b);
    cairo_set_source(cr, p);
    circle(cr, x, y, r * 0.82);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void stripes(cairo_t* cr, double x, double y, double w, double h, double band) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    set(cr, colour::white);
    cairo_paint(cr);
    set(cr, colour::red);
    // Each red band moves right by h on its way down, so starting at -h makes the first one meet
    // the bottom left corner. The step of two bands leaves white gaps as wide as the red. `band`
    // must be above zero, or the loop would not advance.
    for (double d = -h; d < w + h; d += 2 * band) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + band, y);
        cairo_line_to(cr, x + d + band + h, y + h);
        cairo_line_to(cr, x + d + h, y + h);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}   // namespace panelart
