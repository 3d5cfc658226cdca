// The art generator: hints read from a .bitmaps line, a dial drawn from its
// needle's table, a digit strip drawn where its moving image looks, a
// bitmap without a drawing refused, the contact sheet, and the command line
// around them. The probe's drawings are panelart_probe's; the real panelart
// has none for it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/render/picture.h"
#include "tools/art/art_hints.h"
#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using panel_testing::Captured;
using panel_testing::run_command;
using panel_testing::TempFolder;
using panelhost::render::pixel_at;
using panelhost::render::read_png;
using panelhost::render::Surface;

namespace {

// panelart (or the probe's own) over the render probe module; standard output
// is dropped unless `captured` says otherwise.
panel_testing::Ran panelart(const char* program, const std::string& arguments, Captured captured = Captured::output) {
    return run_command(std::string(program) + " --gauges " RENDER_PROBE_DIR " " + arguments, captured);
}

TEST(ArtHints, TrailingBracketsBecomeTheHint) {
    struct Case {
        const char* line;
        const char* text;
        const char* kind;
        std::vector<std::string> words, texts;
        int columns, rows;
    };
    const Case cases[] = {
        {"lamp face lit: STALL on red [lamp lit red \"STALL\"]",
         "lamp face lit: STALL on red",
         "lamp",
         {"lit", "red"},
         {"STALL"},
         0,
         0},
        {"strip [digits]", "strip", "digits", {}, {}, 0, 0},
        {"grid [lamps lit 10x2 \"red:FIRE|LH\" \"GEN\"]", "grid", "lamps", {"lit"}, {"red:FIRE|LH", "GEN"}, 10, 2},
        {"two groups [lever] [up]", "two groups", "lever", {"up"}, {}, 0, 0},
        {"no hint, (brackets) [inside] the words", "no hint, (brackets) [inside] the words", "", {}, {}, 0, 0},
        {"", "", "", {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const panelart::LineHint h = panelart::split_hint(c.line);
        EXPECT_EQ(h.text, c.text) << c.line;
        EXPECT_EQ(h.hint.kind, c.kind) << c.line;
        EXPECT_EQ(h.hint.words, c.words) << c.line;
        EXPECT_EQ(h.hint.texts, c.texts) << c.line;
        EXPECT_EQ(h.hint.columns, c.columns) << c.line;
        EXPECT_EQ(h.hint.rows, c.rows) << c.line;
    }
}

class PanelartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(panelart(PANELART_PROBE_EXE, "--out " + folder.path.string() + " render_probe").status, 0);
    }
    Surface picture(int id) {
        Surface s = read_png(folder.path / "render_probe" / (std::to_string(id) + ".png"));
        EXPECT_TRUE(s) << id;
        return s;
    }
    TempFolder folder;
};

// All three channels must exceed 160, so white and pale grey count while a saturated colour does
// not: 0xFF0000 fails on green and blue.
bool light(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) > 160 && ((rgb >> 8) & 0xFF) > 160 && (rgb & 0xFF) > 160; }

// Light pixels within r of (x, y).
int light_near(const Surface& s, int x, int y, int r) {
    // The square has 2r + 1 pixels a side, so r = 2 looks at 25 pixels.
    int n = 0;
    for (int j = y - r; j <= y + r; ++j) {
        for (int i = x - r; i <= x + r; ++i) n += light(pixel_at(s.get(), i, j)) ? 1 : 0;
    }
    return n;
}

TEST_F(PanelartTest, EveryBitmapComesOutAtItsSize) {
    const std::pair<int, std::pair<int, int>> sizes[] = {{100, {200, 200}}, {102, {60, 6}},   {103, {20, 20}},
                                                         {104, {10, 10}},   {105, {20, 110}}, {106, {20, 10}},
                                                         {107, {20, 20}},   {108, {20, 20}}};
    for (const auto& [id, size] : sizes) {
        const Surface s = picture(id);
        ASSERT_TRUE(s);
        EXPECT_EQ(cairo_image_surface_get_width(s.get()), size.first) << id;
        EXPECT_EQ(cairo_image_surface_get_height(s.get()), size.second) << id;
    }
}

TEST_F(PanelartTest, DialHasTicksAtItsNeedleTablePointsOnly) {
    const Surface dial = picture(100);
    // Pivot (100, 100); table points right, down and left, 50 px out.
    const std::pair<int, int> ticks[] = {{145, 100}, {100, 145}, {55, 100}};
    // The probes sit 45 px from the pivot, just inside the table's 50. For (145, 100) the square
    // spans x 143 to 147, and more than 3 of its 25 pixels must be light, so a stray pixel does
    // not pass for a tick.
    for (const auto& [x, y] : ticks) EXPECT_GT(light_near(dial, x, y, 2), 3) << x << "," << y;
    // The top is off the scale: no tick there.
    EXPECT_EQ(light_near(dial, 100, 55, 2), 0);
}

TEST_F(PanelartTest, DigitStripPutsEachDigitWhereItsValueShowsIt) {
    const Surface strip = picture(105);
    // Window 10 px high, travel 100 px over the values 0 to 10: digit d centred at 10 d + 5.
    auto band = [&](int d) {
        // Band d is the ten rows from 10 d over the full width of 20; band 10 is rows 100 to 109,
        // the last of the 110.
        int n = 0;
        for (int y = d * 10; y < d * 10 + 10; ++y) {
            for (int x = 0; x < 20; ++x) n += light(pixel_at(strip.get(), x, y)) ? 1 : 0;
        }
        return n;
    };
    for (int d = 0; d <= 10; ++d) EXPECT_GT(band(d), 0) << "no digit in band " << d;
    // The count of light pixels stands in for reading the digit, so these checks compare amounts
    // of ink and not shapes.
    EXPECT_GT(band(8), band(1)) << "an 8 lights more than a 1";
    EXPECT_EQ(band(0), band(10)) << "the strip ends with the 0 it starts with";
}

TEST_F(PanelartTest, WindowIsAnOpeningAndTheNeedleHasItsPivotClear) {
    const Surface window = picture(106);
    // (10, 5) is the middle of the 20 x 10 picture. An opening must be exact white; merely light
    // would not do.
    EXPECT_EQ(pixel_at(window.get(), 10, 5), 0xFFFFFFu);
    const Surface needle = picture(102);
    // Pointing right from its pivot at (0, 3): drawn toward the tip, clear off its line.
    EXPECT_TRUE(light(pixel_at(needle.get(), 40, 3)));
}

TEST(Panelart, UnknownModuleIsAnErrorNamingIt) {
    TempFolder folder;
    const auto ran = panelart(PANELART_EXE, "--out " + folder.path.string() + " no_such_module", Captured::errors);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.output.find("no_such_module.gau"), std::string::npos) << ran.output;
}

TEST(Panelart, BitmapWithoutADrawingFailsNamingItAndDrawsNothing) {
    TempFolder folder;
    const auto ran = panelart(PANELART_EXE, "--out " + folder.path.string() + " render_probe", Captured::errors);
    EXPECT_EQ(ran.status, 2);
    const std::string& text = ran.output;
    EXPECT_NE(text.find("render_probe.bitmaps"), std::string::npos) << text;
    EXPECT_NE(text.find("no drawing for bitmap 100, 102, 103"), std::string::npos) << text;
    EXPECT_NE(text.find("110"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(folder.path / "render_probe" / "100.png"));
}

TEST(Panelart, ContactSheetHoldsEveryBitmapAtItsSize) {
    TempFolder folder;
    const fs::path sheets = folder.path / "sheets";
    ASSERT_EQ(
        panelart(PANELART_PROBE_EXE, "--out " + folder.path.string() + " --sheets " + sheets.string() + " render_probe")
            .status,
        0);
    const Surface sheet = read_png(sheets / "render_probe.png");
    ASSERT_TRUE(sheet);
    // The 200 x 200 face and the 20 x 110 strip, each whole, with labels and margins.
    EXPECT_GT(cairo_image_surface_get_width(sheet.get()), 200 + 2 * 20);
    EXPECT_GT(cairo_image_surface_get_height(sheet.get()), 200 + 110);
    // The face's dial is on the sheet at its own size: its light ticks somewhere.
    int light_pixels = 0;
    for (int y = 0; y < cairo_image_surface_get_height(sheet.get()); y += 2) {
        for (int x = 0; x < cairo_image_surface_get_width(sheet.get()); x += 2) {
            light_pixels += pixel_at(sheet.get(), x, y) == 0xFFFFFFu ? 1 : 0;
        }
    }
    EXPECT_GT(light_pixels, 50);
}

}   // namespace

namespace {

TEST(Panelart, ResourcesAreBitmapsWithTheSamePixelsAndAnRcFile) {
    TempFolder folder;
    ASSERT_EQ(panelart(PANELART_PROBE_EXE, "--resources --out " + folder.path.string() + " render_probe").status, 0);
    const fs::path dir = folder.path / "render_probe";
    std::ifstream in(dir / "100.bmp", std::ios::binary);
    const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bmp.size(), 54u);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bmp[at])) | std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 | std::uint32_t(std::uint8_t(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(u32(18), 200u);
    EXPECT_EQ(u32(22), 200u);
    const Surface png = read_png(dir / "100.png");
    ASSERT_TRUE(png);
    // Rows are stored bottom up, pixels as blue, green, red.
    for (auto [x, y] : {std::pair{145, 100}, std::pair{100, 145}, std::pair{3, 3}}) {
        const std::size_t at = 54 + static_cast<std::size_t>(199 - y) * 600 + static_cast<std::size_t>(x) * 3;
        const std::uint32_t rgb = std::uint32_t(std::uint8_t(bmp[at + 2])) << 16 |
                                  std::uint32_t(std::uint8_t(bmp[at + 1])) << 8 | std::uint8_t(bmp[at]);
        EXPECT_EQ(rgb, pixel_at(png.get(), x, y)) << x << "," << y;
    }
    std::ifstream rc(dir / "render_probe.rc");
    const std::string text((std::istreambuf_iterator<char>(rc)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("105 BITMAP \"105.bmp\""), std::string::npos) << text;
}

}   // namespace
