// One step call of many updates enters the working folder once, yet every
// record keeps the number of the update that made it: a file a gauge writes
// in the middle of a long step is filed under its own update, exactly as
// when the same updates run one step call each.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/panel.h"

namespace panelhost {
namespace {

struct Recorded {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::vector<std::pair<std::string, std::uint64_t>> sounds;
};

// comm1 saves its standby frequency 90 ticks after the channel rocker: the
// save falls inside the run of updates, not at either end.
Recorded comm1_after_rocker(bool one_call) {
    Panel panel{PanelOptions{}};
    Gauge& comm1 = panel.place("brel_radiostack", "comm1");
    panel.step(5);
    comm1.click(170, 60);   // the channel rocker
    if (one_call) {
        panel.step(200);
    } else {
        for (int i = 0; i < 200; ++i) panel.step(1);
    }
    Recorded r;
    for (const FileRecord& f : panel.recorder().files()) r.files.emplace_back(f.name, f.update);
    for (const SoundRecord& s : panel.recorder().sounds()) r.sounds.emplace_back(s.api + " " + s.op, s.update);
    return r;
}

TEST(StepBatch, RecordsKeepTheUpdateThatMadeThemInsideOneLongStep) {
    const Recorded batched = comm1_after_rocker(true);
    const Recorded single = comm1_after_rocker(false);
    ASSERT_FALSE(batched.files.empty()) << "the standby save wrote no file";
    for (const auto& [name, update] : batched.files) {
        EXPECT_GT(update, 5u) << name;
        EXPECT_LT(update, 205u) << name << " is filed at the end of the step, not where it was written";
    }
    EXPECT_EQ(batched.files, single.files);
    EXPECT_EQ(batched.sounds, single.sounds);
}

}   // namespace
}   // namespace panelhost
