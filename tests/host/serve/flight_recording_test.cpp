// Saving a recorded flight: each under a fresh name, created exclusively
// and never through a link, and nothing left behind when writing fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host_error.h"
#include "host/serve/flight_recording.h"
#include "tests/support/temp_folder.h"

namespace panelhost::serve {
namespace {

namespace fs = std::filesystem;
using panel_testing::TempFolder;

const Flight flight{.script_text = "local p = panel.new{model = true}\np:step(10)\n",
                    .trace_text = std::string(200, '-') + "\n",
                    .actions = 1};

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t files_in(const fs::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(FlightRecording, SavesUnderAFreshNameNeverThroughALink) {
    TempFolder folder("flight-test");
    // A dangling link where the first script would go, and a link to a file
    // of the user's where the second trace would go.
    fs::create_symlink(folder.path / "nowhere.lua", folder.path / "flight-1.lua");
    std::ofstream(folder.path / "victim.txt") << "the user's own";
    fs::create_symlink(folder.path / "victim.txt", folder.path / "flight-2.trace.jsonl");
    int number = 0;
    const SavedFlight saved = save_flight(flight, folder.path, number);
    EXPECT_EQ(saved.script, folder.path / "flight-3.lua");
    EXPECT_EQ(saved.trace, folder.path / "flight-3.trace.jsonl");
    EXPECT_EQ(text_of(saved.script), flight.script_text);
    EXPECT_EQ(text_of(saved.trace), flight.trace_text);
    EXPECT_FALSE(fs::exists(folder.path / "nowhere.lua")) << "written through the dangling link";
    EXPECT_EQ(text_of(folder.path / "victim.txt"), "the user's own");
    EXPECT_FALSE(fs::exists(folder.path / "flight-2.lua")) << "a script without its trace was left";
    // The next flight takes the next name.
    EXPECT_EQ(save_flight(flight, folder.path, number).script, folder.path / "flight-4.lua");
}

// A disk that fills up: the process may write no more than a few bytes.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

TEST(FlightRecording, AFailedSaveLeavesNoFileAndSaysWhy) {
    TempFolder folder("flight-test");
    int number = 0;
    // No room at all, room for part of the script, room for the script but not the trace.
    for (rlim_t room : {rlim_t{0}, rlim_t{8}, rlim_t{flight.script_text.size() + 4}}) {
        SCOPED_TRACE(room);
        std::string error;
        {
            FullDisk full(room);
            try {
                save_flight(flight, folder.path, number);
            } catch (const HostError& e) {
                error = e.what();
            }
        }
        EXPECT_NE(error.find(folder.path.string() + "/flight-"), std::string::npos) << error;
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        EXPECT_EQ(files_in(folder.path), 0u) << "an empty or partial file was left";
    }
    // A folder that cannot be made is named.
    std::ofstream(folder.path / "file") << "x";
    try {
        save_flight(flight, folder.path / "file" / "recordings", number);
        ADD_FAILURE() << "saved under a file";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find((folder.path / "file" / "recordings").string()), std::string::npos);
    }
}

}   // namespace
}   // namespace panelhost::serve
