// The audio panel: the first update's selections, the nine switches and
// the two leftmost that exclude each other.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr const char* audio_click = "Sound\\brel_audiopanel.wav";

// Inside the click box of switch n (1 to 9, left to right).
constexpr At switch_at(int n) {
    constexpr int left[] = {10, 37, 66, 94, 120, 150, 177, 203, 231};
    return {left[n - 1] + 5, 35};
}
constexpr int off_image(int n) { return 19 - 2 * n; }
constexpr int on_image(int n) { return 20 - 2 * n; }

class Audio : public RadioFixture {
protected:
    Gauge& place_audio() {
        Gauge& g = place_radio("audio");
        step();
        events();
        return g;
    }
    // 1 for each switch (left to right) whose on picture shows, 0 where its
    // off picture shows, '?' where both or neither do.
    static std::string switches(const Gauge& g) {
        std::string s;
        for (int n = 1; n <= 9; ++n) {
            const bool on = !g.element(on_image(n)).hidden;
            const bool off = !g.element(off_image(n)).hidden;
            s += on && !off ? '1' : off && !on ? '0' : '?';
        }
        return s;
    }
};

TEST_F(Audio, FirstUpdateSetsEightSelectionsOffButNotSwitch3s) {
    Gauge& g = place_radio("audio");
    set(token::radio_power, 0.0);   // the panel needs no power
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::audio_switch_1, 0},
                                           {event::audio_switch_2, 0},
                                           {event::audio_switch_4, 0},
                                           {event::audio_switch_5, 0},
                                           {event::audio_switch_7, 0},
                                           {event::audio_switch_8, 0},
                                           {event::audio_switch_9, 0},
                                           {event::audio_switch_6, 0}}));
    EXPECT_EQ(switches(g), "000000000");
    step(3);
    EXPECT_TRUE(events().empty()) << "only once after load";
}

TEST_F(Audio, EverySwitchSendsItsOwnSelectionAndShowsItsOwnPicture) {
    const std::uint32_t event[] = {event::audio_switch_1, event::audio_switch_2, event::audio_switch_3,
                                   event::audio_switch_4, event::audio_switch_5, event::audio_switch_6,
                                   event::audio_switch_7, event::audio_switch_8, event::audio_switch_9};
    for (int n = 1; n <= 9; ++n) {
        Gauge& g = place_audio();
        At at = switch_at(n);
        g.click(at.x, at.y);
        EXPECT_EQ(id_values(events()), (Events{{event[n - 1], 1}})) << "switch " << n;
        step();
        std::string expected(9, '0');
        expected[n - 1] = '1';
        EXPECT_EQ(switches(g), expected);
        panel().unload(module_name);
    }
}

TEST_F(Audio, Switch1TwiceTurnsItOnAndOffWithAClickEachTime) {
    Gauge& g = place_audio();
    fssound("play");
    click(g, switch_at(1));
    click(g, switch_at(1));
    EXPECT_EQ(id_values(events()), (Events{{event::audio_switch_1, 1}, {event::audio_switch_1, 0}}));
    EXPECT_EQ(fssound("play"), (std::vector<std::string>{audio_click, audio_click}));
    step();
    EXPECT_EQ(switches(g), "000000000");
}

TEST_F(Audio, Switch2ClearsSwitch1WithoutAnEventForIt) {
    Gauge& g = place_audio();
    click(g, switch_at(1));
    step();
    EXPECT_EQ(switches(g), "100000000");
    events();
    click(g, switch_at(2));
    EXPECT_EQ(id_values(events()), (Events{{event::audio_switch_2, 1}}));
    step();
    EXPECT_EQ(switches(g), "010000000");
    click(g, switch_at(3));
    click(g, switch_at(1));   // and switch 1 clears switch 2 in turn, leaving the others
    EXPECT_EQ(id_values(events()), (Events{{event::audio_switch_3, 1}, {event::audio_switch_1, 1}}));
    step();
    EXPECT_EQ(switches(g), "101000000");
}

}   // namespace
}   // namespace radiostack_testing
