// The panel's pictures for the pages, as PNG of only what changed.
#include "host/serve/picture_feed.h"

#include <cairo.h>
#include <string.h>

#include <algorithm>

#include "host/panel_core.h"
#include "host/render/snapshot.h"
#include "host/serve/quick_png.h"

namespace panelhost::serve {

namespace {

// FNV-1a over what the painter reads of each element: what changes it
// changes the gauge's picture.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
};

std::uint64_t gauge_digest(const PlacedGauge& gauge) {
    Digest d;
    d.add(gauge.installed);
    for (const ElementSlot& slot : gauge.elements.slots()) {
        d.add(slot.updated);
        d.add(slot.element->image_flags);
        d.add(slot.shown.drawn);
        // Only what the painter reads of each kind: a string's source value
        // (often the tick counter) changes nothing on the screen.
        switch (slot.element->kind) {
            case ElementKind::static_image: break;
            case ElementKind::string:
                d.add(slot.shown.text.data(), ::strnlen(slot.shown.text.data(), slot.shown.text.size()));
                break;
            case ElementKind::icon: d.add(static_cast<int>(slot.shown.value)); break;
            case ElementKind::needle: d.add(slot.shown.angle); break;
            case ElementKind::slider:
            case ElementKind::moving_image:
                d.add(slot.shown.x);
                d.add(slot.shown.y);
                break;
            case ElementKind::sprite:
                d.add(slot.shown.angle);
                d.add(slot.shown.x);
                d.add(slot.shown.y);
                break;
        }
    }
    return d.h | 1;   // 0 stands for "never drawn"
}

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The pictures go in as they are: base64 needs no escaping, and a page's
// message is made without copying them through a JSON value.
void add_picture(std::string& records, int window, int x, int y, const std::string& png, int gauge) {
    records += std::string(records.empty() ? "" : ",") + "{\"window\":" + std::to_string(window) +
               ",\"gauge\":" + std::to_string(gauge) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               ",\"png\":\"" + png + "\"}";
}

// The part of `now` that differs from `before` (both w × h): x0, y0, x1, y1;
// all of it without a picture before, empty when drawn the same.
std::array<int, 4> changed_part(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now, int w,
                                int h) {
    if (before.size() != now.size()) return {0, 0, w, h};
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* a = now.data() + static_cast<std::size_t>(row) * w;
        const std::uint32_t* b = before.data() + static_cast<std::size_t>(row) * w;
        if (std::equal(a, a + w, b)) continue;
        y0 = std::min(y0, row);
        y1 = row + 1;
        int left = 0, right = w;
        while (a[left] == b[left]) ++left;
        while (a[right - 1] == b[right - 1]) --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
    }
    return {x0, y0, x1, y1};
}

}   // namespace

void PictureFeed::place(const PanelViews& views) {
    gauges_.clear();
    for (const PictureBox& box : views.boxes) gauges_.push_back({.box = box});
}

void PictureFeed::restart() {
    art_ = render::ArtShelf();
    windows_.clear();
    for (GaugePicture& p : gauges_) p.digest = 0;
}

void PictureFeed::draw_changes(const PanelCore& core, const PanelViews& views, std::unique_lock<std::mutex>& lock,
                               const std::uint64_t& epoch, const std::vector<int>* watched) {
    struct Drawn {
        std::size_t gauge;
        std::uint64_t digest;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < views.gauges.size(); ++i) {
        GaugePicture& p = gauges_[i];
        const PictureBox& b = p.box;
        if (b.w == 0 || b.h == 0) continue;
        if (watched != nullptr && watched->at(static_cast<std::size_t>(b.window)) == 0) continue;
        const std::uint64_t digest = gauge_digest(*views.gauges[i].placed);
        if (digest == p.digest) continue;
        const WindowView& w = views.windows[static_cast<std::size_t>(b.window)];
        const double s = views.scale;
        const render::Frame region{w.frame.x + b.x / s, w.frame.y + b.y / s, b.w / s, b.h / s};
        render::Surface picture = render::draw_region(core, views.layout, region, s, art_);
        // Into the box's own size (the drawing may be a pixel larger).
        const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture.get()));
        const int stride = cairo_image_surface_get_stride(picture.get()) / 4;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
        for (int row = 0; row < b.h; ++row) {
            std::copy_n(data + static_cast<std::size_t>(row) * stride, b.w,
                        pixels.begin() + static_cast<std::ptrdiff_t>(row) * b.w);
        }
        drawn.push_back({i, digest, std::move(pixels)});
    }
    if (drawn.empty()) return;
    // Comparing and encoding take longer than drawing: the panel's lock is free meanwhile.
    const std::uint64_t drawn_in = epoch;
    struct Changed {
        int x = 0, y = 0;
        std::shared_ptr<const std::string> png;
    };
    std::vector<Changed> changed(drawn.size());
    // The pixels before are only replaced under the lock, and only by this thread.
    std::vector<const std::vector<std::uint32_t>*> old(drawn.size());
    std::vector<PictureBox> boxes(drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        old[k] = &gauges_[drawn[k].gauge].pixels;
        boxes[k] = gauges_[drawn[k].gauge].box;
    }
    lock.unlock();
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const int w = boxes[k].w, h = boxes[k].h;
        const auto [x0, y0, x1, y1] = changed_part(*old[k], drawn[k].pixels, w, h);
        if (x1 <= x0 || y1 <= y0) continue;   // drawn the same: nothing to send
        changed[k] = {x0, y0,
                      std::make_shared<const std::string>(
                          base64(quick_png(drawn[k].pixels.data(), w, x0, y0, x1 - x0, y1 - y0)))};
    }
    lock.lock();
    if (drawn_in != epoch) return;   // a fresh panel meanwhile: it draws afresh
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        GaugePicture& p = gauges_[drawn[k].gauge];
        p.digest = drawn[k].digest;
        if (!changed[k].png) continue;
        p.pixels = std::move(drawn[k].pixels);
        p.changed_x = p.box.x + changed[k].x;
        p.changed_y = p.box.y + changed[k].y;
        p.changed_png = changed[k].png;
        ++p.version;
    }
}

std::string PictureFeed::whole_windows(const PanelCore& core, const PanelViews& views,
                                       std::unique_lock<std::mutex>& lock, std::vector<std::uint64_t>& had,
                                       int only_window) {
    // The windows as they are now; each gauge's next picture comes whole
    // (its last drawn pixels may be older than these).
    had.assign(gauges_.size(), 0);
    std::vector<render::Surface> windows;
    for (std::size_t i = 0; i < views.windows.size(); ++i) {
        if (only_window >= 0 && static_cast<std::size_t>(only_window) != i) {
            windows.emplace_back();
            continue;
        }
        windows.push_back(render::draw_region(core, views.layout, views.windows[i].frame, views.scale, art_));
    }
    lock.unlock();
    std::string records;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        cairo_surface_t* surface = windows[i].get();
        if (surface == nullptr) continue;
        const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
        add_picture(records, static_cast<int>(i), 0, 0,
                    base64(quick_png(data, cairo_image_surface_get_stride(surface) / 4, 0, 0,
                                     cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface))),
                    -1);
    }
    lock.lock();
    return records;
}

std::string PictureFeed::changes(std::vector<std::uint64_t>& had, int only_window) {
    std::string records;
    had.resize(gauges_.size(), 0);
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
        GaugePicture& p = gauges_[i];
        if (p.version <= had[i] || (only_window >= 0 && p.box.window != only_window)) continue;
        if (had[i] + 1 == p.version) {
            add_picture(records, p.box.window, p.changed_x, p.changed_y, *p.changed_png, static_cast<int>(i));
        } else {
            // Behind by more than the last change: the whole box, made once for every page behind.
            if (p.whole_version != p.version) {
                p.whole_png = std::make_shared<const std::string>(
                    base64(quick_png(p.pixels.data(), p.box.w, 0, 0, p.box.w, p.box.h)));
                p.whole_version = p.version;
            }
            add_picture(records, p.box.window, p.box.x, p.box.y, *p.whole_png, static_cast<int>(i));
        }
        had[i] = p.version;
    }
    return records;
}

std::string PictureFeed::window_png(const PanelCore& core, const PanelViews& views, std::unique_lock<std::mutex>& lock,
                                    int window, std::uint64_t generation) {
    const WindowView& w = views.windows.at(static_cast<std::size_t>(window));
    CachedPicture& cached = windows_[window];
    if (cached.drawn_at == core.updates() && cached.generation == generation) return cached.png;
    render::Surface picture = render::draw_region(core, views.layout, w.frame, views.scale, art_);
    cached.drawn_at = core.updates();
    cached.generation = generation;
    cached.png.clear();
    // Encoding takes longer than drawing: the panel runs on meanwhile.
    lock.unlock();
    std::string png = render::png_bytes(picture.get());
    lock.lock();
    CachedPicture& again = windows_[window];
    if (again.png.empty()) again.png = png;
    return png;
}

}   // namespace panelhost::serve
