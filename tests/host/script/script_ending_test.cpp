// How a script ends: os.exit ends it whatever catches it, with a status a
// process can have; --script-time ends an endless one with one line; Ctrl-C
// and SIGTERM end a script or a run with 130 and 143 and take its
// temporary working folder with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Ending {
    int status;           // the exit status; -1 when killed by a signal
    std::string output;   // standard output and error together
};

class ScriptEndingTest : public ::testing::Test {
protected:
    ScriptEndingTest() { fs::create_directories(temporary_); }
    ~ScriptEndingTest() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }

    // panelhost with `arguments`, its temporary folder our own; `signal`, when
    // given, is sent once the program has written `ready` (or made its
    // working folder, for a run, which prints nothing before its end).
    Ending run(const std::vector<std::string>& arguments, int signal = 0, const std::string& ready = "") {
        int out[2];
        if (::pipe(out) != 0) return {-2, "no pipe"};
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::setenv("TMPDIR", temporary_.c_str(), 1);
            std::vector<char*> argv = {const_cast<char*>(PANELHOST_EXE)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PANELHOST_EXE, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string output;
        std::array<char, 512> buffer{};
        bool sent = signal == 0;
        for (;;) {
            if (!sent && (ready.empty() ? !folders().empty() : output.find(ready) != std::string::npos)) {
                ::kill(child, signal);
                sent = true;
            }
            if (!sent && ready.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;   // a run prints nothing until its end
            }
            const ssize_t n = ::read(out[0], buffer.data(), buffer.size());
            if (n <= 0) break;
            output.append(buffer.data(), static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    // What panelhost left in its temporary folder.
    std::vector<std::string> folders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temporary_)) names.push_back(entry.path().filename());
        return names;
    }

    const fs::path dir_ = fs::temp_directory_path() / ("panelhost-ending-" + std::to_string(::getpid()));
    const fs::path temporary_ = dir_ / "tmp";
    const std::string probes = std::string("--gauges=") + PROBE_GAUGE_DIR;
};

TEST_F(ScriptEndingTest, OsExitEndsTheScriptWhateverCatchesItWithAByteOfStatus) {
    const struct {
        const char* script;
        int status;
        const char* said;   // on standard error, or nothing
    } cases[] = {
        {"print(pcall(os.exit, 3))\nprint('went on')\n", 3, ""},
        {"xpcall(os.exit, function() return 1 end, 4)\nprint('went on')\n", 4, ""},
        {"local co = coroutine.wrap(function() pcall(os.exit, 5) print('went on') end)\n"
         "pcall(co)\nprint('went on')\n",
         5, ""},
        {"for i = 1, 3 do pcall(os.exit, 6) end\nprint('went on')\n", 6, ""},
        {"os.exit(255)\n", 255, ""},
        {"os.exit(true)\n", 0, ""},
        {"os.exit(false)\n", 1, ""},
        {"os.exit(256)\n", 1, "exit.lua:1: os.exit(256): an exit status is 0 to 255; exiting with 1"},
        {"os.exit(-1)\n", 1, "os.exit(-1): an exit status is 0 to 255"},
    };
    for (const auto& c : cases) {
        const Ending ending = run({"script", write("exit.lua", c.script)});
        EXPECT_EQ(ending.status, c.status) << c.script << ending.output;
        EXPECT_EQ(ending.output.find("went on"), std::string::npos) << c.script << ending.output;
        EXPECT_NE(ending.output.find(c.said), std::string::npos) << c.script << ending.output;
    }
}

TEST_F(ScriptEndingTest, AScriptTimeEndsAnEndlessScriptWithOneLine) {
    const char* endless[] = {
        "while true do end\n", "while true do pcall(function() while true do end end) end\n",
        "local p = panel.new{}\np:place('probe', 'Probe')\np:step(2147483647)\n",   // inside one binding
    };
    for (const char* script : endless) {
        const std::string file = write("endless.lua", script);
        const Ending ending = run({"script", probes, "--script-time", "0.3", file});
        EXPECT_EQ(ending.status, 2) << script << ending.output;
        EXPECT_EQ(ending.output, file + ": stopped: the script ran longer than its --script-time of 0.3 s\n") << script;
        EXPECT_TRUE(folders().empty()) << script;
    }
    const Ending quick = run({"script", "--script-time", "30", write("quick.lua", "print('done')\n")});
    EXPECT_EQ(quick.status, 0);
    EXPECT_EQ(quick.output, "done\n");
}

TEST_F(ScriptEndingTest, CtrlCAndSigtermEndAScriptOrARunAndRemoveItsWorkingFolder) {
    const std::string script =
        write("loop.lua",
              "local p = panel.new{}\np:place('probe', 'Probe')\nprint('ready')\nio.stdout:flush()\n"
              "while true do pcall(p.step, p, 10) end\n");
    const std::string cfg = write("probe.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const struct {
        std::vector<std::string> command;
        int signal;
        int status;
        const char* ready;
    } cases[] = {
        {{"script", probes, script}, SIGINT, 130, "ready"},
        {{"script", probes, script}, SIGTERM, 143, "ready"},
        {{"run", probes, "--panel", cfg, "--updates", "2147483647"}, SIGINT, 130, ""},
        {{"run", probes, "--panel", cfg, "--updates", "2147483647"}, SIGTERM, 143, ""},
    };
    for (const auto& c : cases) {
        const Ending ending = run(c.command, c.signal, c.ready);
        EXPECT_EQ(ending.status, c.status) << c.command.front() << " " << c.signal << "\n" << ending.output;
        EXPECT_TRUE(folders().empty()) << c.command.front() << " " << c.signal << " left " << folders().front();
        for (const std::string& name : folders()) fs::remove_all(temporary_ / name);
    }
}

}   // namespace
