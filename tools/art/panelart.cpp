// panelart: draws every bitmap a module uses, at its size, from the module's
// <module>.bitmaps lines (and the hints in tools/art/hints/<module>.hints)
// and from the module's own element trees: a dial gets its ticks and
// numbers at its needle's table points, a drum strip the digits its moving
// image shows between its bounds. One PNG per id in <out>/<module>/<id>.png.
//
//     panelart --gauges DIR --out DIR [--hints DIR] MODULE...
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/loaded_module.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "tools/art/art_hints.h"

namespace fs = std::filesystem;
using namespace panelhost;
using namespace panelhost::render;
using namespace panelart;

namespace {

constexpr double pi = 3.14159265358979323846;

// ---- what the module's elements do with each bitmap ------------------------------

struct Uses {
    std::vector<const GaugeDefinition*> root_of;
    std::vector<const Needle*> needles;         // the bitmap is this needle
    std::vector<const MovingImage*> strips;     // the strip of a moving image
    std::vector<const MovingImage*> windows;    // the window of a moving image
    std::vector<const Sprite*> textures;
    std::vector<const Sprite*> sprite_windows;
    std::vector<const ElementHeader*> others;   // static images, icons, sliders
};

struct ModuleArt {
    const LoadedModule* module;
    std::map<int, std::string> extra_hints;     // from tools/art/hints
    std::map<int, Uses> uses;
    std::map<const GaugeDefinition*, std::vector<const ElementHeader*>> elements;   // per gauge, tree order
};

void walk(const GaugeDefinition* g, const ElementHeader* e, ModuleArt& art, int depth) {
    if (e == nullptr || depth > 256) return;
    art.elements[g].push_back(e);
    switch (e->kind) {
        case ElementKind::needle: art.uses[e->bitmap].needles.push_back(reinterpret_cast<const Needle*>(e)); break;
        case ElementKind::moving_image: {
            auto* m = reinterpret_cast<const MovingImage*>(e);
            art.uses[e->bitmap].strips.push_back(m);
            art.uses[m->window_bitmap].windows.push_back(m);
            break;
        }
        case ElementKind::sprite: {
            auto* s = reinterpret_cast<const Sprite*>(e);
            art.uses[e->bitmap].textures.push_back(s);
            art.uses[s->window_bitmap].sprite_windows.push_back(s);
            break;
        }
        case ElementKind::string: break;
        default:
            if (depth > 0) art.uses[e->bitmap].others.push_back(e);
            break;
    }
    if (e->next == nullptr) return;
    for (ElementHeader* const* c = e->next; *c != nullptr; ++c) walk(g, *c, art, depth + 1);
}

ModuleArt read_module(const LoadedModule& module) {
    ModuleArt art{&module, {}, {}, {}};
    for (GaugeDefinition* const* g = module.linkage().gauges; *g != nullptr; ++g) {
        if ((*g)->elements == nullptr || (*g)->elements[0] == nullptr) continue;
        art.uses[(*g)->elements[0]->bitmap].root_of.push_back(*g);
        walk(*g, (*g)->elements[0], art, 0);
    }
    return art;
}

// ---- drawing helpers ------------------------------------------------------------

struct Rgb {
    double r, g, b;
};

Rgb colour_named(const std::string& name, Rgb otherwise) {
    static const std::map<std::string, Rgb> colours = {
        {"red", {0.86, 0.10, 0.08}},  {"amber", {1.0, 0.62, 0.0}}, {"yellow", {1.0, 0.85, 0.05}},
        {"green", {0.15, 0.85, 0.25}}, {"white", {0.95, 0.95, 0.95}}, {"blue", {0.2, 0.45, 0.95}},
        {"grey", {0.55, 0.56, 0.58}},  {"black", {0.06, 0.06, 0.06}}, {"orange", {1.0, 0.5, 0.0}}};
    auto it = colours.find(name);
    return it == colours.end() ? otherwise : it->second;
}

// The first colour word in the text.
Rgb colour_in(const std::string& text, Rgb otherwise) {
    static const std::regex word(R"(\b(red|amber|yellow|green|white|blue|orange)\b)", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(text, m, word)) return otherwise;
    std::string w = m[1];
    std::transform(w.begin(), w.end(), w.begin(), ::tolower);
    return colour_named(w, otherwise);
}

void set(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

bool has_word(const std::string& text, const char* w) {
    return std::regex_search(text, std::regex(std::string("\\b") + w, std::regex::icase));
}

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void font(cairo_t* cr, double size, bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Text centred on (x, y), shrunk to fit `width` when given.
void centred(cairo_t* cr, const std::string& text, double x, double y, double width = 0) {
    if (text.empty()) return;
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_save(cr);
    if (width > 0 && ext.x_advance > width) {
        cairo_matrix_t m;
        cairo_get_font_matrix(cr, &m);
        cairo_set_font_size(cr, m.yy * width / ext.x_advance);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    cairo_move_to(cr, x - ext.x_advance / 2, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// Lines of text, each centred, filling the box from its middle.
void text_block(cairo_t* cr, const std::vector<std::string>& lines, double x, double y, double w, double h,
                double size) {
    const double line = size * 1.2;
    double top = y + h / 2 - line * (lines.size() - 1) / 2.0;
    for (const std::string& l : lines) {
        centred(cr, l, x + w / 2, top, w - 4);
        top += line;
    }
}

// Words wrapped to lines that fit the width at the current font.
std::vector<std::string> wrapped(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string trial = line.empty() ? word : line + " " + word;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, trial.c_str(), &ext);
        if (ext.x_advance > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// ---- the pictures ---------------------------------------------------------------

struct Job {
    cairo_t* cr;
    int id;
    double w, h;
    const std::string& text;   // the .bitmaps line's words
    const Hint& hint;
    const Uses& uses;
    const ModuleArt& art;
};

// A plate of the right size with the words of its line: the picture for any
// line without a better hint, so that a later hint can make it more.
void plate(const Job& j, Rgb base = {0.42, 0.44, 0.46}) {
    cairo_t* cr = j.cr;
    set(cr, base);
    cairo_paint(cr);
    cairo_set_line_width(cr, std::max(1.0, std::min(j.w, j.h) / 40));
    set(cr, {base.r * 0.6, base.g * 0.6, base.b * 0.6});
    cairo_rectangle(cr, 1, 1, j.w - 2, j.h - 2);
    cairo_stroke(cr);
    const std::string words = j.hint.texts.empty() ? j.text : j.hint.joined_texts();
    set(cr, {0.92, 0.92, 0.92});
    double size = std::clamp(std::min(j.h / 4, j.w / 10), 5.0, 13.0);
    font(cr, size);
    std::vector<std::string> lines = wrapped(cr, words, j.w - 6);
    while (size > 5 && lines.size() * size * 1.2 > j.h - 4) {
        size -= 1;
        font(cr, size);
        lines = wrapped(cr, words, j.w - 6);
    }
    text_block(cr, lines, 0, 0, j.w, j.h, size);
}

// Under a lit lamp's picture, the same lamp dark, so that the unlit panel
// reads too.
void dark_lamp_under(const Job& j, int id, const BitmapInfo& info, Point at) {
    std::string line = info.description;
    auto extra = j.art.extra_hints.find(id);
    if (extra != j.art.extra_hints.end()) line += " " + extra->second;
    const LineHint lamp_line = split_hint(line);
    const bool lit = lamp_line.hint.kind == "lamp" ? lamp_line.hint.has("lit")
                                                   : has_word(lamp_line.text, "lit") && !has_word(lamp_line.text, "unlit");
    if (!lit || lamp_line.hint.kind == "lamps") return;
    const Rgb c = colour_in(line, colour_named("amber", {}));
    cairo_t* cr = j.cr;
    set(cr, {c.r * 0.28 + 0.06, c.g * 0.28 + 0.06, c.b * 0.28 + 0.06});
    rounded(cr, at.x + 2, at.y + 2, info.size.width - 4, info.size.height - 4, std::min(info.size.width, info.size.height) / 6.0);
    cairo_fill(cr);
    std::vector<std::string> caption = lamp_line.hint.texts;
    std::smatch m;
    if (caption.empty() && std::regex_search(lamp_line.text, m, std::regex(R"(\b([A-Z][A-Z0-9 .]{1,}[A-Z0-9])\b)"))) {
        caption = {m[1]};
    }
    set(cr, {c.r * 0.5 + 0.1, c.g * 0.5 + 0.1, c.b * 0.5 + 0.1});
    const double size = std::clamp(info.size.height / (caption.size() * 1.3 + 0.6), 6.0, 22.0);
    font(cr, size, true);
    text_block(cr, caption, at.x, at.y, info.size.width, info.size.height, size);
}

// The gauge's clickable areas where no picture of its own lies: a knob for
// each pair of down and up areas side by side, a rocker for a tall narrow
// area, a round button for a small one, so that a person sees where to click.
void draw_controls(const Job& j) {
    cairo_t* cr = j.cr;
    for (const GaugeDefinition* g : j.uses.root_of) {
        if (g->version == header_fs98 || g->mouse_areas == nullptr) continue;
        const auto& elements = j.art.elements.at(g);
        // An area over any picture of the gauge is that picture's own control.
        auto covered = [&](const Box& b) {
            for (const ElementHeader* e : elements) {
                if (e == g->elements[0] || e->kind == ElementKind::string || e->kind == ElementKind::needle) continue;
                const BitmapInfo* info = j.art.module->bitmaps().find(e->bitmap);
                if (info && b.x < e->position.x + info->size.width && e->position.x < b.x + b.width &&
                    b.y < e->position.y + info->size.height && e->position.y < b.y + b.height) {
                    return true;
                }
            }
            return false;
        };
        std::vector<Box> stack{{0, 0, int(j.w), int(j.h)}};
        std::vector<std::pair<Box, std::int32_t>> areas;   // press areas; drags move levers drawn apart
        for (const MouseArea* a = g->mouse_areas; a->kind != MouseKind::end && areas.size() < 512; ++a) {
            const Box& parent = stack.back();
            Box box = a->box;
            if (box.width == 0 && box.height == 0) box = {0, 0, parent.width, parent.height};
            box.x += parent.x;
            box.y += parent.y;
            if (a->kind == MouseKind::parent) stack.push_back(box);
            else if (a->kind == MouseKind::end_parent && stack.size() > 1) stack.pop_back();
            else if (a->kind == MouseKind::child && (a->event_flags & mouse_left_drag) == 0) areas.emplace_back(box, a->cursor);
        }
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const Box& b = areas[k].first;
            if (covered(b) || b.width >= j.w / 2 || b.height >= j.h / 2) continue;
            const bool pair = areas[k].second == cursor_down_arrow && k + 1 < areas.size() &&
                              areas[k + 1].second == cursor_up_arrow && areas[k + 1].first.y == b.y &&
                              areas[k + 1].first.x == b.x + b.width;
            if (pair) {
                const double cx = b.x + b.width, cy = b.y + b.height / 2.0;
                const double r = std::min(double(b.width), b.height / 2.0 + 2);
                set(cr, {0.08, 0.08, 0.09});
                cairo_arc(cr, cx, cy, r, 0, 2 * pi);
                cairo_fill(cr);
                set(cr, {0.22, 0.22, 0.24});
                cairo_arc(cr, cx, cy, r * 0.75, 0, 2 * pi);
                cairo_fill(cr);
                set(cr, {0.8, 0.8, 0.8});
                font(cr, std::clamp(r / 2.2, 6.0, 11.0), true);
                centred(cr, "-", cx - r * 0.45, cy);
                centred(cr, "+", cx + r * 0.45, cy);
                ++k;
            } else if (b.height > b.width * 1.4) {
                set(cr, {0.12, 0.12, 0.13});
                rounded(cr, b.x + 2, b.y + 1, b.width - 4, b.height - 2, 4);
                cairo_fill(cr);
                set(cr, {0.5, 0.5, 0.52});
                rounded(cr, b.x + 5, b.y + 4, b.width - 10, b.height - 8, 3);
                cairo_fill(cr);
            } else {
                const double r = std::min(b.width, b.height) / 2.0 - 1;
                set(cr, {0.1, 0.1, 0.11});
                cairo_arc(cr, b.x + b.width / 2.0, b.y + b.height / 2.0, r, 0, 2 * pi);
                cairo_fill(cr);
                set(cr, {0.55, 0.56, 0.58});
                cairo_arc(cr, b.x + b.width / 2.0, b.y + b.height / 2.0, r * 0.7, 0, 2 * pi);
                cairo_fill(cr);
            }
        }
    }
}

// A plate that carries a gauge: darker wells where its pictures sit, and the
// captions the line gives in capitals.
void panel_plate(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.30, 0.32, 0.34});
    cairo_paint(cr);
    cairo_set_line_width(cr, 2);
    set(cr, {0.18, 0.19, 0.2});
    cairo_rectangle(cr, 1, 1, j.w - 2, j.h - 2);
    cairo_stroke(cr);
    for (const GaugeDefinition* g : j.uses.root_of) {
        auto it = j.art.elements.find(g);
        if (it == j.art.elements.end()) continue;
        for (const ElementHeader* e : it->second) {
            if (e == g->elements[0]) continue;
            const BitmapInfo* info = e->kind == ElementKind::string ? nullptr : j.art.module->bitmaps().find(e->bitmap);
            double ew = 0, eh = 0;
            if (e->kind == ElementKind::string) {
                auto* s = reinterpret_cast<const StringElement*>(e);
                ew = s->box.width;
                eh = s->box.height;
            } else if (info != nullptr && e->kind != ElementKind::needle) {
                ew = info->size.width;
                eh = info->size.height;
                if (e->kind == ElementKind::moving_image || e->kind == ElementKind::sprite) {
                    const int window = e->kind == ElementKind::moving_image
                                           ? reinterpret_cast<const MovingImage*>(e)->window_bitmap
                                           : reinterpret_cast<const Sprite*>(e)->window_bitmap;
                    if (const BitmapInfo* wi = j.art.module->bitmaps().find(window)) {
                        ew = wi->size.width;
                        eh = wi->size.height;
                    }
                }
            }
            if (ew <= 1 || eh <= 1) continue;
            set(cr, {0.12, 0.12, 0.13});
            rounded(cr, e->position.x - 2, e->position.y - 2, ew + 4, eh + 4, 4);
            cairo_fill(cr);
            if (info != nullptr) dark_lamp_under(j, e->bitmap, *info, e->position);
        }
    }
    draw_controls(j);
    // Captions: the hint's texts, else the line's words in capitals.
    std::vector<std::string> captions = j.hint.texts;
    if (captions.empty()) {
        std::regex caps(R"(\b[A-Z][A-Z0-9./%-]*(?: [A-Z][A-Z0-9./%-]*)*\b)");
        for (auto m = std::sregex_iterator(j.text.begin(), j.text.end(), caps); m != std::sregex_iterator(); ++m) {
            const std::string c = m->str();
            if (c.size() >= 2 && std::find(captions.begin(), captions.end(), c) == captions.end()) {
                captions.push_back(c);
            }
        }
    }
    set(cr, {0.95, 0.95, 0.92});
    font(cr, std::clamp(j.h / 18, 7.0, 11.0), true);
    // Along the bottom edge, in as many rows as they need.
    std::string all;
    for (const auto& c : captions) all += (all.empty() ? "" : "   ") + c;
    const auto lines = wrapped(cr, all, j.w - 10);
    double y = j.h - 8 - (lines.size() - 1) * 13.0;
    for (const auto& l : lines) {
        centred(cr, l, j.w / 2, y, j.w - 10);
        y += 13;
    }
}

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
        font(cr, std::clamp(radius / 8, 8.0, 18.0), true);
        const DialLabels labels = dial_labels(j.text, *n, hundreds);
        double last_label = 1e9;
        for (int i = 0; i < n->table_size; ++i) {
            const auto& e = n->table[i];
            const double a = angle_of(e);
            const double r = std::hypot(e.point.x - p0.x, e.point.y - p0.y);
            double x1, y1, x2, y2, lx, ly;
            at(r - 14, a, x1, y1);
            at(r + 1, a, x2, y2);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_stroke(cr);
            // Numbers at the points, unless one is already right there.
            at(r - 28, a, lx, ly);
            if (labels.shows(e.value) && std::abs(a - last_label) > 0.12) {
                centred(cr, number(e.value / labels.factor), lx, ly);
                last_label = a;
            }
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
            set(cr, colour_named("red", {}));
            cairo_move_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_stroke(cr);
            set(cr, {0.9, 0.9, 0.9});
        }
        radius = std::hypot(n->table[0].point.x - p0.x, n->table[0].point.y - p0.y);
    }
    // Caption: the hint's text, else the line's quoted text.
    std::string caption = j.hint.texts.empty() ? "" : j.hint.texts[0];
    std::smatch m;
    if (caption.empty() && std::regex_search(j.text, m, std::regex("\"([^\"]+)\""))) caption = m[1];
    if (caption.empty() && has_word(j.text, "caption ")) {
        std::regex_search(j.text, m, std::regex(R"(caption ([A-Za-z0-9 %./-]+))"));
        if (!m.empty()) caption = m[1];
    }
    // Below the pivot, or above it where a readout sits below.
    double caption_y = cy + radius * 0.45;
    for (const GaugeDefinition* g : j.uses.root_of) {
        for (const ElementHeader* e : j.art.elements.at(g)) {
            if (e->kind != ElementKind::string) continue;
            const auto* s = reinterpret_cast<const StringElement*>(e);
            if (caption_y > e->position.y - 8 && caption_y < e->position.y + s->box.height + 8) {
                caption_y = cy - radius * 0.4;
            }
        }
    }
    set(cr, {0.95, 0.95, 0.95});
    font(cr, std::clamp(radius / 10, 7.0, 14.0));
    centred(cr, caption, cx, caption_y, radius * 1.2);
}

// A pointer from its pivot (the needle's offset) to the far edge.
void needle_picture(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    double px = 0, py = j.h / 2;
    if (!j.uses.needles.empty()) {
        px = j.uses.needles[0]->header.offset.x;
        py = j.uses.needles[0]->header.offset.y;
    }
    const Rgb c = colour_in(j.text + " " + j.hint.joined_texts(), {0.96, 0.96, 0.96});
    const double half = std::max(1.0, std::min(j.h / 2 - 0.5, 4.0));
    set(cr, c);
    const bool thin = j.h <= 4;
    if (thin) {
        cairo_rectangle(cr, px, 0, j.w - px, j.h);
        cairo_fill(cr);
        return;
    }
    cairo_move_to(cr, std::max(px - 6, 0.0), py - half);
    cairo_line_to(cr, j.w - 1, py - 0.8);
    cairo_line_to(cr, j.w - 1, py + 0.8);
    cairo_line_to(cr, std::max(px - 6, 0.0), py + half);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (px >= 0 && px < j.w) {
        set(cr, {0.6, 0.6, 0.6});
        cairo_arc(cr, px, py, std::min(j.h / 2 - 0.5, 7.0), 0, 2 * pi);
        cairo_fill(cr);
    }
}

// A lamp: a lit or dark rounded face with its caption.
void lamp(const Job& j, bool lit, Rgb colour, const std::vector<std::string>& caption) {
    cairo_t* cr = j.cr;
    set(cr, {0.08, 0.08, 0.08});
    cairo_paint(cr);
    const Rgb face = lit ? colour : Rgb{colour.r * 0.25 + 0.1, colour.g * 0.25 + 0.1, colour.b * 0.25 + 0.1};
    set(cr, face);
    rounded(cr, 2, 2, j.w - 4, j.h - 4, std::min(j.w, j.h) / 6);
    cairo_fill(cr);
    set(cr, lit ? Rgb{0.05, 0.05, 0.05} : Rgb{0.55, 0.55, 0.5});
    const double size = std::clamp(j.h / (caption.size() * 1.3 + 0.6), 6.0, 22.0);
    font(cr, size, true);
    text_block(cr, caption, 0, 0, j.w, j.h, size);
}

// A grid of lamps, one caption each, laid out as the covers over them lie;
// a caption "red:FIRE LH" takes its own colour.
struct Cell {
    double x, y, w, h;
};

// The lamps' places: where the gauge's smaller pictures lie over this one
// (the covers that hide each lit caption), column by column; else a grid.
std::vector<Cell> lamp_cells(const Job& j, int columns, int rows) {
    std::vector<Cell> cells;
    for (const auto& [gauge, elements] : j.art.elements) {
        const ElementHeader* self = nullptr;
        for (const ElementHeader* e : elements) {
            if (e->bitmap == j.id) self = e;
        }
        if (self == nullptr) continue;
        for (const ElementHeader* e : elements) {
            if (e == self || e->kind == ElementKind::string || e->kind == ElementKind::needle) continue;
            const BitmapInfo* info = j.art.module->bitmaps().find(e->bitmap);
            if (info == nullptr || info->size.width >= j.w) continue;
            const double x = e->position.x - self->position.x, y = e->position.y - self->position.y;
            const double cx = x + info->size.width / 2.0, cy = y + info->size.height / 2.0;
            if (cx < 0 || cy < 0 || cx > j.w || cy > j.h) continue;
            cells.push_back({std::max(x, 0.0), std::max(y, 0.0), std::min<double>(info->size.width, j.w - x),
                             std::min<double>(info->size.height, j.h - y)});
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return std::abs(a.x - b.x) > 4 ? a.x < b.x : a.y < b.y;
    });
    if (!cells.empty()) return cells;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) cells.push_back({c * j.w / columns, r * j.h / rows, j.w / columns, j.h / rows});
    }
    return cells;
}

void lamp_grid(const Job& j, bool lit, int columns, int rows, bool dimmed) {
    cairo_t* cr = j.cr;
    set(cr, {0.04, 0.04, 0.04});
    cairo_paint(cr);
    const std::vector<Cell> cells = lamp_cells(j, columns, rows);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Cell& cell = cells[k];
        std::string caption = k < j.hint.texts.size() ? j.hint.texts[k] : "";
        Rgb colour = colour_named("amber", {});
        const auto colon = caption.find(':');
        if (colon != std::string::npos) {
            colour = colour_named(caption.substr(0, colon), colour);
            caption = caption.substr(colon + 1);
        }
        if (dimmed) colour = {colour.r * 0.6, colour.g * 0.6, colour.b * 0.6};
        if (!lit) colour = {0.22, 0.22, 0.2};
        set(cr, colour);
        rounded(cr, cell.x + 2, cell.y + 2, cell.w - 4, cell.h - 4, 3);
        cairo_fill(cr);
        set(cr, lit ? Rgb{0.05, 0.05, 0.05} : Rgb{0.5, 0.5, 0.45});
        std::vector<std::string> lines;
        std::istringstream split(caption);
        for (std::string part; std::getline(split, part, '|');) lines.push_back(part);
        const double size = std::clamp((cell.h - 6) / (lines.size() * 1.25), 5.0, 12.0);
        font(cr, size, true);
        text_block(cr, lines, cell.x, cell.y, cell.w, cell.h, size);
    }
}

// A digit strip: the digits the moving image shows, each where its value
// puts the strip behind the window.
void strip(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.06, 0.06, 0.06});
    cairo_paint(cr);
    if (j.uses.strips.empty()) return;
    const MovingImage* m = j.uses.strips[0];
    const BitmapInfo* window = j.art.module->bitmaps().find(m->window_bitmap);
    const double ww = window ? window->size.width : j.w, wh = window ? window->size.height : j.h;
    const bool vertical = m->y_from != m->y_to;
    const double from = vertical ? m->y_from : m->x_from, to = vertical ? m->y_to : m->x_to;
    const double travel = vertical ? j.h - wh : j.w - ww;
    auto centre_for = [&](double v) { return (v - from) / (to - from) * travel + (vertical ? wh : ww) / 2; };
    set(cr, {0.95, 0.95, 0.95});
    const std::vector<std::string>& marks = j.hint.texts;
    if (!marks.empty()) {
        // Marks evenly from the first bound to the second.
        font(cr, std::clamp((vertical ? ww : wh) / 3.5, 7.0, 16.0), true);
        for (std::size_t k = 0; k < marks.size(); ++k) {
            // "TEXT@VALUE" puts a mark at its value; others spread evenly.
            std::string mark = marks[k];
            double v = from + (to - from) * (marks.size() > 1 ? double(k) / (marks.size() - 1) : 0.0);
            const auto at_sign = mark.rfind('@');
            if (at_sign != std::string::npos) {
                v = std::atof(mark.c_str() + at_sign + 1);
                mark.erase(at_sign);
            }
            const double c = centre_for(v);
            if (vertical) {
                centred(cr, mark, ww / 2, c, ww - 4);
                cairo_rectangle(cr, 0, c - 1, 6, 2);
                cairo_rectangle(cr, ww - 6, c - 1, 6, 2);
                cairo_fill(cr);
            } else {
                centred(cr, mark, c, wh / 2, ww - 4);
            }
        }
        return;
    }
    // Digits: every whole value between the bounds, the value's last digit.
    font(cr, std::min(vertical ? wh * 0.75 : wh * 0.75, ww * 1.1), true);
    const double lo = std::ceil(std::min(from, to)), hi = std::floor(std::max(from, to));
    for (double v = lo; v <= hi; v += 1) {
        const int digit = ((static_cast<int>(v) % 10) + 10) % 10;
        const double c = centre_for(v);
        if (vertical) centred(cr, std::to_string(digit), ww / 2, c);
        else centred(cr, std::to_string(digit), c, wh / 2);
    }
}

// A window: the opening (white) a strip or texture is seen through; black
// (the transparent colour) outside it.
void window(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (has_word(j.text, "round") || !j.uses.sprite_windows.empty()) {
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

// The attitude ball: sky over ground, horizon, a pitch ladder.
void ball(const Job& j) {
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
    // A rung every 5 degrees: the sprite moves y_scale gauge pixels a degree,
    // which are y_scale times the texture scale texture pixels.
    const double per_degree = !j.uses.textures.empty() && j.uses.textures[0]->y_scale != 0 &&
                                      j.uses.textures[0]->texture_scale_y != 0
                                  ? std::abs(j.uses.textures[0]->y_scale * j.uses.textures[0]->texture_scale_y)
                                  : 4.0;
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
void compass(const Job& j) {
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

// A toggle lever seen end on: a chrome bat toward its end of the plate.
void lever(const Job& j, const std::string& way) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    const double cx = j.w / 2, r = std::min(j.w / 2 - 1, 9.0);
    double tip_y = j.h / 2, base_y = j.h / 2;
    if (way == "up") tip_y = r + 1;
    else if (way == "down") tip_y = j.h - r - 1;
    set(cr, {0.25, 0.25, 0.27});
    cairo_arc(cr, cx, base_y, r * 0.9, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, 0, j.w, 0);
    cairo_pattern_add_color_stop_rgb(shine, 0, 0.55, 0.56, 0.58);
    cairo_pattern_add_color_stop_rgb(shine, 0.4, 0.95, 0.95, 0.96);
    cairo_pattern_add_color_stop_rgb(shine, 1, 0.45, 0.46, 0.48);
    cairo_set_source(cr, shine);
    cairo_set_line_width(cr, r * 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx, base_y);
    cairo_line_to(cr, cx, tip_y);
    cairo_stroke(cr);
    cairo_arc(cr, cx, tip_y, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
}

// A hinged guard: a coloured cover with ribs.
void guard(const Job& j, Rgb colour) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    set(cr, colour);
    rounded(cr, 2, 2, j.w - 4, j.h - 4, std::min(j.w, j.h) / 5);
    cairo_fill(cr);
    set(cr, {colour.r * 0.6, colour.g * 0.6, colour.b * 0.6});
    cairo_set_line_width(cr, 2);
    for (double y = j.h * 0.25; y < j.h * 0.8; y += j.h * 0.15) {
        cairo_move_to(cr, j.w * 0.25, y);
        cairo_line_to(cr, j.w * 0.75, y);
        cairo_stroke(cr);
    }
    if (!j.hint.texts.empty() || has_word(j.text, "RESET")) {
        set(cr, {0.95, 0.95, 0.95});
        font(cr, std::clamp(j.w / 7, 6.0, 14.0), true);
        centred(cr, j.hint.texts.empty() ? "" : j.hint.texts[0], j.w / 2, j.h / 2, j.w - 6);
    }
}

// A round knob (or lever knob): dark grip, lighter rim, white pointer when
// the line says which way it points.
void knob(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    const double cx = j.w / 2, cy = j.h / 2, r = std::min(cx, cy) - 1;
    const Rgb c = colour_in(j.text, {0.12, 0.12, 0.13});
    set(cr, {std::min(1.0, c.r + 0.25), std::min(1.0, c.g + 0.25), std::min(1.0, c.b + 0.25)});
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    set(cr, c);
    cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * pi);
    cairo_fill(cr);
    double a = -1;
    if (has_word(j.text, "to the right") || has_word(j.text, "open")) a = pi / 2;
    if (a >= 0) {
        set(cr, {0.95, 0.95, 0.95});
        cairo_set_line_width(cr, std::max(2.0, r / 8));
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.8 * std::sin(a), cy - r * 0.8 * std::cos(a));
        cairo_stroke(cr);
    }
}

// A push button or rocker half, lit when the line says so.
void button(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    const bool lit = has_word(j.text, "lit");
    const Rgb c = lit ? colour_in(j.text, {0.95, 0.9, 0.6}) : Rgb{0.5, 0.51, 0.53};
    set(cr, c);
    if (has_word(j.text, "round")) {
        cairo_arc(cr, j.w / 2, j.h / 2, std::min(j.w, j.h) / 2 - 1, 0, 2 * pi);
    } else {
        rounded(cr, 1, 1, j.w - 2, j.h - 2, std::min(j.w, j.h) / 4);
    }
    cairo_fill(cr);
    set(cr, {0.2, 0.2, 0.2});
    if (has_word(j.text, "upper")) cairo_rectangle(cr, 3, 3, j.w - 6, j.h / 2 - 4);
    if (has_word(j.text, "lower")) cairo_rectangle(cr, 3, j.h / 2 + 1, j.w - 6, j.h / 2 - 4);
    cairo_fill(cr);
    if (!j.hint.texts.empty()) {
        set(cr, {0.05, 0.05, 0.05});
        font(cr, std::clamp(j.h / 3, 6.0, 12.0), true);
        centred(cr, j.hint.texts[0], j.w / 2, j.h / 2, j.w - 4);
    }
}

// A wiper blade: a dark rubber strip upright in the middle, with its holder.
void blade(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    const double cx = j.w / 2;
    set(cr, {0.1, 0.1, 0.11});
    cairo_rectangle(cr, cx - 3, 2, 6, j.h - 4);
    cairo_fill(cr);
    set(cr, {0.35, 0.36, 0.38});
    cairo_rectangle(cr, cx - 5, j.h * 0.1, 10, j.h * 0.8);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 9, j.h / 2 - 8, 18, 16);
    cairo_fill(cr);
}

// A windscreen: the frame round a clear glass.
void windscreen(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.28, 0.29, 0.31});
    cairo_paint(cr);
    set(cr, {0, 0, 0});
    rounded(cr, 18, 14, j.w - 36, j.h - 34, 30);
    cairo_fill(cr);
    if (j.uses.root_of.size() == 1) {
        // The wiper's pivot boss, where the arm's needle turns.
        auto it = j.art.elements.find(j.uses.root_of[0]);
        for (const ElementHeader* e : it->second) {
            if (e->kind != ElementKind::needle) continue;
            set(cr, {0.15, 0.15, 0.16});
            cairo_arc(cr, e->position.x, e->position.y, 14, 0, 2 * pi);
            cairo_fill(cr);
            break;
        }
    }
}

// A thin frame round a clear (black) middle: an overlay.
void frame(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0, 0, 0});
    cairo_paint(cr);
    set(cr, {0.35, 0.36, 0.38});
    cairo_set_line_width(cr, 3);
    rounded(cr, 1.5, 1.5, j.w - 3, j.h - 3, 4);
    cairo_stroke(cr);
}

// A warning flag: red and white stripes with its word.
void flag(const Job& j) {
    cairo_t* cr = j.cr;
    set(cr, {0.95, 0.95, 0.95});
    cairo_paint(cr);
    set(cr, colour_named("red", {}));
    cairo_set_line_width(cr, j.w / 6);
    for (double d = -j.h; d < j.w + j.h; d += j.w / 3) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + j.h, j.h);
    }
    cairo_stroke(cr);
    if (!j.hint.texts.empty()) {
        set(cr, {0.05, 0.05, 0.05});
        font(cr, std::clamp(j.w / 4, 8.0, 24.0), true);
        centred(cr, j.hint.texts[0], j.w / 2, j.h / 2, j.w - 6);
    }
}

// One picture, by its hint first and else by what the module does with it.
void draw(const Job& j) {
    const std::string& kind = j.hint.kind;
    const std::string all = j.text + " " + j.hint.joined_words();
    if (kind == "clear") return;   // all black: transparent
    if (kind == "plate") return plate(j);
    if (kind == "panel") return panel_plate(j);
    if (kind == "dial") return dial(j);
    if (kind == "needle") return needle_picture(j);
    if (kind == "lamp") {
        const bool lit = j.hint.has("lit");
        std::vector<std::string> caption = j.hint.texts;
        return lamp(j, lit, colour_in(all, colour_named("amber", {})), caption);
    }
    if (kind == "lamps") {
        return lamp_grid(j, j.hint.has("lit"), std::max(1, j.hint.columns), std::max(1, j.hint.rows),
                         j.hint.has("dim"));
    }
    if (kind == "digits" || kind == "marks") return strip(j);
    if (kind == "window") return window(j);
    if (kind == "ball") return ball(j);
    if (kind == "compass") return compass(j);
    if (kind == "lever") {
        return lever(j, j.hint.has("up") ? "up" : j.hint.has("down") ? "down" : "centre");
    }
    if (kind == "guard") return guard(j, colour_in(all, colour_named("red", {})));
    if (kind == "knob") return knob(j);
    if (kind == "button") return button(j);
    if (kind == "windscreen") return windscreen(j);
    if (kind == "frame") return frame(j);
    if (kind == "flag") return flag(j);

    // No hint: what the module does with the picture, then the line's words.
    const Uses& u = j.uses;
    if (j.w <= 2 && j.h <= 2) return;   // a pixel: left clear
    if (!u.needles.empty()) return needle_picture(j);
    if (!u.windows.empty() || !u.sprite_windows.empty()) return window(j);
    if (!u.strips.empty()) return strip(j);
    if (!u.textures.empty()) return has_word(j.text, "compass") ? compass(j) : ball(j);
    if (has_word(j.text, "windscreen")) return windscreen(j);
    if (has_word(j.text, "blade")) return blade(j);
    bool root_has_table = false;
    for (const GaugeDefinition* g : u.root_of) {
        auto it = j.art.elements.find(g);
        if (it == j.art.elements.end()) continue;
        for (const ElementHeader* e : it->second) {
            if (e->kind == ElementKind::needle && reinterpret_cast<const Needle*>(e)->table_size > 0) root_has_table = true;
        }
    }
    if (root_has_table || (has_word(j.text, "dial") && !u.root_of.empty() && !has_word(j.text, "knob"))) return dial(j);
    if (!u.root_of.empty()) return panel_plate(j);
    if (has_word(j.text, "lit") && !has_word(j.text, "unlit") && u.root_of.empty()) {
        std::vector<std::string> caption;
        std::smatch m;
        if (std::regex_search(j.text, m, std::regex(R"(\b([A-Z][A-Z0-9 .]{1,}[A-Z0-9])\b)"))) caption = {m[1]};
        return lamp(j, true, colour_in(j.text, colour_named("amber", {})), caption);
    }
    if (has_word(j.text, "guard") || has_word(j.text, "cover")) {
        if (has_word(j.text, "lamp cover")) return plate(j, {0.35, 0.36, 0.37});
        return guard(j, colour_in(j.text, colour_named("red", {})));
    }
    if (has_word(j.text, "lever")) {
        if (has_word(j.text, "knob")) return knob(j);
        return lever(j, has_word(j.text, "up") ? "up" : has_word(j.text, "down") ? "down" : "centre");
    }
    if (has_word(j.text, "knob")) return knob(j);
    if (has_word(j.text, "button") || has_word(j.text, "rocker")) return button(j);
    return plate(j);
}

struct Arguments {
    fs::path gauges, out, hints;
    bool resources = false;
    std::vector<std::string> modules;
};

// A 24-bit bottom-up BMP of an RGB24 surface: what a resource compiler takes.
void write_bmp(cairo_surface_t* s, const fs::path& file) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::string out(size, '\0');
    auto put16 = [&](std::size_t at, std::uint16_t v) { out[at] = char(v & 0xFF); out[at + 1] = char(v >> 8); };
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
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + (h - 1 - y) * stride);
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

[[noreturn]] void usage(const std::string& what) {
    std::cerr << "panelart: " << what
              << "\nusage: panelart --gauges DIR --out DIR [--hints DIR] [--resources] MODULE...\n"
                 "  draws every bitmap of each MODULE (DIR/MODULE.gau with DIR/MODULE.bitmaps)\n"
                 "  as OUT/MODULE/ID.png; --resources adds ID.bmp and MODULE.rc for a\n"
                 "  resource compiler\n";
    std::exit(2);
}

int draw_module(const Arguments& args, const std::string& name) {
    LoadedModule module(args.gauges / (name + ".gau"), panel_services_table());
    if (module.bitmaps().empty()) {
        throw HostError(module.bitmaps().file().string() + ": no bitmap lines (id WIDTHxHEIGHT what it shows)");
    }
    ModuleArt art = read_module(module);
    if (!args.hints.empty()) art.extra_hints = read_hint_file(args.hints / (name + ".hints"));
    const std::map<int, std::string>& extra = art.extra_hints;
    const fs::path folder = args.out / name;
    fs::create_directories(folder);
    int count = 0;
    std::string rc = "// The bitmaps of " + name + ", drawn by panelart.\n";
    static const Uses none;
    for (const int id : bitmap_ids(module.bitmaps().file())) {
        const BitmapInfo& info = *module.bitmaps().find(id);
        auto extra_it = extra.find(id);
        const LineHint line = split_hint(extra_it != extra.end() ? info.description + " " + extra_it->second
                                                                 : info.description);
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, info.size.width, info.size.height));
        Context cr(cairo_create(s.get()));
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_paint(cr.get());
        auto uses = art.uses.find(id);
        const Job job{cr.get(), id, double(info.size.width), double(info.size.height), line.text, line.hint,
                      uses != art.uses.end() ? uses->second : none, art};
        draw(job);
        cairo_surface_flush(s.get());
        write_png(s.get(), folder / (std::to_string(id) + ".png"));
        if (args.resources) {
            write_bmp(s.get(), folder / (std::to_string(id) + ".bmp"));
            rc += std::to_string(id) + " BITMAP \"" + std::to_string(id) + ".bmp\"\n";
        }
        ++count;
    }
    if (args.resources) {
        std::ofstream f(folder / (name + ".rc"), std::ios::trunc);
        f << rc;
        if (!f) throw HostError((folder / (name + ".rc")).string() + ": cannot write it");
    }
    std::printf("panelart: %s: %d pictures in %s\n", name.c_str(), count, folder.c_str());
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--gauges") args.gauges = value();
        else if (a == "--out") args.out = value();
        else if (a == "--hints") args.hints = value();
        else if (a == "--resources") args.resources = true;
        else if (a.starts_with("--")) usage("unknown option \"" + a + "\"");
        else args.modules.push_back(a);
    }
    if (args.gauges.empty() || args.out.empty() || args.modules.empty()) usage("name --gauges, --out and a module");
    try {
        for (const std::string& m : args.modules) draw_module(args, m);
    } catch (const std::exception& error) {
        std::cerr << "panelart: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
