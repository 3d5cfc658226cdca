// Module code opens its files by relative names, so each panel's working
// folder must be the process's current folder whenever its module code runs,
// and the folder before it again afterwards, however panels take turns.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/panel.h"
#include "host/working_folder.h"
#include "tests/support/temp_folder.h"

namespace panelhost {
namespace {

namespace fs = std::filesystem;

// What a module would read: the file by its relative name, from wherever
// the process is.
std::string read_relative(const char* name) {
    std::FILE* file = std::fopen(name, "r");
    if (file == nullptr) return "(none)";
    char text[64] = {};
    const std::size_t size = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return std::string(text, size);
}

class CurrentFolderTest : public ::testing::Test {
protected:
    CurrentFolderTest() {
        std::ofstream(first_.path / "probe.txt") << "first";
        std::ofstream(second_.path / "probe.txt") << "second";
    }
    panel_testing::TempFolder first_{"folder-first"}, second_{"folder-second"};
    WorkingFolder first_folder_{first_.path, {}}, second_folder_{second_.path, {}};
};

TEST_F(CurrentFolderTest, EachFolderEnteredSeesItsOwnFilesInTurnAndNestedAndTheFolderBeforeComesBack) {
    const fs::path before = fs::current_path();
    for (int round = 0; round < 3; ++round) {
        {
            CurrentFolder in_first(first_folder_);
            EXPECT_EQ(read_relative("probe.txt"), "first") << "round " << round;
            {
                CurrentFolder in_second(second_folder_);
                EXPECT_EQ(read_relative("probe.txt"), "second") << "round " << round;
                CurrentFolder first_again(first_folder_);
                EXPECT_EQ(read_relative("probe.txt"), "first") << "round " << round;
            }
            EXPECT_EQ(read_relative("probe.txt"), "first") << "round " << round << ", after the nested ones";
        }
        EXPECT_EQ(fs::current_path(), before) << "round " << round;
        CurrentFolder by_name(second_.path);
        EXPECT_EQ(read_relative("probe.txt"), "second") << "round " << round << ", entered by name";
    }
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(CurrentFolderTest, TheFolderBeforeIsFoundAgainAfterItWasRenamed) {
    panel_testing::TempFolder outside{"folder-outside"};
    const fs::path start = outside.path / "start";
    fs::create_directory(start);
    const fs::path before = fs::current_path();
    fs::current_path(start);
    {
        CurrentFolder in_first(first_folder_);
        fs::rename(start, outside.path / "moved");
    }
    EXPECT_TRUE(fs::equivalent(fs::current_path(), outside.path / "moved")) << fs::current_path();
    fs::current_path(before);
}

// Two panels in one process, stepping in turns: comm1 of the first saves its
// standby frequency 90 updates after its channel rocker, into its own folder
// only; the other panel's folder and record see nothing of it.
TEST(TwoPanels, EachWritesItsOwnFolderWhileTheyStepInTurns) {
    Panel saving{PanelOptions{}}, quiet{PanelOptions{}};
    Gauge& saving_comm1 = saving.place("brel_radiostack", "comm1");
    quiet.place("brel_radiostack", "comm1");
    ASSERT_NE(saving.folder(), quiet.folder());
    saving.step(5);
    quiet.step(5);
    const fs::file_time_type saving_time = fs::last_write_time(saving.folder() / "comm1.dat");
    const fs::file_time_type quiet_time = fs::last_write_time(quiet.folder() / "comm1.dat");
    const std::size_t saving_files = saving.recorder().files().size();
    const std::size_t quiet_files = quiet.recorder().files().size();
    saving_comm1.click(170, 60);   // the channel rocker
    for (int update = 0; update < 200; ++update) {
        saving.step(1);
        quiet.step(update % 2 == 0 ? 1 : 3);
    }
    EXPECT_GT(saving.recorder().files().size(), saving_files) << "the first panel saved nothing";
    EXPECT_EQ(quiet.recorder().files().size(), quiet_files) << "the other panel saw a file written";
    EXPECT_EQ(fs::last_write_time(quiet.folder() / "comm1.dat"), quiet_time) << "the save went to the other folder";
    EXPECT_NE(fs::last_write_time(saving.folder() / "comm1.dat"), saving_time) << "the save went elsewhere";
    EXPECT_EQ(read_relative("comm1.dat"), "(none)") << "the save leaked into the process's own folder";
}

}   // namespace
}   // namespace panelhost
