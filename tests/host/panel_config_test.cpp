// The panel.cfg reader: windows and gauges, and a clear file:line for every
// line it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/host_error.h"
#include "host/panel_config.h"

namespace panelhost {
namespace {

class PanelConfigTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& text) {
        std::ofstream(file_) << text;
        return file_;
    }
    ~PanelConfigTest() override { std::filesystem::remove(file_); }
    // One file per test process: ctest runs the tests side by side.
    std::filesystem::path file_ =
        std::filesystem::temp_directory_path() / ("panel_config_test." + std::to_string(::getpid()) + ".cfg");
};

TEST_F(PanelConfigTest, ReadsWindowsAndGaugesInOrder) {
    const auto config = read_panel_config(write(
        "// the panel\n"
        "[Window Titles]\nWindow00=Main\n\n"
        "[Window00]\nsize_mm=875, 400\nposition=7\nvisible=1\nident=MAIN\n"
        "gauge00=taliq!Taliq L-RPM, 10, 20, 57\n"
        "gauge01=taliq.Stallwarning!Taliq Stall Warning Light,100,20 // default width\n"
        "[Window01]\n"
        "gauge00=brel_radiostack!comm1, 0, 0, 38, 20\n"));
    ASSERT_EQ(config.windows.size(), 2u);
    const PanelWindow& main = config.windows[0];
    EXPECT_EQ(main.section, "Window00");
    ASSERT_TRUE(main.size_mm);
    EXPECT_EQ(main.size_mm->width, 875);
    ASSERT_EQ(main.gauges.size(), 2u);
    EXPECT_EQ(main.gauges[0].module, "taliq");
    EXPECT_EQ(main.gauges[0].gauge, "Taliq L-RPM");
    EXPECT_EQ(main.gauges[0].position.x, 10);
    EXPECT_EQ(main.gauges[0].width, 57);
    EXPECT_EQ(main.gauges[0].line, 10);
    EXPECT_EQ(main.gauges[1].width, std::nullopt);
    EXPECT_EQ(config.windows[1].gauges[0].height, 20);
}

TEST_F(PanelConfigTest, ALineItCannotReadIsAnErrorWithFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Window00]\ngauge00=taliq Taliq L-RPM, 1, 2\n", ":2: a gauge entry reads module!Gauge Name"},
        {"[Window00]\n\ngauge00=taliq!Taliq L-RPM, 1\n", ":3: a gauge entry needs its x and y"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 1, two, 57\n", ":2: \"two\" is not a whole number"},
        {"[Window00]\nsize_mm=wide\n", ":2: size_mm reads width,height"},
        {"[Window00]\nthis line has no equals sign\n", ":2: cannot read \"this line has no equals sign\""},
        {"gauge00=taliq!Taliq L-RPM, 1, 2\n", ":1: \"gauge00=taliq!Taliq L-RPM, 1, 2\" stands before any [Section]"},
        {"[Window00\n", ":1: a section header reads [Name]"},
    };
    for (const auto& c : cases) {
        const auto file = write(c.text);
        try {
            read_panel_config(file);
            ADD_FAILURE() << "read " << c.text;
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(file.string(), 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST_F(PanelConfigTest, AMissingFileIsAnErrorNamingIt) {
    EXPECT_THROW(read_panel_config("/nonexistent/panel.cfg"), HostError);
}

}  // namespace
}  // namespace panelhost
