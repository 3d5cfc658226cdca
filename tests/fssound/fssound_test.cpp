// The radio heads' sound slots over FSSound: load at install, play with one
// reload on a refused play, release at kill.
#include "tests/modules/radiostack/radio_fixture.h"

namespace radiostack_testing {
namespace {

// A click here plays the 360tinytog slot; the transfer rocker plays 360smtog, which lets a test
// tell the two slots apart.
constexpr At comm_mhz_up = {160, 120};

class SoundSlots : public RadioFixture {
protected:
    // op:file for every FSSound call since the last look, failed ones marked.
    std::vector<std::string> calls() {
        std::vector<std::string> result;
        for (const SoundRecord& s : sounds()) {
            // Records of other sound interfaces are dropped here, yet they count as looked at. A
            // refused play reads "play failed:" and then the file.
            if (s.api == "FSSound") result.push_back(s.op + (s.failed ? " failed" : "") + ":" + s.file);
        }
        return result;
    }
};

TEST_F(SoundSlots, EachGaugeLoadsItsOwnSlotsAndReleasesThemAtKill) {
    Gauge& comm1 = place_radio("comm1");
    place_radio("xpndr");
    EXPECT_EQ(calls(), (std::vector<std::string>{"load:Sound\\360tinytog.wav", "load:Sound\\360smtog.wav",
                                                 "load:Sound\\360tinytog.wav", "load:Sound\\360smtog.wav"}));
    step();
    comm1.kill();
    EXPECT_EQ(calls(), (std::vector<std::string>{"release:Sound\\360tinytog.wav", "release:Sound\\360smtog.wav"}));
    comm1.install();
    step();
    click(comm1, comm_mhz_up);
    EXPECT_EQ(calls(), (std::vector<std::string>{"load:Sound\\360tinytog.wav", "load:Sound\\360smtog.wav",
                                                 "play:Sound\\360tinytog.wav"}));
}

TEST_F(SoundSlots, RefusedPlayReloadsAndPlaysOnceMore) {
    Gauge& g = place_radio("comm1");
    step();
    calls();
    panel().fail_next("FSSound_play");
    click(g, comm_mhz_up);
    EXPECT_EQ(calls(), (std::vector<std::string>{"play failed:Sound\\360tinytog.wav", "load:Sound\\360tinytog.wav",
                                                 "play:Sound\\360tinytog.wav"}));
}

TEST_F(SoundSlots, RefusedPlayWhoseReloadFailsSilencesTheSlot) {
    Gauge& g = place_radio("comm1");
    step();
    calls();
    panel().fail_next("FSSound_play");
    panel().fail_next("FSSound_load");
    click(g, comm_mhz_up);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"play failed:Sound\\360tinytog.wav", "load failed:Sound\\360tinytog.wav"}));
    click(g, comm_mhz_up);
    click(g, transfer_rocker);   // the other slot still plays
    EXPECT_EQ(calls(), (std::vector<std::string>{"play:Sound\\360smtog.wav"}));
}

TEST_F(SoundSlots, FailedLoadAtInstallSilencesTheSlotUntilReinstalled) {
    // Must come before the gauge is placed, since placing it loads the slots; the first load,
    // 360tinytog, uses up the failure and the second succeeds.
    panel().fail_next("FSSound_load");
    Gauge& g = place_radio("comm1");
    step();
    EXPECT_EQ(calls(), (std::vector<std::string>{"load failed:Sound\\360tinytog.wav", "load:Sound\\360smtog.wav"}));
    click(g, comm_mhz_up);
    EXPECT_TRUE(calls().empty());
    g.kill();
    g.install();
    // Drops the records of the kill and the reinstall, leaving just the play to compare.
    calls();
    click(g, comm_mhz_up);
    EXPECT_EQ(calls(), (std::vector<std::string>{"play:Sound\\360tinytog.wav"}));
}

TEST_F(SoundSlots, MissingWaveFileLoadsNothingAndStaysSilent) {
    // Shows that the file was there under this name, so the failed load below comes from its
    // removal; no failure is armed in this test.
    ASSERT_TRUE(panel().exists("Sound/360tinytog.wav"));
    panel().remove("Sound/360tinytog.wav");
    Gauge& g = place_radio("comm1");
    step();
    EXPECT_EQ(calls(), (std::vector<std::string>{"load failed:Sound\\360tinytog.wav", "load:Sound\\360smtog.wav"}));
    click(g, comm_mhz_up);
    EXPECT_TRUE(calls().empty());
}

}   // namespace
}   // namespace radiostack_testing
