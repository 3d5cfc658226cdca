// The panel's instruments drawn with their own art read as a pilot reads
// them: the standby attitude indicator's bank pointer points at the sky,
// square to the horizon, at every bank.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <string>

#include "frame/sim_ids.h"
#include "host/panel_core.h"
#include "host/render/gauge_painter.h"
#include "host/render/picture.h"

using namespace panelhost;
using panelhost::render::pixel_at;
using panelhost::render::Surface;

namespace {

constexpr double pi = 3.14159265358979323846;

Surface draw(const PlacedGauge& gauge) {
    render::ArtShelf art{std::string(PANEL_GAUGE_DIR) + "/art"};
    Surface s = render::make_surface(gauge.size.width, gauge.size.height);
    cairo_t* cr = cairo_create(s.get());
    render::draw_gauge(cr, gauge, art);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return s;
}

bool sky(std::uint32_t p) { return (p & 0xFF) > ((p >> 16) & 0xFF) + 60; }
bool ground(std::uint32_t p) { return ((p >> 16) & 0xFF) > (p & 0xFF) + 40; }

TEST(StandbyAttitude, BankPointerPointsAtTheSkySquareToTheHorizon) {
    PanelCore core{PanelOptions{.gauge_dir = PANEL_GAUGE_DIR}};
    core.place("ZOLT_MX4_STBY_AI", "ZOLT_MX4_STBY_AI");
    const PlacedGauge& ai = *core.placed().back();
    core.set_token(token::standby_gyro_supply, 120.0);
    // The ball's centre on the face.
    constexpr double cx = 166, cy = 167;
    for (double bank : {0.0, 30.0, -30.0, 60.0, 90.0, -90.0, 135.0}) {
        for (double pitch : {0.0, 10.0, -10.0}) {
            core.set_token(token::bank, bank);
            core.set_token(token::pitch, pitch);
            core.step(2);   // the flag reads the supply of the update before
            const Surface s = draw(ai);
            // The pointer's direction as drawn, clockwise from the top.
            const double d = ai.elements.slots()[2].shown.angle * pi / 180.0;
            // Either side of the pointer's line, 20 degrees off it and 40 to
            // 62 px out (inside the pointer's tip at 66, clear of the
            // aircraft symbol's wings): sky, or the ladder's white, never
            // ground; the other way ground, never sky.
            int sky_seen = 0, ground_seen = 0, sky_wrong = 0, ground_wrong = 0;
            for (double off : {-20.0, 20.0}) {
                const double ray = d + off * pi / 180.0;
                for (int r = 40; r <= 62; ++r) {
                    const int x = static_cast<int>(std::lround(cx + r * std::sin(ray)));
                    const int y = static_cast<int>(std::lround(cy - r * std::cos(ray)));
                    const std::uint32_t towards = pixel_at(s.get(), x, y);
                    const std::uint32_t away = pixel_at(s.get(), int(2 * cx) - x, int(2 * cy) - y);
                    sky_seen += sky(towards);
                    ground_wrong += ground(towards);
                    ground_seen += ground(away);
                    sky_wrong += sky(away);
                }
            }
            EXPECT_GT(sky_seen, 20) << "bank " << bank << " pitch " << pitch << ": the pointer points at no sky";
            EXPECT_EQ(ground_wrong, 0) << "bank " << bank << " pitch " << pitch << ": the pointer points at ground";
            EXPECT_GT(ground_seen, 20) << "bank " << bank << " pitch " << pitch << ": no ground opposite the pointer";
            EXPECT_EQ(sky_wrong, 0) << "bank " << bank << " pitch " << pitch << ": sky opposite the pointer";
        }
    }
}

}   // namespace
