// What elements show: the two reads of a token cell, needle angles through
// the table, sliders and moving images, hidden flags and failure actions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frame/gauge.h"
#include "host/host_error.h"
#include "probe_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

// Sets simulator values on a panel that holds one probe gauge, steps it, and compares what the
// gauge's elements then show. The enumerators are the indexes that at() passes to the gauge, so
// they have to follow the order of the probe's own elements. A value set on the panel is seen by
// an element at the next step, which is why the tests set, step and then look. Where an element
// shows something other than its computed value, both are checked.
enum Element { face = 0, needle = 1, text = 2, lamp = 3, slider = 4, drum = 5 };

class ElementsTest : public ProbeTest {
protected:
    void SetUp() override { probe = &panel.place("probe", "Probe"); }
    // Asks the gauge anew on each call, so a check sees the state after the latest step.
    ElementView at(int index) { return probe->element(index); }
    Gauge* probe = nullptr;
};

TEST_F(ElementsTest, ATokenCellReadsAsAnIntegerOrAsADouble) {
    panel.set(token::comm1_frequency, 0x1850);   // an integer token: the low half holds the word
    panel.set(token::stall_warning, 2.5);        // a double token: its low half is not 2
    panel.step();
    double tiny = 0.0;
    const std::uint64_t word = 0x1850;
    std::memcpy(&tiny, &word, sizeof tiny);
    char expected[96];
    std::snprintf(expected, sizeof expected, "6224/%g|0/2.5", tiny);
    EXPECT_EQ(at(text).text, expected);
    EXPECT_EQ(panel.get(token::comm1_frequency), 6224.0);
    EXPECT_EQ(panel.get_raw(token::comm1_frequency), 0x1850u);
}

TEST_F(ElementsTest, RawWritesSetAllEightBytes) {
    panel.set_raw(token::stall_warning, 0x4004000000000000ull);   // 2.5 as a double
    EXPECT_EQ(panel.get(token::stall_warning), 2.5);
    // The upper half is filled to show that get() reads an integer token from the low half alone,
    // while get_raw() returns all eight bytes.
    panel.set_raw(token::comm1_frequency, 0x1234567800001850ull);
    EXPECT_EQ(panel.get(token::comm1_frequency), 6224.0);
    EXPECT_EQ(panel.get_raw(token::comm1_frequency), 0x1234567800001850ull);
}

TEST_F(ElementsTest, UnknownTokensAreRefusedByName) {
    EXPECT_THROW(panel.set(0x7777, 1.0), HostError);
    EXPECT_THROW(panel.get(0x7777), HostError);
}

TEST_F(ElementsTest, NeedleAnglesFollowTheTableAndHoldAtItsEnds) {
    // Inside the table 50 gives 45 degrees, halfway between its ends; 150 and -20 lie outside and
    // stop at 90 and 0.
    const struct {
        double value, angle;
    } cases[] = {{0.0, 0.0}, {50.0, 45.0}, {100.0, 90.0}, {150.0, 90.0}, {-20.0, 0.0}};
    for (const auto& c : cases) {
        panel.set(token::stall_warning, c.value);
        panel.step();
        EXPECT_NEAR(*at(needle).angle, c.angle, 1e-9) << c.value;
        // The value is not held: at 150 the needle stands at 90 degrees and still reports 150.
        EXPECT_EQ(at(needle).value, c.value);
    }
}

TEST_F(ElementsTest, SlidersAndMovingImagesShowTheirAxisValues) {
    panel.set(token::stall_warning, 12.0);
    panel.step();
    EXPECT_EQ(at(slider).x, 12.0);
    EXPECT_EQ(at(slider).y, 7.0);   // the y callback's own value
    EXPECT_EQ(at(slider).value, 7.0);
    EXPECT_EQ(at(drum).y, 10.0);   // held within its bounds
    EXPECT_EQ(at(drum).value, 12.0);
}

TEST_F(ElementsTest, AnIconIsDrawnWhenNotHiddenAndItsValueIsNotNegative) {
    // The value alone would allow drawing here, so it must be the hidden flag that prevents it.
    panel.set(token::stall_warning, 1.0);
    panel.step();
    EXPECT_TRUE(at(lamp).hidden);
    EXPECT_FALSE(at(lamp).drawn);
    probe->click(1, 1);   // the probe shows its lamp
    panel.step();
    EXPECT_FALSE(at(lamp).hidden);
    EXPECT_TRUE(at(lamp).drawn);
    // Now the flag is clear and the negative value alone keeps the lamp from being drawn.
    panel.set(token::stall_warning, -1.0);
    panel.step();
    EXPECT_FALSE(at(lamp).drawn);
}

TEST_F(ElementsTest, FailureActionsChangeWhatIsShownNotWhatIsComputed) {
    panel.set(token::stall_warning, 50.0);
    panel.step();
    panel.fail(2);   // zero
    panel.step();
    EXPECT_NEAR(*at(needle).angle, 0.0, 1e-9);
    // The angle drops to zero but the callback's result stays 50, so removing the failure brings
    // 45 degrees back at the next step.
    EXPECT_EQ(at(needle).value, 50.0);
    panel.unfail(2);
    panel.step();
    EXPECT_NEAR(*at(needle).angle, 45.0, 1e-9);

    panel.fail(5);   // freeze at the state of the update before
    panel.set(token::stall_warning, 100.0);
    // Two updates show that the frozen angle is kept and not merely one update late.
    panel.step(2);
    EXPECT_NEAR(*at(needle).angle, 45.0, 1e-9);
    EXPECT_EQ(at(needle).value, 100.0);
    panel.unfail(5);
    panel.step();
    EXPECT_NEAR(*at(needle).angle, 90.0, 1e-9);

    panel.fail(20);   // do not draw
    panel.step();
    EXPECT_FALSE(at(text).drawn);
    // The failure reaches the text element alone; its neighbours go on being drawn.
    EXPECT_TRUE(at(needle).drawn);
    panel.unfail(20);
    panel.step();
    EXPECT_TRUE(at(text).drawn);
}

TEST_F(ElementsTest, ElementsAreNumberedRootFirstAndOutOfRangeIsAnError) {
    EXPECT_EQ(probe->element_count(), 6);
    EXPECT_EQ(at(face).kind, static_cast<int>(ElementKind::static_image));
    EXPECT_EQ(at(drum).kind, static_cast<int>(ElementKind::moving_image));
    // Six elements have the indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(probe->element(6), HostError);
}

TEST_F(ElementsTest, NamedVariablesAreEightByteCellsByName) {
    // A name that was not set yields no value, which differs from a cell that holds zero.
    EXPECT_EQ(panel.get_named("nobody"), std::nullopt);
    panel.set_named("outside", 2.5);
    EXPECT_EQ(panel.get_named("outside"), 2.5);
    EXPECT_EQ(panel.get_named_raw("outside"), 0x4004000000000000ull);
}

}   // namespace
}   // namespace panelhost::testing
