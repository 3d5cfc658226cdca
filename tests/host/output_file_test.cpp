// Outputs a person names: a regular file is replaced whole, a device, FIFO
// or terminal is written and never replaced, "-" is standard output, a
// missing folder is an error naming it, nothing beside the file is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/host_error.h"
#include "host/output_file.h"

namespace panelhost {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    OutputFileTest() { fs::create_directories(dir_); }
    ~OutputFileTest() override { fs::remove_all(dir_); }
    static std::string text_of(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Everything in the folder, to see that nothing was left beside the output.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    const fs::path dir_ = fs::temp_directory_path() / ("panelhost-output-" + std::to_string(::getpid()));
};

TEST_F(OutputFileTest, ARegularFileIsReplacedWholeAndNothingBesideItIsTouched) {
    const fs::path trace = dir_ / "trace.jsonl";
    std::ofstream(trace) << "old, and longer than the new\n";
    std::ofstream(dir_ / "trace.jsonl.part") << "someone else's\n";   // a name a fixed temporary would take
    write_output_file(trace, "new\n", "the trace");
    EXPECT_EQ(text_of(trace), "new\n");
    EXPECT_EQ(text_of(dir_ / "trace.jsonl.part"), "someone else's\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"trace.jsonl", "trace.jsonl.part"}));

    // Through a link: what it names is replaced, the link stays a link.
    const fs::path link = dir_ / "link.jsonl";
    fs::create_symlink("trace.jsonl", link);
    write_output_file(link, "through\n", "the trace");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(text_of(trace), "through\n");
}

TEST_F(OutputFileTest, AFifoOrATerminalIsWrittenAndNeverReplaced) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] { read = text_of(fifo); });
    write_output_file(fifo, "to the reader\n", "the trace");
    reader.join();
    EXPECT_EQ(read, "to the reader\n");
    EXPECT_TRUE(fs::is_fifo(fifo));

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const fs::path device = ::ptsname(terminal);
    const fs::path link = dir_ / "terminal";   // followed to the device, which stays one
    fs::create_symlink(device, link);
    write_output_file(link, "on screen", "the trace");
    char shown[32] = {};
    EXPECT_EQ(::read(terminal, shown, sizeof shown - 1), 9);
    EXPECT_STREQ(shown, "on screen");
    EXPECT_TRUE(fs::is_character_file(device));
    ::close(terminal);

    ::testing::internal::CaptureStdout();
    write_output_file("-", "on standard output\n", "the trace");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "on standard output\n");
}

TEST_F(OutputFileTest, AFolderThatIsNotThereIsAnErrorNamingItAndIsNotMade) {
    const fs::path missing = dir_ / "no" / "such";
    try {
        write_output_file(missing / "trace.jsonl", "x", "the trace");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()), (missing / "trace.jsonl").string() +
                                                 ": cannot write the trace: there is no folder " + missing.string() +
                                                 " (make it first)");
    }
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    EXPECT_THROW(write_output_file(dir_, "x", "the trace"), HostError) << "a folder is no file";
}

TEST_F(OutputFileTest, APictureNameSaysPngOrNothing) {
    EXPECT_EQ(picture_name_problem("panel.png"), "");
    EXPECT_EQ(picture_name_problem("PANEL.PNG"), "");
    EXPECT_EQ(picture_name_problem("-"), "");
    EXPECT_EQ(picture_name_problem("/dev/stdout"), "");
    EXPECT_EQ(picture_name_problem("snap.jpg"),
              "snap.jpg names a .jpg file, but the picture is a PNG: name it snap.png");
}

}   // namespace
}   // namespace panelhost
