// panelhost as a user runs it: bad input is one line naming the file, exit
// status 2, nothing written; scripts exit with their own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = panel_testing::Ran;   // standard output and error together

Result run(const std::string& arguments) { return panel_testing::run_panelhost(arguments); }

class CommandLineTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    panel_testing::TempFolder folder{"panelhost-cli"};
    const fs::path dir = folder.path;
    const std::string probes = std::string("--gauges ") + PROBE_GAUGE_DIR;
};

TEST_F(CommandLineTest, BadInputIsOneLineNamingTheFileAndExitTwoWithNothingWritten) {
    const std::string trace = (dir / "trace.jsonl").string();
    const struct {
        std::string cfg;
        std::string expected;
    } cases[] = {
        {"[Window00]\ngauge00=probe Probe, 0, 0\n", "bad.cfg:2: a gauge entry reads module!Gauge Name"},
        {"[Window00]\ngauge00=probe!Nothing Here, 0, 0\n",
         "bad.cfg:2: " + std::string(PROBE_GAUGE_DIR) + "/probe.gau: no gauge named \"Nothing Here\""},
        {"[Window00]\n\ngauge00=absent!Probe, 0, 0\n",
         "bad.cfg:3: " + std::string(PROBE_GAUGE_DIR) + "/absent.gau: no such gauge module"},
        {"[Window00]\ngauge00=no_linkage!Probe, 0, 0\n", "no_linkage.gau: the module does not export Linkage"},
        {std::string("[Window00]\ngauge00=probe\0!Probe, 0, 0\n", 37),
         "bad.cfg:2: the name \"probe\\x00\" holds a control character"},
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

// "-" is standard output: the trace (or the picture) alone goes there, the
// closing line to standard error.
TEST_F(CommandLineTest, AnOutputOfDashIsStandardOutputAndTheSummaryGoesToStandardError) {
    const std::string cfg = write("good.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const std::string command = std::string(PANELHOST_EXE) + " run --panel " + cfg + " --updates 2 --trace - " +
                                probes + " 2>" + (dir / "stderr.txt").string();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    EXPECT_EQ(::pclose(pipe.release()), 0);
    EXPECT_EQ(output.rfind("{\"type\":\"key_event\",\"update\":0,", 0), 0u) << output;
    EXPECT_EQ(output.find("gauges from"), std::string::npos);
    std::ifstream errors(dir / "stderr.txt");
    std::string summary;
    std::getline(errors, summary);
    EXPECT_EQ(summary.rfind("1 gauges from " + cfg + ", 2 updates", 0), 0u) << summary;
}

// What the file holds that no panel shows is said, the first ten lines of
// it and then how many more.
TEST_F(CommandLineTest, NotesOnAPanelCfgAreSummarisedAfterTheFirstTen) {
    std::string text = "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n";
    for (int i = 0; i < 100000; ++i) text += "[Other]\n";
    const std::string cfg = write("many.cfg", text);
    const Result result = run("run --panel " + cfg + " --updates 1 " + probes);
    EXPECT_EQ(result.status, 0) << result.output.substr(0, 2000);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 12);
    EXPECT_NE(result.output.find("panelhost: " + cfg + ": and 99,990 more like these\n"), std::string::npos);
}

TEST_F(CommandLineTest, ARunWritesItsTraceAsJsonLines) {
    const std::string cfg = write("good.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const std::string trace = (dir / "trace.jsonl").string();
    const Result result = run("run --panel " + cfg + " --updates 2 --trace " + trace + " " + probes);
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    // The first record belongs to placing the gauge and not to an update: 0x10100 is service 0 in
    // lifecycle_test.cpp, the first call a gauge gets.
    EXPECT_EQ(first, "{\"type\":\"key_event\",\"update\":0,\"id\":\"0x10100\",\"value\":0}");
}

// Each panel's whole record, in the order the panels were made, however the
// script ends.
TEST_F(CommandLineTest, AScriptTraceHoldsEveryPanelsRecordInOrder) {
    const std::string trace = (dir / "script.jsonl").string();
    // Three ways to end: running off the end gives 0, os.exit gives its own code, and an uncaught
    // Lua error gives 2.
    const struct {
        const char* ending;
        int status;
    } endings[] = {{"", 0}, {"os.exit(3)\n", 3}, {"error('stop here')\n", 2}};
    for (const auto& e : endings) {
        // A trace left by the previous ending would otherwise pass the checks for this one.
        fs::remove(trace);
        // Panel b steps before panel a, so a trace written in the order of stepping would put
        // panel 2 first and fail.
        const std::string script = write("two.lua", std::string("local a = panel.new{}\na:place('probe', 'Probe')\n"
                                                                "local b = panel.new{}\nb:place('probe', 'Probe')\n"
                                                                "b:step(2)\na:step(1)\n") +
                                                        e.ending);
        const Result result = run("script --trace " + trace + " " + probes + " " + script);
        ASSERT_EQ(result.status, e.status) << e.ending << result.output;
        std::ifstream in(trace);
        std::vector<std::string> markers;
        // Indexed by the number of marker lines seen so far, so slot 1 counts the first panel's
        // records and slot 2 the second's; slot 0 stays unused.
        std::vector<int> records(3, 0);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("{\"panel\":")) {
                markers.push_back(line);
            } else {
                // Stops the test here, since a record ahead of all markers belongs to no panel.
                ASSERT_FALSE(markers.empty()) << "a record before the first panel line: " << line;
                ++records[markers.size()];
            }
        }
        // Comparing the whole list also catches a marker that is repeated or missing.
        EXPECT_EQ(markers, (std::vector<std::string>{"{\"panel\":1}", "{\"panel\":2}"})) << e.ending;
        EXPECT_GT(records[1], 0) << e.ending;
        EXPECT_GT(records[2], 0) << e.ending;
    }
}

TEST_F(CommandLineTest, ScriptErrorsNameFileAndLineAndOsExitSetsTheCode) {
    // The failing call stands on the third line, after a blank one, so the expected position is 3.
    const std::string failing = write("failing.lua", "local p = panel.new{}\n\np:place('probe', 'Nope')\n");
    Result result = run("script " + failing + " " + probes);
    EXPECT_EQ(result.status, 2);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the script's path and line.
    EXPECT_EQ(result.output.rfind(failing + ":3: ", 0), 0u) << result.output;

    const std::string exiting = write("exiting.lua", "print(arg[1])\nos.exit(7)\n");
    // No gauge folder is passed: the script makes no panel, and its one argument arrives as
    // arg[1].
    result = run("script " + exiting + " hello");
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.output, "hello\n");

    // This script is not written anywhere, so the path names a file that does not exist.
    result = run("script " + (dir / "absent.lua").string());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("absent.lua: no such script"), std::string::npos);
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// word is not expanded again and the loop ends.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every command line as a user may type it, right or wrong: its exit status
// and the first line it prints. A bad one prints that one line only.
TEST_F(CommandLineTest, CommandLinesAndWhatTheyAnswer) {
    const std::string cfg = write("good.cfg", "[Window00]\ngauge00=probe!Probe, 0, 0, 50\n");
    const std::string args = write("args.lua", "print(table.concat(arg, ' '))\n");
    const std::string plot = (dir / "plot.png").string();
    const struct {
        std::string line;   // CFG, ARGS and PLOT stand for the files above
        int status;
        std::string first;   // the first line printed contains this
    } cases[] = {
        {"--help", 0, "panelhost: the simulator's panel system"},
        {"help", 0, "panelhost: the simulator's panel system"},
        {"run --help", 0, "place a panel.cfg's gauges and run N updates"},
        {"script --help", 0, "run a Lua script against the panel"},
        {"snapshot --help", 0, "a picture of the panel as drawn"},
        {"", 2, "panelhost: name a command (run, script, snapshot or serve)"},
        {"fly", 2, "panelhost: unknown command \"fly\""},
        {"--wobble run --panel CFG --updates 1", 2, "unknown option \"--wobble\" (options go after the command"},
        // Numbers: decimal, whole and in range, in both spellings.
        {"run --panel CFG --updates 2", 0, "1 gauges from " + cfg + ", 2 updates"},
        {"run --panel=CFG --updates=2", 0, "1 gauges from " + cfg + ", 2 updates"},
        {"run --panel CFG --updates 010", 0, "10 updates"},
        {"run --panel CFG --updates 4294967296", 2,
         "panelhost run: --updates: \"4294967296\" is not a whole number from 0 to 2147483647"},
        {"run --panel CFG --updates 2147483648", 2, "--updates: \"2147483648\" is not a whole number"},
        {"run --panel CFG --updates 99999999999999999999", 2, "--updates: \"99999999999999999999\" is not a whole"},
        {"run --panel CFG --updates -1", 2, "--updates: \"-1\" is not a whole number"},
        {"run --panel CFG --updates 1e3", 2, "--updates: \"1e3\" is not a whole number"},
        {"run --panel CFG --updates 0x10", 2, "--updates: \"0x10\" is not a whole number"},
        {"run --panel CFG --updates", 2, "panelhost run: --updates needs a value"},
        {"run --panel CFG --updates --trace t.jsonl", 2, "--updates: needs a value, not the option \"--trace\""},
        {"run --panel CFG --updates 1 --plot p.png --plot-tokens 0x100000000", 2,
         "--plot-tokens: \"0x100000000\" is not a token number of 32 bits"},
        // Tokens to plot by name as well as by number.
        {"run --panel CFG --updates 2 --plot PLOT --plot-tokens 'left_starter, 0x90'", 0,
         "1 gauges from " + cfg + ", 2 updates"},
        {"run --panel CFG --updates 1 --plot p.png --plot-tokens 0x90,left_starter_on", 2,
         "--plot-tokens: \"left_starter_on\" names no token"},
        {"run --panel CFG --updates 1 --plot p.png --plot-elements Probe#4294967296", 2,
         "--plot-elements: \"Probe#4294967296\" is not GAUGE NAME#INDEX"},
        // What is missing, misplaced or unknown.
        {"run --panel CFG", 2, "panelhost run: run needs --updates N"},
        {"run --updates 1", 2, "panelhost run: run needs --panel FILE"},
        {"run --panle CFG --updates 1", 2, "panelhost run: unknown option \"--panle\""},
        {"run --trace --panel CFG --updates 1", 2, "--trace: needs a value, not the option \"--panel\""},
        {"run --panel CFG --updates 1 --out x.png", 2,
         "unknown option \"--out\": --out is an option of snapshot, not of run"},
        {"run --panel CFG --updates 1 --plot-tokens 0x1", 2, "--plot-tokens requires --plot"},
        {"run --panel CFG --updates 1 -- x", 2, "panelhost run: nothing goes after --"},
        {"run --panel CFG --updates 1 extra", 2, "panelhost run: run takes no argument \"extra\""},
        // Outputs: a folder that is not there is named; a picture is a PNG.
        {"run --panel CFG --updates 1 --trace /nonexistent/t.jsonl", 2,
         "--trace: there is no folder /nonexistent (make it first)"},
        {"snapshot --panel CFG --updates 1 --out snap.jpg", 2,
         "--out: snap.jpg names a .jpg file, but the picture is a PNG: name it snap.png"},
        {"run --panel CFG --updates 1 --plot plot.gif --plot-tokens 0x1", 2, "--plot: plot.gif names a .gif file"},
        // A script's own arguments: plain words anywhere, the rest after --.
        {"script", 2, "panelhost script: script needs FILE.lua"},
        {"script ARGS one two", 0, "one two"},
        {"script ARGS one -- --two -3 --trace", 0, "one --two -3 --trace"},
        {"script ARGS --wobble", 2,
         "unknown option \"--wobble\"; the script's own arguments that start with - go after --"},
        {"script ARGS --panel CFG", 2, "--panel is an option of run, snapshot and serve, not of script"},
        {"script ARGS --folder x", 2, "--folder is an option of run, snapshot and serve, not of script"},
    };
    for (const auto& c : cases) {
        const std::string line = replaced(replaced(replaced(c.line, "CFG", cfg), "ARGS", args), "PLOT", plot);
        // The probes' folder right after the command, so that each line ends as written.
        const std::size_t command_end = std::min(line.find(' '), line.size());
        const Result result =
            run(line.empty() ? line : line.substr(0, command_end) + " " + probes + line.substr(command_end));
        EXPECT_EQ(result.status, c.status) << line << "\n" << result.output;
        EXPECT_NE(first_line(result.output).find(c.first), std::string::npos) << line << "\n" << result.output;
        if (c.status == 2) {
            EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << line << "\n" << result.output;
        }
    }
    EXPECT_FALSE(fs::exists("p.png"));
}

TEST_F(CommandLineTest, VersionNamesTheCommitBuiltFrom) {
    const Result result = run("--version");
    EXPECT_EQ(result.status, 0);
    // regex_match has to cover the whole output, final newline included. The commit is twelve
    // hexadecimal digits, with -dirty behind them or not, or the word unknown, as in "panelhost
    // 1.2.3 (commit 0123456789ab-dirty)".
    EXPECT_TRUE(std::regex_match(result.output, std::regex("panelhost [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit "
                                                           "([0-9a-f]{12}(-dirty)?|unknown)\\)\n")))
        << result.output;
}

// An option of panelhost's after the script is panelhost's; after -- it is
// the script's own.
TEST_F(CommandLineTest, AnOptionAfterTheScriptIsPanelhostsUnlessAfterTheSeparator) {
    const std::string trace = (dir / "after.jsonl").string();
    const std::string script = write("story.lua",
                                     "local p = panel.new{}\np:place('probe', 'Probe')\np:step(1)\n"
                                     "print(#arg)\n");
    Result result = run("script " + script + " --trace " + trace + " " + probes);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "0\n");
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "{\"panel\":1}");

    fs::remove(trace);
    result = run("script " + script + " " + probes + " -- --trace " + trace);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "2\n");
    EXPECT_FALSE(fs::exists(trace));
}

}   // namespace
