#include "host/render/gauge_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "host/panel_core.h"

namespace panelhost::render {

namespace {

constexpr double pi = 3.14159265358979323846;

Surface placeholder(const BitmapInfo& info, int id) {
    Surface s = make_surface(info.size.width, info.size.height);
    Context cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 0.45, 0.45, 0.47);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0.8, 0.8, 0.8);
    cairo_set_line_width(cr.get(), 1.0);
    cairo_rectangle(cr.get(), 0.5, 0.5, info.size.width - 1.0, info.size.height - 1.0);
    cairo_stroke(cr.get());
    const std::string label = std::to_string(id);
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), std::clamp(info.size.height * 0.4, 6.0, 14.0));
    cairo_move_to(cr.get(), 3, std::min(info.size.height - 2.0, 14.0));
    cairo_show_text(cr.get(), label.c_str());
    cairo_surface_flush(s.get());
    return s;
}

}   // namespace

cairo_surface_t* ArtShelf::plain(const LoadedModule& module, const std::string& module_name, int id) {
    const auto key = std::make_tuple(module_name, id, Use::plain);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second.get();
    const std::filesystem::path folder =
        art_dir_.empty() ? module.file().parent_path() / "art" / module_name : art_dir_ / module_name;
    Surface s = read_png(folder / (std::to_string(id) + ".png"));
    if (!s) {
        const BitmapInfo* info = module.bitmaps().find(id);
        if (info != nullptr) s = placeholder(*info, id);
    } else {
        Surface d = read_png(folder / (std::to_string(detail_factor) + "x") / (std::to_string(id) + ".png"));
        if (d && cairo_image_surface_get_width(d.get()) == cairo_image_surface_get_width(s.get()) * detail_factor &&
            cairo_image_surface_get_height(d.get()) == cairo_image_surface_get_height(s.get()) * detail_factor) {
            details_.emplace(s.get(), std::move(d));
        }
    }
    return pictures_.emplace(key, std::move(s)).first->second.get();
}

cairo_surface_t* ArtShelf::detail(cairo_surface_t* picture) const {
    auto it = details_.find(picture);
    return it == details_.end() ? nullptr : it->second.get();
}

bool ArtShelf::has(const LoadedModule& module, const std::string& module_name, int id) {
    return plain(module, module_name, id) != nullptr;
}

cairo_surface_t* ArtShelf::picture(const LoadedModule& module, const std::string& module_name, int id, Use use) {
    cairo_surface_t* base = plain(module, module_name, id);
    if (base == nullptr || use == Use::plain) return base;
    const auto key = std::make_tuple(module_name, id, use);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second.get();
    Surface s = use == Use::keyed ? without_transparent_colour(base) : opening_mask(base);
    if (cairo_surface_t* d = detail(base)) {
        details_.emplace(s.get(), use == Use::keyed ? without_transparent_colour(d) : opening_mask(d));
    }
    return pictures_.emplace(key, std::move(s)).first->second.get();
}

cairo_surface_t* ArtShelf::scaled(cairo_surface_t* picture, double scale_x, double scale_y, int phase_x, int phase_y) {
    const auto key = std::make_tuple(picture, scale_x, scale_y, phase_x, phase_y);
    auto it = scaled_.find(key);
    if (it != scaled_.end()) return it->second.get();
    // A shelf kept across many scales (a long-lived view) starts afresh
    // rather than grow without bound.
    constexpr std::size_t most_bytes = std::size_t{256} << 20;
    if (scaled_bytes_ > most_bytes) {
        scaled_.clear();
        scaled_bytes_ = 0;
    }
    const double px = scaled_margin + static_cast<double>(phase_x) / phases;
    const double py = scaled_margin + static_cast<double>(phase_y) / phases;
    const int w = static_cast<int>(std::ceil(px + cairo_image_surface_get_width(picture) * scale_x)) + scaled_margin;
    const int h = static_cast<int>(std::ceil(py + cairo_image_surface_get_height(picture) * scale_y)) + scaled_margin;
    Surface s = make_surface(w, h);
    {
        Context cr(cairo_create(s.get()));
        cairo_translate(cr.get(), px, py);
        cairo_scale(cr.get(), scale_x, scale_y);
        // Shown larger than its pixels, a picture drawn at more of them
        // stays sharp where an enlarged one blurs.
        cairo_surface_t* detailed = (scale_x > 1.0 || scale_y > 1.0) ? detail(picture) : nullptr;
        if (detailed != nullptr) cairo_scale(cr.get(), 1.0 / detail_factor, 1.0 / detail_factor);
        cairo_set_source_surface(cr.get(), detailed != nullptr ? detailed : picture, 0, 0);
        // Made once, so the better filter costs nothing per frame.
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(s.get());
    scaled_bytes_ += static_cast<std::size_t>(cairo_image_surface_get_stride(s.get())) * static_cast<std::size_t>(h);
    return scaled_.emplace(key, std::move(s)).first->second.get();
}

namespace {

// A picture ready to paint at a whole device pixel with no transformation.
struct Resampled {
    cairo_surface_t* surface;
    double x, y;   // device pixels
};

struct Painter {
    cairo_t* cr;
    const PlacedGauge& gauge;
    ArtShelf& art;

    cairo_surface_t* picture(int id, ArtShelf::Use use) {
        return art.picture(*gauge.module, gauge.module_name, id, use);
    }
    cairo_surface_t* picture_for(const ElementHeader& e, int id) {
        return picture(id, (e.image_flags & image_transparent) != 0 ? ArtShelf::Use::keyed : ArtShelf::Use::plain);
    }

    // Whether a gauge pixel covers more than one device pixel here.
    bool larger_than_its_pixels() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return std::abs(m.xx * m.yy - m.xy * m.yx) > 1.0;
    }

    // The picture whose corner is at user (x, y), resampled for the device,
    // while user space is only scaled and moved (every placed gauge is).
    // Nothing when it also turns or mirrors.
    std::optional<Resampled> resampled(cairo_surface_t* s, double x, double y) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xy != 0.0 || m.yx != 0.0 || !(m.xx > 0.0) || !(m.yy > 0.0)) return std::nullopt;
        const auto whole_pixel = [](double device, int& phase) {
            double pixel = std::floor(device);
            phase = static_cast<int>(std::lround((device - pixel) * ArtShelf::phases));
            if (phase == ArtShelf::phases) {
                pixel += 1.0;
                phase = 0;
            }
            return pixel;
        };
        int phase_x = 0, phase_y = 0;
        const double dx = whole_pixel(m.xx * x + m.x0, phase_x);
        const double dy = whole_pixel(m.yy * y + m.y0, phase_y);
        if (m.xx == 1.0 && m.yy == 1.0 && phase_x == 0 && phase_y == 0) return Resampled{s, dx, dy};
        constexpr double margin = ArtShelf::scaled_margin;
        return Resampled{art.scaled(s, m.xx, m.yy, phase_x, phase_y), dx - margin, dy - margin};
    }

    void image_at(cairo_surface_t* s, double x, double y) {
        if (s == nullptr) return;
        if (const auto r = resampled(s, x, y)) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, r->surface, r->x, r->y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
        if (cairo_surface_t* d = larger_than_its_pixels() ? art.detail(s) : nullptr) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.0 / ArtShelf::detail_factor, 1.0 / ArtShelf::detail_factor);
            cairo_set_source_surface(cr, d, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
        cairo_set_source_surface(cr, s, x, y);
        // A gauge drawn at its panel width is scaled; cairo's default filter
        // for that costs most of a frame, bilinear a tenth of it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
    }

    void static_image(const ElementHeader& e) { image_at(picture_for(e, e.bitmap), e.position.x, e.position.y); }

    // Frame n of an icon is the bitmap id + n, as the resources are numbered;
    // an icon whose frames are not there shows its first picture.
    void icon(const Icon& e, const ShownState& shown) {
        int frame = static_cast<int>(shown.value);
        frame = std::clamp(frame, 0, std::max(e.frame_count - 1, 0));
        int id = e.header.bitmap + frame;
        if (frame != 0 && !art.has(*gauge.module, gauge.module_name, id)) id = e.header.bitmap;
        image_at(picture_for(e.header, id), e.header.position.x, e.header.position.y);
    }

    // The needle picture lies along its long side, with its pivot at the
    // header offset: a wide one pointing right (90 degrees clockwise from
    // the top), a tall one (the RMI's pointers) pointing up.
    void needle(const Needle& e, const ShownState& shown) {
        cairo_surface_t* s = picture_for(e.header, e.header.bitmap);
        if (s == nullptr) return;
        const bool upright = cairo_image_surface_get_height(s) > cairo_image_surface_get_width(s);
        cairo_save(cr);
        cairo_translate(cr, e.header.position.x, e.header.position.y);
        cairo_rotate(cr, (shown.angle - (upright ? 0.0 : 90.0)) * pi / 180.0);
        if (cairo_surface_t* d = larger_than_its_pixels() ? art.detail(s) : nullptr) {
            cairo_scale(cr, 1.0 / ArtShelf::detail_factor, 1.0 / ArtShelf::detail_factor);
            s = d;
            cairo_translate(cr, -e.header.offset.x * ArtShelf::detail_factor,
                            -e.header.offset.y * ArtShelf::detail_factor);
            cairo_set_source_surface(cr, s, 0, 0);
        } else {
            cairo_set_source_surface(cr, s, -e.header.offset.x, -e.header.offset.y);
        }
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    void string_background(const StringElement& e) {
        // A black background is the transparent colour.
        if ((e.header.image_flags & image_transparent) != 0 && e.background_color == 0) return;
        cairo_save(cr);
        cairo_rectangle(cr, e.header.position.x, e.header.position.y, e.box.width, e.box.height);
        cairo_clip(cr);
        set_windows_colour(cr, e.background_color);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    void string_text(const StringElement& e, const ShownState& shown) {
        const double x = e.header.position.x, y = e.header.position.y;
        const double w = e.box.width, h = e.box.height;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        const std::string text = utf8_from_cp1252(shown.text.data());
        if (!text.empty()) {
            cairo_select_font_face(cr, face_for_font(e.font).c_str(), CAIRO_FONT_SLANT_NORMAL,
                                   e.font_weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            double size = h * 0.8;
            cairo_set_font_size(cr, size);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text.c_str(), &ext);
            if (ext.x_advance > w && ext.x_advance > 0) {
                size *= w / ext.x_advance;
                cairo_set_font_size(cr, size);
                cairo_text_extents(cr, text.c_str(), &ext);
            }
            cairo_font_extents_t font;
            cairo_font_extents(cr, &font);
            // Text-drawing flags: 0x1 centre, 0x2 right, 0x4 vertical centre, 0x8 bottom.
            double tx = x, ty = y + font.ascent;
            if (e.draw_flags & 0x1)
                tx = x + (w - ext.x_advance) / 2.0;
            else if (e.draw_flags & 0x2)
                tx = x + w - ext.x_advance;
            if (e.draw_flags & 0x4)
                ty = y + (h - ext.height) / 2.0 - ext.y_bearing;
            else if (e.draw_flags & 0x8)
                ty = y + h - font.descent;
            set_windows_colour(cr, e.text_color);
            cairo_move_to(cr, tx, ty);
            cairo_show_text(cr, text.c_str());
        }
        cairo_restore(cr);
    }

    void slider(const Slider& e, const ShownState& shown) {
        image_at(picture_for(e.header, e.header.bitmap), e.header.position.x + shown.x * e.x_scale,
                 e.header.position.y + shown.y * e.y_scale);
    }

    // Where along the strip's travel the value puts it: the first bound shows
    // the strip's top (left) edge in the window, the second its bottom
    // (right) edge.
    static double travel(double value, double from, double to, double strip, double window) {
        if (from == to) return 0.0;
        return (value - from) / (to - from) * std::max(strip - window, 0.0);
    }

    void moving_image(const MovingImage& e, const ShownState& shown) {
        cairo_surface_t* strip = picture_for(e.header, e.header.bitmap);
        cairo_surface_t* window = picture(e.window_bitmap, ArtShelf::Use::opening);
        if (strip == nullptr) return;
        const double sw = cairo_image_surface_get_width(strip), sh = cairo_image_surface_get_height(strip);
        const double ww = window ? cairo_image_surface_get_width(window) : sw;
        const double wh = window ? cairo_image_surface_get_height(window) : sh;
        const double dx = travel(shown.x, e.x_from, e.x_to, sw, ww);
        const double dy = travel(shown.y, e.y_from, e.y_to, sh, wh);
        const double x = e.header.position.x, y = e.header.position.y;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, ww, wh);
        cairo_clip(cr);
        const auto strip_at = resampled(strip, x - dx, y - dy);
        const auto window_at = window ? resampled(window, x, y) : std::optional<Resampled>{};
        if (strip_at && (window == nullptr || window_at)) {
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, strip_at->surface, strip_at->x, strip_at->y);
            if (window_at) {
                cairo_mask_surface(cr, window_at->surface, window_at->x, window_at->y);
            } else {
                cairo_paint(cr);
            }
        } else {
            cairo_set_source_surface(cr, strip, x - dx, y - dy);
            if (window) {
                cairo_mask_surface(cr, window, x, y);
            } else {
                cairo_paint(cr);
            }
        }
        cairo_restore(cr);
    }

    // The texture is centred on the sprite's centre (the header offset, in
    // gauge pixels; the window's centre when it is 0), rotated by the shown
    // angle and moved along its own axes. A positive angle turns it
    // counterclockwise, against a needle: the RMI's card turns left as the
    // heading grows, so that the heading stands under the lubber line, and
    // the attitude ball, at bank times -1, turns with the bank pointer. A texture scale
    // is texture pixels per gauge pixel: a 256-pixel ball at 0.65 fills a
    // 242-pixel window with room to turn.
    void sprite(const Sprite& e, const ShownState& shown) {
        cairo_surface_t* texture = picture_for(e.header, e.header.bitmap);
        cairo_surface_t* window = picture(e.window_bitmap, ArtShelf::Use::opening);
        if (texture == nullptr) return;
        const double x = e.header.position.x, y = e.header.position.y;
        const double ww = window ? cairo_image_surface_get_width(window) : cairo_image_surface_get_width(texture);
        const double wh = window ? cairo_image_surface_get_height(window) : cairo_image_surface_get_height(texture);
        const bool has_centre = e.header.offset.x != 0 || e.header.offset.y != 0;
        const double cx = has_centre ? e.header.offset.x : x + ww / 2.0;
        const double cy = has_centre ? e.header.offset.y : y + wh / 2.0;
        const double sx = e.texture_scale_x != 0.0 ? e.texture_scale_x : 1.0;
        const double sy = e.texture_scale_y != 0.0 ? e.texture_scale_y : 1.0;
        // The texture is turned straight onto the device through the window,
        // in one resampling: a layer of its own, made and scaled again in
        // every frame, cost half of a frame.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, static_cast<int>(ww), static_cast<int>(wh));
        cairo_clip(cr);
        const auto window_at = window ? resampled(window, x, y) : std::optional<Resampled>{};
        cairo_matrix_t gauge_space;
        cairo_get_matrix(cr, &gauge_space);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -shown.angle * pi / 180.0);
        cairo_translate(cr, shown.x * e.x_scale, shown.y * e.y_scale);
        cairo_scale(cr, 1.0 / sx, 1.0 / sy);
        if (cairo_surface_t* d = larger_than_its_pixels() ? art.detail(texture) : nullptr) {
            cairo_scale(cr, 1.0 / ArtShelf::detail_factor, 1.0 / ArtShelf::detail_factor);
            texture = d;
        }
        // The source keeps the space it was set in.
        cairo_set_source_surface(cr, texture, -cairo_image_surface_get_width(texture) / 2.0,
                                 -cairo_image_surface_get_height(texture) / 2.0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        // Where the window reaches past the texture's edge (the ball at its
        // pitch limit), the edge goes on rather than end in a cut.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_matrix(cr, &gauge_space);
        if (window_at) {
            cairo_identity_matrix(cr);
            cairo_mask_surface(cr, window_at->surface, window_at->x, window_at->y);
        } else if (window) {
            cairo_mask_surface(cr, window, x, y);
        } else {
            cairo_paint(cr);
        }
        cairo_restore(cr);
    }

    static bool drawn(const ElementSlot& slot) {
        return slot.updated ? slot.shown.drawn : (slot.element->image_flags & image_hidden) == 0;
    }

    // The digit cells of a display overlap their neighbours by a few pixels
    // (a 30-pixel cell every 20): each cell's background would wipe the edge
    // of the digit drawn before it. A run of strings in a row of the tree is
    // one display: every background first, then every text.
    std::size_t string_run(const std::vector<ElementSlot>& slots, std::size_t first) {
        std::size_t end = first;
        while (end < slots.size() && slots[end].element->kind == ElementKind::string) ++end;
        for (std::size_t i = first; i < end; ++i) {
            if (drawn(slots[i])) string_background(reinterpret_cast<const StringElement&>(*slots[i].element));
        }
        for (std::size_t i = first; i < end; ++i) {
            if (drawn(slots[i])) string_text(reinterpret_cast<const StringElement&>(*slots[i].element), slots[i].shown);
        }
        return end;
    }

    void element(const ElementSlot& slot) {
        const ElementHeader& e = *slot.element;
        if (!drawn(slot)) return;
        switch (e.kind) {
            case ElementKind::static_image: static_image(e); break;
            case ElementKind::needle: needle(reinterpret_cast<const Needle&>(e), slot.shown); break;
            case ElementKind::string: break;   // in runs, by string_run
            case ElementKind::slider: slider(reinterpret_cast<const Slider&>(e), slot.shown); break;
            case ElementKind::icon: icon(reinterpret_cast<const Icon&>(e), slot.shown); break;
            case ElementKind::moving_image: moving_image(reinterpret_cast<const MovingImage&>(e), slot.shown); break;
            case ElementKind::sprite: sprite(reinterpret_cast<const Sprite&>(e), slot.shown); break;
        }
    }
};

}   // namespace

void draw_gauge(cairo_t* cr, const PlacedGauge& gauge, ArtShelf& art) {
    if (gauge.module == nullptr) return;
    Painter painter{cr, gauge, art};
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, gauge.size.width, gauge.size.height);
    cairo_clip(cr);
    const auto& slots = gauge.elements.slots();
    for (std::size_t i = 0; i < slots.size();) {
        if (slots[i].element->kind == ElementKind::string) {
            i = painter.string_run(slots, i);
        } else {
            painter.element(slots[i++]);
        }
    }
    cairo_restore(cr);
}

}   // namespace panelhost::render
