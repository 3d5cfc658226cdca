// The NAV heads: the transfer, the displays, the knobs, the mode knob and
// nav1's "dme_hold".
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

#include <algorithm>
#include <string>

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr At mhz_down = {125, 120};
constexpr At mhz_up = {160, 120};
constexpr At hundredths_down = {125, 155};
constexpr At hundredths_up = {160, 155};
constexpr At mode_knob = {50, 160};

// Element list indices of the NAV head.
constexpr int mode_knob_image = 1;
constexpr int point = 3;
constexpr int standby_hundredths = 4;
constexpr int standby_mhz = 5;
constexpr int active_hundredths = 6;
constexpr int active_mhz = 7;

class Nav : public RadioFixture {
protected:
    Gauge& nav1_with_standby(const std::string& mhz, const std::string& hundredths) {
        panel().write_file("nav1.dat", "11000\n" + mhz + "\n" + hundredths + "\n1000\n108\n10\n");
        Gauge& g = place_radio("nav1");
        step();
        return g;
    }
    static std::string standby(const Gauge& g) { return text(g, standby_mhz) + "." + text(g, standby_hundredths); }
    static std::string active(const Gauge& g) {
        return text(g, active_mhz) + text(g, point) + text(g, active_hundredths);
    }
};

TEST_F(Nav, TransferSendsTheStandbyWordAndTakesTheShownActive) {
    Gauge& g = nav1_with_standby("113", "45");
    set(token::nav1_frequency, 0x1080);
    step();
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (Events{{event::nav1_set, 0x1345}}));
    step();
    EXPECT_EQ(standby(g), "110.80");
    EXPECT_EQ(active(g), "110.80") << "the active row waits for the simulator";
    set(token::nav1_frequency, 0x1345);
    step();
    EXPECT_EQ(active(g), "113.45");
    EXPECT_EQ(lines("nav1.dat").at(1), "110");
    EXPECT_EQ(lines("nav1.dat").at(2), "80");
}

TEST_F(Nav, Nav2TransfersWithItsOwnEventAndToken) {
    place_radio("nav1");
    Gauge& g = place_radio("nav2");   // shipped nav2.dat: standby 112.30
    set(token::nav2_frequency, 0x0805);
    step();
    EXPECT_EQ(active(g), "108.05");
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (Events{{event::nav2_set, 0x1230}}));
}

TEST_F(Nav, HundredthsShowTwoDigits) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x1000, "00"}, {0x1005, "05"}, {0x1010, "10"}, {0x1795, "95"}};
    Gauge& g = nav1_with_standby("110", "0");
    for (const auto& [word, shown] : cases) {
        set(token::nav1_frequency, word);
        step();
        EXPECT_EQ(text(g, active_hundredths), shown) << std::hex << word;
    }
    std::string standby_shown = text(g, standby_hundredths);
    for (int i = 0; i < 2; ++i) {
        click(g, hundredths_up);
        step();
        standby_shown += ' ';
        standby_shown += text(g, standby_hundredths);
    }
    EXPECT_EQ(standby_shown, "00 05 10");
}

struct NavKnobCase {
    const char* mhz;
    const char* hundredths;
    At knob;
    const char* standby;
};

void PrintTo(const NavKnobCase& c, std::ostream* out) { *out << c.mhz << "." << c.hundredths << " to " << c.standby; }

class NavKnobs : public Nav, public ::testing::WithParamInterface<NavKnobCase> {};

TEST_P(NavKnobs, WrapAtTheBandEdges) {
    const NavKnobCase& c = GetParam();
    Gauge& g = nav1_with_standby(c.mhz, c.hundredths);
    fssound("play");
    click(g, c.knob);
    step();
    EXPECT_EQ(standby(g), c.standby);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});
}

INSTANTIATE_TEST_SUITE_P(Nav, NavKnobs,
                         ::testing::Values(NavKnobCase{"117", "50", mhz_up, "108.50"},
                                           NavKnobCase{"108", "50", mhz_down, "117.50"},
                                           NavKnobCase{"110", "0", hundredths_down, "110.95"},
                                           NavKnobCase{"110", "95", hundredths_up, "110.00"},
                                           NavKnobCase{"110", "45", hundredths_up, "110.50"}),
                         [](const auto& info) {   // e.g. 117_50_to_108_50
                             std::string name = std::string(info.param.mhz) + "_" + info.param.hundredths + "_to_" +
                                                info.param.standby;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(Nav, ChannelDisplayReplacesTheUpperRowAndThePointReturnsAfterIt) {
    Gauge& g = place_radio("nav1");   // shipped nav1.dat: channel 1 is 108.10
    set(token::nav1_frequency, 0x1345);
    step();
    EXPECT_EQ(active(g), "113.45");
    click(g, channel_rocker);
    step();
    EXPECT_EQ(active(g), "Ch.1  ");
    EXPECT_EQ(standby(g), "108.10");
    step(89);
    EXPECT_EQ(active(g), "113.45");
}

TEST_F(Nav, BlankWithoutPower) {
    Gauge& g = place_radio("nav1");
    set(token::radio_power, 0.0);
    set(token::nav1_frequency, 0x1345);
    step();
    EXPECT_EQ(active(g), "      ");
    EXPECT_EQ(standby(g), "   .  ");
}

TEST_F(Nav, ModeKnobSendsItsReceiversEvents) {
    Gauge& nav1 = place_radio("nav1");
    Gauge& nav2 = place_radio("nav2");
    step();
    const auto turn_three_times = [&](Gauge& g) {
        std::string pictures;
        for (int i = 0; i < 3; ++i) {
            click(g, mode_knob);
            step();
            pictures += g.element(mode_knob_image).hidden ? "0" : "1";
        }
        return pictures;
    };
    events();
    EXPECT_EQ(turn_three_times(nav1), "101");
    EXPECT_EQ(id_values(events()), (Events{{event::nav1_mode_1, 0}, {event::nav1_mode_0, 0}, {event::nav1_mode_1, 0}}));
    EXPECT_EQ(turn_three_times(nav2), "101");
    EXPECT_EQ(id_values(events()), (Events{{event::nav2_mode_1, 0}, {event::nav2_mode_0, 0}, {event::nav2_mode_1, 0}}));

    set(token::radio_power, 0.0);   // without power the knob still turns but only sends position 0
    EXPECT_EQ(turn_three_times(nav1), "010");
    EXPECT_EQ(id_values(events()), (Events{{event::nav1_mode_0, 0}, {event::nav1_mode_0, 0}, {event::nav1_mode_0, 0}}));
}

TEST_F(Nav, Nav1HoldsDmeOnlyWhileItIsTheOnlyNavHead) {
    panel().set_named("dme_hold", 0.0);   // registered by a gauge outside the radio stack
    place_radio("nav1");
    step();
    EXPECT_EQ(panel().get_named_raw("dme_hold").value_or(0) & 0xFFFFFFFF, 1u);

    place_radio("nav2");
    step();
    panel().set_named("dme_hold", 0.0);
    step(3);
    EXPECT_EQ(panel().get_named_raw("dme_hold").value_or(1), 0u);
}

// The binding finds "dme_hold" only when its owner registered it before
// nav1's initialize; until then nav1 writes nothing, and no variable of
// that name appears.
TEST_F(Nav, Nav1WritesNoDmeHoldThatNobodyRegistered) {
    Gauge& nav1 = place_radio("nav1");
    step(3);
    EXPECT_EQ(panel().get_named("dme_hold"), std::nullopt);

    panel().set_named("dme_hold", 0.0);   // its owner arrives after nav1's initialize
    step(3);
    EXPECT_EQ(panel().get_named_raw("dme_hold"), 0u) << "the binding stays empty";

    nav1.kill();
    nav1.install();   // initialized again: the name is registered now
    step();
    EXPECT_EQ(panel().get_named_raw("dme_hold").value_or(0) & 0xFFFFFFFF, 1u);
}

}   // namespace
}   // namespace radiostack_testing
