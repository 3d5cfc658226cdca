// Flap selector lever pictures and blink, the flap scale shown only near a
// position, and differential toe braking.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// ---- flap selector ------------------------------------------------------------------

constexpr std::uint32_t flap_handle = token::flap_handle, blink_token = token::right_boost_pump2;

enum Lever { down_lever = 1, middle_lever = 2, up_lever = 3, no_lever = 0 };

class FlapSwitch : public PanelFixture {
protected:
    void SetUp() override { gauge = &place("taliq", "Taliq Flapswitch"); }

    // The one lever picture shown, or no_lever (several shown count as a fault).
    int shown_lever() const {
        int shown = no_lever, count = 0;
        for (int lever : {down_lever, middle_lever, up_lever}) {
            if (!gauge->element(lever).hidden) {
                shown = lever;
                ++count;
            }
        }
        EXPECT_LE(count, 1) << "more than one lever picture shown";
        return shown;
    }

    Gauge* gauge = nullptr;
};

TEST_F(FlapSwitch, LeverPictureFollowsTheHandle) {
    struct Case {
        double from, to;
        int lever;
    };
    const Case cases[] = {
        {16383, 0, up_lever},        {0, 8191, middle_lever},    {0, 8187, middle_lever},
        {16383, 8195, middle_lever}, {8191, 8200, middle_lever},   // between positions: no change
        {0, 8200, up_lever},         {0, 8186, up_lever},        {0, 8196, up_lever},
        {0, 16383, down_lever},      {8191, 16384, down_lever},  {16384, 12000, down_lever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "handle " << c.from << " -> " << c.to);
        set(flap_handle, c.from);
        step();
        set(flap_handle, c.to);
        step();
        EXPECT_EQ(shown_lever(), c.lever);
    }
}

TEST_F(FlapSwitch, UpperHalfRaisesAndLowerHalfLowersTheFlaps) {
    gauge->click(90, 50);
    gauge->click(90, 150);
    EXPECT_EQ(id_values(events()), (Events{{event::flaps_upper_half, 0}, {event::flaps_lower_half, 0}}));
    EXPECT_TRUE(sounds().empty());
}

// Per update: whether the down lever is shown after the blink token changes.
TEST_F(FlapSwitch, DownLeverBlinksForThreeUpdatesWhenTheTokenStepsByOne) {
    set(flap_handle, 16383);
    step();
    ASSERT_EQ(shown_lever(), down_lever) << "arriving from up, shown at once";
    set(blink_token, 1);
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        step();
        shown.push_back(shown_lever() == down_lever);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, true, true}));
}

// The climbing counter meets the new value at once, so the blink is cut to one
// update and the lever stays in view.
TEST_F(FlapSwitch, MiddleLeverBlinksOnceWhenTheTokenStepsByTwo) {
    set(flap_handle, 8191);
    step();
    ASSERT_EQ(shown_lever(), middle_lever);
    set(blink_token, 2);
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        step();
        shown.push_back(shown_lever() == middle_lever);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true}));
}

TEST_F(FlapSwitch, NoBlinkWhileTheLeverIsUp) {
    for (double m : {1.0, 0.0, 3.0}) {
        set(blink_token, m);
        step();
        EXPECT_EQ(shown_lever(), up_lever);
    }
}

// ---- flap position indicator ------------------------------------------------------------

TEST(FlapScale, ShownOnlyNearAPosition) {
    struct Case {
        double position;
        bool shown;
    };
    // The scale stands at v = 16384 - position; near up is v > 15593, near the
    // middle 6269 < v < 7449, near full v < 790.
    const Case cases[] = {
        {0, true},    {790, true},   {791, false},   {4096, false},  {8935, false}, {8936, true},
        {9384, true}, {10114, true}, {10115, false}, {15594, false}, {15595, true}, {16384, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flap position " << c.position);
        Panel panel{PanelOptions{}};
        Gauge& gauge = panel.place("taliq", "Taliq Flap Position Indicator");
        panel.set(token::flap_position, c.position);
        panel.step();
        EXPECT_TRUE(gauge.element(1).hidden) << "the scale shows from the update after it was placed";
        EXPECT_EQ(gauge.element(1).value, 16384 - c.position);
        panel.step();
        EXPECT_EQ(!gauge.element(1).hidden, c.shown);
    }
}

TEST(FlapScale, HidesWhileTheFlapsTravel) {
    Panel panel{PanelOptions{}};
    Gauge& gauge = panel.place("taliq", "Taliq Flap Position Indicator");
    panel.step(2);
    ASSERT_FALSE(gauge.element(1).hidden);
    panel.set(token::flap_position, 3000);
    panel.step(2);
    EXPECT_TRUE(gauge.element(1).hidden);
    panel.set(token::flap_position, 9000);
    panel.step(2);
    EXPECT_FALSE(gauge.element(1).hidden);
    EXPECT_EQ(gauge.tooltip(10, 10), "string 0x3010");
}

// ---- toe brakes --------------------------------------------------------------------------

constexpr std::uint32_t on_ground = token::on_ground, airspeed = token::airspeed;
constexpr std::uint32_t left_applied = token::left_brake, right_applied = token::right_brake;
constexpr std::uint32_t control_p = token::brake_control_p, control_q = token::brake_control_q;
constexpr std::uint32_t left_brake = event::left_brake_set, right_brake = event::right_brake_set;
constexpr std::uint32_t released = word(-16384);

class ToeBrakes : public PanelFixture {
protected:
    void SetUp() override {
        place("taliq", "Taliq Toebrakes");
        set(on_ground, 1.0);
    }

    Events update() {
        step();
        return id_values(events());
    }
};

TEST_F(ToeBrakes, ControlDeflectionBrakesOneSide) {
    struct Case {
        const char* what;
        double p, q, left_applied, right_applied;
        Events expected;
    };
    const Case cases[] = {
        {"p -0.3: left at half way", -0.3, 0, 0, 0, {{left_brake, 0}}},
        {"right brake still applied is released first", -0.3, 0, 0, 200, {{right_brake, released}, {left_brake, 0}}},
        {"p 0.3: right at half way", 0.3, 0, 200, 0, {{left_brake, released}, {right_brake, 0}}},
        {"q further than p relative to its range: q decides", -0.1, -0.3, 0, 0, {{left_brake, word(-9125)}}},
        {"p further: p decides", -0.3, -0.3, 0, 0, {{left_brake, 0}}},
        {"mirrored, q decides", 0.1, 0.3, 0, 0, {{right_brake, word(-9125)}}},
        {"not limited beyond full", -0.8, 0, 0, 0, {{left_brake, 32768}}},
        {"left wins when the controls disagree", 0.3, -0.3, 0, 0, {{left_brake, word(-9125)}}},
        {"dead zone, off centre: both released", 0.03, 0, 0, 0, {{left_brake, released}, {right_brake, released}}},
        {"dead zone edge q -0.09", 0, -0.09, 0, 0, {{left_brake, released}, {right_brake, released}}},
        {"exactly centred: nothing", 0, 0, 0, 0, {}},
        {"one brake above 500 is not enough to hand over", -0.3, 0, 600, 0, {{left_brake, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(control_p, c.p);
        set(control_q, c.q);
        set(left_applied, c.left_applied);
        set(right_applied, c.right_applied);
        EXPECT_EQ(update(), c.expected);
        EXPECT_EQ(update(), c.expected) << "sent again in the next update";
    }
}

TEST_F(ToeBrakes, NothingOffTheGround) {
    set(control_p, -0.3);
    set(on_ground, 0.0);
    EXPECT_EQ(update(), Events{});
    set(on_ground, 0.5);
    EXPECT_EQ(update(), Events{});
    set(on_ground, 1.0);
    EXPECT_EQ(update(), (Events{{left_brake, 0}}));
}

TEST_F(ToeBrakes, FastOrBrakedBySimulatorHandsTheBrakesBack) {
    struct Case {
        const char* what;
        double knots, left_applied, right_applied;
    };
    for (const Case c : {Case{"70 knots", 70, 0, 0}, Case{"both brakes applied", 0, 600, 501}}) {
        SCOPED_TRACE(c.what);
        set(control_p, -0.3);
        set(airspeed, c.knots);
        set(left_applied, c.left_applied);
        set(right_applied, c.right_applied);
        EXPECT_EQ(update(), (Events{{left_brake, released}, {right_brake, released}}));
        EXPECT_EQ(update(), Events{});
        EXPECT_EQ(update(), Events{});

        // Back at 60 knots and below, with one brake released: braking resumes at once.
        set(airspeed, 60);
        set(left_applied, 0);
        set(right_applied, 0);
        EXPECT_EQ(update(), (Events{{left_brake, 0}}));
    }
}

}   // namespace
}   // namespace panelhost::testing
