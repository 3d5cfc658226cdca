// Saves that are cut short: a child process saves radio presets and fuel
// totalizer counts in a loop and is killed (SIGKILL) at random moments, again
// and again. After every kill each file must still read as a whole file that
// holds either the value before the interrupted save or the value after it:
// never a mix of the two, never a truncated or missing file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/panel.h"
#include "host/working_folder.h"
#include "modules/radiostack/presets.h"
#include "tests/support/shipped_presets.h"
#include "tests/support/temp_folder.h"
#include "frame/sim_ids.h"

namespace {

namespace fs = std::filesystem;

// Rounds of start, save, kill. A kill is timed in saves, not in time: each
// child is let make a few saves (none to two) and is then killed at a random
// moment within the next one, as long as saves take here and now (a save
// flushes to the disk, so that is as long as the disk and the machine's load
// make it). Rounds go on, up to a bound in rounds and a generous one in time,
// until the children have saved at least as often as there were rounds.
constexpr int kill_rounds = 120;
constexpr int most_rounds = 1000;
constexpr auto most_time = std::chrono::minutes(10);

// How long one save takes, from the time between a child's reports.
class SaveTimer {
public:
    void saw(std::chrono::steady_clock::duration between_reports) {
        const auto taken = std::chrono::duration_cast<std::chrono::microseconds>(between_reports);
        typical_ = (typical_ * 3 + std::clamp(taken, shortest, longest)) / 4;
    }
    // A moment within one save from now.
    std::chrono::microseconds within_a_save(std::mt19937& random) const {
        return std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, typical_.count())(random));
    }

private:
    static constexpr std::chrono::microseconds shortest{20};
    static constexpr std::chrono::microseconds longest{std::chrono::seconds(2)};
    std::chrono::microseconds typical_{2000};
};

// A child's report pipe, read a line at a time.
class ReportLines {
public:
    explicit ReportLines(int fd) : fd_(fd) {}
    bool next(std::string& line) {
        std::size_t end;
        while ((end = text_.find('\n')) == std::string::npos) {
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            text_.append(chunk, static_cast<std::size_t>(n));
        }
        line = text_.substr(0, end);
        text_.erase(0, end + 1);
        return true;
    }

private:
    int fd_;
    std::string text_;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh copy of the aircraft folder that this test's children work in.
class CrashSafeTest : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(panelhost::default_aircraft_folder(), folder_, fs::copy_options::recursive); }

    // Runs `save_loop` in a child that reports on `report` (a pipe): "ready"
    // when its save loop begins, then a line after every save. Waits for
    // "ready" and none to two saves, kills the child within the next save,
    // and returns every line the child wrote.
    std::vector<std::string> run_and_kill(const std::function<void(int report)>& save_loop, std::mt19937& random,
                                          SaveTimer& timer) {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            if (::chdir(folder_.c_str()) != 0) ::_exit(3);
            save_loop(pipe_ends[1]);
            ::_exit(0);
        }
        ::close(pipe_ends[1]);
        ReportLines reports(pipe_ends[0]);
        std::vector<std::string> lines;
        const std::size_t wanted = 1 + static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 2)(random));
        auto last = std::chrono::steady_clock::now();
        for (std::string line; lines.size() < wanted && reports.next(line);) {
            const auto now = std::chrono::steady_clock::now();
            if (!lines.empty()) timer.saw(now - last);
            last = now;
            lines.push_back(line);
        }
        std::this_thread::sleep_for(timer.within_a_save(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
        for (std::string line; reports.next(line);) lines.push_back(line);
        ::close(pipe_ends[0]);
        return lines;
    }

    bool time_left() const { return std::chrono::steady_clock::now() - started_ < most_time; }

    static void report(int fd, const std::string& line) {
        const std::string text = line + "\n";
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(4);
    }

    panel_testing::TempFolder temp_{"panel-crash"};
    const fs::path folder_ = temp_.path;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// ---- radio presets ------------------------------------------------------------

// The records "comm1.dat" ships with, so that a save can restore a lost one.
const PresetFile& comm_file() {
    static const panel_testing::ShippedPresets shipped =
        panel_testing::shipped_presets(panelhost::default_aircraft_folder() / "comm1.dat");
    static const PresetFile file = shipped.file();
    return file;
}

// Save number n: each record in turn, with a frequency of its own.
PresetRecord preset_save(int n) {
    const int key = n % 7 == 0 ? 11000 : 1000 * (n % 7);
    return {.key = key, .count = 2, .values = {118 + n % 19, 5 * (n % 20)}};
}

// The file after saves 0 .. n-1, worked out on its lines: a save replaces
// the two value lines after its key and keeps every other line.
std::string presets_after(const std::string& shipped, int saves) {
    std::vector<std::string> lines;
    std::istringstream in(shipped);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (int n = 0; n < saves; ++n) {
        const PresetRecord r = preset_save(n);
        for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
            if (lines[i] == std::to_string(r.key)) {
                lines[i + 1] = std::to_string(r.values[0]);
                lines[i + 2] = std::to_string(r.values[1]);
            }
        }
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(CrashSafeTest, APresetFileHoldsTheOldOrTheNewSaveWhereverTheSaveIsKilled) {
    const std::string shipped = read_text(folder_ / "comm1.dat");
    ASSERT_FALSE(shipped.empty());
    ASSERT_EQ(comm_file().default_count, 7) << "the shipped comm1.dat: the last standby and six channels";
    std::mt19937 random(20261220);
    SaveTimer timer;
    int saves_done = 0;   // saves the file is known to hold
    int kills_during_save = 0;
    int round = 0;
    for (; round < most_rounds && time_left() && (round < kill_rounds || saves_done <= kill_rounds); ++round) {
        const int first = saves_done;
        const std::vector<std::string> lines = run_and_kill(
            [first](int fd) {
                report(fd, "ready");
                for (int n = first;; ++n) {
                    const PresetRecord record = preset_save(n);
                    preset_rewrite(comm_file(), &record, 1);
                    report(fd, "saved " + std::to_string(n));
                }
            },
            random, timer);
        int reported = first - 1;
        for (const std::string& line : lines) {
            if (line.rfind("saved ", 0) == 0) reported = std::stoi(line.substr(6));
        }
        // The save after the last one reported may or may not have happened.
        const std::string file = read_text(folder_ / "comm1.dat");
        const std::string before = presets_after(shipped, reported + 1);
        const std::string after = presets_after(shipped, reported + 2);
        ASSERT_TRUE(file == before || file == after)
            << "round " << round << ", last save reported " << reported << ", the file holds:\n"
            << file;
        if (file == after && before != after) ++kills_during_save;
        saves_done = file == before ? reported + 1 : reported + 2;
        // A scan reads the record of the last save back.
        if (saves_done > 0) {
            const PresetRecord last = preset_save(saves_done - 1);
            int values[3] = {-1, -1, -1};
            const fs::path here = fs::current_path();
            fs::current_path(folder_);
            preset_scan(comm_file().name, {.key = last.key, .count = 2}, values, nullptr);
            fs::current_path(here);
            EXPECT_EQ(values[0], last.values[0]);
            EXPECT_EQ(values[1], last.values[1]);
        }
    }
    EXPECT_GT(saves_done, kill_rounds) << "the children saved too little to test anything: " << saves_done
                                       << " saves in " << round << " rounds";
    RecordProperty("kills", round);
    RecordProperty("kills_after_an_unreported_save", kills_during_save);
}

// Two processes saving in one folder (two simulators, or a simulator and a
// tool) each write a temporary of their own: every read of the file while
// they save finds one whole save or the other, never an empty or mixed file.
TEST_F(CrashSafeTest, TwoProcessesSavingInOneFolderLeaveOneWholeSaveOrTheOther) {
    const std::string shipped = read_text(folder_ / "comm1.dat");
    constexpr int saves_each = 400;
    const PresetRecord records[2] = {{.key = 3000, .count = 2, .values = {131, 75}},
                                     {.key = 3000, .count = 2, .values = {120, 5}}};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        if (children[c] == 0) {
            if (::chdir(folder_.c_str()) != 0) ::_exit(3);
            for (int n = 0; n < saves_each; ++n) preset_rewrite(comm_file(), &records[c], 1);
            ::_exit(0);
        }
    }
    // The file as either child's save leaves it: its record replaced, every other line kept.
    auto with = [&](const PresetRecord& r) {
        std::string text = shipped;
        const std::string key = "\n" + std::to_string(r.key) + "\n";
        const std::size_t at = text.find(key) + key.size();
        const std::size_t end = text.find('\n', text.find('\n', at) + 1) + 1;
        return text.substr(0, at) + std::to_string(r.values[0]) + "\n" + std::to_string(r.values[1]) + "\n" +
               text.substr(end);
    };
    const std::string first = with(records[0]), second = with(records[1]);
    int reads = 0, running = 2;
    while (running > 0) {
        const std::string text = read_text(folder_ / "comm1.dat");
        ASSERT_TRUE(text == shipped || text == first || text == second) << "read " << reads << " found:\n" << text;
        ++reads;
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = 0;
                --running;
            }
        }
    }
    const std::string last = read_text(folder_ / "comm1.dat");
    EXPECT_TRUE(last == first || last == second);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path().filename() << " left behind";
    }
    RecordProperty("reads_while_saving", reads);
}

// ---- fuel totalizer -----------------------------------------------------------------

constexpr const char* totalizer_module = "taliq.fueltotalizer_FS2K2";
constexpr const char* totalizer_gauge = "Taliq fuel totalizer for FS2K2";

// The count after one more save: one unit burnt per save, from zero again at
// the end of the drums.
double count_after(double count) { return count < 0.0 || count >= 9999.8 ? 0.0 : count + 1.0; }

std::optional<double> saved_count(const std::string& text) {
    static const std::regex format("-?[0-9]+\\.[0-9]{6}");
    if (!std::regex_match(text, format)) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

TEST_F(CrashSafeTest, TheTotalizerFileHoldsTheOldOrTheNewCountWhereverTheKillSaveIsKilled) {
    std::mt19937 random(4711);
    std::optional<double> count = saved_count(read_text(folder_ / "fueltotalizer.dat"));
    ASSERT_TRUE(count) << "the shipped state file holds a count";
    SaveTimer timer;
    int saves_seen = 0;
    int round = 0;
    for (; round < most_rounds && time_left() && (round < kill_rounds / 4 || saves_seen <= kill_rounds / 4); ++round) {
        const std::vector<std::string> lines = run_and_kill(
            [this](int fd) {
                panelhost::Panel panel({.folder = folder_});
                panelhost::Gauge& gauge = panel.place(totalizer_module, totalizer_gauge);
                double quantity = 2000.0;
                panel.set(token::total_fuel, quantity);
                panel.step(96);   // the fuel load settles first
                report(fd, "ready");
                for (int n = 1;; ++n) {
                    panel.set(token::total_fuel, quantity -= 1.0);
                    panel.set(token::fuel_integration_tick, n);
                    panel.step();
                    gauge.kill();   // the kill saves the count
                    report(fd, "saved " + panel.read_file("fueltotalizer.dat"));
                    gauge.install();
                }
            },
            random, timer);
        double reported = *count;
        for (const std::string& line : lines) {
            if (line.rfind("saved ", 0) != 0) continue;
            const std::optional<double> c = saved_count(line.substr(6));
            ASSERT_TRUE(c) << "the child read back \"" << line << "\"";
            ASSERT_EQ(*c, count_after(reported)) << "round " << round;
            reported = *c;
            ++saves_seen;
        }
        const std::string file = read_text(folder_ / "fueltotalizer.dat");
        const std::optional<double> now = saved_count(file);
        ASSERT_TRUE(now) << "round " << round << ": the state file holds \"" << file << "\"";
        ASSERT_TRUE(*now == reported || *now == count_after(reported))
            << "round " << round << ": " << *now << " after " << reported;
        count = now;
    }
    EXPECT_GT(saves_seen, kill_rounds / 4)
        << "the children saved too little to test anything: " << saves_seen << " saves in " << round << " rounds";
    RecordProperty("kills", round);
}

}   // namespace
