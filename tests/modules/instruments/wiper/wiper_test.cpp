// The windscreen wiper, its three-position switch and its speed knob.
#include <cmath>

#include "tests/support/panel_fixture.h"

namespace {

using panelhost::testing::click_files;
using panelhost::testing::PanelFixture;

constexpr const char* module = "taliq.wiper";

// Wiper elements.
constexpr int arm = 1;
constexpr int blade = 2;
// Switch elements.
constexpr int lever_down = 1;
constexpr int lever_up = 2;
// Knob element.
constexpr int pointer = 1;

// Gauge pixels of the switch areas.
constexpr int lever_x = 38;
constexpr int lever_up_y = 15, lever_middle_y = 50, lever_down_y = 90;

// The knob area is the box (6, 0, 87, 93) on the knob gauge.
constexpr int knob_left = 6, knob_width = 87, knob_height = 93;

// Degrees clockwise from the top, from a pivot to a point.
double direction(int from_x, int from_y, int to_x, int to_y) {
    double degrees = std::atan2(to_x - from_x, from_y - to_y) * 180.0 / 3.14159265358979323846;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

double turn(double a, double b) { return std::remainder(b - a, 360.0); }

class WiperTest : public PanelFixture {
protected:
    WiperTest() { place_all(); }

    // The three gauges as on the panel, over a fresh load of the module.
    void place_all() {
        wiper_gauge = &place(module, "Taliq wiper");
        lever_gauge = &place(module, "Taliq wiper switch");
        knob_gauge = &place(module, "Taliq wiper speed knob");
    }

    panelhost::Gauge& wiper() const { return *wiper_gauge; }
    panelhost::Gauge& lever() const { return *lever_gauge; }
    panelhost::Gauge& knob() const { return *knob_gauge; }

    double arm_value() const { return wiper().element(arm).value; }
    double blade_x() const { return *wiper().element(blade).x; }
    double blade_y() const { return *wiper().element(blade).y; }

    void switch_on() { lever().click(lever_x, lever_up_y); }
    void switch_off() { lever().click(lever_x, lever_middle_y); }
    void switch_park() { lever().click(lever_x, lever_down_y); }

    // Steps until the arm reaches `value` exactly; the number of updates
    // taken, or -1 if it does not within `limit`.
    int step_until_arm(double value, int limit) {
        for (int updates = 1; updates <= limit; ++updates) {
            step();
            if (arm_value() == value) return updates;
        }
        return -1;
    }

    struct EndVisit {
        int updates = -1;       // until the arm first stood at the end; -1 if it never did
        double blade_x = 0.0;   // at the last update there, after the end correction
        double blade_y = 0.0;
    };

    // Wipes through the end at `value` (1.0 rest, -1.0 far end) and one
    // update beyond. The arm can stand at an end for two updates, the sweep
    // phase being a hair short of it in the first.
    EndVisit wipe_through(double value, int limit) {
        EndVisit visit;
        visit.updates = step_until_arm(value, limit);
        if (visit.updates < 0) return visit;
        do {
            visit.blade_x = blade_x();
            visit.blade_y = blade_y();
            step();
        } while (arm_value() == value && --limit > 0);
        return visit;
    }

    // Presses the knob at one gauge pixel, drags to another and lets go.
    void drag_knob(int from_x, int from_y, int to_x, int to_y) {
        knob().press(from_x, from_y);
        knob().drag(to_x, to_y);
        knob().release();
        step();
    }

    // Sets the speed by dragging to a point relative to the knob's area.
    void drag_knob_to(int x, int y) { drag_knob(knob_left + 40, 40, knob_left + x, y); }

    panelhost::Gauge* wiper_gauge = nullptr;
    panelhost::Gauge* lever_gauge = nullptr;
    panelhost::Gauge* knob_gauge = nullptr;
};

TEST_F(WiperTest, RestsAtLoadWithTheSwitchOffAndTheSlowestSpeed) {
    step(30);
    EXPECT_EQ(arm_value(), 1.0);
    EXPECT_NEAR(blade_x(), 1.0, 1e-6);
    EXPECT_NEAR(blade_y(), 128.5, 0.05);
    EXPECT_TRUE(lever().element(lever_up).hidden);
    EXPECT_TRUE(lever().element(lever_down).hidden);
    EXPECT_DOUBLE_EQ(knob().element(pointer).value, 0.0);
}

TEST_F(WiperTest, ContinuousWipingSweepsToTheFarEndAndBackAtTheSetSpeed) {
    step();
    const double rest_blade_x = blade_x();
    switch_on();
    EXPECT_EQ(click_files(sounds()), std::vector<std::string>{"sound\\Click4.wav"});
    step();
    EXPECT_FALSE(lever().element(lever_up).hidden);
    EXPECT_TRUE(lever().element(lever_down).hidden);
    EXPECT_LT(arm_value(), 1.0);

    double highest_blade = 0.0;
    for (int update = 0; update < 20; ++update) {
        step();
        highest_blade = std::max(highest_blade, blade_y());
    }
    EXPECT_NEAR(highest_blade, 356.0, 2.0) << "the blade is highest in the middle of the screen";

    const EndVisit far_end = wipe_through(-1.0, 40);
    EXPECT_NEAR(far_end.updates + 21, 25, 1) << "a half cycle takes about 25 updates at the slowest speed";
    EXPECT_NEAR(far_end.blade_x, -1.0, 1e-3);
    EXPECT_NEAR(far_end.blade_y, 128.5, 0.5) << "the blade is low again at the far end";

    const EndVisit rest = wipe_through(1.0, 40);
    EXPECT_NEAR(rest.updates, 25, 2);
    EXPECT_DOUBLE_EQ(rest.blade_x, rest_blade_x) << "the rest position is exact after a cycle";
    EXPECT_LT(arm_value(), 1.0) << "and it goes on wiping";
}

TEST_F(WiperTest, ArmPointsAtItsDialMarksAtTheEnds) {
    step();
    EXPECT_NEAR(turn(*wiper().element(arm).angle, direction(352, 401, 708, 241)), 0.0, 1e-6)
        << "at rest the arm lies to the right of its pivot";
    switch_on();
    ASSERT_GT(step_until_arm(-1.0, 40), 0);
    EXPECT_NEAR(turn(*wiper().element(arm).angle, direction(352, 401, -4, 184)), 0.0, 1e-6)
        << "at the far end it lies to the left";
}

TEST_F(WiperTest, OffInMidSweepStopsWhereItIsAndOnContinues) {
    switch_on();
    step(10);
    const double arm_at_stop = arm_value();
    const double blade_at_stop = blade_x();
    switch_off();
    step(20);
    EXPECT_EQ(arm_value(), arm_at_stop);
    EXPECT_EQ(blade_x(), blade_at_stop);
    EXPECT_TRUE(lever().element(lever_up).hidden);
    EXPECT_TRUE(lever().element(lever_down).hidden);
    switch_on();
    step();
    EXPECT_LT(arm_value(), arm_at_stop) << "still outbound";
    EXPECT_EQ(click_files(sounds()).size(), 3u);
}

TEST_F(WiperTest, ParkAtRestKeepsTheWiperStill) {
    step();
    switch_park();
    for (int update = 0; update < 30; ++update) {
        step();
        ASSERT_EQ(arm_value(), 1.0) << "update " << update;
    }
    EXPECT_FALSE(lever().element(lever_down).hidden);
    EXPECT_TRUE(lever().element(lever_up).hidden);
}

struct ParkCase {
    int updates_on;         // wiping before the switch goes to park
    bool reaches_far_end;   // an outbound sweep is finished first
};

TEST_F(WiperTest, ParkInMidSweepFinishesTheCycleAndStopsAtRest) {
    const ParkCase cases[] = {{8, true}, {24, true}, {35, false}};
    for (const ParkCase& c : cases) {
        step();
        const double rest_blade_x = blade_x();
        switch_on();
        step(c.updates_on);
        switch_park();
        double lowest_arm = arm_value();
        int updates = 0;
        while (arm_value() != 1.0 && updates < 80) {
            step();
            ++updates;
            lowest_arm = std::min(lowest_arm, arm_value());
        }
        EXPECT_EQ(arm_value(), 1.0) << "on for " << c.updates_on;
        EXPECT_EQ(lowest_arm == -1.0, c.reaches_far_end) << "on for " << c.updates_on;
        step(30);
        EXPECT_EQ(arm_value(), 1.0) << "stays at rest, on for " << c.updates_on;
        EXPECT_DOUBLE_EQ(blade_x(), rest_blade_x) << "on for " << c.updates_on;
        panel().unload(module);
        place_all();
    }
}

TEST_F(WiperTest, ClickingTheSelectedPositionChangesNothing) {
    switch_off();   // already off
    step(5);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(arm_value(), 1.0);

    switch_on();
    step(5);
    const double arm_now = arm_value();
    switch_on();
    EXPECT_EQ(click_files(sounds()).size(), 1u) << "one click for the one change";
    step();
    EXPECT_LT(arm_value(), arm_now);

    switch_park();
    switch_park();
    EXPECT_EQ(click_files(sounds()).size(), 1u);
}

TEST_F(WiperTest, OnAfterParkWipesOnWithoutStopping) {
    switch_on();
    step(5);
    switch_park();
    step(3);
    switch_on();
    const int far_end = step_until_arm(-1.0, 40);
    EXPECT_GT(far_end, 0);
    const int back = step_until_arm(1.0, 40);
    EXPECT_GT(back, 0);
    step(2);
    EXPECT_LT(arm_value(), 1.0) << "continuous wiping does not stop at rest";
}

struct KnobClick {
    int x, y;             // gauge pixels
    double pointer;       // 0 slowest, 100 fastest
    int mark_x, mark_y;   // the dial mark the pointer then points at
};

TEST_F(WiperTest, KnobTurnsToTheClickedPoint) {
    const KnobClick clicks[] = {
        {knob_left + knob_width - 1, knob_height - 1, 100.0, 99, 93},   // bottom-right corner
        {knob_left, knob_height - 1, 0.0, 0, 93},                       // bottom-left corner
        {49, 0, 50.0, 49, 0},                                           // straight above the centre
        {knob_left + 65, 46, 75.0, 81, 10},                             // halfway up on the right
    };
    for (const KnobClick& c : clicks) {
        knob().click(c.x, c.y);
        step();
        EXPECT_NEAR(knob().element(pointer).value, c.pointer, 1.0) << c.x << ", " << c.y;
        EXPECT_NEAR(turn(*knob().element(pointer).angle, direction(49, 93, c.mark_x, c.mark_y)), 0.0, 3.0)
            << c.x << ", " << c.y;
    }
    EXPECT_TRUE(sounds().empty()) << "the knob makes no sound";
}

TEST_F(WiperTest, KnobAreaEdgesGiveTheEndSpeedsExactly) {
    drag_knob_to(knob_width, knob_height);
    EXPECT_DOUBLE_EQ(knob().element(pointer).value, 100.0);
    drag_knob_to(0, knob_height);
    EXPECT_DOUBLE_EQ(knob().element(pointer).value, 0.0);
}

TEST_F(WiperTest, KnobDraggedBelowJumpsToTheEndOnThatSide) {
    drag_knob_to(70, knob_height + 30);
    EXPECT_DOUBLE_EQ(knob().element(pointer).value, 100.0);
    drag_knob_to(10, knob_height + 200);
    EXPECT_DOUBLE_EQ(knob().element(pointer).value, 0.0);
}

TEST_F(WiperTest, KnobDraggedBesideItsAreaKeepsTheSpeed) {
    const int beside[][2] = {{knob_left + knob_width + 20, 40}, {knob_left - 20, 40}, {knob_left + 40, -15}};
    for (const auto& to : beside) {
        knob().press(70, 30);
        step();
        const double pressed = knob().element(pointer).value;
        ASSERT_GT(pressed, 50.0);
        knob().drag(to[0], to[1]);
        knob().release();
        step();
        EXPECT_DOUBLE_EQ(knob().element(pointer).value, pressed) << to[0] << ", " << to[1];
    }
}

TEST_F(WiperTest, FastestSpeedSweepsInTenUpdates) {
    drag_knob_to(knob_width, knob_height);
    switch_on();
    EXPECT_NEAR(wipe_through(-1.0, 40).updates, 10, 1);
    EXPECT_NEAR(wipe_through(1.0, 40).updates, 10, 1);
}

// The end assignments keep the far end and the rest position exact however
// the speed changes during a sweep.
TEST_F(WiperTest, SpeedChangeInMidSweepKeepsTheEndPositionsExact) {
    step();
    const double rest_blade_x = blade_x();
    switch_on();
    const EndVisit first_far_end = wipe_through(-1.0, 40);
    ASSERT_GT(first_far_end.updates, 0);
    ASSERT_GT(wipe_through(1.0, 40).updates, 0);

    step(9);                                 // outbound at the slowest speed
    drag_knob_to(knob_width, knob_height);   // one more update, now at the fastest speed
    const EndVisit far_end = wipe_through(-1.0, 40);
    EXPECT_GT(far_end.updates, 0);
    EXPECT_LE(far_end.updates, 6) << "the step size changed at once";
    EXPECT_DOUBLE_EQ(far_end.blade_x, first_far_end.blade_x);

    step(2);
    drag_knob_to(50, 40);   // a middle speed on the way back
    const EndVisit rest = wipe_through(1.0, 40);
    EXPECT_GT(rest.updates, 0);
    EXPECT_DOUBLE_EQ(rest.blade_x, rest_blade_x);
}

}   // namespace
