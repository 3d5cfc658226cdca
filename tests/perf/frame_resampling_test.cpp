// A drawn frame paints pictures already resampled to their placement's
// scale: each is resampled once, not in every frame, and what the frame
// shows is what painting the picture scaled at that spot would show.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

#include "host/panel_core.h"
#include "host/render/gauge_painter.h"
#include "host/render/picture.h"
#include "host/render/snapshot.h"

namespace panelhost {
namespace {

TEST(FrameResampling, TheSecondFrameResamplesNothing) {
    PanelCore core{PanelOptions{}};
    core.open(core.folder().path() / "panel.cfg");
    core.step(20);
    const render::PanelLayout layout = render::panel_layout(core);
    render::ArtShelf art;
    const render::Frame whole{0.0, 0.0, layout.width, layout.height};
    render::draw_region(core, layout, whole, 1.0, art);
    const std::size_t after_first = art.scaled_count();
    EXPECT_GT(after_first, 30u) << "the panel's gauges are placed scaled: their pictures should be resampled";
    render::draw_region(core, layout, whole, 1.0, art);
    EXPECT_EQ(art.scaled_count(), after_first);
}

// A picture of hard edges (the worst case for a misplaced resampling): a
// white frame around a red square, on a transparent ground.
render::Surface test_picture() {
    render::Surface s = render::make_surface(37, 23);
    render::Context cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_rectangle(cr.get(), 0, 0, 37, 23);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_rectangle(cr.get(), 3, 4, 30, 15);
    cairo_fill(cr.get());
    cairo_surface_flush(s.get());
    return s;
}

int largest_difference(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int most = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a); ++y) {
        const auto* pa = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                                y * cairo_image_surface_get_stride(a));
        const auto* pb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                                y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < cairo_image_surface_get_width(a); ++x) {
            for (int shift : {0, 8, 16, 24}) {
                most = std::max(most, std::abs(int((pa[x] >> shift) & 0xFF) - int((pb[x] >> shift) & 0xFF)));
            }
        }
    }
    return most;
}

// Painted at a whole pixel, the resampled picture covers the same pixels
// with the same colours as the picture painted scaled at the fractional
// spot: downscaled, upscaled, unscaled and every phase in between.
TEST(FrameResampling, APictureResampledOnceDrawsWhereAndAsScalingItDraws) {
    struct Case {
        double scale_x, scale_y, x, y;   // the device spot of the picture's corner
    };
    const Case cases[] = {
        {0.5, 0.5, 10.0, 12.0},  {0.62, 0.62, 10.375, 7.75}, {0.8, 0.7, 3.125, 9.5},
        {1.0, 1.0, 6.625, 4.25}, {2.0, 2.0, 5.5, 5.875},     {1.35, 1.35, 0.0, 20.125},
    };
    const render::Surface picture = test_picture();
    for (const Case& c : cases) {
        render::Surface direct = render::make_surface(120, 80);
        {
            render::Context cr(cairo_create(direct.get()));
            cairo_translate(cr.get(), c.x, c.y);
            cairo_scale(cr.get(), c.scale_x, c.scale_y);
            cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
            cairo_paint(cr.get());
        }
        render::ArtShelf art;
        const int px = static_cast<int>(c.x), py = static_cast<int>(c.y);
        const int phase_x = static_cast<int>((c.x - px) * render::ArtShelf::phases);
        const int phase_y = static_cast<int>((c.y - py) * render::ArtShelf::phases);
        cairo_surface_t* resampled = art.scaled(picture.get(), c.scale_x, c.scale_y, phase_x, phase_y);
        render::Surface cached = render::make_surface(120, 80);
        {
            render::Context cr(cairo_create(cached.get()));
            cairo_set_source_surface(cr.get(), resampled, px - render::ArtShelf::scaled_margin,
                                     py - render::ArtShelf::scaled_margin);
            cairo_paint(cr.get());
        }
        EXPECT_LE(largest_difference(direct.get(), cached.get()), 1)
            << "scale " << c.scale_x << " x " << c.scale_y << " at " << c.x << ", " << c.y;
    }
}

}   // namespace
}   // namespace panelhost
