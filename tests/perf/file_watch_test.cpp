// The update loop asks the file watch whether anything may have been
// written instead of reading it after every update. Every way a module
// writes a file must make that answer yes before the writing call returns,
// also when the watch was last read on another thread, or a file would be
// filed under a later update.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/file_watch.h"
#include "tests/support/temp_folder.h"

namespace panelhost {
namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
public:
    std::string at(const std::string& name) const { return (folder / name).string(); }
    panel_testing::TempFolder temp{"file-watch-test"};
    const fs::path folder = temp.path;
};

struct WriteWay {
    const char* what;
    const char* name;   // the name the watch reports
    std::function<void(const FileWatchTest&)> write;
};

void write_text(const std::string& path, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    ASSERT_NE(f, nullptr) << path;
    std::fputs("118.30\n", f);
    std::fclose(f);
}

TEST_F(FileWatchTest, EveryWriteIsSeenBeforeTheWritingCallReturns) {
    const std::vector<WriteWay> ways = {
        {"fopen and fclose", "comm1.dat", [](const FileWatchTest& t) { write_text(t.at("comm1.dat"), "w"); }},
        {"append", "log.dat", [](const FileWatchTest& t) { write_text(t.at("log.dat"), "a"); }},
        {"ofstream", "nav1.dat", [](const FileWatchTest& t) { std::ofstream(t.at("nav1.dat")) << "110.50\n"; }},
        {"rename into place", "fuel.dat",
         [](const FileWatchTest& t) {
             write_text(t.at("fuel.tmp"), "w");
             std::rename(t.at("fuel.tmp").c_str(), t.at("fuel.dat").c_str());
         }},
    };
    FileWatch watch(folder);
    watch.forget();
    for (const WriteWay& way : ways) {
        for (int round = 0; round < 200; ++round) {
            way.write(*this);
            ASSERT_TRUE(watch.may_have_written()) << way.what << ", round " << round;
            const std::vector<std::string> names = watch.written();
            ASSERT_FALSE(names.empty()) << way.what << ", round " << round;
            EXPECT_EQ(names.back(), way.name) << way.what;
        }
    }
}

// The browser view steps the panel on its own thread while clicks come on others.
TEST_F(FileWatchTest, AWriteIsSeenOnAThreadOtherThanTheOneThatLastReadTheWatch) {
    FileWatch watch(folder);
    std::thread([&] { watch.forget(); }).join();
    for (int round = 0; round < 50; ++round) {
        write_text(at("comm2.dat"), "w");
        ASSERT_TRUE(watch.may_have_written()) << "round " << round;
        EXPECT_EQ(watch.written(), std::vector<std::string>{"comm2.dat"}) << "round " << round;
        std::thread([&] {
            write_text(at("xpndr.dat"), "w");
            EXPECT_TRUE(watch.may_have_written()) << "round " << round;
            EXPECT_EQ(watch.written(), std::vector<std::string>{"xpndr.dat"}) << "round " << round;
        }).join();
    }
}

}   // namespace
}   // namespace panelhost
