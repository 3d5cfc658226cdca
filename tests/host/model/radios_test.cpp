// Radios: frequency and code words set by their events, mode knobs and audio
// selections kept by the model.
#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Radios;

TEST(Radios, FrequencyAndCodeEventsSetTheirWords) {
    const struct {
        std::uint32_t event;
        std::uint32_t value;
        std::uint32_t token;
    } cases[] = {
        {event::comm1_set, 0x1805, token::comm1_frequency},
        {event::comm2_set, 0x3695, token::comm2_frequency},
        {event::nav1_set, 0x1345, token::nav1_frequency},
        {event::nav2_set, 0x0805, token::nav2_frequency},
        {event::adf_set, 0x0020, token::adf_frequency},
        {event::adf_extension_set, 261, token::adf_extension},
        {event::transponder_set, 0x7700, token::transponder_code},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.send(c.event, static_cast<std::int32_t>(c.value));
        rig.step();
        EXPECT_EQ(rig.get(c.token), c.value) << std::hex << "0x" << c.event;
        // Integer tokens: the word is in the low half, the high half clear.
        EXPECT_EQ(rig.tokens.cell(c.token).bits, c.value) << std::hex << "0x" << c.event;
    }
}

TEST(Radios, ModeKnobsAndAudioSelectionsAreKept) {
    ModelRig rig;
    const struct {
        std::uint32_t event;
        std::uint8_t knob;
        int mode;
    } knobs[] = {
        {event::nav1_mode_1, Radios::nav1_knob, 1}, {event::nav2_mode_1, Radios::nav2_knob, 1},
        {event::adf_mode_1, Radios::adf_knob, 1},   {event::nav1_mode_0, Radios::nav1_knob, 0},
        {event::nav2_mode_0, Radios::nav2_knob, 0}, {event::adf_mode_0, Radios::adf_knob, 0},
    };
    for (const auto& k : knobs) {
        rig.send(k.event);
        rig.step();
        EXPECT_EQ(rig.model.radios().mode(k.knob), k.mode) << std::hex << "0x" << k.event;
    }
    EXPECT_EQ(rig.model.radios().mode(Radios::nav2_knob), 0);

    const std::uint32_t audio[] = {event::audio_switch_1, event::audio_switch_2, event::audio_switch_3,
                                   event::audio_switch_4, event::audio_switch_5, event::audio_switch_6,
                                   event::audio_switch_7, event::audio_switch_8, event::audio_switch_9};
    for (int n = 1; n <= 9; ++n) {
        rig.send(audio[n - 1], 1);
        rig.step();
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(rig.model.radios().audio(k), k <= n) << n << " " << k;
    }
    rig.send(audio[4], 0);
    rig.step();
    EXPECT_FALSE(rig.model.radios().audio(5));
    EXPECT_TRUE(rig.model.radios().audio(6));
}

}   // namespace
}   // namespace panelhost::testing
