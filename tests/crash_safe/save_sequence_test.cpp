// What the crash test cannot show: that a save survives a power cut. The
// new content goes to a new temporary of its own, must be on the disk before
// it replaces the file, and the folder's entry after; the recorder sees the
// modules' calls in order. The temporary is made exclusively, never through
// a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host/panel.h"
#include "platform/win32.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::FileCallRecord;
using panelhost::Panel;

struct SaveCase {
    const char* name;
    const char* module;
    const char* gauge;
    const char* file;   // the file the save replaces
    void (*save)(Panel& panel, panelhost::Gauge& gauge);
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

void comm1_transfer(Panel& panel, panelhost::Gauge& comm1) {
    panel.set(token::radio_power, 1.0);   // radio power
    panel.step(2);
    comm1.click(170, 20);   // the transfer rocker saves the new standby
}

void totalizer_kill(Panel&, panelhost::Gauge& totalizer) { totalizer.kill(); }

// clang-format off
const SaveCase saves[] = {
    {"comm1_preset", "brel_radiostack", "comm1", "comm1.dat", comm1_transfer},
    {"fuel_totalizer", "taliq.fueltotalizer_FS2K2", "Taliq fuel totalizer for FS2K2", "fueltotalizer.dat",
     totalizer_kill},
};
// clang-format on

std::vector<std::string> steps(const Panel& panel) {
    std::vector<std::string> seen;
    for (const FileCallRecord& call : panel.recorder().file_calls()) {
        seen.push_back(call.op + " " + call.file + (call.from.empty() ? "" : " from " + call.from) +
                       (call.failed ? " (failed)" : ""));
    }
    return seen;
}

// The temporary a save of `file` makes: the file's name, 16 random hex digits.
bool is_temporary_of(const std::string& name, const std::string& file) {
    const std::string escaped = std::regex_replace(file, std::regex("\\."), "\\.");
    return std::regex_match(name, std::regex(escaped + "\\.[0-9a-f]{16}\\.tmp"));
}

// The temporaries of `file` left in the working folder.
std::vector<std::string> temporaries_left(const Panel& panel, const std::string& file) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(panel.folder())) {
        if (is_temporary_of(entry.path().filename().string(), file)) left.push_back(entry.path().filename());
    }
    return left;
}

class SaveSequence : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveSequence, CreatesItsTemporaryFlushesTheDataThenReplacesThenFlushesTheFolder) {
    const SaveCase& c = GetParam();
    Panel panel;
    panelhost::Gauge& gauge = panel.place(c.module, c.gauge);
    c.save(panel, gauge);
    const std::string file = c.file;
    const std::vector<std::string> seen = steps(panel);
    ASSERT_EQ(seen.size(), 4u);
    const std::string temporary = seen[0].substr(std::string("create ").size());
    EXPECT_TRUE(is_temporary_of(temporary, file)) << seen[0];
    EXPECT_EQ(seen, (std::vector<std::string>{"create " + temporary, "flush " + temporary,
                                              "replace " + file + " from " + temporary, "flush_folder " + file}));
    EXPECT_TRUE(temporaries_left(panel, file).empty());
}

// A save whose temporary cannot be made, or whose data cannot be made
// durable, does not replace the file, says so (the failed step is
// reported) and leaves no temporary behind.
TEST_P(SaveSequence, AFailedCreateFlushOrMoveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const SaveCase& c = GetParam();
    for (const char* failing : {"CreateFileA", "FlushFileBuffers", "MoveFileExA"}) {
        Panel panel;
        const std::string before = panel.read_file(c.file);
        panelhost::Gauge& gauge = panel.place(c.module, c.gauge);
        panel.fail_next(failing);
        c.save(panel, gauge);
        const std::vector<std::string> seen = steps(panel);
        ASSERT_FALSE(seen.empty()) << failing;
        EXPECT_NE(seen.back().find("(failed)"), std::string::npos) << failing;
        EXPECT_EQ(panel.read_file(c.file), before) << failing;
        EXPECT_TRUE(temporaries_left(panel, c.file).empty()) << failing;
    }
}

// The temporary is made only where no name is: a file, a folder or a link
// (dangling or not) holding it is never opened, nor written through.
TEST(SavedFileCreate, NeverOpensANameThatIsThereNorWritesThroughALink) {
    Panel panel;   // a folder to make the names in
    const std::filesystem::path folder = panel.folder();
    std::filesystem::create_symlink(folder / "elsewhere.dat", folder / "dangling.tmp");
    std::filesystem::create_symlink(folder / "comm1.dat", folder / "to_comm1.tmp");
    std::filesystem::create_directory(folder / "folder.tmp");
    panel.write_file("file.tmp", "mine\n");
    const std::string comm1 = panel.read_file("comm1.dat");
    for (const char* name : {"dangling.tmp", "to_comm1.tmp", "folder.tmp", "file.tmp"}) {
        const std::string path = (folder / name).string();
        EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                  INVALID_HANDLE_VALUE)
            << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.dat"));
    EXPECT_EQ(panel.read_file("comm1.dat"), comm1);
    EXPECT_EQ(panel.read_file("file.tmp"), "mine\n");
    const std::string fresh = (folder / "fresh.tmp").string();
    const HANDLE made =
        CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CloseHandle(made), TRUE);
    EXPECT_TRUE(std::filesystem::is_regular_file(fresh));
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveSequence, ::testing::ValuesIn(saves),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}   // namespace
