// A recorded flight is flown again without what could change a file or run
// a program: a downloaded recording is no program of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/script/lua_panel.h"

namespace {

namespace fs = std::filesystem;

class RecordedFlightTest : public ::testing::Test {
protected:
    RecordedFlightTest() { fs::create_directories(dir_); }
    ~RecordedFlightTest() override { fs::remove_all(dir_); }

    struct Result {
        int status;
        std::string output;
    };
    Result run(const std::string& arguments) {
        const std::string command = std::string(PANELHOST_EXE) + " " + arguments + " 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string output;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
        const int status = ::pclose(pipe.release());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }

    const fs::path dir_ = fs::temp_directory_path() / ("panelhost-replay-" + std::to_string(::getpid()));
    const std::string probes = std::string("--gauges ") + PROBE_GAUGE_DIR;
};

TEST_F(RecordedFlightTest, ARecordingRunsWithoutOsIoOrRequireAndInItsOwnFolder) {
    const std::string mark = std::string(panelhost::script::recorded_flight_mark) + "; flown again.\n";
    const std::string victim = write("victim.txt", "mine\n");
    const std::string cfg = write("probe.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const struct {
        std::string body;
        const char* refused;   // in the one line it ends with
    } attempts[] = {
        {"os.remove('" + victim + "')", "global 'os'"},
        {"io.open('" + victim + "', 'w')", "global 'io'"},
        {"require('os').remove('" + victim + "')", "global 'require'"},
        {"package.loaded.os.remove('" + victim + "')", "global 'package'"},
        {"debug.getregistry()", "global 'debug'"},
        {"dofile('" + victim + "')", "global 'dofile'"},
        {"load('return 1')", "global 'load'"},
        {"local p = panel.new{folder = '" + dir_.string() + "'}\np:remove('victim.txt')",
         "a recorded flight runs in a fresh working folder (no folder =)"},
        {"local p = panel.new{}\np:place('probe', 'Probe')\np:snapshot('" + victim + "')",
         "p:snapshot: a recorded flight writes no pictures"},
    };
    for (const auto& a : attempts) {
        for (const bool marked : {true, false}) {
            // Marked by the recorder's first line, or named a recording on the command line.
            const std::string flight = write("flight.lua", (marked ? mark : "") + a.body + "\n");
            const Result result = run("script " + probes + (marked ? " " : " --replay ") + flight);
            EXPECT_EQ(result.status, 2) << a.body << "\n" << result.output;
            EXPECT_NE(result.output.find(a.refused), std::string::npos) << a.body << "\n" << result.output;
            std::ifstream in(victim);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(line, "mine") << a.body;
        }
    }
    // What a recording does need still works, finding its panel.cfg among
    // them; a script of one's own keeps os.
    const std::string is_file = "print(panel.is_file('" + cfg + "'), panel.is_file('" + dir_.string() +
                                "'), panel.is_file('" + (dir_ / "none.cfg").string() + "'))\n";
    const std::string flight =
        write("flight.lua", mark + "local p = panel.new{model = true}\nlocal g = p:open('" + cfg +
                                "')\ng['Probe']:click(1, 1)\np:step(3)\n"
                                "print(p:updates(), math.floor(2.5), ('x'):rep(2))\n" +
                                is_file);
    Result result = run("script " + probes + " " + flight);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "3\t2\txx\ntrue\tfalse\tfalse\n");
    result = run("script " + write("own.lua", "print(type(os.remove), type(io.open), type(require))\n"));
    EXPECT_EQ(result.output, "function\tfunction\tfunction\n");
}

}   // namespace
