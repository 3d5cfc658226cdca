// The starter panel: guards, three-position levers, the events repeated in
// every update, and the tick-counter gate. Both switches run the same cases
// from a table of their areas, events and pictures.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using Files = std::vector<std::string>;

const std::string guard_click = "sound\\Click3.wav";
const std::string lever_click = "sound\\Click4.wav";

struct Spot {
    int x, y;
};

struct Side {
    const char* name;
    Spot guard, up, centre, down;   // gauge pixels inside each area
    std::uint32_t start_event, ignition_event;
    int up_picture, down_picture, guard_picture;
};

// clang-format off
const Side sides[] = {
    {"left", {10, 60}, {40, 20}, {40, 70}, {40, 100}, event::left_starter_on, event::left_manual_ignition, 5, 4, 6},
    {"right", {215, 60}, {150, 20}, {150, 70}, {150, 100}, event::right_starter_on, event::right_manual_ignition, 2, 1, 3},
};
// clang-format on

void PrintTo(const Side& s, std::ostream* out) { *out << s.name << " switch"; }

class StarterPanel : public PanelFixture {
protected:
    void SetUp() override { gauge = &place("taliq", "Taliq Starter Panel"); }

    Files click(Spot p) {
        sounds();
        gauge->click(p.x, p.y);
        return click_files(sounds());
    }

    // Which of the switch's pictures are up: lever up, lever down, guard closed.
    struct Pictures {
        bool up, down, guard;
        bool operator==(const Pictures&) const = default;
    };
    Pictures pictures(const Side& s) const {
        return {!gauge->element(s.up_picture).hidden, !gauge->element(s.down_picture).hidden,
                !gauge->element(s.guard_picture).hidden};
    }

    Gauge* gauge = nullptr;
};

class StarterTest : public StarterPanel, public ::testing::WithParamInterface<Side> {};

TEST_P(StarterTest, GuardLeverAndRepeatedEvents) {
    const Side& s = GetParam();
    step();
    EXPECT_EQ(pictures(s), (Pictures{false, false, true})) << "centred, guard closed after the first update";

    // Guard closed: the lever does not move.
    for (Spot p : {s.up, s.centre, s.down}) EXPECT_EQ(click(p), Files{});
    step(2);
    EXPECT_TRUE(events().empty());

    EXPECT_EQ(click(s.guard), Files{guard_click});
    EXPECT_EQ(click(s.centre), Files{}) << "already centred";
    step();
    EXPECT_EQ(pictures(s), (Pictures{false, false, false}));

    EXPECT_EQ(click(s.up), Files{lever_click});
    EXPECT_EQ(click(s.up), Files{}) << "already at START";
    step(3);
    EXPECT_EQ(id_values(events()), (Events{{s.start_event, 0}, {s.start_event, 0}, {s.start_event, 0}}));
    EXPECT_EQ(pictures(s), (Pictures{true, false, false}));
    EXPECT_EQ(click(s.guard), Files{}) << "the guard does not close over a lever at START";

    EXPECT_EQ(click(s.down), Files{lever_click});
    EXPECT_EQ(click(s.down), Files{}) << "already at MAN. IGNITION";
    step(2);
    EXPECT_EQ(id_values(events()), (Events{{s.ignition_event, 0}, {s.ignition_event, 0}}));
    EXPECT_EQ(pictures(s), (Pictures{false, true, false}));
    EXPECT_EQ(click(s.guard), Files{}) << "nor over one at MAN. IGNITION";

    // Straight from MAN. IGNITION up to START.
    EXPECT_EQ(click(s.up), Files{lever_click});
    step();
    EXPECT_EQ(id_values(events()), (Events{{s.start_event, 0}}));

    EXPECT_EQ(click(s.centre), Files{lever_click});
    step(2);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(pictures(s), (Pictures{false, false, false}));

    EXPECT_EQ(click(s.guard), Files{guard_click});
    step();
    EXPECT_EQ(pictures(s), (Pictures{false, false, true}));
}

TEST_P(StarterTest, OtherSwitchIsUntouched) {
    const Side& s = GetParam();
    const Side& other = sides[s.start_event == sides[0].start_event ? 1 : 0];
    click(s.guard);
    click(s.down);
    step(2);
    EXPECT_EQ(id_values(events()), (Events{{s.ignition_event, 0}, {s.ignition_event, 0}}));
    EXPECT_EQ(pictures(other), (Pictures{false, false, true}));
}

// While the tick counter reads 0 the pictures freeze and no event is sent;
// clicks still work. The gate is read by the last picture's update, so it
// takes hold, and lets go, one update late.
TEST_P(StarterTest, TickCounterAtZeroFreezesThePanel) {
    const Side& s = GetParam();
    step();
    panel().hold_clock(true);
    set(1, 0);
    step();
    EXPECT_EQ(click(s.guard), Files{guard_click});
    EXPECT_EQ(click(s.up), Files{lever_click});
    step(3);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(pictures(s), (Pictures{false, false, true})) << "frozen";

    panel().hold_clock(false);
    set(1, 100);
    step();
    EXPECT_TRUE(events().empty());
    step();
    EXPECT_EQ(id_values(events()), (Events{{s.start_event, 0}}));
    EXPECT_EQ(pictures(s), (Pictures{true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Switches, StarterTest, ::testing::ValuesIn(sides),
                         [](const ::testing::TestParamInfo<Side>& info) { return std::string(info.param.name); });

TEST_F(StarterPanel, EachSwitchHasItsOwnTooltip) {
    EXPECT_EQ(gauge->tooltip(40, 20), "string 0xAB63");
    EXPECT_EQ(gauge->tooltip(150, 20), "string 0xAB64");
}

}   // namespace
}   // namespace panelhost::testing
