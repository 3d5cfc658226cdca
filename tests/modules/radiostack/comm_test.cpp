// The COMM heads: decoding the simulator's frequency word, the transfer and
// its file save, the knobs and the displays.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;

constexpr At mhz_down = {125, 120};
constexpr At mhz_up = {160, 120};
constexpr At hundredths_down = {125, 155};
constexpr At hundredths_up = {160, 155};

// Element list indices of the COMM head.
constexpr int channel_digit = 2;
constexpr int standby_hundredths = 3;
constexpr int standby_mhz = 4;
constexpr int active_hundredths = 5;
constexpr int active_mhz = 6;

class Comm : public RadioFixture {
protected:
    // comm1 with its last standby record set to mhz.hundredths.
    Gauge& comm1_with_standby(int mhz, int hundredths) {
        panel().write_file("comm1.dat",
                           "11000\n" + std::to_string(mhz) + "\n" + std::to_string(hundredths) + "\n1000\n118\n10\n");
        Gauge& g = place_radio("comm1");
        step();
        return g;
    }
    static std::string standby(const Gauge& g) { return text(g, standby_mhz) + "." + text(g, standby_hundredths); }
    static std::string active(const Gauge& g) {
        return text(g, active_mhz) + text(g, channel_digit) + text(g, active_hundredths);
    }
};

struct DecodeCase {
    std::vector<std::uint32_t> words;   // written one per update
    const char* shown;
};

TEST_F(Comm, ActiveRowDecodesTheSimulatorsWord) {
    const DecodeCase cases[] = {
        {{0x1800}, "118.00"},
        {{0x3695}, "136.95"},
        {{0x2155}, "121.55"},
        {{0x1805}, "118.05"},
        {{0x1850, 0x1802}, "118.50"},   // 25 kHz step: hundredths kept
        {{0x2155, 0x1795}, "121.55"},   // below the band: ignored
        {{0x2155, 0x1A05}, "119.55"},   // high byte not BCD: next lower MHz, hundredths kept
        // A low nibble of A or F is no decimal digit, though a multiple of 5.
        {{0x1850, 0x180A}, "118.50"},
        {{0x1850, 0x181A}, "118.50"},
        {{0x1850, 0x185A}, "118.50"},
        {{0x1850, 0x185F}, "118.50"},
        {{0x1850, 0x188F}, "118.50"},
        {{0x1850, 0x180F}, "118.50"},
    };
    // Both heads decode alike, each from its own token.
    const std::pair<const char*, std::uint32_t> heads[] = {{"comm1", token::comm1_frequency},
                                                           {"comm2", token::comm2_frequency}};
    for (const auto& [name, token] : heads) {
        Gauge& g = place_radio(name);
        for (const DecodeCase& c : cases) {
            for (std::uint32_t word : c.words) {
                set(token, word);
                step();
            }
            EXPECT_EQ(active(g), c.shown) << name << ", last word " << std::hex << c.words.back();
        }
    }
}

TEST_F(Comm, TransferSendsStandbyAndSavesTheOldActiveInItsRecordOnly) {
    const std::string before =
        "3000\n121\n90\n"
        "99\n"
        "11000\n118\n5\n"
        "1000\n118\n10\n"
        "2000\n119\n25\n";
    panel().write_file("comm1.dat", before);
    Gauge& g = place_radio("comm1");
    set(token::comm1_frequency, 0x2155);
    step();
    ASSERT_EQ(standby(g), "118.05");
    events();

    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{event::comm1_set, 0x1805}}));
    EXPECT_EQ(panel().read_file("comm1.dat"),
              "3000\n121\n90\n"
              "99\n"
              "11000\n121\n55\n"
              "1000\n118\n10\n"
              "2000\n119\n25\n");
    EXPECT_FALSE(panel().exists("test.dat"));
    step();
    EXPECT_EQ(standby(g), "121.55");
}

TEST_F(Comm, Comm2UsesItsOwnTokenEventAndFile) {
    place_radio("comm1");
    Gauge& g2 = place_radio("comm2");
    const std::string comm1_file = panel().read_file("comm1.dat");
    set(token::comm1_frequency, 0x1800);
    set(token::comm2_frequency, 0x3225);
    step();
    EXPECT_EQ(active(g2), "132.25");
    events();
    click(g2, transfer_rocker);
    EXPECT_EQ(id_values(events()), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{event::comm2_set, 0x2345}}));
    EXPECT_EQ(lines("comm2.dat").at(1), "132");
    EXPECT_EQ(panel().read_file("comm1.dat"), comm1_file);
}

struct KnobCase {
    int mhz;
    int hundredths;
    At knob;
    const char* standby;
};

TEST_F(Comm, KnobsWrapAtTheBandEdgesAndSnapOffGridValues) {
    const KnobCase cases[] = {
        {136, 50, mhz_up, "118.50"},
        {118, 50, mhz_down, "136.50"},
        {125, 0, hundredths_down, "125.95"},
        {125, 95, hundredths_up, "125.00"},
        {125, 5, hundredths_up, "125.10"},
        {125, 12, hundredths_up, "125.15"},   // off the grid: to the next grid value
        {125, 12, hundredths_down, "125.10"},
        {140, 50, mhz_down, "136.50"},   // outside the band: back in at the top
    };
    for (const KnobCase& c : cases) {
        Gauge& g = comm1_with_standby(c.mhz, c.hundredths);
        set(token::comm1_frequency, 0x2000);
        step();
        events();
        fssound("play");
        click(g, c.knob);
        step();
        EXPECT_EQ(standby(g), c.standby) << "from " << c.mhz << "." << c.hundredths;
        EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});
        EXPECT_TRUE(events().empty()) << "knobs tell the simulator nothing";
        panel().unload(module_name);
    }
}

TEST_F(Comm, WithoutPowerAllFieldsAreBlankButTheHeadStillWorks) {
    Gauge& g = comm1_with_standby(118, 5);
    set(token::comm1_frequency, 0x2155);
    set(token::radio_power, 0.99);   // anything but exactly 1.0 is off
    step();
    for (int i : {channel_digit, standby_hundredths, standby_mhz, active_hundredths, active_mhz}) {
        const std::string shown = text(g, i);
        EXPECT_EQ(shown.find_first_not_of(' '), std::string::npos) << "element " << i << " shows '" << shown << "'";
    }
    click(g, mhz_up);
    events();
    click(g, transfer_rocker);
    EXPECT_EQ(id_values(events()), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{event::comm1_set, 0x1905}}));
    set(token::radio_power, 1.0);
    step();
    EXPECT_EQ(standby(g), "121.55");
}

TEST_F(Comm, ChannelRockerShowsTheChannelAndLoadsItUntilItsDeadline) {
    Gauge& g = place_radio("comm1");   // shipped comm1.dat: channel 1 is 118.10
    set(token::comm1_frequency, 0x2155);
    step();
    click(g, channel_rocker);
    step();
    EXPECT_EQ(text(g, active_mhz), "Ch.");
    EXPECT_EQ(text(g, channel_digit), "1");
    EXPECT_EQ(text(g, active_hundredths), "  ");
    EXPECT_EQ(standby(g), "118.10");
    step(88);
    EXPECT_EQ(text(g, active_mhz), "Ch.");
    step();   // 90 ticks after the press
    EXPECT_EQ(active(g), "121.55");
}

}   // namespace
}   // namespace radiostack_testing
