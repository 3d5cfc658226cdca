#include "tools/art/generated.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/element_tree.h"

namespace panelart {

using panelhost::needle_angle_for;

// The numbers the line says the dial carries ("labels 0 10 30 50"), and
// the factor that turns the table's values into them: 1, 10, 100 or 1000,
// whichever matches most points.
struct DialLabels {
    std::vector<double> labels;
    double factor = 1.0;
    bool shows(double value) const {
        if (labels.empty()) return true;
        for (double l : labels) {
            if (std::abs(value / factor - l) < 1e-6) return true;
        }
        return false;
    }
};

// 1 for a multiple of 10, 2 of 100 and so on; 0 at 0 is the roundest.
int roundness(double v) {
    if (std::abs(v) < 1e-9) return 9;
    int n = 0;
    for (long k = std::lround(std::abs(v)); k != 0 && k % 10 == 0 && std::abs(v - std::round(v)) < 1e-9; k /= 10) ++n;
    return n;
}

bool overlaps_any(const Box& b, const std::vector<Box>& boxes) {
    for (const Box& o : boxes) {
        if (b.x < o.x + o.width && o.x < b.x + b.width && b.y < o.y + o.height && o.y < b.y + b.height) return true;
    }
    return false;
}

DialLabels dial_labels(const std::string& text, const Needle& needle, bool hundreds) {
    DialLabels out;
    out.factor = hundreds ? 100.0 : 1.0;
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(labels((?: -?[0-9]+(?:\.[0-9]+)?)+))"))) return out;
    std::istringstream numbers(m[1].str());
    for (double v; numbers >> v;) out.labels.push_back(v);
    int best = -1;
    for (double f : {1.0, 10.0, 100.0, 1000.0}) {
        DialLabels trial{out.labels, f};
        int n = 0;
        for (int i = 0; i < needle.table_size; ++i) n += trial.shows(needle.table[i].value) ? 1 : 0;
        if (n > best) {
            best = n;
            out.factor = f;
        }
    }
    if (best <= 0) out.labels.clear();
    return out;
}

// A dial: black face, a white scale through the needle's table points with
// a tick and its number at each, halfway ticks between, a caption.
void dial(const Job& j) {
    cairo_t* cr = j.cr;
    std::vector<Box> placed;   // the numbers and readouts drawn so far
    set(cr, {0.16, 0.17, 0.18});
    cairo_paint(cr);
    std::vector<const Needle*> needles;
    for (const GaugeDefinition* g : j.uses.root_of) {
        auto it = j.art.elements.find(g);
        if (it == j.art.elements.end()) continue;
        for (const ElementHeader* e : it->second) {
            if (e->kind == ElementKind::needle) needles.push_back(reinterpret_cast<const Needle*>(e));
        }
    }
    double cx = j.w / 2, cy = j.h / 2, radius = std::min(j.w, j.h) / 2 - 4;
    if (!needles.empty()) {
        cx = needles[0]->header.position.x;
        cy = needles[0]->header.position.y;
    }
    set(cr, {0.04, 0.04, 0.04});
    cairo_arc(cr, cx, cy, std::min(radius + 2, std::min({cx, cy, j.w - cx, j.h - cy}) - 1), 0, 2 * pi);
    cairo_fill(cr);
    const bool hundreds = j.text.find("x100") != std::string::npos || j.text.find("X100") != std::string::npos;
    for (const Needle* n : needles) {
        if (n->table == nullptr || n->table_size <= 0) continue;
        const Point p0 = n->header.position;
        auto at = [&](double r, double a, double& x, double& y) {
            x = p0.x + r * std::sin(a);
            y = p0.y - r * std::cos(a);
        };
        auto angle_of = [&](const NonlinearityEntry& e) {
            return std::atan2(double(e.point.x - p0.x), double(p0.y - e.point.y));
        };
        // Halfway ticks first, then the table's own.
        cairo_set_line_width(cr, 1.5);
        set(cr, {0.9, 0.9, 0.9});
        for (int i = 1; i < n->table_size; ++i) {
            const auto& a = n->table[i - 1];
            const auto& b = n->table[i];
            if (b.value <= a.value) continue;
            double step = std::remainder(angle_of(b) - angle_of(a), 2 * pi);
            const double r = (std::hypot(a.point.x - p0.x, a.point.y - p0.y) + std::hypot(b.point.x - p0.x, b.point.y - p0.y)) / 2;
            const double mid = angle_of(a) + step / 2;
            double x1, y1, x2, y2;
            at(r - 7, mid, x1, y1);
            at(r, mid, x2, y2);
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_stroke(cr);
            // The arc of the scale.
            cairo_set_line_width(cr, 1.2);
            const double a0 = angle_of(a) - pi / 2, a1 = a0 + step;
            if (step > 0) cairo_arc(cr, p0.x, p0.y, r, a0, a1);
            else cairo_arc_negative(cr, p0.x, p0.y, r, a0, a1);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 1.5);
        }
        font(cr, std::clamp(radius / 9, 8.0, 16.0), true);
        const DialLabels labels = dial_labels(j.text, *n, hundreds);
        std::vector<int> order;
        for (int i = 0; i < n->table_size; ++i) {
            const auto& e = n->table[i];
            const double a = angle_of(e);
            const double r = std::hypot(e.point.x - p0.x, e.point.y - p0.y);
            double x1, y1, x2, y2;
            at(r - 14, a, x1, y1);
            at(r + 1, a, x2, y2);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_stroke(cr);
            if (labels.shows(e.value)) order.push_back(i);
        }
        // Numbers at the points, the roundest first, each only where it
        // crowds none already placed (a scale's odd ends give way to its tens).
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return roundness(n->table[a].value / labels.factor) > roundness(n->table[b].value / labels.factor);
        });
        for (int i : order) {
            const auto& e = n->table[i];
            const double r = std::hypot(e.point.x - p0.x, e.point.y - p0.y);
            double lx, ly;
            at(r - 28, angle_of(e), lx, ly);
            const std::string text = number(e.value / labels.factor);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text.c_str(), &ext);
            const Box box{int(lx - ext.x_advance / 2 - 2), int(ly - ext.height / 2 - 2), int(ext.x_advance + 4),
                          int(ext.height + 4)};
            if (overlaps_any(box, placed)) continue;
            placed.push_back(box);
            centred(cr, text, lx, ly);
        }
        // A red line where the line asks for one.
        std::smatch m;
        if (std::regex_search(j.text, m, std::regex(R"(red line at (-?[0-9.]+))"))) {
            const double v = std::stod(m[1]);
            const double deg = needle_angle_for(*n, v) * pi / 180;
            const double r = std::hypot(n->table[0].point.x - p0.x, n->table[0].point.y - p0.y);
            double x1, y1, x2, y2;
            at(r - 16, deg, x1, y1);
            at(r + 3, deg, x2, y2);
            cairo_set_line_width(cr, 5);
            set(cr, colour::red);
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_stroke(cr);
            set(cr, {0.9, 0.9, 0.9});
        }
        radius = std::hypot(n->table[0].point.x - p0.x, n->table[0].point.y - p0.y);
    }
    // Caption: the line's quoted text, else what follows its word "caption".
    std::string caption;
    std::smatch m;
    if (std::regex_search(j.text, m, std::regex("\"([^\"]+)\""))) caption = m[1];
    if (caption.empty() && j.text.find("caption ") != std::string::npos) {
        std::regex_search(j.text, m, std::regex(R"(caption ([A-Za-z0-9 %./-]+))"));
        if (!m.empty()) caption = m[1];
    }
    const auto degrees = caption.find(" degrees C");
    if (degrees != std::string::npos) caption.replace(degrees, 10, " \u00B0C");
    // A readout's window: dark behind each string the dial carries.
    for (const GaugeDefinition* g : j.uses.root_of) {
        for (const ElementHeader* e : j.art.elements.at(g)) {
            if (e->kind != ElementKind::string) continue;
            const auto* s = reinterpret_cast<const StringElement*>(e);
            const Box b{e->position.x + 25, e->position.y + 8, s->box.width - 50, s->box.height - 16};
            recess(cr, b.x, b.y, b.width, b.height, 3);
            placed.push_back({e->position.x, e->position.y, s->box.width, s->box.height});
        }
    }
    // Below the pivot, else above it, else lower down: where it crowds nothing.
    set(cr, {0.95, 0.95, 0.95});
    font(cr, std::clamp(radius / 10, 7.0, 14.0));
    cairo_text_extents_t ext;
    cairo_text_extents(cr, caption.c_str(), &ext);
    const double width = std::min(ext.x_advance, radius * 1.2);
    double caption_y = cy + radius * 0.45;
    for (double k : {0.45, -0.4, 0.3, 0.6, -0.25}) {
        const double y = cy + radius * k;
        const Box box{int(cx - width / 2), int(y - ext.height / 2 - 1), int(width), int(ext.height + 2)};
        if (!overlaps_any(box, placed)) {
            caption_y = y;
            break;
        }
    }
    centred(cr, caption, cx, caption_y, radius * 1.2);
}

// A digit strip: the digits the moving image shows, each where its value
// puts the strip behind the window.
void digit_strip(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.06, 0.06, 0.06});
    cairo_paint(cr);
    if (j.uses.strips.empty()) return;
    const MovingImage* m = j.uses.strips[0];
    const panelhost::BitmapInfo* window = j.art.module->bitmaps().find(m->window_bitmap);
    const double ww = window ? window->size.width : j.w, wh = window ? window->size.height : j.h;
    const bool vertical = m->y_from != m->y_to;
    const double from = vertical ? m->y_from : m->x_from, to = vertical ? m->y_to : m->x_to;
    const double travel = vertical ? j.h - wh : j.w - ww;
    auto centre_for = [&](double v) { return (v - from) / (to - from) * travel + (vertical ? wh : ww) / 2; };
    set(cr, {0.95, 0.95, 0.95});
    // Digits: every whole value between the bounds, the value's last digit.
    font(cr, std::min(wh * 0.75, ww * 1.1), true);
    const double lo = std::ceil(std::min(from, to)), hi = std::floor(std::max(from, to));
    for (double v = lo; v <= hi; v += 1) {
        const int digit = ((static_cast<int>(v) % 10) + 10) % 10;
        const double c = centre_for(v);
        if (vertical) centred(cr, std::to_string(digit), ww / 2, c);
        else centred(cr, std::to_string(digit), c, wh / 2);
    }
}

// The attitude ball: sky over ground, horizon, a pitch ladder.
void attitude_ball(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.25, 0.55, 0.9});
    cairo_rectangle(cr, 0, 0, j.w, j.h / 2);
    cairo_fill(cr);
    set(cr, {0.5, 0.32, 0.15});
    cairo_rectangle(cr, 0, j.h / 2, j.w, j.h / 2);
    cairo_fill(cr);
    set(cr, {0.98, 0.98, 0.98});
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 0, j.h / 2);
    cairo_line_to(cr, j.w, j.h / 2);
    cairo_stroke(cr);
    const double per_degree = ball_pixels_per_degree(j);
    cairo_set_line_width(cr, 1.5);
    font(cr, 10, true);
    for (int deg = -30; deg <= 30; deg += 5) {
        if (deg == 0) continue;
        const double y = j.h / 2 - deg * per_degree;
        if (y < 4 || y > j.h - 4) continue;
        const double half = deg % 10 == 0 ? j.w * 0.12 : j.w * 0.06;
        cairo_move_to(cr, j.w / 2 - half, y);
        cairo_line_to(cr, j.w / 2 + half, y);
        cairo_stroke(cr);
        if (deg % 10 == 0) {
            centred(cr, std::to_string(std::abs(deg)), j.w / 2 - half - 10, y);
            centred(cr, std::to_string(std::abs(deg)), j.w / 2 + half + 10, y);
        }
    }
}

// A compass card: heading ticks every 5 degrees, numbers every 30.
void compass_card(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    const double cx = j.w / 2, cy = j.h / 2, r = std::min(cx, cy) - 2;
    set(cr, {0.1, 0.1, 0.1});
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    set(cr, {0.95, 0.95, 0.95});
    font(cr, r / 7, true);
    for (int deg = 0; deg < 360; deg += 5) {
        const double a = deg * pi / 180, len = deg % 10 == 0 ? r * 0.12 : r * 0.06;
        cairo_set_line_width(cr, deg % 10 == 0 ? 2 : 1);
        cairo_move_to(cr, cx + (r - len) * std::sin(a), cy - (r - len) * std::cos(a));
        cairo_line_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
        cairo_stroke(cr);
        if (deg % 30 == 0) {
            static const char* names[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
            cairo_save(cr);
            cairo_translate(cr, cx + r * 0.72 * std::sin(a), cy - r * 0.72 * std::cos(a));
            cairo_rotate(cr, a);
            centred(cr, names[deg / 30], 0, 0);
            cairo_restore(cr);
        }
    }
}

// The sprite moves y_scale gauge pixels a degree, which are y_scale times
// the texture scale texture pixels.
double ball_pixels_per_degree(const Job& j) {
    if (j.uses.textures.empty()) return 4.0;
    const Sprite& s = *j.uses.textures[0];
    return s.y_scale != 0 && s.texture_scale_y != 0 ? std::abs(s.y_scale * s.texture_scale_y) : 4.0;
}

void pointer_from_pivot(const Job& j, Rgb c, double half_width, bool hub) {
    cairo_t* cr = j.cr;
    double px = 0, py = j.h / 2;
    if (!j.uses.needles.empty()) {
        px = j.uses.needles[0]->header.offset.x;
        py = j.uses.needles[0]->header.offset.y;
    }
    set(cr, c);
    if (j.h <= 4) {
        cairo_rectangle(cr, px, 0, j.w - px, j.h);
        cairo_fill(cr);
        return;
    }
    half_width = std::min(half_width, j.h / 2 - 0.5);
    cairo_move_to(cr, std::max(px - 6, 0.0), py - half_width);
    cairo_line_to(cr, j.w - 8, py - half_width * 0.7);
    cairo_line_to(cr, j.w - 1, py);
    cairo_line_to(cr, j.w - 8, py + half_width * 0.7);
    cairo_line_to(cr, std::max(px - 6, 0.0), py + half_width);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (hub && px >= 0 && px < j.w) {
        set(cr, {0.55, 0.55, 0.57});
        circle(cr, px, py, std::min(j.h / 2 - 0.5, 7.0));
        cairo_fill(cr);
        set(cr, {0.2, 0.2, 0.2});
        circle(cr, px, py, std::min(j.h / 2 - 0.5, 7.0) * 0.35);
        cairo_fill(cr);
    }
}

void opening(const Job& j, bool round) {
    cairo_t* cr = j.cr;
    set(cr, colour::clear);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (round) {
        cairo_save(cr);
        cairo_translate(cr, j.w / 2, j.h / 2);
        cairo_scale(cr, j.w / 2 - 0.5, j.h / 2 - 0.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, 0, 0, j.w, j.h);
    }
    cairo_fill(cr);
}

}  // namespace panelart
