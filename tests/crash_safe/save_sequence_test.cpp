// What the crash test cannot show: that a save survives a power cut. The
// new content must be on the disk before it replaces the file, and the
// folder's entry after; the recorder sees the modules' calls in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/panel.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::FileCallRecord;
using panelhost::Panel;

struct SaveCase {
    const char* name;
    const char* module;
    const char* gauge;
    const char* file;        // the file the save replaces
    const char* temporary;   // where it is written first
    void (*save)(Panel& panel, panelhost::Gauge& gauge);
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

void comm1_transfer(Panel& panel, panelhost::Gauge& comm1) {
    panel.set(token::radio_power, 1.0);   // radio power
    panel.step(2);
    comm1.click(170, 20);    // the transfer rocker saves the new standby
}

void totalizer_kill(Panel&, panelhost::Gauge& totalizer) { totalizer.kill(); }

const SaveCase saves[] = {
    {"comm1_preset", "brel_radiostack", "comm1", "comm1.dat", "test.dat", comm1_transfer},
    {"fuel_totalizer", "taliq.fueltotalizer_FS2K2", "Taliq fuel totalizer for FS2K2", "fueltotalizer.dat",
     "fueltotalizer.tmp", totalizer_kill},
};

std::vector<std::string> steps(const Panel& panel) {
    std::vector<std::string> seen;
    for (const FileCallRecord& call : panel.recorder().file_calls()) {
        seen.push_back(call.op + " " + call.file + (call.from.empty() ? "" : " from " + call.from) +
                       (call.failed ? " (failed)" : ""));
    }
    return seen;
}

class SaveSequence : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveSequence, FlushesTheDataThenReplacesThenFlushesTheFolder) {
    const SaveCase& c = GetParam();
    Panel panel;
    panelhost::Gauge& gauge = panel.place(c.module, c.gauge);
    c.save(panel, gauge);
    const std::string file = c.file, temporary = c.temporary;
    EXPECT_EQ(steps(panel), (std::vector<std::string>{"flush " + temporary, "replace " + file + " from " + temporary,
                                                      "flush_folder " + file}));
    EXPECT_FALSE(panel.exists(temporary));
}

// A save whose data cannot be made durable does not replace the file.
TEST_P(SaveSequence, AFailedFlushOrMoveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const SaveCase& c = GetParam();
    for (const char* failing : {"FlushFileBuffers", "MoveFileExA"}) {
        Panel panel;
        const std::string before = panel.read_file(c.file);
        panelhost::Gauge& gauge = panel.place(c.module, c.gauge);
        panel.fail_next(failing);
        c.save(panel, gauge);
        const std::vector<std::string> seen = steps(panel);
        ASSERT_FALSE(seen.empty()) << failing;
        EXPECT_NE(seen.back().find("(failed)"), std::string::npos) << failing;
        EXPECT_EQ(panel.read_file(c.file), before) << failing;
        EXPECT_FALSE(panel.exists(c.temporary)) << failing;
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveSequence, ::testing::ValuesIn(saves),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace
