// The panel's own art, drawn by panelart from the seven modules: every
// bitmap at its size with something drawn, and the fits that keep a panel
// readable: a lever picture hides the switch body's centre lever beneath
// it, a window is open where its texture must show and closed where the
// face's own marks must, a transparent overlay stays clear in the middle.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "host/bitmap_catalog.h"
#include "host/render/picture.h"
#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"
#include "tools/art/art_hints.h"

namespace fs = std::filesystem;
using panelhost::BitmapCatalog;
using panelhost::render::pixel_at;
using panelhost::render::read_png;
using panelhost::render::Surface;
using panel_testing::TempFolder;

namespace {

const char* const modules[] = {"taliq", "brel_radiostack", "taliq.Stallwarning", "taliq.OAT",
                               "taliq.fueltotalizer_FS2K2", "taliq.wiper", "ZOLT_MX4_STBY_AI"};

class PanelArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder("panel-art");
        std::string command = std::string(PANELART_EXE) + " --gauges " PANEL_GAUGE_DIR " --out " + folder->path.string();
        for (const char* m : modules) command += std::string(" ") + m;
        ASSERT_EQ(panel_testing::run_command(command, panel_testing::Captured::output).status, 0) << command;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static Surface picture(const std::string& module, int id) {
        return read_png(folder->path / module / (std::to_string(id) + ".png"));
    }
    static TempFolder* folder;
};

TempFolder* PanelArt::folder = nullptr;

TEST_F(PanelArt, EveryBitmapOfTheSevenModulesIsDrawnAtItsSize) {
    for (const char* m : modules) {
        const fs::path lines = fs::path(PANEL_GAUGE_DIR) / (std::string(m) + ".bitmaps");
        const BitmapCatalog catalog = BitmapCatalog::read(lines);
        const std::vector<int> ids = panelart::bitmap_ids(lines);
        ASSERT_FALSE(ids.empty()) << m;
        for (const int id : ids) {
            const Surface s = picture(m, id);
            ASSERT_TRUE(s) << m << " " << id;
            EXPECT_EQ(cairo_image_surface_get_width(s.get()), catalog.find(id)->size.width) << m << " " << id;
            EXPECT_EQ(cairo_image_surface_get_height(s.get()), catalog.find(id)->size.height) << m << " " << id;
            if (id == 3020) continue;   // the invisible gauges' one clear pixel
            int drawn = 0;
            for (int y = 0; y < cairo_image_surface_get_height(s.get()); ++y) {
                for (int x = 0; x < cairo_image_surface_get_width(s.get()); ++x) drawn += pixel_at(s.get(), x, y) != 0;
            }
            EXPECT_GT(drawn, 0) << m << " " << id << " is all clear";
        }
    }
}

TEST_F(PanelArt, PicturesAreDrawnOrClearWhereTheirElementsNeedThem) {
    struct Case {
        const char* module;
        int id;
        int x, y;
        bool drawn;
        const char* why;
    };
    const Case cases[] = {
        // Lever pictures carry their bushing where the panel's lever at the centre lies.
        {"taliq", 9006, 10, 33, true, "LP cock / start lever down hides the centre lever"},
        {"taliq", 9012, 9, 33, true, "LP cock / start lever up hides the centre lever"},
        {"taliq", 2044, 15, 40, true, "toggle down hides the centre lever"},
        {"taliq", 2056, 15, 40, true, "toggle up hides the centre lever"},
        {"taliq.wiper", 1030, 9, 43, true, "wiper lever ON sits on the plate's bushing at 27, 55"},
        {"taliq.wiper", 1036, 9, 8, true, "wiper lever PARK sits on the plate's bushing at 27, 55"},
        {"taliq.wiper", 1024, 27, 55, true, "wiper plate shows its lever at OFF in the middle"},
        {"brel_radiostack", 6144, 27, 27, true, "mode knob over the face's knob"},
        // Openings and overlays.
        {"ZOLT_MX4_STBY_AI", 4099, 119, 40, true, "the ball shows above the aircraft symbol"},
        {"ZOLT_MX4_STBY_AI", 4099, 119, 99, false, "the face's aircraft symbol is cut out of the ball's window"},
        {"ZOLT_MX4_STBY_AI", 4099, 3, 3, false, "the window is round"},
        {"brel_radiostack", 9477, 81, 81, true, "the RMI card's window is open in the middle"},
        {"brel_radiostack", 9474, 106, 103, false, "the RMI ring is clear over the card"},
        {"brel_radiostack", 9483, 5, 75, false, "the RMI flag lies in the upper right only"},
        {"brel_radiostack", 5632, 40, 40, false, "the display glass leaves the digits seen"},
        {"taliq.wiper", 1000, 356, 200, false, "the windscreen's glass is clear"},
        // RMI pointers lie upright: head at the top, pivot in the middle.
        {"brel_radiostack", 9479, 14, 10, true, "pointer 1's head at the top"},
        {"brel_radiostack", 9481, 13, 10, true, "pointer 2's head at the top"},
        {"brel_radiostack", 9481, 13, 40, false, "pointer 2 is two bars with a gap between"},
    };
    for (const Case& c : cases) {
        const Surface s = picture(c.module, c.id);
        ASSERT_TRUE(s) << c.module << " " << c.id;
        EXPECT_EQ(pixel_at(s.get(), c.x, c.y) != 0, c.drawn) << c.module << " " << c.id << ": " << c.why;
    }
}

}  // namespace
