// panelhost as a user runs it: bad input is one line naming the file, exit
// status 2, nothing written; scripts exit with their own code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string output;   // standard output and error together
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

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() { fs::create_directories(dir); }
    ~CommandLineTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    const fs::path dir = fs::temp_directory_path() / ("panelhost-cli-" + std::to_string(::getpid()));
    const std::string probes = std::string("--gauges ") + PROBE_GAUGE_DIR;
};

TEST_F(CommandLineTest, BadInputIsOneLineNamingTheFileAndExitTwoWithNothingWritten) {
    const std::string trace = (dir / "trace.jsonl").string();
    const struct {
        std::string cfg;
        std::string expected;
    } cases[] = {
        {"[Window00]\ngauge00=probe Probe, 0, 0\n", "bad.cfg:2: a gauge entry reads module!Gauge Name"},
        {"[Window00]\ngauge00=probe!Nothing Here, 0, 0\n", "bad.cfg:2: " + std::string(PROBE_GAUGE_DIR) +
                                                               "/probe.gau: no gauge named \"Nothing Here\""},
        {"[Window00]\n\ngauge00=absent!Probe, 0, 0\n", "bad.cfg:3: " + std::string(PROBE_GAUGE_DIR) +
                                                           "/absent.gau: no such gauge module"},
        {"[Window00]\ngauge00=no_linkage!Probe, 0, 0\n", "no_linkage.gau: the module does not export Linkage"},
    };
    for (const auto& c : cases) {
        const std::string cfg = write("bad.cfg", c.cfg);
        const Result result = run("run --panel " + cfg + " --updates 5 --trace " + trace + " " + probes);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(fs::exists(trace));
    }
}

TEST_F(CommandLineTest, ARunWritesItsTraceAsJsonLines) {
    const std::string cfg = write("good.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const std::string trace = (dir / "trace.jsonl").string();
    const Result result = run("run --panel " + cfg + " --updates 2 --trace " + trace + " " + probes);
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "{\"type\":\"key_event\",\"update\":0,\"id\":\"0x10100\",\"value\":0}");
}

// Each panel's whole record, in the order the panels were made, however the
// script ends.
TEST_F(CommandLineTest, AScriptTraceHoldsEveryPanelsRecordInOrder) {
    const std::string trace = (dir / "script.jsonl").string();
    const struct {
        const char* ending;
        int status;
    } endings[] = {{"", 0}, {"os.exit(3)\n", 3}, {"error('stop here')\n", 2}};
    for (const auto& e : endings) {
        fs::remove(trace);
        const std::string script = write("two.lua", std::string("local a = panel.new{}\na:place('probe', 'Probe')\n"
                                                                "local b = panel.new{}\nb:place('probe', 'Probe')\n"
                                                                "b:step(2)\na:step(1)\n") +
                                                        e.ending);
        const Result result = run("script --trace " + trace + " " + probes + " " + script);
        ASSERT_EQ(result.status, e.status) << e.ending << result.output;
        std::ifstream in(trace);
        std::vector<std::string> markers;
        std::vector<int> records(3, 0);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("{\"panel\":")) {
                markers.push_back(line);
            } else {
                ASSERT_FALSE(markers.empty()) << "a record before the first panel line: " << line;
                ++records[markers.size()];
            }
        }
        EXPECT_EQ(markers, (std::vector<std::string>{"{\"panel\":1}", "{\"panel\":2}"})) << e.ending;
        EXPECT_GT(records[1], 0) << e.ending;
        EXPECT_GT(records[2], 0) << e.ending;
    }
}

TEST_F(CommandLineTest, ScriptErrorsNameFileAndLineAndOsExitSetsTheCode) {
    const std::string failing = write("failing.lua", "local p = panel.new{}\n\np:place('probe', 'Nope')\n");
    Result result = run("script " + failing + " " + probes);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output.rfind(failing + ":3: ", 0), 0u) << result.output;

    const std::string exiting = write("exiting.lua", "print(arg[1])\nos.exit(7)\n");
    result = run("script " + exiting + " hello");
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.output, "hello\n");

    result = run("script " + (dir / "absent.lua").string());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("absent.lua: no such script"), std::string::npos);
}

TEST_F(CommandLineTest, HelpAndUnknownCommands) {
    Result result = run("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.output.find("panelhost script FILE.lua"), std::string::npos);
    result = run("fly");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("unknown command \"fly\""), std::string::npos);
}

}  // namespace
