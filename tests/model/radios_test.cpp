// Radios: frequency and code words set by their events, mode knobs and audio
// selections kept by the model.
#include "tests/model/model_rig.h"

namespace panelhost::testing {
namespace {

using model::Radios;

TEST(Radios, FrequencyAndCodeEventsSetTheirWords) {
    const struct {
        std::uint32_t event;
        std::uint32_t value;
        std::uint32_t token;
    } cases[] = {
        {0x100AB, 0x1805, 0x017}, {0x1038A, 0x3695, 0x366}, {0x100AC, 0x1345, 0x018},
        {0x100AD, 0x0805, 0x01B}, {0x100B2, 0x0020, 0x010}, {0x101FF, 261, 0x012},
        {0x100B3, 0x7700, 0x026},
    };
    // Each case gets its own rig, so a word can only come from the event under test.
    for (const auto& c : cases) {
        ModelRig rig;
        rig.send(c.event, static_cast<std::int32_t>(c.value));
        rig.step();
        // get() returns the word as a plain number, so 0x1805 reads as 6149.0. The check of the
        // cell's bits below tells an integer from a double of the same value, whose high half
        // would not be clear.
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
        // The first three events bring each knob to mode 1 and the last three take it back to 0,
        // so the zeros show a real change and not just the starting state.
        int mode;
    } knobs[] = {
        {0x1012D, Radios::nav1_knob, 1}, {0x1012E, Radios::nav2_knob, 1}, {0x10131, Radios::adf_knob, 1},
        {0x10128, Radios::nav1_knob, 0}, {0x10129, Radios::nav2_knob, 0}, {0x1012C, Radios::adf_knob, 0},
    };
    for (const auto& k : knobs) {
        rig.send(k.event);
        rig.step();
        EXPECT_EQ(rig.model.radios().mode(k.knob), k.mode) << std::hex << "0x" << k.event;
    }
    EXPECT_EQ(rig.model.radios().mode(Radios::nav2_knob), 0);

    const std::uint32_t audio[] = {0x1039F, 0x103A0, 0x103A2, 0x103A4, 0x103A8, 0x103AE, 0x10139, 0x1013A, 0x103AC};
    for (int n = 1; n <= 9; ++n) {
        rig.send(audio[n - 1], 1);
        rig.step();
        // Selections are switched on one by one and all nine are checked each time. After n = 3,
        // for example, 1 to 3 must be on and 4 to 9 off, which catches swapped events and
        // selections that cancel one another.
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(rig.model.radios().audio(k), k <= n) << n << " " << k;
    }
    // Index 4 belongs to selection 5. The event's value decides the state, so 0 switches it off,
    // and its neighbour 6 must stay on.
    rig.send(audio[4], 0);
    rig.step();
    EXPECT_FALSE(rig.model.radios().audio(5));
    EXPECT_TRUE(rig.model.radios().audio(6));
}

}  // namespace
}  // namespace panelhost::testing
