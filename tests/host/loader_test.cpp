// Loading modules as the simulator does: fresh state for every load, and
// clear errors for what is not a usable module or gauge.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/host_error.h"
#include "probe_fixture.h"
#include "tests/support/run_panelhost.h"
#include "tests/support/temp_folder.h"

namespace panelhost::testing {
namespace {

// The click counter of the probe module, as its click reports it.
std::int64_t click_and_count(ProbeTest& test, Gauge& probe) {
    // The module counts its clicks in its own static state, so the number returned tells whether
    // that state is fresh or kept.
    probe.click(5, 5);
    const auto values = test.event_values(0x10300);
    // A click that reported nothing gives -1, which no count can equal. Otherwise the last value
    // belongs to the click just made.
    return values.empty() ? -1 : values.back();
}

TEST_F(ProbeTest, EveryLoadStartsWithFreshModuleState) {
    Gauge& probe = panel.place("probe", "Probe");
    EXPECT_EQ(click_and_count(*this, probe), 1);
    EXPECT_EQ(click_and_count(*this, probe), 2);

    // A second panel in the same process loads its own copy.
    Panel other(probe_options());
    Gauge& other_probe = other.place("probe", "Probe");
    other_probe.click(5, 5);
    // The first panel's copy has already counted to 2; a module shared between the panels would
    // give 3 here.
    ASSERT_EQ(other.events().back().value, 1u);

    // Unloading and placing again loads the module afresh.
    panel.unload("probe");
    Gauge& again = panel.place("probe", "Probe");
    // Back to 1, where a module left in memory would have gone on from 2.
    EXPECT_EQ(click_and_count(*this, again), 1);
}

TEST_F(ProbeTest, KillAndInstallKeepModuleStateAndThePlace) {
    Gauge& probe = panel.place("probe", "Probe");
    Gauge& twin = panel.place("probe", "Probe Twin");
    EXPECT_EQ(click_and_count(*this, probe), 1);
    probe.kill();
    EXPECT_FALSE(probe.installed());
    probe.install();
    // The count goes on at 2 because killing a gauge does not unload its module.
    EXPECT_EQ(click_and_count(*this, probe), 2);
    const auto gauges = panel.gauges();
    ASSERT_EQ(gauges.size(), 2u);
    // Installing again must not move the gauge behind its twin, and the addresses show that it is
    // still the same object.
    EXPECT_EQ(gauges[0], &probe);
    EXPECT_EQ(gauges[1], &twin);
}

TEST_F(ProbeTest, AGaugeOfAnUnloadedModuleSaysSo) {
    Gauge& probe = panel.place("probe", "Probe");
    panel.unload("probe");
    // The Gauge can still be called after its module is gone; it answers with an error the host
    // can report.
    EXPECT_THROW(probe.install(), HostError);
}

// One request that must fail, with the part of the error text that tells its cause from the
// others.
struct BadModule {
    const char* module;
    const char* gauge;
    const char* message_part;
};

// Joins the probe fixture with a parameter, so every row gets a panel of its own.
class BadModuleTest : public ProbeTest, public ::testing::WithParamInterface<BadModule> {};

TEST_P(BadModuleTest, IsAClearErrorNamingTheFile) {
    const BadModule& bad = GetParam();
    try {
        panel.place(bad.module, bad.gauge);
        // Reached only when place() did not throw; without it a module accepted by mistake would
        // pass unnoticed.
        FAIL() << "placed " << bad.module << "!" << bad.gauge;
    } catch (const HostError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(std::string(bad.module) + ".gau"), std::string::npos) << message;
        EXPECT_NE(message.find(bad.message_part), std::string::npos) << message;
    }
    // A failed placing must leave no half-made gauge on the panel.
    EXPECT_TRUE(panel.gauges().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BadModuleTest,
    ::testing::Values(BadModule{"missing_module", "Any", "no such gauge module"},
                      BadModule{"no_linkage", "Any", "does not export Linkage"},
                      BadModule{"wrong_identifier", "Any", "module identifier 0x12"},
                      BadModule{"probe", "No Such Gauge",
                                "no gauge named \"No Such Gauge\" (the module has \"Probe\", \"Probe Twin\")"}),
    [](const ::testing::TestParamInfo<BadModule>& info) {
        return std::string(info.param.module) + (std::string(info.param.module) == "probe" ? "_unknown_gauge" : "");
    });

// A module cut short (a copy or a build caught half-way) would map pages
// past the file's end: it is refused before it is opened.
TEST(ModuleFile, CutShortIsRefusedNamingTheFileAndAWholeCopyLoads) {
    namespace fs = std::filesystem;
    const panel_testing::TempFolder cut_copies("panelhost-cut");
    const fs::path& folder = cut_copies.path;
    const fs::path original = fs::path(PROBE_GAUGE_DIR) / "probe.gau";
    fs::copy_file(fs::path(PROBE_GAUGE_DIR) / "probe.bitmaps", folder / "probe.bitmaps",
                  fs::copy_options::overwrite_existing);
    const std::uintmax_t size = fs::file_size(original);
    PanelOptions options;
    options.gauge_dir = folder;
    for (const std::uintmax_t kept : {size - 1, size * 3 / 4, size / 2, size / 8, std::uintmax_t{64},
                                      std::uintmax_t{20}, std::uintmax_t{0}, size}) {
        fs::copy_file(original, folder / "probe.gau", fs::copy_options::overwrite_existing);
        fs::resize_file(folder / "probe.gau", kept);
        Panel panel(options);
        if (kept == size) {
            EXPECT_EQ(panel.place("probe", "Probe").name(), "Probe");
            continue;
        }
        try {
            panel.place("probe", "Probe");
            ADD_FAILURE() << "placed a module cut to " << kept << " of " << size << " bytes";
        } catch (const HostError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind((folder / "probe.gau").string() + ": the module file is cut short", 0), 0u)
                << message;
        }
        EXPECT_TRUE(panel.gauges().empty());
    }
}

TEST_F(ProbeTest, GaugeNamesMatchIgnoringCaseAsTheSimulatorDoes) {
    // The name returned has the module's spelling, not the caller's.
    EXPECT_EQ(panel.place("probe", "probe twin").name(), "Probe Twin");
}

// Every module the panel ships exports its two records and no function.
TEST(ShippedModules, ExportOnlyImportTableAndLinkage) {
    int modules = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PANELHOST_BUILD_BIN_DIR)) {
        if (entry.path().extension() != ".gau") continue;
        ++modules;
        const panel_testing::Ran nm = panel_testing::run_command("nm -D --defined-only '" + entry.path().string() + "'",
                                                                 panel_testing::Captured::output);
        ASSERT_EQ(nm.status, 0) << entry.path();
        std::string symbols;
        std::istringstream lines(nm.output);
        for (std::string line; std::getline(lines, line);) {
            char address[64], type[8], name[256];
            if (std::sscanf(line.c_str(), "%63s %7s %255s", address, type, name) == 3) {
                symbols += std::string(type) + " " + name + ";";
            }
        }
        EXPECT_EQ(symbols, "D ImportTable;D Linkage;") << entry.path();
    }
    EXPECT_GT(modules, 0);
}

}   // namespace
}   // namespace panelhost::testing
