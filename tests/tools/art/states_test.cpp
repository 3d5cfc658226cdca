// The golden pictures: every gauge drawn again in each of its states must
// match the picture kept in docs/art/states/ (a pixel matches when no
// channel differs by more than panelart::channel_tolerance, 8 of 255; a
// picture matches when every pixel does). A change of art shows here as the
// list of pictures that changed and where; once looked at, they are redrawn
// with `cmake --build build --target panel_art_states`.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "host/render/picture.h"
#include "tools/art/panel_states.h"

namespace fs = std::filesystem;

namespace {

TEST(GoldenStates, EveryGaugeStateIsDrawnAsItsKeptPicture) {
    ASSERT_TRUE(fs::is_directory(STATES_DIR)) << STATES_DIR
                                              << " is not there: draw it with "
                                                 "`cmake --build build --target panel_art_states`";
    const auto states = panelart::draw_states(PANEL_GAUGE_DIR);
    ASSERT_GT(states.size(), 100u);
    std::ostringstream changed;
    std::set<fs::path> drawn;
    int changes = 0;
    for (const auto& st : states) {
        drawn.insert(st.file());
        const fs::path kept = fs::path(STATES_DIR) / st.file();
        const panelhost::render::Surface picture = panelhost::render::read_png(kept);
        if (!picture) {
            changed << "\n  " << st.file().string() << ": new (no kept picture)";
            ++changes;
            continue;
        }
        const panelart::Difference d = panelart::compare(st.picture.get(), picture.get());
        if (d.size_differs) {
            changed << "\n  " << st.file().string() << ": drawn at another size";
            ++changes;
        } else if (d.pixels > 0) {
            changed << "\n  " << st.file().string() << ": " << d.pixels << " pixels differ, within (" << d.x0 << ", "
                    << d.y0 << ") to (" << d.x1 << ", " << d.y1 << ")";
            ++changes;
        }
    }
    for (const auto& module : fs::directory_iterator(STATES_DIR)) {
        if (!module.is_directory()) continue;
        for (const auto& entry : fs::directory_iterator(module.path())) {
            const fs::path relative = fs::relative(entry.path(), STATES_DIR);
            if (!drawn.count(relative)) {
                changed << "\n  " << relative.string() << ": kept, but no state draws it";
                ++changes;
            }
        }
    }
    EXPECT_EQ(changes, 0) << changes << " of " << states.size()
                          << " pictures of docs/art/states changed:" << changed.str()
                          << "\nLook at them (drawn again by `cmake --build build --target panel_art_states`, "
                             "then git diff) and commit them once they are right.";
}

// The comparison itself: a pixel within the tolerance matches, one beyond it
// is counted and boxed, a picture of another size is said to be one.
TEST(GoldenStates, ComparisonCountsAndBoxesThePixelsBeyondTheTolerance) {
    auto solid = [](int w, int h, double v) {
        panelhost::render::Surface s = panelhost::render::make_surface(w, h);
        cairo_t* cr = cairo_create(s.get());
        cairo_set_source_rgb(cr, v, v, v);
        cairo_paint(cr);
        cairo_destroy(cr);
        return s;
    };
    const auto a = solid(20, 10, 0.5);
    EXPECT_EQ(panelart::compare(a.get(), solid(20, 10, 0.5 + 6 / 255.0).get()).pixels, 0) << "within the tolerance";
    auto b = solid(20, 10, 0.5);
    {
        cairo_t* cr = cairo_create(b.get());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 3, 2, 4, 5);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    const panelart::Difference d = panelart::compare(a.get(), b.get());
    EXPECT_EQ(d.pixels, 20);
    EXPECT_EQ(d.x0, 3);
    EXPECT_EQ(d.y0, 2);
    EXPECT_EQ(d.x1, 6);
    EXPECT_EQ(d.y1, 6);
    EXPECT_TRUE(panelart::compare(a.get(), solid(21, 10, 0.5).get()).size_differs);
}

}   // namespace
