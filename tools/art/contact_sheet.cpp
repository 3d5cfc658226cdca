#include "tools/art/contact_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/art/art_hints.h"
#include "tools/art/art_kit.h"

namespace panelart {

using panelhost::render::Context;
using panelhost::render::make_surface;
using panelhost::render::Surface;
using panelhost::render::without_transparent_colour;

namespace {

constexpr double label_size = 12, gap = 14, margin = 20, sheet_width = 1500;

struct Tile {
    std::string title;          // above the picture
    cairo_surface_t* picture;   // not owned
    Surface owned;
    double width = 0;   // of the picture or its title, the wider
};

// One entry of the sheet: a label and its tiles side by side.
struct Entry {
    // The wrapped lines, fixed while measuring so that the drawing pass need not break the text
    // again.
    std::vector<std::string> label;
    std::vector<Tile> tiles;
    double w = 0, h = 0;
};

// Clear pixels shown as a chequer, so that what is transparent is seen.
void chequer(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int r = 0; r * 8 < h; ++r) {
        for (int c = 0; c * 8 < w; ++c) {
            const double v = (r + c) % 2 ? 0.55 : 0.68;
            cairo_set_source_rgb(cr, v, v, v + 0.04);
            cairo_rectangle(cr, x + c * 8, y + r * 8, 8, 8);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

std::vector<std::string> wrap(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line, word;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') {
            word += text[i];
            continue;
        }
        if (word.empty()) continue;
        std::string trial = line;
        if (!trial.empty()) trial += ' ';
        trial += word;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, trial.c_str(), &ext);
        if (ext.x_advance > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
        word.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The root of the gauge a picture lies on, and where: the first static
// image, icon or slider below a root that draws it.
bool placed_on(const ModuleArt& art, int id, int& root, Point& at, bool& transparent) {
    for (const auto& [gauge, elements] : art.elements) {
        for (std::size_t k = 1; k < elements.size(); ++k) {
            const ElementHeader* e = elements[k];
            const bool picture =
                e->kind == ElementKind::static_image || e->kind == ElementKind::icon || e->kind == ElementKind::slider;
            if (picture && e->bitmap == id) {
                root = elements[0]->bitmap;
                at = e->position;
                transparent = (e->image_flags & image_transparent) != 0;
                return true;
            }
        }
    }
    return false;
}

// The root's pixels under the picture, with a margin, and optionally the
// picture on them as the panel draws it (black clear).
Surface on_root(cairo_surface_t* root, cairo_surface_t* picture, Point at, bool with_picture, bool transparent) {
    const int m = 6, w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    Surface out = make_surface(w + 2 * m, h + 2 * m);
    Context cr(cairo_create(out.get()));
    cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.12);
    cairo_paint(cr.get());
    // Shifts the root so that its pixel at the picture's position lands at (m, m). For a picture
    // at 45,43 the root's origin goes to -39,-37, and six pixels of the root show on each side;
    // beyond the root's edge the dark fill remains.
    cairo_set_source_surface(cr.get(), root, m - at.x, m - at.y);
    cairo_paint(cr.get());
    if (with_picture) {
        Surface clear = without_transparent_colour(picture);
        cairo_set_source_surface(cr.get(), transparent ? clear.get() : picture, m, m);
        cairo_paint(cr.get());
    }
    return out;
}

}   // namespace

void write_contact_sheet(const ModuleArt& art, const std::map<int, Surface>& pictures,
                         const std::filesystem::path& file) {
    Surface scratch = make_surface(8, 8);
    Context measure(cairo_create(scratch.get()));
    font(measure.get(), label_size, false);
    std::vector<Entry> entries;
    for (const int id : bitmap_ids(art.module->bitmaps().file())) {
        auto it = pictures.find(id);
        if (it == pictures.end()) continue;
        const panelhost::BitmapInfo& info = *art.module->bitmaps().find(id);
        Entry e;
        e.tiles.push_back({"picture", it->second.get(), {}});
        int root = 0;
        Point at{};
        bool transparent = false;
        if (placed_on(art, id, root, at, transparent) && pictures.count(root)) {
            cairo_surface_t* r = pictures.at(root).get();
            Surface off = on_root(r, it->second.get(), at, false, transparent);
            Surface on = on_root(r, it->second.get(), at, true, transparent);
            e.tiles.push_back({"without it", off.get(), std::move(off)});
            e.tiles.push_back(
                {"with it, at " + std::to_string(at.x) + "," + std::to_string(at.y), on.get(), std::move(on)});
        }
        font(measure.get(), label_size - 2, false);
        for (Tile& t : e.tiles) {
            cairo_text_extents_t ext;
            cairo_text_extents(measure.get(), t.title.c_str(), &ext);
            t.width = std::max<double>(cairo_image_surface_get_width(t.picture), ext.x_advance + 4);
            e.w += t.width + gap;
            e.h = std::max<double>(e.h, cairo_image_surface_get_height(t.picture));
        }
        e.w = std::max(e.w - gap, 300.0);
        font(measure.get(), label_size, false);
        const std::string head =
            std::to_string(id) + "  " + std::to_string(info.size.width) + "x" + std::to_string(info.size.height) + "  ";
        e.label = wrap(measure.get(), head + split_hint(info.description).text, std::max(e.w, 300.0));
        e.h += (double(e.label.size()) + 1) * (label_size * 1.3) + 4;
        entries.push_back(std::move(e));
    }
    // Shelf by shelf, left to right.
    const double width = std::max(sheet_width, [&] {
        double w = 0;
        for (const Entry& e : entries) w = std::max(w, e.w);
        return w + 2 * margin;
    }());
    struct Place {
        double x, y;
    };
    std::vector<Place> places;
    double x = margin, y = margin + 40, shelf = 0;
    for (const Entry& e : entries) {
        if (x + e.w > width - margin && x > margin) {
            x = margin;
            y += shelf + 2 * gap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += e.w + 2 * gap;
        shelf = std::max(shelf, e.h);
    }
    const double height = y + shelf + margin;
    Surface sheet = make_surface(int(width), int(height));
    Context c(cairo_create(sheet.get()));
    cairo_t* cr = c.get();
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_paint(cr);
    caption(cr, art.name + ": every bitmap at its own size", width / 2, margin + 10, 18);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        double ty = places[k].y;
        set(cr, {0.9, 0.9, 0.85});
        font(cr, label_size, false);
        for (const std::string& l : e.label) {
            aligned(cr, l, places[k].x, ty + label_size / 2);
            ty += label_size * 1.3;
        }
        double tx = places[k].x;
        for (const Tile& t : e.tiles) {
            const double tw = cairo_image_surface_get_width(t.picture), th = cairo_image_surface_get_height(t.picture);
            set(cr, {0.6, 0.75, 0.9});
            font(cr, label_size - 2, false);
            aligned(cr, t.title, tx, ty + label_size / 2);
            const double py = ty + label_size * 1.3;
            chequer(cr, tx, py, tw, th);
            Surface clear = without_transparent_colour(t.picture);
            cairo_set_source_surface(cr, clear.get(), tx, py);
            cairo_paint(cr);
            tx += t.width + gap;
        }
    }
    panelhost::render::write_png(sheet.get(), file);
}

}   // namespace panelart
