// A flight written as a script: a gauge whose name the panel has more than
// once is reached by its window and place, and the script runs as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/serve/flight_script.h"
#include "host/working_folder.h"
#include "tests/support/temp_folder.h"

namespace panelhost::serve {
namespace {

namespace fs = std::filesystem;
using panel_testing::TempFolder;

TEST(FlightScript, NamesTheWindowAndPlaceOfAGaugeWhoseNameIsNotUnique) {
    TempFolder folder("flight-script-test");
    const fs::path cfg = folder.path / "panel.cfg";
    std::ofstream(cfg) << "[Window00]\nsize_mm=400,200\n"
                          "gauge00=taliq!Taliq L-RPM, 0, 0, 100\n"
                          "gauge01=taliq!Taliq Fuel Panel, 100, 0, 200\n"
                          "[Window01]\nsize_mm=400,200\n"
                          "gauge00=taliq!Taliq Fuel Panel, 0, 0, 200\n";
    FlightScript flight(cfg, folder.path);   // saved beside its panel.cfg
    const GaugeRef first{"Taliq Fuel Panel", "Window00", 2, false};
    const GaugeRef second{"Taliq Fuel Panel", "Window01", 1, false};
    const GaugeRef rpm{"Taliq L-RPM", "Window00", 1, true};
    flight.press(3, second, 100, 92);
    flight.release(5);
    flight.press(6, first, 100, 92);
    flight.drag(7, first, 100, 80);
    flight.release(8);
    flight.press(9, rpm, 10, 10);
    flight.release(9);
    const std::string text = flight.text(12);
    EXPECT_NE(text.find("held = at[\"Window01\"][1]   -- Taliq Fuel Panel\n"), std::string::npos) << text;
    EXPECT_NE(text.find("at[\"Window00\"][2]:drag(100, 80)"), std::string::npos) << text;
    EXPECT_NE(text.find("held = g[\"Taliq L-RPM\"]\n"), std::string::npos) << text;

    // Flown by panelhost: each placement is the gauge it names.
    const fs::path script = folder.path / "flight.lua";
    std::ofstream(script) << text
                          << "assert(#at.Window00 == 2 and #at.Window01 == 1)\n"
                             "assert(at.Window00[1]:name() == \"Taliq L-RPM\")\n"
                             "assert(at.Window00[2]:name() == \"Taliq Fuel Panel\")\n"
                             "assert(at.Window01[1]:name() == \"Taliq Fuel Panel\")\n";
    const std::string command = (default_gauge_folder() / "panelhost").string() + " script '" + script.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}   // namespace
}   // namespace panelhost::serve
