// The preset controls the ADF, NAV and COMM heads share (store button,
// channel rocker, transfer rocker, their images and deadlines) and the
// preset files behind them, run on comm1 and nav1.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

#include <string>

namespace radiostack_testing {
namespace {

constexpr At mhz_up = {160, 120};

// comm1's element list indices.
constexpr int channel_digit = 2;
constexpr int standby_hundredths = 3;
constexpr int standby_mhz = 4;
constexpr int store_image = 7;
constexpr int channel_image = 8;
constexpr int transfer_image = 9;

const std::string shipped_comm1 =
    "11000\n121\n50\n"
    "1000\n118\n10\n"
    "2000\n119\n25\n"
    "3000\n121\n90\n"
    "4000\n122\n80\n"
    "5000\n124\n35\n"
    "6000\n127\n85\n";

class Presets : public RadioFixture {
protected:
    Gauge& comm1() {
        Gauge& g = place_radio("comm1");
        set(token::comm1_frequency, 0x2155);
        step();
        return g;
    }
    std::string comm1_file() { return panel().read_file("comm1.dat"); }
    static std::string standby(const Gauge& g) { return text(g, standby_mhz) + "." + text(g, standby_hundredths); }
};

struct ShippedFile {
    const char* gauge;
    const char* file;
    int standby_values;   // value lines of the last-standby record, the file's first
};

void PrintTo(const ShippedFile& f, std::ostream* out) { *out << f.gauge; }

class ShippedFiles : public Presets, public ::testing::WithParamInterface<ShippedFile> {};

// A head whose file has gone recreates exactly what the aircraft ships, but
// for the record it saves.
TEST_P(ShippedFiles, HeadRecreatesTheShippedRecordsOfAMissingFile) {
    const ShippedFile& f = GetParam();
    const std::vector<std::string> shipped = lines(f.file);
    ASSERT_FALSE(shipped.empty());
    panel().remove(f.file);
    Gauge& g = place_radio(f.gauge);
    step();
    click(g, transfer_rocker);
    std::vector<std::string> recreated = lines(f.file);
    ASSERT_EQ(recreated.size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        if (i >= 1 && i <= static_cast<std::size_t>(f.standby_values)) continue;
        EXPECT_EQ(recreated[i], shipped[i]) << f.file << " line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, ShippedFiles,
                         ::testing::Values(ShippedFile{"adf1", "twinadf1.dat", 3},
                                           ShippedFile{"adf2", "twinadf2.dat", 3}, ShippedFile{"nav1", "nav1.dat", 2},
                                           ShippedFile{"nav2", "nav2.dat", 2}, ShippedFile{"comm1", "comm1.dat", 2},
                                           ShippedFile{"comm2", "comm2.dat", 2}),
                         [](const auto& info) { return std::string(info.param.gauge); });

TEST_F(Presets, ShippedComm1FileHoldsEveryRecord) { EXPECT_EQ(comm1_file(), shipped_comm1); }

TEST_F(Presets, StoreArmsOnTheFirstPressAndStoresOnTheSecondWithin90Ticks) {
    Gauge& g = comm1();
    click(g, channel_rocker);   // channel 1: 118.10
    click(g, mhz_up);           // 119.10
    click(g, store_button);
    step();
    EXPECT_EQ(comm1_file(), shipped_comm1) << "the first press only arms";
    step(50);
    click(g, store_button);
    EXPECT_EQ(lines("comm1.dat").at(4), "119");
    EXPECT_EQ(lines("comm1.dat").at(5), "10");
}

TEST_F(Presets, ArmedStoreLetsTheRockerPickTheChannelWithoutLoadingIt) {
    Gauge& g = comm1();         // standby 121.50
    click(g, store_button);     // armed
    click(g, channel_rocker);   // channel 1 shown, its 118.10 not loaded
    step();
    EXPECT_EQ(text(g, channel_digit), "1");
    EXPECT_EQ(standby(g), "121.50");
    click(g, store_button);
    EXPECT_EQ(lines("comm1.dat").at(4), "121");
    EXPECT_EQ(lines("comm1.dat").at(5), "50");
}

TEST_F(Presets, StorePressAfterTheArmDeadlineArmsAgain) {
    Gauge& g = comm1();
    click(g, store_button);   // arms at tick 1
    step(90);                 // tick 91: disarmed
    click(g, channel_rocker);
    click(g, mhz_up);
    click(g, store_button);   // arms again
    EXPECT_EQ(comm1_file(), shipped_comm1);
    click(g, store_button);
    EXPECT_EQ(lines("comm1.dat").at(4), "119");
}

TEST_F(Presets, StoreWithoutAChannelWritesNothing) {
    Gauge& g = comm1();
    click(g, store_button);
    click(g, store_button);
    click(g, store_button);
    EXPECT_EQ(comm1_file(), shipped_comm1) << "no channel chosen since load";

    click(g, channel_rocker);
    step(90);   // the channel display ends
    click(g, store_button);
    click(g, store_button);
    EXPECT_EQ(lines("comm1.dat").at(4), "118") << "channel display ended";
}

TEST_F(Presets, StoreButtonImageShowsAtTheNextUpdateAndGoesAfter7Ticks) {
    Gauge& g = comm1();
    click(g, store_button);
    EXPECT_TRUE(g.element(store_image).hidden);
    step();
    EXPECT_FALSE(g.element(store_image).hidden);
    fssound("play");
    step(5);
    EXPECT_FALSE(g.element(store_image).hidden);
    step();
    EXPECT_TRUE(g.element(store_image).hidden);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});
}

TEST_F(Presets, ChannelRockerCyclesThroughAllChannelsBackTo1) {
    Gauge& g = comm1();
    std::string shown;
    for (int press = 0; press < 7; ++press) {
        click(g, channel_rocker);
        step(5);   // the rocker unlocks after 5 ticks
        shown += text(g, channel_digit);
    }
    EXPECT_EQ(shown, "1234561");
    EXPECT_EQ(standby(g), "118.10");
}

TEST_F(Presets, LockedRockerOnlyClicksButMovesTheSaveDeadline) {
    Gauge& g = comm1();
    click(g, channel_rocker);   // tick 1: channel 1, 118.10, save due at 91
    step(3);
    fssound("play");
    click(g, channel_rocker);   // tick 4: locked
    EXPECT_EQ(fssound("play"), std::vector<std::string>{rocker_click});
    click(g, transfer_rocker);   // locked too
    EXPECT_TRUE(events().empty());
    step();
    EXPECT_EQ(text(g, channel_digit), "1");
    step(86);   // tick 91
    EXPECT_EQ(lines("comm1.dat").at(1), "121") << "the locked press moved the save to tick 94";
    step(3);
    EXPECT_EQ(lines("comm1.dat").at(1), "118");
    EXPECT_EQ(lines("comm1.dat").at(2), "10");
}

TEST_F(Presets, TransferRockerLocksUntilItsDeadline) {
    Gauge& g = comm1();   // tick 1
    events();
    click(g, transfer_rocker);
    step(4);   // tick 5
    click(g, transfer_rocker);
    EXPECT_EQ(events().size(), 1u);
    step();   // tick 6: unlocked
    click(g, transfer_rocker);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(Presets, RockerImagesShowWhilePressedAndReleaseWithAClick) {
    Gauge& g = comm1();
    click(g, transfer_rocker);
    step();
    EXPECT_FALSE(g.element(transfer_image).hidden);
    EXPECT_TRUE(g.element(channel_image).hidden);
    fssound("play");
    step(4);   // tick 6: 5 after the press
    EXPECT_TRUE(g.element(transfer_image).hidden);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{rocker_click});
    click(g, channel_rocker);
    step();
    EXPECT_FALSE(g.element(channel_image).hidden);
}

TEST_F(Presets, TransferDuringChannelDisplayExchangesAndWritesNothing) {
    Gauge& g = comm1();
    click(g, channel_rocker);
    step(5);
    events();
    click(g, transfer_rocker);
    step();
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(g.element(transfer_image).hidden);
    EXPECT_EQ(standby(g), "118.10");
    EXPECT_EQ(comm1_file(), shipped_comm1);
}

TEST_F(Presets, SaveDeadlineWritesTheStandby90TicksAfterTheChannelRocker) {
    Gauge& g = comm1();
    click(g, channel_rocker);   // tick 1
    click(g, mhz_up);           // 119.10
    step(89);
    EXPECT_EQ(comm1_file(), shipped_comm1);
    step();   // tick 91
    EXPECT_EQ(lines("comm1.dat").at(1), "119");
    EXPECT_EQ(lines("comm1.dat").at(2), "10");
}

TEST_F(Presets, ScanTakesTheFirstRecordWithItsKeyAsAtoiReadsIt) {
    panel().write_file("nav1.dat", "7\n  11000\n+112\n 5 kHz\n11000\n117\n95\n");
    Gauge& g = place_radio("nav1");
    step();
    EXPECT_EQ(text(g, 5), "112");
    EXPECT_EQ(text(g, 4), "05");
}

// ---- keeping the files whole ---------------------------------------------------------

// comm1.dat as shipped, after a transfer has saved the new standby 121.55.
const std::string shipped_comm1_after_transfer =
    "11000\n121\n55\n"
    "1000\n118\n10\n"
    "2000\n119\n25\n"
    "3000\n121\n90\n"
    "4000\n122\n80\n"
    "5000\n124\n35\n"
    "6000\n127\n85\n";

// test.dat, the name every save once went through, is the user's: a file of
// that name, or a link of that name and what it names, stays as it is, and
// comm1.dat stays a file of its own. What a save cut short left behind is
// never taken up either.
TEST_F(Presets, SavesTouchNoFileButThePresetFile) {
    const char* leftover = "comm1.dat.0123456789abcdef.tmp";
    const std::string users = "4000\n130\n0\n";
    for (const bool link : {false, true}) {
        panel().write_file(leftover, users);
        if (link) {
            panel().write_file("notes.txt", users);
            std::filesystem::remove(panel().folder() / "test.dat");
            std::filesystem::create_symlink(panel().folder() / "notes.txt", panel().folder() / "test.dat");
        } else {
            panel().write_file("test.dat", users);
        }
        Gauge& g = comm1();
        click(g, transfer_rocker);
        EXPECT_EQ(comm1_file(), shipped_comm1_after_transfer) << (link ? "link" : "file");
        EXPECT_EQ(panel().read_file("test.dat"), users) << (link ? "link" : "file");
        EXPECT_EQ(panel().read_file(leftover), users);
        EXPECT_FALSE(std::filesystem::is_symlink(panel().folder() / "comm1.dat"));
        panel().unload(module_name);
        panel().write_file("comm1.dat", shipped_comm1);
    }
}

TEST_F(Presets, MissingFileLeavesTheHeadAsItIsAndTheFirstSaveRecreatesIt) {
    panel().remove("comm1.dat");
    Gauge& g = comm1();
    EXPECT_EQ(standby(g), "  0.00");
    click(g, transfer_rocker);   // the standby becomes 121.55
    EXPECT_EQ(comm1_file(), shipped_comm1_after_transfer);
    panel().remove("comm1.dat");
    step(5);
    click(g, channel_rocker);   // scan of a missing file: standby unchanged
    step();
    EXPECT_EQ(standby(g), "121.55");
}

TEST_F(Presets, SaveToAFileLackingTheRecordRestoresTheShippedRecords) {
    panel().write_file("comm1.dat", "3000\n131\n20\n9");   // no last line end either
    Gauge& g = comm1();
    click(g, channel_rocker);   // channel 1 is missing: standby stays 0
    click(g, mhz_up);           // 118.00
    click(g, store_button);
    click(g, store_button);   // stores channel 1
    EXPECT_EQ(comm1_file(),
              "3000\n131\n20\n9\n"
              "11000\n121\n50\n"
              "1000\n118\n0\n"
              "2000\n119\n25\n"
              "4000\n122\n80\n"
              "5000\n124\n35\n"
              "6000\n127\n85\n");
}

}   // namespace
}   // namespace radiostack_testing
