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

// 1 for a multiple of 10, 2 of 100 and so on; 0 at 0 is the roundest.
int roundness(double v) {
    // Has to come first, as the loop below would count no zeros at all for 0. Otherwise 300 gives
    // 2, 250 gives 1, and 305 or 2.5 gives 0.
    if (std::abs(v) < 1e-9) return 9;
    int n = 0;
    for (long k = std::lround(std::abs(v)); k != 0 && k % 10 == 0 && std::abs(v - std::round(v)) < 1e-9; k /= 10) ++n;
    return n;
}

// Boxes that merely touch along an edge do not count as overlapping.
bool overlaps_any(const Box& b, const std::vector<Box>& boxes) {
    for (const Box& o : boxes) {
        if (b.x < o.x + o.width && o.x < b.x + b.width && b.y < o.y + o.height && o.y < b.y + b.height) return true;
    }
    return false;
}

// Where a value lies on a needle's scale: its direction from the pivot
// (radians clockwise from the top, unwrapped along the table) and the
// scale's radius there, both linear between the table's points.
struct ScalePoint {
    double angle, radius;
};

class Scale {
public:
    explicit Scale(const Needle& n) : needle_(n), pivot_(n.header.position) {
        double previous = 0;
        for (int i = 0; i < n.table_size; ++i) {
            const auto& e = n.table[i];
            double a = std::atan2(double(e.point.x - pivot_.x), double(pivot_.y - e.point.y));
            if (i > 0) a = previous + std::remainder(a - previous, 2 * pi);
            previous = a;
            points_.push_back({e.value, {a, std::hypot(e.point.x - pivot_.x, e.point.y - pivot_.y)}});
        }
    }
    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    double value(std::size_t i) const { return points_[i].first; }
    ScalePoint point(std::size_t i) const { return points_[i].second; }
    double first() const { return points_.front().first; }
    double last() const { return points_.back().first; }
    // +1 when the values grow clockwise.
    double way() const { return points_.back().second.angle >= points_.front().second.angle ? 1.0 : -1.0; }
    double mean_radius() const {
        double sum = 0;
        for (const auto& p : points_) sum += p.second.radius;
        return points_.empty() ? 0 : sum / double(points_.size());
    }
    ScalePoint at(double v) const {
        if (v <= points_.front().first) return points_.front().second;
        for (std::size_t i = 1; i < points_.size(); ++i) {
            const auto& [v0, p0] = points_[i - 1];
            const auto& [v1, p1] = points_[i];
            if (v <= v1 && v1 > v0) {
                const double t = (v - v0) / (v1 - v0);
                return {p0.angle + t * (p1.angle - p0.angle), p0.radius + t * (p1.radius - p0.radius)};
            }
        }
        return points_.back().second;
    }
    void xy(double radius, double angle, double& x, double& y) const {
        x = pivot_.x + radius * std::sin(angle);
        y = pivot_.y - radius * std::cos(angle);
    }
    Point pivot() const { return pivot_; }
    const Needle& needle() const { return needle_; }

private:
    const Needle& needle_;
    Point pivot_;
    std::vector<std::pair<double, ScalePoint>> points_;
};

// Boxes along a needle's line from the pivot at `angle`, as far as it
// reaches: the room a needle at rest takes, that no number nor caption
// may take.
void needle_corridor(const Scale& scale, double angle, double reach, double half, std::vector<Box>& out) {
    for (double r = 0; r <= reach; r += half) {
        double x, y;
        scale.xy(r, angle, x, y);
        out.push_back({int(x - half), int(y - half), int(2 * half), int(2 * half)});
    }
}

// The numbers the line says the dial carries ("labels 0 10 30 50") in the
// table's units: the line's figures times 1, 10, 100 or 1000, whichever
// matches most points.
std::vector<double> labels_from_line(const std::string& text, const Needle& needle, double& factor) {
    factor = 1.0;
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(R"(labels((?: -?[0-9]+(?:\.[0-9]+)?)+))"))) {
        std::vector<double> all;
        all.reserve(static_cast<std::size_t>(needle.table_size));
        for (int i = 0; i < needle.table_size; ++i) all.push_back(needle.table[i].value);
        return all;
    }
    std::vector<double> figures;
    std::istringstream numbers(m[1].str());
    for (double v; numbers >> v;) figures.push_back(v);
    int best = -1;
    for (double f : {1.0, 10.0, 100.0, 1000.0}) {
        int n = 0;
        for (int i = 0; i < needle.table_size; ++i) {
            for (double l : figures) n += std::abs(needle.table[i].value / f - l) < 1e-6 ? 1 : 0;
        }
        if (n > best) {
            best = n;
            factor = f;
        }
    }
    for (double& l : figures) l *= factor;
    return figures;
}

DialMarks marks_from_line(const Job& j, const Needle* needle) {
    DialMarks m;
    m.rests_at_start = false;
    if (needle != nullptr) m.labels = labels_from_line(j.text, *needle, m.label_factor);
    std::smatch found;
    if (std::regex_search(j.text, found, std::regex(R"(red line at (-?[0-9.]+))"))) {
        m.red_lines.push_back(std::stod(found[1]));
    }
    if (std::regex_search(j.text, found, std::regex("\"([^\"]+)\""))) m.name = found[1];
    if (m.name.empty() && std::regex_search(j.text, found, std::regex(R"(caption ([A-Za-z0-9 %./-]+))"))) {
        m.name = found[1];
    }
    const auto degrees = m.name.find(" degrees C");
    if (degrees != std::string::npos) {
        m.units = "\u00B0C";
        m.name.erase(degrees);
    }
    return m;
}

void dial(const Job& j) { marked_dial(j, DialMarks{.from_line = true}); }

// The dial's needle: the first needle of the gauges that use the picture.
static const Needle* dial_needle(const Job& j) {
    const Needle* needle = nullptr;
    for (const GaugeDefinition* g : j.uses.root_of) {
        auto it = j.art.elements.find(g);
        if (it == j.art.elements.end()) continue;
        for (const ElementHeader* e : it->second) {
            if (e->kind == ElementKind::needle && needle == nullptr) needle = reinterpret_cast<const Needle*>(e);
        }
    }
    return needle;
}

// Coloured bands just inside the scale line, the line, its ticks and the red
// limit lines.
static void dial_scale(cairo_t* cr, const Scale& scale, const DialMarks& m, double diameter) {
    auto arc_path = [&](double from, double to, double inset) {
        const int steps = 48;
        for (int k = 0; k <= steps; ++k) {
            const ScalePoint p = scale.at(from + (to - from) * k / steps);
            double x, y;
            scale.xy(p.radius - inset, p.angle, x, y);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const DialBand& b : m.bands) {
        set(cr, b.colour);
        cairo_set_line_width(cr, diameter * 0.03);
        arc_path(b.from, b.to, diameter * 0.017 + 1);
        cairo_stroke(cr);
    }
    // The scale line.
    set(cr, {0.9, 0.9, 0.9});
    cairo_set_line_width(cr, 1.4);
    arc_path(scale.first(), scale.last(), 0);
    cairo_stroke(cr);
    // Ticks at the table's points, but none where a point lies within
    // a few degrees of the one before (the stop below a scale's zero:
    // two ticks so close read as a letter); halfway ticks on the steps
    // long enough to hold one.
    const double crowded = 7 * pi / 180;
    auto tick = [&](const ScalePoint& p, double length, double width) {
        double x1, y1, x2, y2;
        scale.xy(p.radius - length, p.angle, x1, y1);
        scale.xy(p.radius + 1, p.angle, x2, y2);
        cairo_set_line_width(cr, width);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    };
    for (std::size_t i = 0; i < scale.size(); ++i) {
        const bool stop = i == 0 && std::abs(scale.point(1).angle - scale.point(0).angle) < crowded;
        if (!stop) tick(scale.point(i), diameter * 0.05, 3);
        if (i > 0 && std::abs(scale.point(i).angle - scale.point(i - 1).angle) > 2 * crowded) {
            tick(scale.at((scale.value(i - 1) + scale.value(i)) / 2), diameter * 0.025, 1.5);
        }
    }
    for (double v : m.red_lines) {
        const ScalePoint p = scale.at(v);
        set(cr, colour::red);
        double x1, y1, x2, y2;
        scale.xy(p.radius - diameter * 0.06, p.angle, x1, y1);
        scale.xy(p.radius + 3, p.angle, x2, y2);
        cairo_set_line_width(cr, diameter * 0.018);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
}

// The numbers of the scale, placed clear of everything in `placed`.
static void dial_numbers(cairo_t* cr, const Scale& scale, const DialMarks& m, double diameter,
                         const std::vector<double>& rests, std::vector<Box>& placed) {
    // Numbers, the roundest first, each inside its tick where it
    // crowds nothing placed before; one whose place the resting needle
    // takes moves round the dial away from the scale, beside the stop.
    set(cr, {0.95, 0.95, 0.95});
    font(cr, diameter * 0.09, true);
    std::vector<double> labels = m.labels;
    std::stable_sort(labels.begin(), labels.end(),
                     [&](double a, double b) { return roundness(a / m.label_factor) > roundness(b / m.label_factor); });
    for (double v : labels) {
        if (v < scale.first() - 1e-9 || v > scale.last() + 1e-9) continue;
        const std::string text = number(v / m.label_factor);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        const ScalePoint p = scale.at(v);
        const double inward = diameter * 0.05 + 4 + std::max(ext.x_advance, ext.height) * 0.6;
        for (double turn = 0; turn < 40; turn += 2) {
            double lx, ly;
            scale.xy(p.radius - inward, p.angle - scale.way() * turn * pi / 180, lx, ly);
            const Box box{int(lx - ext.x_advance / 2 - 1), int(ly - ext.height / 2 - 1), int(ext.x_advance + 2),
                          int(ext.height + 2)};
            if (overlaps_any(box, placed)) {
                // Only a number at rest moves; any other gives way.
                bool at_rest = false;
                for (double r : rests) at_rest = at_rest || std::abs(scale.at(r).angle - p.angle) < 25 * pi / 180;
                if (!at_rest) break;
                continue;
            }
            placed.push_back(box);
            centred(cr, text, lx, ly);
            break;
        }
    }
}

// The caption, name over units, where it crowds nothing: above the pivot,
// else below it, else further out.
static void dial_caption(cairo_t* cr, const DialMarks& m, double cx, double cy, double radius,
                         const std::vector<Box>& placed) {
    const double diameter = 2 * radius;
    const double name_size = diameter * 0.06, units_size = diameter * 0.05;
    font(cr, name_size, true);
    cairo_text_extents_t name_ext, units_ext;
    cairo_text_extents(cr, m.name.c_str(), &name_ext);
    font(cr, units_size, true);
    cairo_text_extents(cr, m.units.c_str(), &units_ext);
    const double width = std::min(std::max(name_ext.x_advance, units_ext.x_advance), radius * 1.3);
    const double height = name_size + (m.units.empty() ? 0 : units_size * 1.2);
    // A needle that never rests (a thermometer) passes over the whole scale:
    // its caption goes in the scale's gap, below the pivot.
    const std::vector<double> places = m.rests_at_start ? std::vector<double>{-0.35, 0.35, -0.5, 0.5, -0.2, 0.2, 0.62}
                                                        : std::vector<double>{0.45, 0.6, 0.3, -0.35, -0.5};
    double caption_y = cy + radius * places.front();
    for (double k : places) {
        const double y = cy + radius * k;
        const Box box{int(cx - width / 2 - 2), int(y - height / 2 - 2), int(width + 4), int(height + 4)};
        if (!overlaps_any(box, placed)) {
            caption_y = y;
            break;
        }
    }
    set(cr, {0.95, 0.95, 0.95});
    font(cr, name_size, true);
    centred(cr, m.name, cx, caption_y - height / 2 + name_size / 2, radius * 1.3);
    if (!m.units.empty()) {
        set(cr, {0.8, 0.8, 0.78});
        font(cr, units_size, true);
        centred(cr, m.units, cx, caption_y + height / 2 - units_size / 2, radius * 1.3);
    }
}

// A dial: a bezel with four screws round a black face; coloured bands
// and red limit lines under a white scale through the needle's table
// points, a tick and (where the marks say) a number at each, halfway ticks
// on the longer steps; the caption in two lines, name and units. Numbers
// and caption keep clear of where the needle rests.
void marked_dial(const Job& j, const DialMarks& given) {
    cairo_t* cr = j.cr;
    std::vector<Box> placed;   // numbers, readouts and needles at rest so far
    const Needle* needle = dial_needle(j);
    DialMarks m = given;
    if (given.from_line) m = marks_from_line(j, needle);
    // The bezel, as every round instrument of the panel has it.
    plate(cr, 0, 0, j.w, j.h, {0.1, 0.1, 0.11}, std::min(j.w, j.h) * 0.05);
    corner_screws(cr, j.w, j.h, std::min(j.w, j.h) * 0.045, std::min(j.w, j.h) * 0.016);
    double cx = j.w / 2, cy = j.h / 2;
    if (needle != nullptr) {
        cx = needle->header.position.x;
        cy = needle->header.position.y;
    }
    const double face = std::min({cx, cy, j.w - cx, j.h - cy}) - 1;
    set(cr, {0.04, 0.04, 0.04});
    circle(cr, cx, cy, face);
    cairo_fill(cr);
    double radius = face - 12;
    if (needle != nullptr && needle->table != nullptr && needle->table_size > 1) {
        const Scale scale(*needle);
        radius = scale.mean_radius();
        const double diameter = 2 * radius;
        const Size needle_size = size_of(j, needle->header.bitmap);
        const double reach = std::max(needle_size.width, needle_size.height) - needle->header.offset.x;
        dial_scale(cr, scale, m, diameter);
        // The needle at rest: at the scale's first point, and at each value
        // the marks say it rests at too.
        std::vector<double> rests;
        if (m.rests_at_start) rests.push_back(scale.first());
        for (double v : m.rests) rests.push_back(v);
        for (double v : rests) needle_corridor(scale, scale.at(v).angle, reach, diameter * 0.022, placed);
        // A readout's window: dark behind each string the dial carries, the
        // string's whole box, so that its digits stay inside.
        for (const GaugeDefinition* g : j.uses.root_of) {
            for (const ElementHeader* e : j.art.elements.at(g)) {
                if (e->kind != ElementKind::string) continue;
                const auto* s = reinterpret_cast<const StringElement*>(e);
                recess(cr, e->position.x, e->position.y, s->box.width, s->box.height, 4);
                placed.push_back({e->position.x, e->position.y, s->box.width, s->box.height});
            }
        }
        dial_numbers(cr, scale, m, diameter, rests, placed);
    }
    dial_caption(cr, m, cx, cy, radius, placed);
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
        if (vertical)
            centred(cr, std::to_string(digit), ww / 2, c);
        else
            centred(cr, std::to_string(digit), c, wh / 2);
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
    // Rungs as far as the texture reaches: the ball travels 43 degrees and
    // the window shows another 30 or so beyond that.
    for (int deg = -90; deg <= 90; deg += 5) {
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
            // One name for each 30 degrees, so 90 picks entry 3, E.
            static const char* names[] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
            cairo_save(cr);
            // Moving to the spot before turning makes each number spin about its own centre, with
            // its top towards the rim.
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
    // With no sprite, or with a zero scale, the ladder falls back to 4 pixels a degree.
    if (j.uses.textures.empty()) return 4.0;
    const Sprite& s = *j.uses.textures[0];
    return s.y_scale != 0 && s.texture_scale_y != 0 ? std::abs(s.y_scale * s.texture_scale_y) : 4.0;
}

// The picture is drawn pointing right, with the pivot at the first needle's offset, or at the
// middle of the left edge when no needle uses it.
void pointer_from_pivot(const Job& j, Rgb c, double half_width, bool hub) {
    cairo_t* cr = j.cr;
    double px = 0, py = j.h / 2;
    if (!j.uses.needles.empty()) {
        px = j.uses.needles[0]->header.offset.x;
        py = j.uses.needles[0]->header.offset.y;
    }
    set(cr, c);
    // So thin a picture has no room for a tapered tip or a hub, so it becomes a plain bar from the
    // pivot to the right edge.
    if (j.h <= 4) {
        cairo_rectangle(cr, px, 0, j.w - px, j.h);
        cairo_fill(cr);
        return;
    }
    half_width = std::min(half_width, j.h / 2 - 0.5);
    // The tail reaches six pixels behind the pivot, but not past the picture's left edge.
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

// Fills the picture with the clear colour and then paints the opening in white, as an ellipse or
// as the whole rectangle.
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
        // Cairo keeps the path in device space, so the ellipse survives the restore and is filled
        // below in its scaled shape.
        cairo_restore(cr);
    } else {
        cairo_rectangle(cr, 0, 0, j.w, j.h);
    }
    cairo_fill(cr);
}

}   // namespace panelart
