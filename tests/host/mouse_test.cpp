// Mouse dispatch over nested areas, drags, repeats and tooltips.
#include <gtest/gtest.h>

#include <vector>

#include "probe_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

// Presses, drags and clicks on the probe gauge and reads which of its mouse functions ran from the
// key events they send. The ids here match those in the probe module. Reading events uses them up,
// whichever ids are asked for, so each check sees only what happened since the last read.
constexpr std::uint32_t count_click = 0x10300, overlap_click = 0x10301, hold = 0x10302;
constexpr std::uint32_t drag_x = 0x10303, drag_y = 0x10304;

class MouseTest : public ProbeTest {
protected:
    void SetUp() override {
        probe = &panel.place("probe", "Probe");
        // Throws away the events sent while the gauge was placed.
        event_ids();
    }
    std::vector<std::uint32_t> mouse_events() { return event_ids(0x10300, 0x10400); }
    Gauge* probe = nullptr;
};

TEST_F(MouseTest, FirstChildContainingThePointWins) {
    struct Case {
        int x, y;
        std::vector<std::uint32_t> events;
    };
    const Case cases[] = {
        {0, 0, {count_click}},
        {19, 19, {count_click}},     // also inside the second area: the first in the list wins
        {20, 20, {overlap_click}},   // boxes hold x <= px < x + w
        {29, 29, {overlap_click}},
        {30, 30, {}},
        {199, 99, {}},
    };
    for (const Case& c : cases) {
        probe->click(c.x, c.y);
        EXPECT_EQ(mouse_events(), c.events) << c.x << "," << c.y;
    }
}

TEST_F(MouseTest, NestedAreasAreRelativeToTheirParentAndPositionsToTheArea) {
    // The child's corner is at (110, 60) on the gauge, so this click is (0, 0) within it. The
    // probe reports x * 1000 + y, and the next click, at (119, 63), gives 9003.
    probe->click(110, 60);   // parent at (100, 50), child at (10, 10) within it
    EXPECT_EQ(event_values(hold), (std::vector<std::int64_t>{0}));
    probe->click(119, 63);
    EXPECT_EQ(event_values(hold), (std::vector<std::int64_t>{9 * 1000 + 3}));
    probe->click(121, 60);
    EXPECT_TRUE(mouse_events().empty());
}

TEST_F(MouseTest, ADragKeepsCallingThePressedAreaBeyondItsBox) {
    probe->press(105, 75);   // drag-only area: a press alone calls nothing
    EXPECT_TRUE(mouse_events().empty());
    probe->drag(110, 80);
    probe->drag(90, 200);   // left of and far below the area
    probe->release();
    probe->drag(110, 80);   // released: nothing
    EXPECT_EQ(mouse_events(), (std::vector<std::uint32_t>{drag_x, drag_y, drag_x, drag_y}));
    probe->press(105, 75);
    probe->drag(90, 200);
    EXPECT_EQ(event_values(drag_x), (std::vector<std::int64_t>{-10}));
    probe->drag(90, 200);
    EXPECT_EQ(event_values(drag_y), (std::vector<std::int64_t>{130}));
}

TEST_F(MouseTest, ARepeatAreaIsCalledAgainAtEveryUpdateWhileHeld) {
    probe->press(112, 64);
    // The press itself makes one call, before any update.
    EXPECT_EQ(event_values(hold).size(), 1u);
    panel.step(3);
    EXPECT_EQ(event_values(hold), (std::vector<std::int64_t>{2004, 2004, 2004}));
    probe->release();
    panel.step(2);
    EXPECT_TRUE(event_values(hold).empty());
}

TEST_F(MouseTest, TheRepeatComesBeforeThatUpdatesGaugeCallbacks) {
    probe->press(112, 64);
    // Drops the call made by the press, leaving only the update's events in order.
    event_ids();
    panel.step();
    const auto ids = event_ids();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], hold);
    EXPECT_EQ(ids[1], 0x10106u);
}

TEST_F(MouseTest, TooltipsComeFromTheInnermostParentWithTheLiveValue) {
    EXPECT_EQ(probe->tooltip(5, 5), "string 0xAB0C");
    panel.set(token::stall_warning, 42.9);
    // The tooltip shows the number the needle's update last stored, so a new token value needs a
    // step to appear.
    panel.step();
    EXPECT_EQ(probe->tooltip(101, 51), "Probe (42 units)");   // truncated toward zero
    panel.set(token::stall_warning, -7.9);
    panel.step();
    // (149, 89) is the inner parent's last pixel, as it starts at (100, 50) and is 50 by 40.
    EXPECT_EQ(probe->tooltip(149, 89), "Probe (-7 units)");
    EXPECT_EQ(probe->tooltip(150, 90), "string 0xAB0C");
}

TEST_F(MouseTest, AGaugeWithoutMouseAreasIgnoresClicks) {
    Gauge& twin = panel.place("probe", "Probe Twin");
    event_ids();
    twin.click(1, 1);
    EXPECT_EQ(twin.tooltip(1, 1), std::nullopt);
    EXPECT_TRUE(mouse_events().empty());
}

}   // namespace
}   // namespace panelhost::testing
