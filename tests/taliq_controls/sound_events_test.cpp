// The switch-sound gauge: a click for every watched token that changed since
// the last update, in the order of its table.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/panel_fixture.h"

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
const Watched watched[] = {
    {0x0E, toggle},  {0x0A, toggle},  {0x170, toggle}, {0x26B, toggle}, {0x0B, toggle},
    {0x0D, rotary},  {0x235, rotary}, {0x23F, rotary}, {0x16C, toggle}, {0x2E4, toggle},
};

class SwitchSounds : public PanelFixture {
protected:
    void SetUp() override { place("taliq", "Taliq XML sounds"); }

    Files update() {
        step();
        return click_files(sounds());
    }
};

TEST_F(SwitchSounds, FirstUpdateClicksForEverySwitchNotAtZero) {
    set(0x2E4, 1);
    set(0x0D, 2);
    set(0x0E, 1);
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
    set(0x170, 0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(update(), Files{toggle}) << "update " << i;
    set(0x235, -1.5);
    set(0x170, 2.0);
    EXPECT_EQ(update(), (Files{toggle, rotary}));
    EXPECT_EQ(update(), (Files{rotary}));
}

}  // namespace
}  // namespace panelhost::testing
