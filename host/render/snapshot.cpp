#include "host/render/snapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/render/gauge_painter.h"

namespace panelhost::render {

namespace {

constexpr double gap = 10.0;   // between gauges laid out without a panel.cfg

// The browser page's frames, in picture pixels (its style sheet's em of 14 pixels).
constexpr int sheet_margin = 14;   // around the sheet and between frames
constexpr int frame_padding = 4;
constexpr double title_size = 12.0;   // font pixels
constexpr int title_height = 16, title_gap = 3;
constexpr const char* title_face = "DejaVu Sans";

// Written as a negated comparison so that NaN, for which every comparison is false, is refused as
// well. Exactly 16 passes.
void check_scale(double scale) {
    if (!(scale > 0.0) || scale > 16.0) {
        throw HostError("a snapshot's scale must be above 0 and at most 16, not " + std::to_string(scale));
    }
}

// Cairo's pictures end at 32767 pixels each way; a panel drawn larger than
// that is refused before anything is drawn.
void check_picture_size(int width, int height) {
    constexpr int largest = 32767;
    if (width > largest || height > largest) {
        throw HostError("the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, more than " + std::to_string(largest) + " each way: lower the scale");
    }
}

// Pixels for panel units, at least 1; beyond any picture's size it stays
// beyond it (and within an int).
int picture_pixels(double units, double scale) {
    // The clamp works on the double, before the cast, because casting a value beyond an int's
    // range is undefined. 100.2 units at scale 1.5 make 150.3, so 151 pixels; a width of 0 still
    // gives 1.
    return static_cast<int>(std::clamp(std::ceil(units * scale), 1.0, 1e9));
}

// A panel.cfg is written in Notepad: UTF-8, or else Windows-1252.
bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length, and 0 marks a byte that cannot start a
        // character. A Windows-1252 0xE9 reads as the start of three bytes, so a plain letter
        // after it fails the continuation test below.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A character cut off by the end of the text is invalid; this test also keeps the inner
        // loop from reading past the end.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += length;
    }
    return true;
}

std::string as_utf8(const std::string& text) { return valid_utf8(text) ? text : utf8_from_cp1252(text); }

// The title a window is framed with: its [Window Titles] line, else its section.
std::string window_title(const PanelCore& core, const std::string& section) {
    if (section.empty()) return "Other gauges";
    for (const PanelWindow& w : core.windows()) {
        // A window without a title does not end the search; the section name is returned after the
        // loop instead.
        if (w.section == section && !w.title.empty()) return as_utf8(w.title);
    }
    return section;
}

// Width from panel.cfg, else the gauge's default width, else the root bitmap's.
double panel_width(const PlacedGauge& g) {
    // A width of zero or less counts as not given and falls through to the next source.
    if (g.placement && g.placement->width && *g.placement->width > 0) return *g.placement->width;
    if (g.definition != nullptr && g.definition->default_width > 0) return g.definition->default_width;
    return g.size.width;
}

PanelLayout lay_out(const PanelCore& core) {
    PanelLayout layout;
    // Windows in the order panel.cfg gave them, each below the one before.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const PlacedGauge*>> by_window;
    std::vector<const PlacedGauge*> loose;
    for (const auto& g : core.placed()) {
        if (!g->installed || g->size.width <= 0 || g->size.height <= 0) continue;
        if (g->placement) {
            if (!by_window.contains(g->window)) order.push_back(g->window);
            by_window[g->window].push_back(g.get());
        } else {
            loose.push_back(g.get());
        }
    }
    double top = 0.0, windows_bottom = 0.0;
    for (const std::string& section : order) {
        double bottom = top, right = 0.0;
        for (const PlacedGauge* g : by_window[section]) {
            const double w = panel_width(*g);
            double h = g->placement->height && *g->placement->height > 0 ? *g->placement->height
                                                                         : w * g->size.height / g->size.width;
            const Frame f{double(g->placement->position.x), top + g->placement->position.y, w, h};
            right = std::max(right, f.x + w);
            bottom = std::max(bottom, f.y + h);
            layout.gauges.push_back({g, section, f});
        }
        layout.windows.push_back({section, window_title(core, section), {0.0, top, right, bottom - top}});
        layout.width = std::max(layout.width, right);
        windows_bottom = bottom;
        top = bottom + gap;
    }
    // The rest in rows at their own size.
    const double row_width = std::max(layout.width, 1024.0);
    double x = gap, row_height = 0.0;
    top = order.empty() ? gap : top;
    const double loose_top = top;
    for (const PlacedGauge* g : loose) {
        const double w = g->size.width, h = g->size.height;
        if (x > gap && x + w > row_width) {
            x = gap;
            top += row_height + gap;
            row_height = 0.0;
        }
        layout.gauges.push_back({g, "", {x, top, w, h}});
        layout.width = std::max(layout.width, x + w + gap);
        row_height = std::max(row_height, h);
        x += w + gap;
    }
    layout.height = loose.empty() ? windows_bottom : top + row_height + gap;
    if (!loose.empty()) {
        layout.windows.push_back(
            {"", window_title(core, ""), {0.0, loose_top, layout.width, layout.height - loose_top}});
    }
    return layout;
}

}   // namespace

PanelLayout panel_layout(const PanelCore& core) { return lay_out(core); }

Surface draw_region(const PanelCore&, const PanelLayout& layout, const Frame& region, double scale, ArtShelf& art) {
    // Must come before picture_pixels, whose clamp and cast give nothing meaningful for NaN.
    check_scale(scale);
    const int width = picture_pixels(region.width, scale), height = picture_pixels(region.height, scale);
    check_picture_size(width, height);
    Surface picture = make_surface(width, height);
    Context cr(cairo_create(picture.get()));
    // The panel's own colour: dark grey.
    cairo_set_source_rgb(cr.get(), 0.22, 0.24, 0.26);
    cairo_paint(cr.get());
    // Scaling before translating keeps the translation in panel units: with a region starting at x
    // 100 and scale 2, a gauge at 130 begins at pixel 60.
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -region.x, -region.y);
    for (const GaugeFrame& g : layout.gauges) {
        const Frame& f = g.frame;
        // Gauges wholly outside the region are skipped, including those that merely touch its
        // edge.
        if (f.x >= region.x + region.width || f.y >= region.y + region.height || f.x + f.width <= region.x ||
            f.y + f.height <= region.y) {
            continue;
        }
        cairo_save(cr.get());
        cairo_translate(cr.get(), f.x, f.y);
        // From here draw_gauge works in the root bitmap's own pixels: a bitmap 200 wide in a frame
        // of 300 is drawn at 1.5. The save and restore around it keep one gauge's transform from
        // reaching the next.
        cairo_scale(cr.get(), f.width / g.gauge->size.width, f.height / g.gauge->size.height);
        draw_gauge(cr.get(), *g.gauge, art);
        cairo_restore(cr.get());
    }
    cairo_surface_flush(picture.get());
    return picture;
}

Sheet sheet_layout(const PanelLayout& layout, double scale) {
    Sheet sheet;
    const auto pixels = [&](double units) { return picture_pixels(units, scale); };
    sheet.framed = std::any_of(layout.windows.begin(), layout.windows.end(),
                               [](const WindowFrame& w) { return !w.section.empty(); });
    if (!sheet.framed) {
        // Gauges placed one by one lie where the layout put them, unframed.
        sheet.width = pixels(layout.width);
        sheet.height = pixels(layout.height);
        for (const WindowFrame& w : layout.windows) {
            const int x = static_cast<int>(std::floor(w.frame.x * scale)),
                      y = static_cast<int>(std::floor(w.frame.y * scale));
            sheet.windows.push_back({.x = x,
                                     .y = y,
                                     .width = pixels(w.frame.width),
                                     .height = pixels(w.frame.height),
                                     .frame_x = x,
                                     .frame_y = y,
                                     .frame_width = pixels(w.frame.width),
                                     .frame_height = pixels(w.frame.height)});
        }
        return sheet;
    }
    // A title is measured in the face it is drawn in.
    Surface scratch = make_surface(1, 1);
    Context cr(cairo_create(scratch.get()));
    cairo_select_font_face(cr.get(), title_face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), title_size);
    const int row_limit = pixels(sheet_width);
    int x = sheet_margin, y = sheet_margin, row_height = 0, right = 0;
    for (const WindowFrame& w : layout.windows) {
        cairo_text_extents_t text;
        cairo_text_extents(cr.get(), w.title.c_str(), &text);
        SheetWindow s{.width = pixels(w.frame.width), .height = pixels(w.frame.height)};
        s.frame_width = std::max(s.width, static_cast<int>(std::ceil(text.x_advance))) + 2 * frame_padding;
        s.frame_height = frame_padding + title_height + title_gap + s.height + frame_padding;
        if (x > sheet_margin && x - sheet_margin + s.frame_width > row_limit) {
            x = sheet_margin;
            y += row_height + sheet_margin;
            row_height = 0;
            check_picture_size(right, y);
        }
        s.frame_x = x;
        s.frame_y = y;
        s.title_x = x + frame_padding;
        s.title_baseline = y + frame_padding + static_cast<int>(title_size);
        s.x = x + frame_padding;
        s.y = y + frame_padding + title_height + title_gap;
        sheet.windows.push_back(s);
        x += s.frame_width + sheet_margin;
        right = std::max(right, x);
        row_height = std::max(row_height, s.frame_height);
    }
    sheet.width = right;
    sheet.height = y + row_height + sheet_margin;
    return sheet;
}

void write_snapshot(const PanelCore& core, const std::filesystem::path& file, const SnapshotOptions& options) {
    const PanelLayout layout = lay_out(core);
    ArtShelf art(options.art_dir);
    check_scale(options.scale);
    const Sheet sheet = sheet_layout(layout, options.scale);
    if (!sheet.framed) {
        Surface picture = draw_region(core, layout, {0.0, 0.0, layout.width, layout.height}, options.scale, art);
        write_png(picture.get(), file);
        return;
    }
    // draw_region checks each window's picture by itself, not the sheet they are put together on.
    check_picture_size(sheet.width, sheet.height);
    Surface picture = make_surface(sheet.width, sheet.height);
    Context cr(cairo_create(picture.get()));
    // The page's colours: its background, the frames, the titles.
    cairo_set_source_rgb(cr.get(), 0x1d / 255.0, 0x1f / 255.0, 0x21 / 255.0);
    cairo_paint(cr.get());
    cairo_select_font_face(cr.get(), title_face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), title_size);
    for (std::size_t i = 0; i < layout.windows.size(); ++i) {
        const WindowFrame& w = layout.windows[i];
        const SheetWindow& s = sheet.windows[i];
        constexpr double radius = 4.0;
        const double fx = s.frame_x, fy = s.frame_y, fw = s.frame_width, fh = s.frame_height;
        // cairo_show_text leaves a current point at the end of the previous title; without a new
        // sub-path the first arc would be joined to it by a line.
        cairo_new_sub_path(cr.get());
        cairo_arc(cr.get(), fx + fw - radius, fy + radius, radius, -M_PI / 2, 0);
        cairo_arc(cr.get(), fx + fw - radius, fy + fh - radius, radius, 0, M_PI / 2);
        cairo_arc(cr.get(), fx + radius, fy + fh - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr.get(), fx + radius, fy + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr.get());
        cairo_set_source_rgb(cr.get(), 0x2a / 255.0, 0x2d / 255.0, 0x30 / 255.0);
        cairo_fill(cr.get());
        cairo_set_source_rgb(cr.get(), 0xaa / 255.0, 0xaa / 255.0, 0xaa / 255.0);
        cairo_move_to(cr.get(), s.title_x, s.title_baseline);
        cairo_show_text(cr.get(), w.title.c_str());
        // The window exactly as the page's picture of it.
        Surface window = draw_region(core, layout, w.frame, options.scale, art);
        // The window's picture is already in sheet pixels and this context is never scaled, so it
        // is copied one to one. Both sizes come from picture_pixels with the same width, height
        // and scale, so they agree.
        cairo_set_source_surface(cr.get(), window.get(), s.x, s.y);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(picture.get());
    write_png(picture.get(), file);
}

void write_snapshot(const Panel& panel, const std::filesystem::path& file, const SnapshotOptions& options) {
    write_snapshot(panel.core(), file, options);
}

}   // namespace panelhost::render
