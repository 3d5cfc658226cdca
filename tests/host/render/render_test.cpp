// What the renderer draws: each element kind of the render probe with art
// of plain colours written by the test, sampled where the element must show
// and where it must not.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/host_error.h"
#include "host/panel.h"
#include "host/render/picture.h"
#include "host/render/snapshot_file.h"
#include "tests/support/temp_folder.h"
#include "frame/sim_ids.h"

namespace fs = std::filesystem;
using namespace panelhost;
using panel_testing::TempFolder;
using panelhost::render::pixel_at;
using panelhost::render::Surface;

namespace {

constexpr std::uint32_t grey = 0x808080, red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00,
                        magenta = 0xFF00FF, white = 0xFFFFFF, cyan = 0x00FFFF, orange = 0xFF8000;

// A temporary folder, removed with the test.
// Solid colour art, with a painter for pictures of more than one colour.
void write_art(const fs::path& file, int w, int h, std::uint32_t rgb) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    fs::create_directories(file.parent_path());
    ASSERT_EQ(cairo_surface_write_to_png(s.get(), file.c_str()), CAIRO_STATUS_SUCCESS);
}

// Left half one colour, right half another.
void write_halves(const fs::path& file, int w, int h, std::uint32_t left, std::uint32_t right) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_t* cr = cairo_create(s.get());
    for (auto [x, rgb] : {std::pair{0, left}, std::pair{w / 2, right}}) {
        cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
        cairo_rectangle(cr, x, 0, w / 2, h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s.get(), file.c_str()), CAIRO_STATUS_SUCCESS);
}

// The drum strip: ten-pixel bands, band d in colour digit_colour(d).
std::uint32_t digit_colour(int d) { return (static_cast<std::uint32_t>(20 + d * 20) << 16) | 0x40; }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path art = folder.path / "art" / "render_probe";
        write_art(art / "100.png", 200, 200, grey);
        write_art(art / "102.png", 60, 6, red);
        write_art(art / "103.png", 20, 20, blue);
        write_art(art / "104.png", 10, 10, green);
        write_art(art / "106.png", 20, 10, white);
        write_art(art / "107.png", 20, 20, yellow);
        {
            Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 110));
            cairo_t* cr = cairo_create(s.get());
            for (int d = 0; d <= 10; ++d) {
                const std::uint32_t c = digit_colour(d % 10 + (d == 10 ? 10 : 0));
                cairo_set_source_rgb(cr, (c >> 16) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
                cairo_rectangle(cr, 0, d * 10, 20, 10);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
            ASSERT_EQ(cairo_surface_write_to_png(s.get(), (art / "105.png").c_str()), CAIRO_STATUS_SUCCESS);
        }
        write_halves(art / "108.png", 20, 20, 0x000000, magenta);   // the transparent colour on the left
        write_halves(art / "109.png", 40, 40, cyan, orange);
        write_art(art / "110.png", 20, 20, white);
    }

    Gauge& probe() { return panel.place("render_probe", "Render Probe"); }

    // Draws the panel and reads the picture back.
    Surface snapshot(double scale = 1.0) {
        const fs::path file = folder.path / "snapshot.png";
        render::write_snapshot(panel, file, {.scale = scale, .art_dir = folder.path / "art"});
        Surface s = render::read_png(file);
        EXPECT_TRUE(s) << file;
        return s;
    }

    TempFolder folder;
    Panel panel{PanelOptions{.gauge_dir = RENDER_PROBE_DIR}};
};

// Gauges placed without a panel.cfg are laid out from (10, 10) at their own size.
constexpr int gx = 10, gy = 10;

std::uint32_t at(const Surface& s, int x, int y) { return pixel_at(s.get(), gx + x, gy + y); }

bool near_colour(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
}

// How many pixels of the colour lie in the box.
int count_in(const Surface& s, int x, int y, int w, int h, std::uint32_t colour) {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) n += near_colour(at(s, i, j), colour) ? 1 : 0;
    }
    return n;
}

TEST_F(RenderTest, NeedlePointsAtTheTablePointOfItsValueAndNowhereElse) {
    struct Case {
        double value;
        int x, y;   // a point along the needle toward the table point
    };
    const Case cases[] = {{0.0, 140, 100}, {50.0, 100, 140}, {100.0, 60, 100}, {25.0, 128, 128}};
    const Case others[] = {{0, 140, 100}, {0, 100, 140}, {0, 60, 100}, {0, 100, 60}};
    Gauge& g = probe();
    for (const Case& c : cases) {
        panel.set(token::pitch, c.value);
        panel.step();
        const Surface s = snapshot();
        EXPECT_TRUE(near_colour(at(s, c.x, c.y), red)) << "value " << c.value << " at " << c.x << "," << c.y;
        for (const Case& o : others) {
            if (std::hypot(o.x - c.x, o.y - c.y) < 10) continue;
            EXPECT_FALSE(near_colour(at(s, o.x, o.y), red)) << "value " << c.value << " also at " << o.x << "," << o.y;
        }
    }
    // Beyond the table's ends it stays at the end points.
    panel.set(token::pitch, 500.0);
    panel.step();
    EXPECT_TRUE(near_colour(at(snapshot(), 60, 100), red));
    EXPECT_NEAR(*g.element(1).angle, 270.0, 1e-9);
}

// A needle picture taller than wide (an RMI pointer) lies pointing up: at
// 90 degrees it turns to point right. The probe's pivot in the picture is
// (0, 3), so a 6 x 60 picture hangs below it and turns to the left.
TEST_F(RenderTest, UprightNeedlePictureTurnsFromTheTop) {
    write_art(folder.path / "art" / "render_probe" / "102.png", 6, 60, red);
    probe();
    struct Case {
        double value;
        int x, y;           // on the needle
        int off_x, off_y;   // where the picture would lie if it were taken to point right
    };
    const Case cases[] = {{0.0, 60, 102, 103, 130}, {50.0, 97, 60, 60, 102}};
    for (const Case& c : cases) {
        panel.set(token::pitch, c.value);
        panel.step();
        const Surface s = snapshot();
        EXPECT_TRUE(near_colour(at(s, c.x, c.y), red)) << "value " << c.value << " at " << c.x << "," << c.y;
        EXPECT_FALSE(near_colour(at(s, c.off_x, c.off_y), red)) << "value " << c.value;
    }
}

TEST_F(RenderTest, HiddenAndFailedElementsLeaveTheBackground) {
    probe();
    panel.step();
    Surface s = snapshot();
    EXPECT_TRUE(near_colour(at(s, 180, 20), grey, 2)) << "the hidden lamp is drawn";
    EXPECT_TRUE(near_colour(at(s, 180, 50), yellow, 2)) << "the lamp is not drawn before the failure";
    panel.fail(20);
    panel.step();
    s = snapshot();
    EXPECT_TRUE(near_colour(at(s, 180, 50), grey, 2)) << "failure 20 should not draw the lamp";
    panel.unfail(20);
    panel.step();
    EXPECT_TRUE(near_colour(at(snapshot(), 180, 50), yellow, 2));
}

TEST_F(RenderTest, TransparentColourIsNotDrawnForATransparentElement) {
    probe();
    panel.step();
    const Surface s = snapshot();
    EXPECT_TRUE(near_colour(at(s, 144, 160), grey, 2));
    EXPECT_TRUE(near_colour(at(s, 155, 160), magenta, 2));
}

TEST_F(RenderTest, StringShowsItsTextInsideItsBox) {
    probe();
    panel.set(token::bank, 0.0);
    panel.step();
    Surface s = snapshot();
    // An empty text leaves the box its black background.
    EXPECT_EQ(count_in(s, 10, 10, 80, 20, white), 0);
    EXPECT_TRUE(near_colour(at(s, 12, 12), 0x000000, 2));
    panel.set(token::bank, 88.0);
    panel.step();
    s = snapshot();
    const int inside = count_in(s, 10, 10, 80, 20, white);
    EXPECT_GT(inside, 40) << "the digits should be drawn in the box";
    // Centred: as much of it in the left half as in the right.
    const int left = count_in(s, 10, 10, 40, 20, white);
    EXPECT_NEAR(left, inside - left, inside / 5);
    // Nothing outside the box.
    EXPECT_EQ(count_in(s, 0, 30, 100, 10, white), 0);
    EXPECT_EQ(count_in(s, 90, 10, 10, 20, white), 0);
}

TEST_F(RenderTest, SliderMovesByValueTimesScale) {
    probe();
    for (double heading : {0.0, 30.0, 60.0}) {
        panel.set(token::heading, heading);
        panel.step();
        const Surface s = snapshot();
        const int x = static_cast<int>(heading * 2.0);
        EXPECT_TRUE(near_colour(at(s, x + 5, 185), green, 2)) << "heading " << heading;
        if (x > 0) {
            EXPECT_FALSE(near_colour(at(s, x - 3, 185), green, 2)) << "heading " << heading;
        }
        EXPECT_FALSE(near_colour(at(s, x + 13, 185), green, 2)) << "heading " << heading;
    }
}

TEST_F(RenderTest, MovingImageShowsTheBandOfItsValueBehindTheWindow) {
    probe();
    for (int digit : {0, 3, 7, 9}) {
        panel.set(token::stall_warning, digit);
        panel.step();
        const Surface s = snapshot();
        EXPECT_TRUE(near_colour(at(s, 180, 85), digit_colour(digit), 6)) << "digit " << digit;
        // Only the window's height of the strip shows.
        EXPECT_TRUE(near_colour(at(s, 180, 93), grey, 2)) << "digit " << digit;
    }
}

// A panel.cfg window's picture in a snapshot: its top left corner, where
// the panel's own colour starts.
constexpr std::uint32_t panel_colour = 0x383D42;

std::pair<int, int> window_corner(const Surface& s, int from_x = 0, int from_y = 0) {
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    for (int y = from_y; y < h; ++y) {
        for (int x = from_x; x < w; ++x) {
            if (near_colour(pixel_at(s.get(), x, y), panel_colour, 2)) return {x, y};
        }
    }
    return {-1, -1};
}

// Light title pixels in the band of `height` rows above the window's picture.
int title_pixels(const Surface& s, std::pair<int, int> corner, int width, int height = 16) {
    int light = 0;
    for (int y = corner.second - height; y < corner.second; ++y) {
        for (int x = corner.first; x < corner.first + width; ++x) light += (pixel_at(s.get(), x, y) & 0xFF) > 0x70;
    }
    return light;
}

// A picture shown larger than its pixels is taken from its drawing at twice
// them (art/<module>/2x/), where there is one: here the root and the needle
// have theirs in other colours, so the picture says which was drawn.
TEST_F(RenderTest, PictureShownLargerThanItsPixelsComesFromItsDetailedDrawing) {
    const fs::path detail = folder.path / "art" / "render_probe" / "2x";
    constexpr std::uint32_t dark = 0x404040;
    write_art(detail / "100.png", 400, 400, dark);
    write_art(detail / "102.png", 120, 12, green);
    probe();
    panel.set(token::pitch, 0.0);   // the needle points right, through (140, 100)
    panel.step();
    struct Case {
        double scale;
        std::uint32_t root, needle;
    };
    for (const Case& c : {Case{1.0, grey, red}, Case{0.5, grey, red}, Case{2.0, dark, green}, Case{3.0, dark, green}}) {
        const Surface s = snapshot(c.scale);
        auto gauge_px = [&](int x, int y) {
            return pixel_at(s.get(), int((gx + x) * c.scale), int((gy + y) * c.scale));
        };
        EXPECT_TRUE(near_colour(gauge_px(180, 20), c.root, 4)) << "root at scale " << c.scale;
        EXPECT_TRUE(near_colour(gauge_px(140, 100), c.needle, 40)) << "needle at scale " << c.scale;
    }
}

TEST_F(RenderTest, PanelConfigPlacesAndScalesTheGauge) {
    const fs::path cfg = folder.path / "panel.cfg";
    std::ofstream(cfg) << "[Window00]\nsize_mm=400,300\ngauge00=render_probe!Render Probe, 50, 20, 100\n";
    panel.open(cfg);
    panel.set(token::heading, 30.0);   // slider at x 60 in gauge pixels
    panel.step();
    const fs::path file = folder.path / "placed.png";
    render::write_snapshot(panel, file, {.scale = 2.0, .art_dir = folder.path / "art"});
    const Surface s = render::read_png(file);
    ASSERT_TRUE(s);
    const auto corner = window_corner(s);
    ASSERT_GE(corner.first, 0) << "no window in the picture";
    // Half size on the panel, twice that in the picture: gauge pixel (x, y) at 2 * (50 + x / 2, 20 + y / 2).
    auto panel_px = [&](int x, int y) { return pixel_at(s.get(), corner.first + 100 + x, corner.second + 40 + y); };
    EXPECT_TRUE(near_colour(panel_px(65, 185), green, 2));
    EXPECT_FALSE(near_colour(panel_px(55, 185), green, 2));
    EXPECT_TRUE(near_colour(panel_px(100, 100), grey, 2) || near_colour(panel_px(100, 100), red, 40));
    // The window reaches to the gauge's right edge: 2 * (50 + 100).
    EXPECT_TRUE(near_colour(panel_px(199, 0), grey, 2));
    EXPECT_FALSE(near_colour(panel_px(200, 0), grey, 2)) << "the window ends with the gauge";
    EXPECT_GT(title_pixels(s, corner, 60), 10) << "the window is framed with its title (its section here)";
}

TEST_F(RenderTest, SnapshotFramesWindowsWithTheirTitlesInRowsAsThePageDoes) {
    // Two small windows side by side; one wider than the sheet's row below
    // them, a virtual cockpit below that.
    const fs::path cfg = folder.path / "panel.cfg";
    std::ofstream(cfg) << "\xEF\xBB\xBF[Window Titles]\r\nWindow00=Left\r\nWindow01=Right\r\n"
                          "[Window00]\r\ngauge00=render_probe!Render Probe, 0, 0, 100\r\n"
                          "[Window01]\r\ngauge00=render_probe!Render Probe, 0, 0, 100\r\n"
                          "[Window02]\r\ngauge00=render_probe!Render Probe, 0, 0, 1500\r\n"
                          "[Vcockpit01]\r\ngauge00=render_probe!Render Probe, 0, 0, 100\r\n";
    EXPECT_EQ(panel.open(cfg).size(), 4u) << "the virtual cockpit's gauge is placed like the others";
    panel.step();
    const fs::path file = folder.path / "sheet.png";
    render::write_snapshot(panel, file, {.scale = 1.0, .art_dir = folder.path / "art"});
    const Surface s = render::read_png(file);
    ASSERT_TRUE(s);
    // A gauge fills its window: the window's picture is the probe's grey
    // face, the first run of 20 grey pixels (a title's edges may be grey too).
    auto face_corner = [&](int from_x, int from_y) {
        const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
        for (int y = from_y; y < h; ++y) {
            for (int x = from_x, run = 0; x < w; ++x) {
                run = near_colour(pixel_at(s.get(), x, y), grey, 2) ? run + 1 : 0;
                if (run == 20) return std::pair{x - 19, y};
            }
        }
        return std::pair{-1, -1};
    };
    const auto left = face_corner(0, 0);
    const auto right = face_corner(left.first + 110, left.second);
    ASSERT_GE(left.first, 0);
    EXPECT_EQ(right.second, left.second) << "the second window sits beside the first";
    EXPECT_GT(right.first, left.first + 100) << "beside it, not over it";
    const auto wide = face_corner(0, left.second + 110);
    EXPECT_GT(wide.second, left.second + 100) << "a window too wide for the row goes below";
    EXPECT_NEAR(wide.first, left.first, 6) << "rows start at the same margin (a scaled face's edge is soft)";
    const auto cockpit = face_corner(0, wide.second + 1510);
    EXPECT_GT(cockpit.second, wide.second + 1500) << "the virtual cockpit's texture is drawn as a window of its own";
    for (auto corner : {left, right, wide, cockpit}) {
        EXPECT_GT(title_pixels(s, corner, 40), 10)
            << "a title above the window at " << corner.first << "," << corner.second;
    }
}

TEST_F(RenderTest, MissingArtIsDrawnAsAPlateOfItsSize) {
    fs::remove(folder.path / "art" / "render_probe" / "107.png");
    probe();
    panel.step();
    const Surface s = snapshot();
    EXPECT_FALSE(near_colour(at(s, 180, 50), yellow, 2));
    EXPECT_FALSE(near_colour(at(s, 180, 50), grey, 2)) << "a missing picture should still show where it is";
    EXPECT_TRUE(near_colour(at(s, 195, 50), grey, 2)) << "the plate is the catalogue's 20 pixels wide";
}

TEST_F(RenderTest, APanelTooLargeForAPictureIsRefusedBeforeDrawing) {
    const fs::path cfg = folder.path / "panel.cfg";
    std::ofstream(cfg) << "[Window00]\ngauge00=render_probe!Render Probe, 32767, 0, 32767, 10\n";
    panel.open(cfg);
    panel.step();
    const fs::path file = folder.path / "huge.png";
    for (double scale : {1.0, 16.0}) {
        try {
            render::write_snapshot(panel, file, {.scale = scale, .art_dir = folder.path / "art"});
            ADD_FAILURE() << "a picture " << 65534 * scale << " pixels wide";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find("lower the scale"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_NO_THROW(render::write_snapshot(panel, file, {.scale = 0.25, .art_dir = folder.path / "art"}))
        << "a quarter of it fits";
}

TEST_F(RenderTest, UnwritableFileIsAnErrorNamingIt) {
    probe();
    panel.step();
    const fs::path blocked = folder.path / "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    try {
        render::write_snapshot(panel, blocked / "p.png", {.scale = 1.0, .art_dir = folder.path / "art"});
        FAIL() << "no error for a file inside a plain file";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("p.png"), std::string::npos) << error.what();
    }
}

}   // namespace

namespace {

TEST_F(RenderTest, SpriteIsMovedRotatedAndScaledBehindItsWindow) {
    // Window (20, 120) to (40, 140), centre (30, 130); the texture's halves
    // meet at its centre, drawn at twice its size.
    struct Case {
        double rotation, x_move;
        std::pair<int, int> cyan_at, orange_at;
    };
    const Case cases[] = {
        {0.0, 0.0, {25, 130}, {35, 130}},
        {180.0, 0.0, {35, 130}, {25, 130}},
        {90.0, 0.0, {30, 135}, {30, 125}},   // counterclockwise: the left half goes down
        {0.0, 4.0, {32, 130}, {36, 130}},    // moved right by 4 gauge pixels
    };
    probe();
    for (const Case& c : cases) {
        panel.set(token::left_propeller_rpm, c.rotation);
        panel.set(token::left_fuel_flow, c.x_move);
        panel.step();
        const Surface s = snapshot();
        const auto [cx, cy] = c.cyan_at;
        const auto [ox, oy] = c.orange_at;
        EXPECT_TRUE(near_colour(at(s, cx, cy), cyan, 10)) << "rotation " << c.rotation << " move " << c.x_move;
        EXPECT_TRUE(near_colour(at(s, ox, oy), orange, 10)) << "rotation " << c.rotation << " move " << c.x_move;
        // Nothing outside the window.
        EXPECT_TRUE(near_colour(at(s, 45, 130), grey, 2));
        EXPECT_TRUE(near_colour(at(s, 30, 145), grey, 2));
    }
    // Turned 45 degrees the 80-pixel texture still fills the window's corners.
    panel.set(token::left_propeller_rpm, 45.0);
    panel.set(token::left_fuel_flow, 0.0);
    panel.step();
    const Surface s = snapshot();
    for (auto [x, y] : {std::pair{21, 121}, std::pair{38, 121}, std::pair{21, 138}, std::pair{38, 138}}) {
        EXPECT_FALSE(near_colour(at(s, x, y), grey, 2)) << x << "," << y;
    }
}

}   // namespace
