// The radio status display: sources, row formats, the NAV decode, the
// titles and the named variables it publishes.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

// List indices: the root's children in order.
constexpr int mode_title = 1;
constexpr int source_title = 2;
constexpr int indicator(int row) { return 2 + row; }
constexpr int value(int row) { return 10 + row; }

constexpr At mode_area = {280, 10};
constexpr At source_area = {70, 10};
constexpr At format_area(int row) {
    constexpr At at[] = {{20, 30}, {20, 68}, {20, 106}, {20, 144}, {185, 30}, {185, 68}, {185, 106}, {185, 144}};
    return at[row - 1];
}

class Strings : public RadioFixture {
protected:
    Gauge& place_strings() { return place_radio("strings"); }
    static void click_times(Gauge& g, At at, int times) {
        for (int i = 0; i < times; ++i) click(g, at);
    }
    static std::string row(const Gauge& g, int r) { return text(g, value(r)); }
};

TEST_F(Strings, FrequencyWordInTheThreeFormats) {
    set(token::comm1_frequency, 0x1850);   // a COMM frequency word
    Gauge& g = place_strings();
    step();
    EXPECT_EQ(text(g, indicator(1)), "s");
    EXPECT_EQ(row(g, 1), "    6224");
    click(g, format_area(1));
    step();
    EXPECT_EQ(text(g, indicator(1)), "f");
    EXPECT_EQ(row(g, 1), "0.000") << "the word's bits read as a double are next to nothing";
    click(g, format_area(1));
    step();
    EXPECT_EQ(text(g, indicator(1)), "d");
    EXPECT_EQ(row(g, 1), "    6224");
    click(g, format_area(1));
    step();
    EXPECT_EQ(text(g, indicator(1)), "s");
}

TEST_F(Strings, StoreFormatCopiesTheTokenIntoTheRowsSlot) {
    set(token::comm1_frequency, 0x1850);
    set(token::status_row4_value, 2.5);
    Gauge& g = place_strings();
    step();   // every row stores its token into its slot
    set(token::comm1_frequency, 0x2155);
    click_times(g, source_area, 2);
    click(g, format_area(4));
    step();
    EXPECT_EQ(text(g, source_title), "Int.gauge");
    EXPECT_EQ(row(g, 1), "    6224") << "the slot keeps what was stored";
    EXPECT_EQ(row(g, 4), "2.500");
}

TEST_F(Strings, NamedVariableOfAnotherGauge) {
    Gauge& g = place_strings();
    ASSERT_TRUE(panel().get_named("test30").has_value());
    panel().set_named("test30", 2.5);
    click(g, source_area);
    click(g, format_area(3));
    step();
    EXPECT_EQ(text(g, source_title), "Ext.gauge");
    EXPECT_EQ(row(g, 3), "2.500");
    click(g, format_area(3));
    step();
    EXPECT_EQ(row(g, 3), "       0") << "the low half of 2.5's bits";
    EXPECT_EQ(row(g, 1), "       0");
}

TEST_F(Strings, NamedVariablesLiveFromInstallToKill) {
    EXPECT_FALSE(panel().get_named("test10").has_value());
    Gauge& g = place_strings();
    for (const char* name : {"test10", "test20", "test30", "test40", "test50", "test60", "test70", "test80"}) {
        EXPECT_EQ(panel().get_named(name), 0.0) << name;
    }
    g.kill();
    EXPECT_FALSE(panel().get_named("test10").has_value());
    EXPECT_FALSE(panel().get_named("test80").has_value());
    g.install();
    EXPECT_TRUE(panel().get_named("test80").has_value());
}

TEST_F(Strings, Nav1ModeDecodesTheStationsCapabilities) {
    set(token::nav1_capability, 0xC1);
    Gauge& g = place_strings();
    click(g, mode_area);
    step();
    EXPECT_EQ(text(g, mode_title), "Nav1");
    EXPECT_EQ(text(g, source_title), "         ");
    const char* expected[] = {"LOC", "G/S", "n/a", "n/a", "n/a", "n/a", "n/a", "DME"};
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(row(g, r), expected[r - 1]) << "row " << r;

    set(token::nav1_capability, 0x3E);   // every other bit
    step();
    const char* others[] = {"n/a", "n/a", "B/C av", "DME @ GS", "NAV av", "VOICE", "TACAN", "n/a"};
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(row(g, r), others[r - 1]) << "row " << r;
}

TEST_F(Strings, NavModeLeavesSlotsThreeAndFiveInverted) {
    set(token::nav1_capability, 0xC1);
    set(token::nav2_capability, 0xFF);
    Gauge& g = place_strings();
    click(g, mode_area);
    step();
    click_times(g, mode_area, 2);                            // back to Normal
    click_times(g, source_area, 2);                          // Int.gauge
    for (int r = 1; r <= 8; ++r) click(g, format_area(r));   // real
    step();
    const char* slots[] = {"1.000", "1.000", "1.000", "0.000", "1.000", "0.000", "0.000", "1.000"};
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(row(g, r), slots[r - 1]) << "row " << r;
}

TEST_F(Strings, ModeStepsThroughNav1AndNav2BackToNormal) {
    Gauge& g = place_strings();
    step();
    EXPECT_EQ(text(g, mode_title), "Normal");
    EXPECT_EQ(text(g, source_title), "   FS var");
    const char* modes[] = {"Nav1", "Nav2", "Normal"};
    const char* sources[] = {"         ", "         ", "   FS var"};
    for (int i = 0; i < 3; ++i) {
        click(g, mode_area);
        step();
        EXPECT_EQ(text(g, mode_title), modes[i]);
        EXPECT_EQ(text(g, source_title), sources[i]);
    }
}

TEST_F(Strings, Nav1PublishesItsFrequencyInTheSlots) {
    set(token::nav1_frequency, 0x1345);
    place_radio("nav1");
    Gauge& g = place_strings();
    click_times(g, source_area, 2);
    for (int r = 1; r <= 3; ++r) click(g, format_area(r));
    step();
    EXPECT_EQ(row(g, 1), "113.000");
    EXPECT_EQ(row(g, 2), "4933.000");
    EXPECT_EQ(row(g, 3), "69.000") << "the hundredths as their BCD byte";
}

}   // namespace
}   // namespace radiostack_testing
