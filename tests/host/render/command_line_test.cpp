// panelhost snapshot and run --plot, as a user runs them.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/render/picture.h"
#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using panel_testing::TempFolder;
using panelhost::render::read_png;
using panelhost::render::Surface;

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any child process reads it.
        std::ofstream(cfg()) << "[Window00]\nsize_mm=400,300\ngauge00=render_probe!Render Probe, 0, 0, 200\n";
    }
    fs::path cfg() const { return folder.path / "panel.cfg"; }

    // Exit status; standard error in `error`.
    int panelhost(const std::string& args) {
        panel_testing::Ran ran = panel_testing::run_panelhost(args, panel_testing::Captured::errors);
        error = std::move(ran.output);
        return ran.status;
    }

    TempFolder folder;
    std::string error;
};

// The leading space lets this be appended straight to a command.
const std::string gauges = " --gauges " RENDER_PROBE_DIR;

TEST_F(CommandLineTest, SnapshotOfAPanelAtItsScale) {
    // The window's picture scales, its frame and title do not: the 200-pixel
    // gauge makes the picture 100 pixels smaller each way at half scale.
    int width[2], height[2];
    // The first round is at full scale, the second at half.
    for (int i = 0; i < 2; ++i) {
        const fs::path out = folder.path / ("panel" + std::to_string(i) + ".png");
        ASSERT_EQ(panelhost("snapshot --panel " + cfg().string() + " --updates 3 --scale " + (i ? "0.5" : "1") +
                            " --out " + out.string() + gauges),
                  0)
            << error;
        const Surface s = read_png(out);
        ASSERT_TRUE(s);
        width[i] = cairo_image_surface_get_width(s.get());
        height[i] = cairo_image_surface_get_height(s.get());
    }
    // Subtracting cancels the unscaled frame f: (200 + f) - (100 + f) = 100, whatever f is.
    EXPECT_EQ(width[0] - width[1], 100);
    EXPECT_EQ(height[0] - height[1], 100);
    // The half-scale picture alone is 100 pixels wide, so anything more shows that the frame is
    // there.
    EXPECT_GT(width[1], 100);
}

// Three unusable panels go to three commands, and all nine runs must refuse with status 2 and one
// line that names the file.
TEST_F(CommandLineTest, APanelCfgThatPlacesNothingIsRefusedByRunSnapshotAndServe) {
    const fs::path folder_cfg = folder.path / "panel_folder";
    fs::create_directory(folder_cfg);
    const struct {
        fs::path file;
        std::string text;
        const char* says;
    } panels[] = {
        {folder.path / "empty.cfg", "", "is empty"},
        {folder.path / "windows.cfg", "[Window Titles]\r\nWindow00=Main\r\n[Window00]\r\nsize_mm=400,300\r\n",
         "places no gauge"},
        {folder_cfg, "", "is a folder"},
    };
    const fs::path out = folder.path / "nothing.png";
    for (const auto& p : panels) {
        // The folder case was created above, so only the real files are written. Binary mode keeps
        // the \r\n line ends as given.
        if (!fs::is_directory(p.file)) std::ofstream(p.file, std::ios::binary) << p.text;
        // std::system waits for the child, so serve has to refuse and exit for the loop to go on.
        for (const std::string& command : {std::string("run --updates 1"), "snapshot --updates 1 --out " + out.string(),
                                           std::string("serve --port 0")}) {
            SCOPED_TRACE(command + " on " + p.file.filename().string());
            EXPECT_EQ(panelhost(command + " --panel " + p.file.string() + gauges), 2);
            EXPECT_NE(error.find(p.file.string() + ": "), std::string::npos) << error;
            EXPECT_NE(error.find(p.says), std::string::npos) << error;
            // Exactly one line end means one message, with no usage text or second complaint
            // behind it.
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST_F(CommandLineTest, ASectionPanelhostDoesNotReadIsSaidOnceAndTheRunGoesOn) {
    std::ofstream(cfg(), std::ios::binary) << "[Window00]\r\ngauge00=render_probe!Render Probe, 0, 0, 200\r\n"
                                              "[Fltsim.0]\r\ntitle=Twin\r\n";
    ASSERT_EQ(panelhost("run --updates 1 --panel " + cfg().string() + gauges), 0) << error;
    // The whole of standard error is compared, so a repeated or additional message fails too.
    EXPECT_EQ(error, "panelhost: " + cfg().string() +
                         ":3: [Fltsim.0] is not a section panelhost reads ([Window Titles], [WindowNN], "
                         "[VcockpitNN]); skipped\n");
}

// A snapshot call without arguments writes to --out; one with a path and a scale writes there
// instead. The script makes both, so the test sees that neither replaces the other.
TEST_F(CommandLineTest, SnapshotFromAScriptWritesTheOutFile) {
    const fs::path script = folder.path / "story.lua";
    std::ofstream(script) << "local p = panel.new{}\n"
                             "p:place('render_probe', 'Render Probe')\n"
                             "p:step(2)\n"
                             "p:snapshot()\n"
                             "p:snapshot(arg[1], 0.25)\n";
    const fs::path out = folder.path / "story.png";
    // The script's own arguments follow --.
    ASSERT_EQ(panelhost("snapshot --script " + script.string() + " --out " + out.string() + gauges + " -- " +
                        (folder.path / "own.png").string()),
              0)
        << error;
    const Surface s = read_png(out);
    ASSERT_TRUE(s);
    const Surface own = read_png(folder.path / "own.png");
    ASSERT_TRUE(own);
    // The script's own file was asked for at 0.25, so it must be narrower than the one at the
    // default scale.
    EXPECT_LT(cairo_image_surface_get_width(own.get()), cairo_image_surface_get_width(s.get()));
}

TEST_F(CommandLineTest, ScriptThatTakesNoSnapshotIsAnError) {
    const fs::path script = folder.path / "quiet.lua";
    std::ofstream(script) << "local p = panel.new{}\np:step(1)\n";
    EXPECT_EQ(panelhost("snapshot --script " + script.string() + " --out " + (folder.path / "x.png").string() + gauges),
              2);
    EXPECT_NE(error.find("made no snapshot"), std::string::npos) << error;
}

TEST_F(CommandLineTest, BadSnapshotArgumentsExitWithStatusTwo) {
    // Holds neither --updates nor --out, so each case below can leave out the one it is about.
    const std::string panel = "snapshot --panel " + cfg().string();
    // This test never writes story.lua, so the messages expected for it must come from checking
    // the options, before the script is needed.
    const std::string script = "snapshot --out x.png --script " + (folder.path / "story.lua").string();
    // The scale is tried at zero, as a word, as infinity and far above its limit of 10. 4294967296
    // is 2 to the 32nd, one more than an unsigned 32-bit count can hold, and must be refused, not
    // wrapped to 0.
    const struct {
        std::string line;
        std::string error;   // the one line printed contains this
    } cases[] = {
        {panel + " --updates 1", "snapshot needs --out FILE.png"},
        {"snapshot --out x.png --updates 1", "--updates requires --panel"},
        {"snapshot --out x.png", "snapshot needs --panel FILE or --script FILE.lua"},
        {panel + " --out x.png", "snapshot needs --updates N with --panel"},
        {panel + " --updates 1 --scale 0 --out x.png", "--scale: \"0\" is not a number from 0.1 to 10"},
        {panel + " --updates 1 --scale big --out x.png", "--scale: \"big\" is not a number"},
        {panel + " --updates 1 --scale inf --out x.png", "--scale: \"inf\" is not a number"},
        {panel + " --updates 1 --scale 1e9 --out x.png", "--scale: \"1e9\" is not a number from 0.1 to 10"},
        {panel + " --updates 4294967296 --out x.png", "--updates: \"4294967296\" is not a whole number"},
        {panel + " --updates 1 --out x.png --script s.lua", "--panel excludes --script"},
        {panel + " --updates 1 --out x.png --model --no-model", "excludes"},
        {panel + " --updates 1 --out x.png -- x", "nothing goes after --"},
        {script + " --model", "--model requires --panel"},
        {script + " --no-model", "--no-model requires --panel"},
        {script + " --trace t.jsonl", "--trace is an option of run and script, not of snapshot"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panelhost(c.line + gauges), 2) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << "\n" << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << c.line << "\n" << error;
    }
    // The path is relative and the child inherits the test's working directory, so this is where a
    // wrongly written picture would land.
    EXPECT_FALSE(fs::exists("x.png"));
}

// The aircraft model is on for a snapshot unless --no-model says otherwise,
// and off for run unless --model: with it the radio has power and shows its
// digits, and the power flag (token 0x305) reads 1.
TEST_F(CommandLineTest, ModelOnForSnapshotsAndOnRequestForRuns) {
    const fs::path radio = folder.path / "radio.cfg";
    std::ofstream(radio) << "[Window00]\nsize_mm=200,100\ngauge00=brel_radiostack!comm1, 0, 0, 200\n";
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto snapshot = [&](const std::string& name, const std::string& model) {
        const fs::path out = folder.path / name;
        EXPECT_EQ(panelhost("snapshot --panel " + radio.string() + " --updates 30 --out " + out.string() + model), 0)
            << error;
        return bytes(out);
    };
    const std::string by_default = snapshot("default.png", "");
    ASSERT_FALSE(by_default.empty());
    EXPECT_EQ(snapshot("model.png", " --model"), by_default);
    EXPECT_NE(snapshot("no_model.png", " --no-model"), by_default);

    auto plot = [&](const std::string& name, const std::string& model) {
        const fs::path out = folder.path / name;
        EXPECT_EQ(panelhost("run --panel " + radio.string() + " --updates 10 --plot=" + out.string() +
                            " --plot-tokens=0x305" + model),
                  0)
            << error;
        return bytes(out);
    };
    const std::string off = plot("off.png", "");
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(plot("off_again.png", ""), off);
    EXPECT_NE(plot("on.png", " --model"), off);
}

// Follows two tokens and one element, so the picture has three strips. The option values are
// separate words here, while the model test above joins them with an equals sign.
TEST_F(CommandLineTest, PlotFollowsTokensAndElementsOverTheUpdates) {
    const fs::path out = folder.path / "plot.png";
    ASSERT_EQ(panelhost("run --panel " + cfg().string() + " --updates 20 --plot " + out.string() +
                        " --plot-tokens 0x1,0x4E --plot-elements 'Render Probe#1'" + gauges),
              0)
        << error;
    const Surface s = read_png(out);
    // 20 pixels above, three strips of 150 and 40 below make 510.
    ASSERT_TRUE(s);
    // One strip per series.
    EXPECT_EQ(cairo_image_surface_get_height(s.get()), 20 + 3 * 150 + 40);
    // The tick counter climbs: its line (the first colour, in the first
    // strip) lies low at the left and high at the right.
    auto line_y = [&](int x) {
        for (int y = 20; y < 170; ++y) {
            const std::uint32_t p = panelhost::render::pixel_at(s.get(), x, y);
            if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 130 && (p & 0xFF) < 90) return y;
        }
        return -1;
    };
    // Columns 95 and 985 lie near the two ends of the plotted line.
    const int left = line_y(95), right = line_y(985);
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    // Rows count downward, so a climbing line has the larger row at the left. A difference over 80
    // is more than half the strip's 150.
    EXPECT_GT(left - right, 80) << "left " << left << ", right " << right;
}

// A token's strip reads its name and number however the token was given:
// only the label tells left_starter's flat line from right_starter's.
TEST_F(CommandLineTest, PlotLabelsATokenAlikeByNameOrNumber) {
    auto plot = [&](const std::string& token) {
        const fs::path out = folder.path / "strip.png";
        EXPECT_EQ(panelhost("run --panel " + cfg().string() + " --updates 5 --plot " + out.string() +
                            " --plot-tokens " + token + gauges),
                  0)
            << error;
        std::ifstream in(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string by_name = plot("left_starter");
    ASSERT_FALSE(by_name.empty());
    EXPECT_EQ(plot("0x191"), by_name);
    EXPECT_EQ(plot("401"), by_name);
    EXPECT_NE(plot("right_starter"), by_name);
}

TEST_F(CommandLineTest, PlotOfWhatIsNotThereNamesIt) {
    const std::string base =
        "run --panel " + cfg().string() + " --updates 2 --plot " + (folder.path / "p.png").string();
    EXPECT_EQ(panelhost(base + " --plot-elements 'No Gauge#1'" + gauges), 2);
    EXPECT_NE(error.find("No Gauge"), std::string::npos) << error;
    EXPECT_EQ(panelhost(base + " --plot-elements 'Render Probe#99'" + gauges), 2);
    EXPECT_NE(error.find("99"), std::string::npos) << error;
    EXPECT_EQ(panelhost(base + " --plot-tokens 0x12345" + gauges), 2);
    EXPECT_NE(error.find("0x12345"), std::string::npos) << error;
    EXPECT_EQ(panelhost(base + gauges), 2);   // nothing to follow
    EXPECT_FALSE(fs::exists(folder.path / "p.png"));
}

}   // namespace
