// The switch-sound gauge: a click for every watched token that changed since
// the last update, in the order of its table.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using Files = std::vector<std::string>;

const std::string toggle = "sound\\Click4.wav";
const std::string rotary = "sound\\zolt_rsw_cl2.wav";

struct Watched {
    std::uint32_t token;
    const std::string& sound;
};

// In the order the gauge tests them.
// clang-format off
const Watched watched[] = {
    {token::watched_toggle_2, toggle},  {token::panel_lights, toggle},  {token::watched_toggle_3, toggle}, {token::watched_toggle_4, toggle}, {token::watched_toggle_1, toggle},
    {token::pitot_heat, rotary},  {token::watched_rotary_1, rotary}, {token::watched_rotary_2, rotary}, {token::battery_switch, toggle}, {token::watched_toggle_5, toggle},
};
// clang-format on

class SwitchSounds : public PanelFixture {
protected:
    void SetUp() override { place("taliq", "Taliq XML sounds"); }

    Files update() {
        step();
        return click_files(sounds());
    }
};

TEST_F(SwitchSounds, FirstUpdateClicksForEverySwitchNotAtZero) {
    set(token::watched_toggle_5, 1);
    set(token::pitot_heat, 2);
    set(token::watched_toggle_2, 1);
    step();
    const auto played = sounds();
    EXPECT_EQ(click_files(played), (Files{toggle, rotary, toggle})) << "table order, not the order they were set";
    for (const auto& s : played) EXPECT_EQ(s.flags, 0x20001u);
    EXPECT_EQ(update(), Files{});
}

TEST_F(SwitchSounds, EachTokenHasItsOwnSound) {
    for (const Watched& w : watched) {
        SCOPED_TRACE(::testing::Message() << "token 0x" << std::hex << w.token);
        set(w.token, 1);
        EXPECT_EQ(update(), Files{w.sound});
        EXPECT_EQ(update(), Files{});
        set(w.token, 0);
        EXPECT_EQ(update(), Files{w.sound}) << "and back";
    }
}

TEST_F(SwitchSounds, AllChangedInOneUpdatePlayInTableOrder) {
    Files expected;
    for (const Watched& w : watched) {
        set(w.token, 3);
        expected.push_back(w.sound);
    }
    EXPECT_EQ(update(), expected);
}

// The comparison is with the truncated value, so a fraction never settles.
TEST_F(SwitchSounds, FractionalValueClicksInEveryUpdate) {
    set(token::watched_toggle_3, 0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(update(), Files{toggle}) << "update " << i;
    set(token::watched_rotary_1, -1.5);
    set(token::watched_toggle_3, 2.0);
    EXPECT_EQ(update(), (Files{toggle, rotary}));
    EXPECT_EQ(update(), (Files{rotary}));
}

}   // namespace
}   // namespace panelhost::testing
