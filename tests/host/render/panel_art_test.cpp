// The panel's own art, drawn by panelart from the seven modules: every
// bitmap at its size with something drawn, and the fits that keep a panel
// readable: a lever picture hides the switch body's centre lever beneath
// it, a window is open where its texture must show and closed where the
// face's own marks must, a transparent overlay stays clear in the middle.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "frame/sim_ids.h"
#include "host/bitmap_catalog.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"
#include "tools/art/art_hints.h"

namespace fs = std::filesystem;
using panel_testing::TempFolder;
using panelhost::BitmapCatalog;
using panelhost::render::pixel_at;
using panelhost::render::read_png;
using panelhost::render::Surface;

namespace {

const char* const modules[] = {"taliq",           "brel_radiostack",           "taliq.Stallwarning",
                               "taliq.OAT",       "taliq.fueltotalizer_FS2K2", "taliq.wiper",
                               "ZOLT_MX4_STBY_AI"};

class PanelArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder("panel-art");
        std::string command =
            std::string(PANELART_EXE) + " --gauges " PANEL_GAUGE_DIR " --out " + folder->path.string();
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

// The number under each boost-pump switch names the pump its click works:
// a click over the pictures of elements 17 (right) and 23 (left) toggles
// pump 2, over 19 and 21 it does not, and each number reads as its twin's
// on the other side does (more alike than the other number).
TEST_F(PanelArt, BoostPumpNumbersNameThePumpTheirSwitchWorks) {
    panelhost::PanelCore panel{panelhost::PanelOptions{.gauge_dir = PANEL_GAUGE_DIR}};
    panelhost::Gauge& fuel = panel.place("taliq", "Taliq Fuel Panel");
    const auto& slots = panel.placed().back()->elements.slots();
    struct Pump {
        int element;
        bool pump2;
        double x = 0, y = 0;
    };
    Pump pumps[] = {{17, true}, {19, false}, {21, false}, {23, true}};
    for (Pump& p : pumps) {
        const ElementHeader& e = *slots[static_cast<std::size_t>(p.element)].element;
        p.x = e.position.x + 15.5;   // the 31 x 80 toggle pictures
        p.y = e.position.y + 40;
        panel.new_key_events();
        fuel.click(static_cast<int>(p.x), static_cast<int>(p.y));
        bool toggled = false;
        for (const auto& k : panel.new_key_events()) {
            toggled = toggled || k.id == event::left_boost_pump2_toggle || k.id == event::right_boost_pump2_toggle;
        }
        EXPECT_EQ(toggled, p.pump2) << "element " << p.element;
    }
    const Surface face = picture("taliq", 2032);
    ASSERT_TRUE(face);
    // The number's pixels under a switch (its centre 58 below the switch's).
    auto distance = [&](const Pump& a, const Pump& b) {
        long sum = 0;
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -7; dx <= 7; ++dx) {
                const std::uint32_t pa = pixel_at(face.get(), int(a.x) + dx, int(a.y) + 58 + dy);
                const std::uint32_t pb = pixel_at(face.get(), int(b.x) + dx, int(b.y) + 58 + dy);
                for (int shift : {0, 8, 16}) sum += std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF));
            }
        }
        return sum;
    };
    const Pump &right2 = pumps[0], &right1 = pumps[1], &left1 = pumps[2], &left2 = pumps[3];
    EXPECT_LT(distance(right1, left1), distance(right1, left2)) << "the right pump 1 is numbered as pump 2";
    EXPECT_LT(distance(right2, left2), distance(right2, left1)) << "the right pump 2 is numbered as pump 1";
}

}   // namespace
