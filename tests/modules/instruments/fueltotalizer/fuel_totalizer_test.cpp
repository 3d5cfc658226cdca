// The fuel totalizer: integration of the fuel used, the drums, the guarded
// reset and the state file "fueltotalizer.dat".
#include <array>
#include <filesystem>
#include <fstream>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::testing::click_files;
using panelhost::testing::PanelFixture;

constexpr const char* module = "taliq.fueltotalizer_FS2K2";
constexpr const char* gauge_name = "Taliq fuel totalizer for FS2K2";
constexpr const char* state_file = "fueltotalizer.dat";

constexpr std::uint32_t tick_counter = token::tick_count;
constexpr std::uint32_t integration_tick = token::fuel_integration_tick;
constexpr std::uint32_t fuel_quantity = token::total_fuel;

constexpr int settling_updates = 96;
constexpr int reset_pressed = 5;
constexpr int reset_guard = 6;
constexpr int reset_released = 7;

// Gauge pixels inside the two click areas.
constexpr int guard_x = 170, guard_y = 130;
constexpr int button_x = 60, button_y = 100;

using Drums = std::array<int, 4>;   // thousands, hundreds, tens, ones

class FuelTotalizerTest : public PanelFixture {
protected:
    // Places the gauge over a state file holding `file_text`.
    panelhost::Gauge& place_with_file(const std::string& file_text) {
        panel().write_file(state_file, file_text);
        return place(module, gauge_name);
    }

    // Runs the settling updates with the quantity at `quantity`.
    void settle(double quantity) {
        set(fuel_quantity, quantity);
        step(settling_updates);
    }

    // One integration step: token::fuel_integration_tick changes while the quantity is `quantity`.
    void burn_to(double quantity) {
        set(fuel_quantity, quantity);
        set(integration_tick, ++tick_value);
        step();
    }

    static Drums drums(const panelhost::Gauge& g) {
        return {static_cast<int>(g.element(1).value), static_cast<int>(g.element(2).value),
                static_cast<int>(g.element(3).value), static_cast<int>(g.element(4).value)};
    }

    // The count as the next kill writes it.
    std::string saved_count(panelhost::Gauge& g) {
        g.kill();
        std::string text = panel().read_file(state_file);
        g.install();
        return text;
    }

    void open_guard(panelhost::Gauge& g) {
        g.click(guard_x, guard_y);
        step(8);
        ASSERT_EQ(g.element(reset_guard).value, -40.0);
    }

    double tick_value = 0.0;
};

TEST_F(FuelTotalizerTest, CountFromTheFileShowsOnTheDrumsAtOnce) {
    auto& g = place_with_file("123.5");
    step();
    EXPECT_EQ(drums(g), (Drums{0, 1, 2, 3}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g.element(i).y, g.element(i).value) << "drum " << i << " within its range";
    }
}

struct FileCase {
    const char* text;
    Drums shown;
};

TEST_F(FuelTotalizerTest, FileContentsAreReadAsADecimalNumber) {
    const FileCase cases[] = {
        {"  42.75\nrest", {0, 0, 4, 2}},
        {"1234.9xyz", {1, 2, 3, 4}},
        {"not a number", {0, 0, 0, 0}},
        {"0.000000", {0, 0, 0, 0}},
    };
    for (const FileCase& c : cases) {
        auto& g = place_with_file(c.text);
        step();
        EXPECT_EQ(drums(g), c.shown) << '"' << c.text << '"';
        panel().unload(module);
    }
}

TEST_F(FuelTotalizerTest, EmptyOrMissingFileLeavesTheCountAtZeroAndIsCreated) {
    auto& g = place_with_file("");
    step();
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0}));

    panel().unload(module);
    panel().remove(state_file);
    auto& again = place(module, gauge_name);
    EXPECT_TRUE(panel().exists(state_file)) << "a missing file is created";
    EXPECT_EQ(panel().read_file(state_file), "");
    step();
    EXPECT_EQ(drums(again), (Drums{0, 0, 0, 0}));
}

TEST_F(FuelTotalizerTest, DecreaseBetweenTwoTicksIsAdded) {
    auto& g = place_with_file("0.0");
    settle(500.0);
    burn_to(499.2);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0})) << "fractions are not shown";
    EXPECT_EQ(saved_count(g), "0.800000");
    burn_to(498.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 2}));
    burn_to(487.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 1, 3}));
}

TEST_F(FuelTotalizerTest, NothingIsCountedWhileSettling) {
    auto& g = place_with_file("10.0");
    set(fuel_quantity, 900.0);
    for (int update = 0; update < settling_updates; ++update) {
        set(integration_tick, ++tick_value);
        set(fuel_quantity, 900.0 - update);
        step();
    }
    EXPECT_EQ(drums(g), (Drums{0, 0, 1, 0}));
    // The reference is the quantity at the last settling update.
    burn_to(900.0 - (settling_updates - 1) - 3.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 1, 3}));
}

TEST_F(FuelTotalizerTest, RefuellingIsIgnoredAndRaisesTheReference) {
    auto& g = place_with_file("0.0");
    settle(400.0);
    burn_to(395.0);
    burn_to(450.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 5}));
    burn_to(448.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 7})) << "counted from the refuelled quantity";
}

TEST_F(FuelTotalizerTest, QuantityChangesCountOnlyAtTheNextTickChange) {
    auto& g = place_with_file("0.0");
    settle(300.0);
    burn_to(300.0);
    for (double q : {298.0, 295.0, 290.0}) {
        set(fuel_quantity, q);
        step();
        EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0})) << "token 0x5 unchanged at quantity " << q;
    }
    burn_to(290.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 1, 0})) << "the whole decrease at once";
}

TEST_F(FuelTotalizerTest, TickCounterAtZeroSuspendsCounting) {
    auto& g = place_with_file("0.0");
    settle(300.0);
    panel().hold_clock(true);
    set(tick_counter, 0.0);
    step();   // the released button's update sees the tick counter at 0
    burn_to(280.0);
    burn_to(270.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0}));
    panel().hold_clock(false);
    step();
    burn_to(268.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 2})) << "fuel burnt while suspended is never counted";
}

TEST_F(FuelTotalizerTest, CountAtTheEndOfTheRangeStartsAgainFromZero) {
    auto& g = place_with_file("9999.9");
    step();
    EXPECT_EQ(drums(g), (Drums{9, 9, 9, 9}));
    settle(100.0);
    EXPECT_EQ(drums(g), (Drums{9, 9, 9, 9})) << "held during settling";
    burn_to(99.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0})) << "the step that finds the end adds nothing";
    burn_to(97.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 2}));
}

TEST_F(FuelTotalizerTest, CountPassesTheEndByOneStepBeforeStartingAgain) {
    auto& g = place_with_file("9999.0");
    settle(100.0);
    burn_to(99.5);
    EXPECT_EQ(saved_count(g), "9999.500000");
    burn_to(98.5);
    EXPECT_EQ(drums(g), (Drums{9, 9, 9, 9})) << "an oversized count shows pegged";
    EXPECT_EQ(saved_count(g), "10000.500000");
    burn_to(98.0);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0}));
}

TEST_F(FuelTotalizerTest, NegativeCountShowsZeroAndIsClearedAtTheFirstStep) {
    auto& g = place_with_file("-25.0");
    step();
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0}));
    settle(100.0);
    burn_to(90.0);
    EXPECT_EQ(saved_count(g), "0.000000");
}

TEST_F(FuelTotalizerTest, ResetIsLockedWhileTheGuardIsClosed) {
    auto& g = place_with_file("321.0");
    step();
    g.click(button_x, button_y);
    step(5);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(drums(g), (Drums{0, 3, 2, 1}));
    EXPECT_TRUE(g.element(reset_pressed).hidden);
    EXPECT_FALSE(g.element(reset_released).hidden);
}

TEST_F(FuelTotalizerTest, ResetWithTheGuardOpenShowsThePressedButtonForThreeUpdates) {
    auto& g = place_with_file("321.0");
    settle(500.0);
    open_guard(g);
    g.click(button_x, button_y);
    EXPECT_EQ(click_files(sounds()), std::vector<std::string>{"sound\\ZOLT_Click2.wav"});
    for (double quantity : {499.7, 499.4, 499.1}) {
        burn_to(quantity);   // burnt while pressed: discarded
        EXPECT_EQ(drums(g), (Drums{0, 0, 0, 0})) << "quantity " << quantity;
        EXPECT_FALSE(g.element(reset_pressed).hidden) << "quantity " << quantity;
        EXPECT_TRUE(g.element(reset_released).hidden) << "quantity " << quantity;
    }
    burn_to(498.0);
    EXPECT_TRUE(g.element(reset_pressed).hidden);
    EXPECT_FALSE(g.element(reset_released).hidden);
    EXPECT_EQ(drums(g), (Drums{0, 0, 0, 1})) << "counting goes on from zero, without the pressed updates' 0.9";
    EXPECT_EQ(saved_count(g), "1.100000");
}

TEST_F(FuelTotalizerTest, FileHoldsZeroAfterAResetAndAKill) {
    auto& g = place_with_file("250.0");
    step();
    open_guard(g);
    g.click(button_x, button_y);
    step(4);
    g.kill();
    EXPECT_EQ(panel().read_file(state_file), "0.000000");
}

TEST_F(FuelTotalizerTest, GuardSwingsFiveDegreesPerUpdateAndTurnsBackMidWay) {
    auto& g = place_with_file("0.0");
    step();
    EXPECT_EQ(g.element(reset_guard).value, 0.0);
    g.click(guard_x, guard_y);
    for (double angle : {-5.0, -10.0, -15.0}) {
        step();
        EXPECT_EQ(g.element(reset_guard).value, angle);
    }
    g.click(guard_x, guard_y);   // closed again before fully open
    for (double angle : {-10.0, -5.0, 0.0, 0.0}) {
        step();
        EXPECT_EQ(g.element(reset_guard).value, angle);
    }
    g.click(guard_x, guard_y);
    step(20);
    EXPECT_EQ(g.element(reset_guard).value, -40.0) << "stops fully open";
    EXPECT_TRUE(sounds().empty()) << "the guard makes no sound";
}

TEST_F(FuelTotalizerTest, FileIsReadOnlyAtTheFirstInitializeAfterLoading) {
    auto& g = place_with_file("123.5");
    step();
    g.kill();
    EXPECT_EQ(panel().read_file(state_file), "123.500000") << "every kill saves";
    panel().write_file(state_file, "777");
    g.install();
    step();
    EXPECT_EQ(drums(g), (Drums{0, 1, 2, 3})) << "the count in memory stays authoritative";

    panel().unload(module);
    panel().write_file(state_file, "777");
    auto& fresh = place(module, gauge_name);
    step();
    EXPECT_EQ(drums(fresh), (Drums{0, 7, 7, 7})) << "a fresh load reads the file";
}

// The save goes through a temporary of its own that replaces the state file
// in one step, so a save cut short cannot cost the count; what such a save
// left behind, and any file of the user's, is never touched.
TEST_F(FuelTotalizerTest, SaveCutShortBeforeTheReplaceLeavesTheOldCountReadable) {
    const char* leftover = "fueltotalizer.dat.0123456789abcdef.tmp";   // a save that never reached the replace
    panel().write_file(leftover, "98");
    auto& g = place_with_file("123.5");
    step();
    EXPECT_EQ(drums(g), (Drums{0, 1, 2, 3}));
    g.kill();
    EXPECT_EQ(panel().read_file(state_file), "123.500000");
    EXPECT_EQ(panel().read_file(leftover), "98");
}

// fueltotalizer.tmp, the name saves once went through, is the user's: a
// file, a folder or a link of that name stays as it is and the save goes on.
TEST_F(FuelTotalizerTest, SavesTouchNoFileButTheStateFile) {
    using Plant = void (*)(const std::filesystem::path& name, const std::filesystem::path& folder);
    const struct {
        const char* what;
        Plant plant;
    } others[] = {
        {"a file",
         [](const std::filesystem::path& name, const std::filesystem::path&) { std::ofstream(name) << "mine"; }},
        {"a folder", [](const std::filesystem::path& name,
                        const std::filesystem::path&) { std::filesystem::create_directory(name); }},
        {"a link to a file of the user's",
         [](const std::filesystem::path& name, const std::filesystem::path& folder) {
             std::ofstream(folder / "notes.txt") << "mine";
             std::filesystem::create_symlink(folder / "notes.txt", name);
         }},
    };
    const std::filesystem::path other = panel().folder() / "fueltotalizer.tmp";
    for (const auto& o : others) {
        o.plant(other, panel().folder());
        auto& g = place_with_file("0.0");
        settle(100.0);
        burn_to(58.0);
        EXPECT_EQ(saved_count(g), "42.000000") << o.what;
        if (std::filesystem::is_directory(other)) {
            EXPECT_TRUE(std::filesystem::is_empty(other)) << o.what;
        } else {
            EXPECT_EQ(panel().read_file(std::filesystem::is_symlink(other) ? "notes.txt" : "fueltotalizer.tmp"), "mine")
                << o.what;
        }
        EXPECT_FALSE(std::filesystem::is_symlink(panel().folder() / state_file)) << o.what;
        panel().unload(module);
        std::filesystem::remove(other);
    }
}

// A save that fails keeps the old file; the next one goes through.
TEST_F(FuelTotalizerTest, SaveThatFailsKeepsTheOldFile) {
    auto& g = place_with_file("0.0");
    settle(100.0);
    burn_to(58.0);
    for (const char* failing : {"CreateFileA", "FlushFileBuffers", "MoveFileExA"}) {
        panel().write_file(state_file, "17.250000");
        panel().fail_next(failing);
        g.kill();
        EXPECT_EQ(panel().read_file(state_file), "17.250000") << failing;
        g.install();
        step();
        EXPECT_EQ(saved_count(g), "42.000000") << "the next save goes through after " << failing << " failed";
    }
}

}   // namespace
