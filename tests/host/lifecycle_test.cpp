// The order in which the panel calls a gauge: services 0 to 5 when placed,
// before-update ahead of the element callbacks in every update, 12 and 13
// when killed; FS98 routines do their own work after the element list.
#include <gtest/gtest.h>

#include <vector>

#include "probe_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

// Places probe gauges, steps or kills them, and compares the recorded events with the expected
// sequence of calls. The probes report each callback under an id of its own; service() turns a
// service number into that id, so service 6 is 0x10106. Reading events also consumes them: a bare
// event_ids() call throws away what placing recorded, and the next one returns just what happened
// since. When a range is given, its upper bound is one past the last id wanted.
constexpr std::uint32_t service(int id) { return 0x10100 + static_cast<std::uint32_t>(id); }
constexpr std::uint32_t needle_update = 0x10200;
constexpr std::uint32_t twin_update = 0x10210;

TEST_F(ProbeTest, PlacingCallsQueryInstallInitializeInOrder) {
    panel.place("probe", "Probe");
    EXPECT_EQ(event_ids(),
              (std::vector<std::uint32_t>{service(0), service(1), service(2), service(3), service(4), service(5)}));
}

TEST_F(ProbeTest, BeforeUpdateComesBeforeTheElementCallbacks) {
    panel.place("probe", "Probe");
    event_ids();
    panel.step();
    // The needle's callback falls between services 6 and 7, so what service 6 prepares is ready
    // for the elements.
    EXPECT_EQ(event_ids(), (std::vector<std::uint32_t>{service(6), needle_update, service(7), service(8), service(9),
                                                       service(10), service(11)}));
}

TEST_F(ProbeTest, KillCallsBeforeAndAfterKillAndStopsUpdates) {
    Gauge& probe = panel.place("probe", "Probe");
    event_ids();
    probe.kill();
    EXPECT_EQ(event_ids(), (std::vector<std::uint32_t>{service(12), service(13)}));
    panel.step();
    // A killed gauge stays silent while its panel goes on stepping.
    EXPECT_TRUE(event_ids().empty());
    probe.install();
    panel.step();
    // The range is narrowed to the needle's id, so events recorded by installing again do not
    // disturb the count.
    EXPECT_EQ(event_ids(needle_update, needle_update + 1).size(), 1u);
}

TEST_F(ProbeTest, SharedRoutinesUpdateTheGaugeWhoseRoutineRuns) {
    panel.place("probe", "Probe Twin");
    panel.step(3);
    // The range covers both gauges' ids, so an update credited to Probe by mistake would show up.
    // The parentheses build three copies of twin_update, one for each step.
    EXPECT_EQ(event_ids(needle_update, twin_update + 1), (std::vector<std::uint32_t>(3, twin_update)));
}

TEST_F(ProbeTest, GaugesUpdateInPlacementOrder) {
    // The twin goes first, so the expected order is that of placing and not that of the ids.
    panel.place("probe", "Probe Twin");
    panel.place("probe", "Probe");
    event_ids();
    panel.step();
    EXPECT_EQ(event_ids(needle_update, twin_update + 1), (std::vector<std::uint32_t>{twin_update, needle_update}));
}

TEST_F(ProbeTest, Fs98FreeRecordsAreRefreshedAfterTheElementList) {
    panel.place("probe98", "Probe98");
    panel.set(token::outside_air_temperature, 5.0);
    panel.step();
    panel.step();
    // The element callback runs before the free record's lookup: one update late.
    EXPECT_EQ(event_values(0x10400), (std::vector<std::int64_t>{0, 5}));
}

TEST_F(ProbeTest, Fs98MouseAreasComeWithInstallAndGoWithKill) {
    Gauge& probe = panel.place("probe98", "Probe98");
    // The area answers as soon as the gauge is placed, before any update.
    EXPECT_EQ(probe.tooltip(1, 1), "string 0xA12F");
    probe.kill();
    EXPECT_EQ(probe.tooltip(1, 1), std::nullopt);
    probe.install();
    probe.click(1, 1);
    // One click gives one event, so installing again did not leave a second mouse area behind.
    EXPECT_EQ(event_ids(0x10401, 0x10402).size(), 1u);
}

TEST_F(ProbeTest, FilesTheModulesWriteAreRecordedAndTheScriptsOwnAreNot) {
    Gauge& probe = panel.place("probe98", "Probe98");
    panel.write_file("mine.txt", "written by the test");
    probe.click(1, 1);
    panel.step();
    const auto& files = panel.recorder().files();
    // Stops the test when the list is not exactly one long, since the next check reads its first
    // entry.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "probe98.dat");
    EXPECT_EQ(panel.read_file("probe98.dat"), "clicked\n");
}

TEST_F(ProbeTest, TheTickCounterCountsUpdatesUnlessHeldOrSet) {
    panel.place("probe", "Probe");
    panel.step(3);
    EXPECT_EQ(panel.get(token::tick_count), 3.0);
    // Holding the clock stops the counter, not the updates: two steps pass and it stays at 3.
    panel.hold_clock(true);
    panel.step(2);
    EXPECT_EQ(panel.get(token::tick_count), 3.0);
    // A value written while the clock is held is kept as well, even by the step that follows.
    panel.set(token::tick_count, 0.0);
    panel.step();
    EXPECT_EQ(panel.get(token::tick_count), 0.0);
    panel.hold_clock(false);
    panel.set(token::tick_count, 100.0);
    panel.step(2);
    // After the release counting goes on from the value set: 100 and two updates make 102.
    EXPECT_EQ(panel.get(token::tick_count), 102.0);
}

}   // namespace
}   // namespace panelhost::testing
