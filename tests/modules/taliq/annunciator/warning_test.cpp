// The warning panel: flash patterns, the looping 1000 Hz tone through the
// sound library and its tick-counter gate, acknowledging, and what the
// library's failures do to the gauge. The warning panel is placed before the
// annunciator, so it sees a counter the annunciator sets one update later.
#include <algorithm>

#include "platform/standin/win32_multimedia.h"

#include "tests/modules/taliq/annunciator/annunciator_fixture.h"
#include "frame/sim_ids.h"

namespace taliq_annunciator_tests {
namespace {

using panelhost::testing::click_files;

const std::vector<std::string> open_ops = {
    "create_device", "set_cooperative_level", "create_buffer", "lock", "unlock", "set_volume", "set_pan", "get_caps"};
const std::vector<std::string> tone_start_ops = {"set_volume", "get_status", "play"};
const std::vector<std::string> tone_stop_ops = {"stop", "set_position"};

class WarningTest : public AnnunciatorFixture {
protected:
    void SetUp() override {
        warning = &place("taliq", "Taliq warning");
        annunciator = &place("taliq", "Taliq annunciator");
        set_healthy();
        step(startup_hold + 1);
        sounds();
        messages();
    }

    // Ends with the update in which the annunciator sets the counter.
    void raise(std::uint32_t token, double value) {
        set(token, value);
        step(2);
    }
    void raise_warning() { raise(token::left_oil_pressure, 5000.0); }   // oil pressure low
    void raise_caution() { raise(token::left_torque, 1000.0); }         // over-torque

    bool shown(int index) const { return !warning->element(index).hidden; }

    // Whether the lamp is lit in each of the next `updates` updates.
    std::vector<bool> lamp_over(int index, int updates) {
        std::vector<bool> seen;
        for (int i = 0; i < updates; ++i) {
            step();
            seen.push_back(shown(index));
        }
        return seen;
    }

    static std::vector<bool> pattern(std::initializer_list<std::pair<bool, int>> runs) {
        std::vector<bool> out;
        for (const auto& [lit, count] : runs) out.insert(out.end(), static_cast<std::size_t>(count), lit);
        return out;
    }

    void hold_tick_counter_at_zero() {
        panel().hold_clock(true);
        set(token::tick_count, 0.0);
    }

    panelhost::Gauge* warning = nullptr;
    panelhost::Gauge* annunciator = nullptr;
};

TEST_F(WarningTest, InstallOpensTheToneAndKillClosesIt) {
    warning->kill();
    EXPECT_EQ(direct_sound_ops(), (std::vector<std::string>{"stop", "release_buffer", "release_device"}));
    warning->install();
    const auto recorded = sounds();
    std::vector<std::string> ops;
    for (const auto& s : recorded) ops.push_back(s.op);
    EXPECT_EQ(ops, open_ops);
    const auto buffer =
        std::find_if(recorded.begin(), recorded.end(), [](const auto& s) { return s.op == "create_buffer"; });
    ASSERT_NE(buffer, recorded.end());
    EXPECT_EQ(buffer->file, ".\\Sound\\1000Hz.wav");
    EXPECT_TRUE(messages().empty());
}

// A panel may place the gauge twice: both share the one tone, which stays
// until the last of them is killed, and nothing is left open after that.
TEST_F(WarningTest, TwoPlacementsShareTheToneAndTheLastKillClosesIt) {
    panelhost::Gauge& second = place("taliq", "Taliq warning");
    EXPECT_TRUE(direct_sound_ops().empty()) << "the second placement opens no second buffer";
    raise_warning();
    step();
    EXPECT_EQ(direct_sound_ops(), tone_start_ops);
    warning->kill();
    step();
    EXPECT_TRUE(direct_sound_ops().empty()) << "the tone plays on while one placement is left";
    second.kill();
    EXPECT_EQ(direct_sound_ops(), (std::vector<std::string>{"stop", "release_buffer", "release_device"}));
    const standin::MultimediaInUse in_use = standin::multimedia_in_use();
    EXPECT_EQ(in_use.global_blocks, 0);
    warning->install();
    second.install();
    warning->kill();
    second.kill();
    int created = 0, released = 0;
    for (const std::string& op : direct_sound_ops()) {
        created += op == "create_buffer";
        released += op == "release_buffer";
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(released, 1);
}

TEST_F(WarningTest, TheToneStartsLoopingInTheUpdateTheLampFirstShows) {
    raise_warning();
    EXPECT_TRUE(lit(*annunciator, oil_lh));
    EXPECT_FALSE(shown(warning_lamp));
    EXPECT_TRUE(direct_sound_ops().empty());

    step();
    EXPECT_TRUE(shown(warning_lamp));
    const auto recorded = sounds();
    std::vector<std::string> ops;
    for (const auto& s : recorded) {
        ops.push_back(s.op);
        EXPECT_EQ(s.update, panel().updates());
        if (s.op == "set_volume") {
            EXPECT_EQ(s.value, -500.0);
        }
        if (s.op == "play") {
            EXPECT_EQ(s.looping, true);
        }
    }
    EXPECT_EQ(ops, tone_start_ops);
    // Started once: the following updates leave the sound alone.
    step(40);
    EXPECT_TRUE(direct_sound_ops().empty());
}

TEST_F(WarningTest, TheMasterWarningFlashesADoublePulseOf37Updates) {
    raise_warning();
    const std::vector<bool> period = pattern({{true, 10}, {false, 7}, {true, 11}, {false, 9}});
    std::vector<bool> two_periods = period;
    two_periods.insert(two_periods.end(), period.begin(), period.end());
    EXPECT_EQ(lamp_over(warning_lamp, 74), two_periods);
}

TEST_F(WarningTest, TheMasterCautionFlashesEvery19UpdatesAndIsDarkWhenItsCounterResets) {
    raise_caution();
    const std::vector<bool> period = pattern({{true, 10}, {false, 9}});
    std::vector<bool> three_periods;
    for (int i = 0; i < 3; ++i) three_periods.insert(three_periods.end(), period.begin(), period.end());
    EXPECT_EQ(lamp_over(caution_lamp, 57), three_periods);
    EXPECT_TRUE(direct_sound_ops().empty());   // no tone for the caution
}

TEST_F(WarningTest, TheToneStopsWhileTheTickCounterReadsZeroAndTheLampFlashesOn) {
    raise_warning();
    step();
    ASSERT_EQ(direct_sound_ops(), tone_start_ops);

    hold_tick_counter_at_zero();
    step();   // the gate closes in this update's element callbacks
    EXPECT_TRUE(direct_sound_ops().empty());
    step();
    EXPECT_EQ(direct_sound_ops(), tone_stop_ops);
    const std::vector<bool> seen = lamp_over(warning_lamp, 37);
    EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_TRUE(direct_sound_ops().empty());

    panel().hold_clock(false);
    step();
    step();
    EXPECT_EQ(direct_sound_ops(), tone_start_ops);
}

TEST_F(WarningTest, WithTheTickCounterAtZeroNoToneStartsAndTheLampKeepsItsLastPicture) {
    hold_tick_counter_at_zero();
    step();
    raise_warning();
    step(3);
    ASSERT_TRUE(shown(warning_lamp));
    warning->click(100, 20);
    step(40);
    EXPECT_TRUE(shown(warning_lamp));
    EXPECT_TRUE(direct_sound_ops().empty());
}

TEST_F(WarningTest, AcknowledgingStopsTheToneAndDarkensTheLampInTheNextUpdate) {
    raise_warning();
    step(3);
    ASSERT_TRUE(shown(warning_lamp));
    sounds();
    warning->click(100, 20);
    EXPECT_EQ(click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click2.wav"});
    step();
    EXPECT_FALSE(shown(warning_lamp));
    EXPECT_EQ(direct_sound_ops(), tone_stop_ops);
    step(40);
    EXPECT_FALSE(shown(warning_lamp));
}

TEST_F(WarningTest, AcknowledgingTheCautionDarkensItInTheNextUpdate) {
    raise_caution();
    step(3);
    ASSERT_TRUE(shown(caution_lamp));
    warning->click(100, 100);
    EXPECT_EQ(click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click2.wav"});
    step();
    EXPECT_FALSE(shown(caution_lamp));
    step(40);
    EXPECT_FALSE(shown(caution_lamp));
}

TEST_F(WarningTest, AClickWithNothingFlashingOnlyPlaysTheClick) {
    warning->click(100, 20);
    warning->click(100, 100);
    EXPECT_EQ(click_files(sounds()), (std::vector<std::string>{"sound\\ZOLT_Click2.wav", "sound\\ZOLT_Click2.wav"}));
    step(5);
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(shown(warning_lamp));
    EXPECT_FALSE(shown(caution_lamp));
}

TEST_F(WarningTest, TooltipsNameTheWarningAndTheCautionLampAndTheAnnunciatorsTestButton) {
    EXPECT_EQ(warning->tooltip(100, 20), "string 0xAB3C");
    EXPECT_EQ(warning->tooltip(100, 100), "string 0xAB4C");
    EXPECT_EQ(annunciator->tooltip(10, 10), "string 0xAB0C");
    EXPECT_EQ(annunciator->tooltip(70, 25), "string 0xA1E3");
}

// ---- the sound library's failures as the gauge meets them ---------------------------

struct FailedOpen {
    const char* call;
    const char* message;   // nullptr: fails silently
};

class FailedOpenTest : public WarningTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpenTest, TheLampFlashesWithoutTheTone) {
    const FailedOpen& c = GetParam();
    warning->kill();
    sounds();
    panel().fail_next(c.call);
    warning->install();
    const auto shown_messages = messages();
    if (c.message != nullptr) {
        ASSERT_EQ(shown_messages.size(), 1u);
        EXPECT_EQ(shown_messages[0].text, c.message);
        EXPECT_EQ(shown_messages[0].caption, "Soundlib-Fehler");
        EXPECT_EQ(shown_messages[0].style, 0x10u);
        EXPECT_NE(shown_messages[0].owner, 0u);   // the simulator's active window
    } else {
        EXPECT_TRUE(shown_messages.empty());
    }
    sounds();
    raise_warning();
    const std::vector<bool> seen = lamp_over(warning_lamp, 37);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 21);
    for (const auto& s : sounds()) EXPECT_NE(s.op, "play");
}

INSTANTIATE_TEST_SUITE_P(Calls, FailedOpenTest,
                         ::testing::Values(FailedOpen{"mmioOpenA", "Sound-File ungueltig\n"},
                                           FailedOpen{"acmMetrics", "ACM Metrics failed, aborting"},
                                           FailedOpen{"DirectSoundCreate", nullptr},
                                           FailedOpen{"CreateSoundBuffer", nullptr}),
                         [](const auto& info) { return std::string(info.param.call); });

TEST_F(WarningTest, AToneThatCannotStartIsReportedAndTheLampFlashesOn) {
    raise_warning();
    panel().fail_next("Play");
    step();
    EXPECT_EQ(direct_sound_ops(), (std::vector<std::string>{"set_volume", "get_status", "play!"}));
    const auto shown_messages = messages();
    ASSERT_EQ(shown_messages.size(), 1u);
    EXPECT_EQ(shown_messages[0].text, "Cannot start playing");
    EXPECT_EQ(shown_messages[0].caption, "Direct Sound Error");
    EXPECT_EQ(shown_messages[0].style, 0u);
    EXPECT_TRUE(shown(warning_lamp));
}

TEST_F(WarningTest, AToneThatCannotStopIsReported) {
    raise_warning();
    step();
    direct_sound_ops();
    warning->click(100, 20);
    panel().fail_next("Stop");
    step();
    EXPECT_EQ(direct_sound_ops(), (std::vector<std::string>{"stop!"}));
    const auto shown_messages = messages();
    ASSERT_EQ(shown_messages.size(), 1u);
    EXPECT_EQ(shown_messages[0].text, "Cannot stop sound");
    EXPECT_EQ(shown_messages[0].caption, "Direct Sound Error");
    EXPECT_FALSE(shown(warning_lamp));
}

}   // namespace
}   // namespace taliq_annunciator_tests
