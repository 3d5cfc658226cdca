// The Windows build run under Wine. Every scenario run twice, by the native
// panelhost over the native modules and by panelhost.exe over the Windows
// .gau files, must leave the same trace (key events, sounds, message boxes,
// files written), line for line; and panelhost.exe's recording of the
// modules' Windows calls passes its own tests there, the warning tone on
// Wine's real DirectSound among them. Where the kernel runs 32-bit programs
// that is the PE32 build under wine; where it runs none, the 64-bit twin
// under wine64 (tests/win32/win32_tests.cmake chooses). A machine without the
// chosen build or its Wine fails these tests, saying what to install or build.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/win32/win32_build.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = PANEL_SOURCE_DIR;
const fs::path native_panelhost = PANEL_NATIVE_PANELHOST;
const fs::path win32_panelhost = win32_build::wine_bin / "panelhost.exe";
const fs::path wine_home = win32_build::wine_folder / "wine-home";

std::string shell_quoted(const fs::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// What this machine lacks for the Wine tests, or nothing.
std::string missing() {
    const std::string why = "\n(Windows path: " + win32_build::windows_path + ")";
    if (!fs::exists(win32_panelhost)) {
        return "no " + win32_panelhost.string() + ": cmake --preset " + win32_build::wine_build +
               " && cmake --build --preset " + win32_build::wine_build + ", as ./panel.sh test does" + why;
    }
    if (win32_build::wine_program.empty() || ::access(win32_build::wine_program.c_str(), X_OK) != 0) {
        return "no " + std::string(win32_build::wine_build == "win64" ? "wine64" : "wine") + " to run " +
               win32_panelhost.string() + ": apt-get install " + win32_build::wine_packages +
               ", as ./panel.sh test does, then configure build/ again" + why;
    }
    return "";
}

#define REQUIRE_WINE()                                       \
    if (const std::string lack = missing(); !lack.empty()) { \
        FAIL() << lack;                                      \
    }

// Headless Wine in a prefix of the build's own, its sound going to ALSA's
// null device (DirectSound then works without a sound card). wine64 is told
// it is its own loader, as Debian's wine script tells it where wine32 is
// missing.
std::string wine_environment() {
    std::string environment = "HOME=" + shell_quoted(wine_home) + " WINEPREFIX=" + shell_quoted(wine_home / "prefix") +
                              " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY=";
    if (win32_build::wine_build == "win64") environment += " WINELOADER=" + shell_quoted(win32_build::wine_program);
    return environment;
}

// The environment and the Wine that runs the chosen build's programs.
std::string wine() { return wine_environment() + " " + shell_quoted(win32_build::wine_program); }

// The tests run side by side, but one Wine program at a time: Wine's sound
// devices, opened by two programs starting at once in one prefix, once
// failed one of them (DirectSoundCreate), which no native run can mirror.
class WineTurn {
public:
    WineTurn() {
        std::filesystem::create_directories(wine_home);
        lock_ = ::open((wine_home / "lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    }
    ~WineTurn() {
        if (lock_ >= 0) ::close(lock_);   // closing releases the lock
    }
    WineTurn(const WineTurn&) = delete;
    WineTurn& operator=(const WineTurn&) = delete;
    bool held() const { return lock_ >= 0; }

private:
    int lock_ = -1;
};

// The prefix, made once by whichever test comes first.
void prepare_wine() {
    const WineTurn turn;
    ASSERT_TRUE(turn.held()) << "cannot lock " << wine_home / "lock";
    if (!fs::exists(wine_home / ".asoundrc")) {
        std::ofstream(wine_home / ".asoundrc") << "pcm.!default { type null }\nctl.!default { type null }\n";
    }
    std::string made;
    if (!fs::exists(wine_home / "prefix" / "system.reg")) {
        made = win32_build::run(wine() + " wineboot --init && " + wine_environment() + " wineserver --wait");
    }
    ASSERT_TRUE(fs::exists(wine_home / "prefix" / "system.reg"))
        << "wineboot made no prefix (Windows path: " << win32_build::windows_path << "):\n"
        << made
        << (win32_build::wine_build == "win32"
                ? "\nThe PE32 build needs a kernel that runs 32-bit programs; elsewhere leave PANEL_WINE_BUILD empty "
                  "or set it to win64, and configure build/ again."
                : "");
}

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct ScenarioRun {
    int status;
    std::string output;
    std::vector<std::string> trace;
};

ScenarioRun run_scenario(const std::string& host_command, const fs::path& scenario, const fs::path& trace) {
    int status = 0;
    const std::string relative = fs::relative(scenario, source_dir).string();
    std::string output = win32_build::run("cd " + shell_quoted(source_dir) + " && " + host_command +
                                              " script --trace " + shell_quoted(trace) + " " + shell_quoted(relative),
                                          &status);
    return {status, output, lines_of(trace)};
}

std::vector<std::string> scenario_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(source_dir / "scenarios")) {
        if (entry.path().extension() == ".lua") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SameTraceUnderWine : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        REQUIRE_WINE();
        prepare_wine();
    }
    panel_testing::TempFolder temp{"same-trace"};
    const fs::path folder = temp.path;
};

TEST_P(SameTraceUnderWine, NativeAndWin32HostsLeaveTheSameTrace) {
    const fs::path scenario = source_dir / "scenarios" / (GetParam() + ".lua");
    const ScenarioRun native = run_scenario(shell_quoted(native_panelhost), scenario, folder / "native.jsonl");
    ASSERT_EQ(native.status, 0) << native.output;
    // Wine names the Linux root Z:, so the trace's Linux path works as given.
    const ScenarioRun win32 = [&] {
        const WineTurn turn;
        return run_scenario(wine() + " " + shell_quoted(win32_panelhost), scenario, folder / "win32.jsonl");
    }();
    ASSERT_EQ(win32.status, 0) << win32.output;
    ASSERT_GT(native.trace.size(), 1u) << "the native run recorded nothing:\n" << native.output;
    const std::size_t common = std::min(native.trace.size(), win32.trace.size());
    for (std::size_t i = 0; i < common; ++i) {
        ASSERT_EQ(win32.trace[i], native.trace[i]) << "first difference at trace line " << i + 1;
    }
    EXPECT_EQ(win32.trace.size(), native.trace.size()) << "the traces agree up to line " << common;
}

// tests/host/win32: the recording calls over a probe DLL, under Wine.
TEST(Win32CallsUnderWine, TheRecordingOfWindowsCallsPassesItsTests) {
    REQUIRE_WINE();
    const fs::path tests = win32_build::wine_bin / "win32_calls_tests.exe";
    ASSERT_TRUE(fs::exists(tests)) << tests << " is missing from the win32 build";
    prepare_wine();
    int status = -1;
    const WineTurn turn;
    const std::string output = win32_build::run(
        "cd " + shell_quoted(win32_build::wine_bin) + " && " + wine() + " " + shell_quoted(tests), &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[  FAILED  ]"), std::string::npos) << output;
}

// The package as a pilot installs it: dist/ copied into a simulator's
// folder, panelhost.exe beside FSSound.dll where the simulator's program
// stands. Its stripped DLLs, CR LF panel.cfg and preset files run the
// panel as the native panelhost runs aircraft/: the same trace.
TEST_F(SameTraceUnderWine, TheInstalledPackageRunsAsTheBuild) {
    const fs::path dist = win32_build::wine_folder / "dist";
    ASSERT_TRUE(fs::is_directory(dist)) << "no " << dist << ": cmake --build " << win32_build::wine_folder
                                        << " --target dist";
    const fs::path simulator = folder / "FS2002";
    fs::copy(dist, simulator, fs::copy_options::recursive);
    fs::copy_file(win32_panelhost, simulator / "panelhost.exe");
    // panelhost reads the bitmap sizes from the lines beside each module (the
    // simulator from the DLL's own bitmaps).
    for (const auto& entry : fs::directory_iterator(win32_build::wine_bin)) {
        if (entry.path().extension() == ".bitmaps")
            fs::copy_file(entry.path(), simulator / "Gauges" / entry.path().filename());
    }
    const std::string updates = " --updates 400 --trace ";
    int status = -1;
    const std::string native_output =
        win32_build::run("cd " + shell_quoted(source_dir) + " && " + shell_quoted(native_panelhost) +
                             " run --panel aircraft/panel.cfg" + updates + shell_quoted(folder / "native.jsonl"),
                         &status);
    ASSERT_EQ(status, 0) << native_output;
    const std::string win32_output = [&] {
        const WineTurn turn;
        return win32_build::run("cd " + shell_quoted(simulator) + " && " + wine() +
                                    " panelhost.exe run --panel 'panel\\panel.cfg' --gauges Gauges --folder ." +
                                    updates + "win32.jsonl",
                                &status);
    }();
    ASSERT_EQ(status, 0) << win32_output;
    const std::vector<std::string> native = lines_of(folder / "native.jsonl");
    const std::vector<std::string> win32 = lines_of(simulator / "win32.jsonl");
    ASSERT_GT(native.size(), 1u) << native_output;
    const std::size_t common = std::min(native.size(), win32.size());
    for (std::size_t i = 0; i < common; ++i) {
        ASSERT_EQ(win32[i], native[i]) << "first difference at trace line " << i + 1;
    }
    EXPECT_EQ(win32.size(), native.size()) << "the traces agree up to line " << common;
}

// A PE module cut short is refused before Windows maps it, as natively.
TEST(Win32HostUnderWine, AModuleFileCutShortIsOneLineNamingItAndStatusTwo) {
    REQUIRE_WINE();
    prepare_wine();
    const panel_testing::TempFolder cut_copies("cut-module");
    const fs::path& folder = cut_copies.path;
    const fs::path original = win32_build::wine_bin / "taliq.gau";
    const std::uintmax_t size = fs::file_size(original);
    std::ofstream(folder / "place.lua") << "panel.new{}:place('taliq', 'Taliq warning')\n";
    for (const std::uintmax_t kept : {size - 1, size / 2}) {
        fs::copy_file(original, folder / "taliq.gau", fs::copy_options::overwrite_existing);
        fs::resize_file(folder / "taliq.gau", kept);
        int status = -1;
        const std::string output = [&] {
            const WineTurn turn;
            return win32_build::run("cd " + shell_quoted(folder) + " && " + wine() + " " +
                                        shell_quoted(win32_panelhost) + " script --gauges . place.lua",
                                    &status);
        }();
        EXPECT_EQ(status, 2) << kept << " bytes: " << output;
        EXPECT_NE(output.find("taliq.gau: the module file is cut short"), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SameTraceUnderWine, ::testing::ValuesIn(scenario_names()),
                         [](const auto& info) { return info.param; });

}   // namespace
