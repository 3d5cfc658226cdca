// The ADF heads: frequency and extension words, the one simulator receiver
// shared by two heads, the knobs, the tenths flag and the displays.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr At hundreds_down = {125, 110};
constexpr At hundreds_up = {160, 110};
constexpr At tens_up = {160, 140};
constexpr At units_down = {125, 170};
constexpr At tenths_down = {125, 200};
constexpr At tenths_up = {160, 200};
constexpr At mode_knob = {45, 160};

// Element list indices of the ADF head.
constexpr int mode_knob_image = 1;
constexpr int standby_tenths = 3;
constexpr int active_tenths = 4;
constexpr int active_units = 9;
constexpr int active_tens = 10;
constexpr int active_group = 11;

class Adf : public RadioFixture {
protected:
    // A last-standby record of hundreds, tens, units and extension word.
    void write_adf1(int hundreds, int tens, int units, int extension) {
        panel().write_file("twinadf1.dat", "11\n" + std::to_string(hundreds) + "\n" + std::to_string(tens) + "\n" +
                                               std::to_string(units) + "\n110\n" + std::to_string(extension) +
                                               "\n10\n2\n4\n5\n100\n0\n");
    }
    static std::string standby(const Gauge& g) {
        return text(g, 8) + text(g, 7) + text(g, 6) + text(g, 5) + text(g, standby_tenths);
    }
    static std::string active(const Gauge& g) {
        return text(g, active_group) + text(g, active_tens) + text(g, active_units) + text(g, active_tenths);
    }
};

TEST_F(Adf, Adf1AloneTunesTheSimulatorWithBothWords) {
    write_adf1(0, 2, 0, 261);
    set(token::adf_tenths_in_use, 1);
    Gauge& g = place_radio("adf1");
    step();
    EXPECT_EQ(standby(g), "1020.5");
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x20}, {event::adf_extension_set, 261}}));
    EXPECT_EQ(lines("twinadf1.dat"),
              (std::vector<std::string>{"11", "0", "0", "0", "110", "0", "10", "2", "4", "5", "100", "0"}));
}

TEST_F(Adf, SimulatorFrequencyShowsUntilTheFirstTransfer) {
    set(token::adf_tenths_in_use, 1);
    set(token::adf_frequency, 0x20);
    set(token::adf_extension, 261);
    Gauge& g = place_radio("adf1");
    step();
    EXPECT_EQ(active(g), "1020.5");
    set(token::adf_frequency, 0x415);
    set(token::adf_extension, 3);
    step();
    EXPECT_EQ(active(g), "0415.3");
    click(g, transfer_rocker);   // shipped standby 0379.0 becomes the head's own active
    set(token::adf_frequency, 0x666);
    step();
    EXPECT_EQ(active(g), "0379.0");
}

TEST_F(Adf, WithAdf2OnThePanelNeitherHeadSendsATransfer) {
    set(token::adf_tenths_in_use, 1);
    Gauge& adf1 = place_radio("adf1");
    Gauge& adf2 = place_radio("adf2");
    step();
    events();
    click(adf1, transfer_rocker);
    click(adf2, transfer_rocker);
    EXPECT_TRUE(events().empty());
    step();
    EXPECT_EQ(active(adf1), "0379.0");
    EXPECT_EQ(active(adf2), "0415.0");
    EXPECT_EQ(lines("twinadf2.dat").at(1), "0");   // adf2 saved its new standby, the simulator's 0000.0
}

TEST_F(Adf, WithoutTheTenthsOnlyHundredsTensAndUnitsMove) {
    write_adf1(0, 2, 0, 261);   // the extension record is not read while the flag is 0
    Gauge& g = place_radio("adf1");
    set(token::adf_frequency, 0x415);
    step();
    EXPECT_EQ(standby(g), "0020.0");
    EXPECT_EQ(active(g), "0415.0");
    events();
    fssound("play");
    click(g, tenths_up);
    EXPECT_TRUE(fssound("play").empty()) << "the tenths knob is dead and silent";
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x20}}));
    step();
    EXPECT_EQ(standby(g), "0415.0");
    EXPECT_EQ(lines("twinadf1.dat").at(5), "261") << "the extension record is kept as it was";
}

TEST_F(Adf, ThousandsAndTenthsExchangeWithTheFlag) {
    write_adf1(6, 9, 9, 256 + 7);   // 1699.7
    set(token::adf_tenths_in_use, 1);
    set(token::adf_frequency, 0x245);
    set(token::adf_extension, 2);
    Gauge& g = place_radio("adf1");
    step();
    click(g, transfer_rocker);
    step();
    EXPECT_EQ(active(g), "1699.7");
    EXPECT_EQ(standby(g), "0245.2");
    EXPECT_EQ(lines("twinadf1.dat").at(5), "2");
}

// The receiver holds thousands 0 or 1 and tenths 0 to 9: an extension word
// beyond that is taken at the nearest frequency it holds, so the tenths
// keep their two characters and a save writes a record that reads back.
TEST_F(Adf, ExtensionWordBeyondTheReceiverIsTakenWithinItsRange) {
    const struct {
        double word;
        const char* active;
        const char* saved;
    } cases[] = {
        {261, "1000.5", "261"},       {9, "0000.9", "9"},     {265, "1000.9", "265"},
        {123456789, "1000.9", "265"}, {300, "1000.9", "265"}, {10, "0000.9", "9"},
        {255, "0000.9", "9"},         {-7, "0000.0", "0"},    {2147483647, "1000.9", "265"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("extension word " + std::to_string(static_cast<long long>(c.word)));
        set(token::adf_tenths_in_use, 1);
        set(token::adf_frequency, 0);
        set(token::adf_extension, c.word);
        Gauge& g = place_radio("adf1");
        step();
        EXPECT_EQ(active(g), c.active);
        click(g, transfer_rocker);   // the shown active becomes the saved standby
        step();
        EXPECT_EQ(standby(g), c.active);
        EXPECT_EQ(lines("twinadf1.dat").at(5), c.saved);
        panel().unload(module_name);
        Gauge& again = place_radio("adf1");
        step();
        EXPECT_EQ(standby(again), c.active) << "the saved record reads back as written";
        panel().unload(module_name);
        panel().remove("twinadf1.dat");   // the next head recreates the shipped file
    }
}

// A damaged file's digits record (values no digit can hold) is taken at the
// nearest digits: the transfer sends a BCD word of them.
TEST_F(Adf, DigitsBeyondADigitFromADamagedFileAreTakenAtTheNearestDigit) {
    write_adf1(-999999, 9999999, 7, 0);
    Gauge& g = place_radio("adf1");
    step();
    EXPECT_EQ(standby(g), "0097.0");
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x097}}));
}

TEST_F(Adf, KnobsStepTheStandbyWithWraps) {
    const struct {
        int hundreds, tens, units, extension;
        std::vector<At> clicks;
        const char* standby;
    } cases[] = {
        {6, 9, 9, 256, {hundreds_up}, "0299.0"},   // group 16 up: 02
        {2, 9, 9, 0, {hundreds_down}, "1699.0"},   // group 2 down: 16
        {9, 0, 0, 0, {hundreds_up}, "1000.0"},   {2, 9, 0, 0, {tens_up, units_down}, "0209.0"},
        {2, 0, 0, 0, {tenths_down}, "0200.9"},   {2, 0, 0, 9, {tenths_up}, "0200.0"},
        {0, 5, 0, 0, {hundreds_down}, "1650.0"},   // below the band: back in at the top
    };
    for (const auto& c : cases) {
        write_adf1(c.hundreds, c.tens, c.units, c.extension);
        set(token::adf_tenths_in_use, 1);
        Gauge& g = place_radio("adf1");
        step();
        for (At at : c.clicks) click(g, at);
        step();
        EXPECT_EQ(standby(g), c.standby) << "from " << c.hundreds << c.tens << c.units;
        panel().unload(module_name);
    }
}

TEST_F(Adf, ChannelDisplayAndChannelLoadWithExtension) {
    set(token::adf_tenths_in_use, 1);
    set(token::adf_frequency, 0x379);
    Gauge& g = place_radio("adf1");   // shipped twinadf1.dat: channel 4 is 1020.5
    step();
    for (int press = 0; press < 4; ++press) {
        click(g, channel_rocker);
        step(5);
    }
    EXPECT_EQ(active(g), " Ch4 ");
    EXPECT_EQ(standby(g), "1020.5");
    step(86);
    EXPECT_EQ(active(g), "0379.0");
}

TEST_F(Adf, BlankWithoutPower) {
    set(token::radio_power, 0.0);
    Gauge& g = place_radio("adf1");
    step();
    EXPECT_EQ(active(g), "     ");
    EXPECT_EQ(standby(g), "     ");
}

TEST_F(Adf, ModeKnob) {
    Gauge& g = place_radio("adf1");
    step();
    events();
    click(g, mode_knob);
    step();
    EXPECT_FALSE(g.element(mode_knob_image).hidden);
    click(g, mode_knob);
    step();
    EXPECT_TRUE(g.element(mode_knob_image).hidden);
    EXPECT_EQ(id_values(events()), (Events{{event::adf_mode_1, 0}, {event::adf_mode_0, 0}}));
    set(token::radio_power, 0.0);
    step();
    click(g, mode_knob);
    step();
    EXPECT_FALSE(g.element(mode_knob_image).hidden) << "the picture toggles without power";
    EXPECT_EQ(id_values(events()), (Events{{event::adf_mode_0, 0}}));
}

}   // namespace
}   // namespace radiostack_testing
