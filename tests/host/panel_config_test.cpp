// The panel.cfg reader: windows and gauges, the forms pilots save it in, and
// a clear file:line for every line it cannot read or value off any panel.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "host/host_error.h"
#include "host/panel_config.h"
#include "tests/support/temp_folder.h"

namespace panelhost {
namespace {

class PanelConfigTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& text) {
        std::ofstream(file_, std::ios::binary) << text;
        return file_;
    }
    // The message of the error reading `text` raises; empty when it reads.
    std::string error_reading(const std::string& text) {
        try {
            read_panel_config(write(text));
        } catch (const HostError& error) {
            return error.what();
        }
        return {};
    }
    panel_testing::TempFolder folder_{"panel-config"};
    std::filesystem::path file_ = folder_.path / "panel.cfg";
};

TEST_F(PanelConfigTest, ReadsWindowsAndGaugesInOrder) {
    const auto config =
        read_panel_config(write("// the panel\n"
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
            // Reached only when the reader accepted the text, which would otherwise pass
            // unnoticed, as the checks sit in the handler.
            ADD_FAILURE() << "read " << c.text;
        } catch (const HostError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so this tests that
            // the message begins with the path.
            EXPECT_EQ(message.rfind(file.string(), 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST_F(PanelConfigTest, AMissingFileIsAnErrorNamingIt) {
    EXPECT_THROW(read_panel_config("/nonexistent/panel.cfg"), HostError);
}

// One panel, saved the ways Notepad and other editors save it, with a
// virtual cockpit: every form reads as the same windows and gauges.
TEST_F(PanelConfigTest, ReadsThePanelInEveryFormPilotsSaveIt) {
    const std::string lines[] = {
        "// a pilot's panel",
        "[Window Titles]",
        "Window00=Main Panel",
        "[Window00]",
        "size_mm=640,480",
        "visible=1",
        "ident=MAIN_PANEL",
        "gauge00=taliq!Taliq L-RPM, 10, 20, 57",
        "[Vcockpit01]",
        "Background_color=0,0,0",
        "size_mm=512,512",
        "texture00=$taliq_vc",
        "gauge00=taliq!Taliq R-RPM, 0, 0, 256, 256",
        "[Default View]",
        "X=0",
    };
    // Puts the same ending after each line, the last included. The form without a final ending
    // cuts the last two characters off again.
    auto joined = [&](const std::string& end) {
        std::string text;
        for (const std::string& line : lines) text += line + end;
        return text;
    };
    const struct {
        const char* form;
        std::string text;
    } forms[] = {
        {"LF", joined("\n")},
        {"CR LF", joined("\r\n")},
        {"UTF-8 mark, CR LF", "\xEF\xBB\xBF" + joined("\r\n")},
        {"UTF-8 mark, LF", "\xEF\xBB\xBF" + joined("\n")},
        {"CR alone", joined("\r")},
        {"CR LF, no end on the last line", joined("\r\n").substr(0, joined("\r\n").size() - 2)},
        {"tabs and spaces", "  \t" + joined(" \t\r\n")},
    };
    for (const auto& f : forms) {
        // Names the form in any failure below, since the checks are the same for all of them.
        SCOPED_TRACE(f.form);
        const PanelConfig config = read_panel_config(write(f.text));
        // [Window Titles] and [Default View] must not count as windows, which leaves Window00 and
        // Vcockpit01.
        ASSERT_EQ(config.windows.size(), 2u);
        const PanelWindow& main = config.windows[0];
        EXPECT_EQ(main.section, "Window00");
        EXPECT_EQ(main.title, "Main Panel");
        EXPECT_EQ(main.ident, "MAIN_PANEL");
        EXPECT_FALSE(main.virtual_cockpit);
        ASSERT_EQ(main.gauges.size(), 1u);
        EXPECT_EQ(main.gauges[0].gauge, "Taliq L-RPM");
        // The gauge is the eighth entry of the list above. Counting CR and LF separately would
        // give 15, and not counting a lone CR would give 1.
        EXPECT_EQ(main.gauges[0].line, 8) << "line numbers count CR LF once";
        const PanelWindow& cockpit = config.windows[1];
        EXPECT_EQ(cockpit.section, "Vcockpit01");
        EXPECT_TRUE(cockpit.virtual_cockpit);
        ASSERT_EQ(cockpit.gauges.size(), 1u);
        EXPECT_EQ(cockpit.gauges[0].gauge, "Taliq R-RPM");
        EXPECT_EQ(cockpit.gauges[0].height, 256);
        // [Default View] is passed over without a note. The front note is read only when the check
        // fails, and then there is one.
        EXPECT_TRUE(config.notes.empty()) << config.notes.front();
    }
}

TEST_F(PanelConfigTest, ASectionItDoesNotReadIsSaidInOneLineNeverDroppedInSilence) {
    const PanelConfig config =
        read_panel_config(write("[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, 57\n"
                                "[Fltsim.0]\ntitle=Twin\ngauge00=taliq!Taliq R-RPM, 10, 20, 57\n"
                                "[Views]\nVIEW_FORWARD_WINDOWS=MAIN_PANEL\ngauge00=taliq!Taliq L-NG, 0, 0, 50\n"
                                "[Color]\nDay=255,255,255\n"
                                "[Window]\nsize_mm=5,5\n"));
    ASSERT_EQ(config.windows.size(), 1u);
    const std::string file = file_.string();
    const std::vector<std::string> expected = {
        file + ":3: [Fltsim.0] is not a section panelhost reads",
        file + ":8: a gauge line in [Views], which is no window; skipped",
        file + ":11: [Window] is not a section panelhost reads",
    };
    ASSERT_EQ(config.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(config.notes[i].rfind(expected[i], 0), 0u) << config.notes[i];
        EXPECT_EQ(config.notes[i].find('\n'), std::string::npos);
    }
}

// Positions run from 0 to 32767 and sizes from 1, so a zero is good as an x but not as a width.
// 2147483647 still reads as a number and fails the range, while 99999999999 is too large to read
// and gets the other message.
TEST_F(PanelConfigTest, APositionOrSizeOffAnyPanelIsAnErrorWithFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, -1, 20, 57\n", ":2: x position -1 is off any panel (0 to 32767)"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, -20, 57\n", ":2: y position -20 is off any panel"},
        {"[Window00]\n\ngauge00=taliq!Taliq L-RPM, 10, 20, 0\n", ":3: width 0 is off any panel (1 to 32767)"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, -57\n", ":2: width -57 is off any panel"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, 57, 0\n", ":2: height 0 is off any panel"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 32768, 20, 57\n", ":2: x position 32768 is off any panel"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, 32768\n", ":2: width 32768 is off any panel"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, 57, 2147483647\n", ":2: height 2147483647 is off any panel"},
        {"[Window00]\ngauge00=taliq!Taliq L-RPM, 10, 20, 99999999999\n", ":2: \"99999999999\" is not a whole number"},
        {"[Window00]\nsize_mm=0,400\n", ":2: size_mm width 0 is off any panel"},
        {"[Vcockpit01]\nsize_mm=512,40000\n", ":2: size_mm height 40000 is off any panel"},
    };
    for (const auto& c : cases) {
        const std::string message = error_reading(c.text);
        // An empty message, meaning the text was read without error, fails here too, as it does
        // not start with the path.
        EXPECT_EQ(message.rfind(file_.string() + ":", 0), 0u) << c.text << " gave \"" << message << "\"";
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // The edges of a panel are on it.
    EXPECT_EQ(error_reading("[Window00]\nsize_mm=32767,1\ngauge00=taliq!Taliq L-RPM, 0, 32767, 1, 32767\n"), "");
}

TEST_F(PanelConfigTest, AFileThatPlacesNoGaugeIsAnErrorNamingIt) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "the panel configuration is empty"},
        {"blank lines", "\r\n  \r\n\t\n", "the panel configuration is empty"},
        {"a UTF-8 mark alone", "\xEF\xBB\xBF", "the panel configuration is empty"},
        {"titles, no window", "[Window Titles]\nWindow00=Main\n", "places no gauge"},
        {"windows without gauges", "[Window00]\nsize_mm=640,480\n[Vcockpit01]\nsize_mm=512,512\n", "places no gauge"},
        {"gauges outside any window", "[Views]\ngauge00=taliq!Taliq L-RPM, 10, 20, 57\n", "places no gauge"},
        {"UTF-16", std::string("\xFF\xFE[\0W\0", 6), "is saved as UTF-16"},
    };
    for (const auto& c : cases) {
        const std::string message = error_reading(c.text);
        EXPECT_EQ(message.rfind(file_.string() + ": ", 0), 0u) << c.what << " gave \"" << message << "\"";
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    const std::filesystem::path folder = folder_.path / "panel.d";
    std::filesystem::create_directory(folder);
    try {
        read_panel_config(folder);
        ADD_FAILURE() << "read a folder";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()), folder.string() + ": is a folder: name the panel.cfg file in it");
    }
}

// What a hostile panel.cfg could smuggle: a NUL cutting a module's file name
// short, terminal escapes, a line or a list of notes without end.
TEST_F(PanelConfigTest, ANameWithAControlCharacterIsRefusedAndMessagesQuoteTheInputBounded) {
    const struct {
        std::string text;
        const char* message;   // the error, escaped
    } names[] = {
        {std::string("[Window00]\ngauge00=libFSSound.so\0!x, 0, 0\n", 43), "\"libFSSound.so\\x00\" holds a control"},
        {"[Window00]\ngauge00=probe!Pro\x1B[2Jbe, 0, 0\n", "\"Pro\\x1B[2Jbe\" holds a control character"},
        {"[Window00]\ngauge00=pro\tbe!Probe, 0, 0\n", "\"pro\\x09be\" holds a control character"},
        {"[Window00]\n\x1B]0;owned\x07\n", "cannot read \"\\x1B]0;owned\\x07\""},
    };
    for (const auto& c : names) {
        const std::string message = error_reading(c.text);
        EXPECT_EQ(message.rfind(file_.string() + ":2: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(message.size(), std::strlen(message.c_str())) << "a NUL in the message";
    }
    // A line of a million characters is quoted by its first 200.
    const std::string message = error_reading("[Window00]\n" + std::string(1000000, 'x') + "\n");
    EXPECT_NE(message.find("\"" + std::string(200, 'x') + "...\" (1,000,000 characters)"), std::string::npos);
    EXPECT_LT(message.size(), 400u);

    // A million sections it does not read: ten said, the rest counted.
    std::string sections = "[Window00]\ngauge00=probe!Probe, 0, 0\n";
    for (int i = 0; i < 1000000; ++i) sections += "[Other]\n";
    const PanelConfig config = read_panel_config(write(sections));
    EXPECT_EQ(config.notes.size(), PanelConfig::most_notes);
    EXPECT_EQ(config.notes_left_out, 1000000 - PanelConfig::most_notes);
}

// Only a regular file of at most 16 MB is read: a device or a pipe would
// never end or never come.
TEST_F(PanelConfigTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::filesystem::path fifo = file_.string() + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path large = file_.string() + ".large";
    std::filesystem::copy_file(write("[Window00]\ngauge00=probe!Probe, 0, 0\n"), large);
    std::filesystem::resize_file(large, panel_config_most_bytes + 1);
    const struct {
        std::filesystem::path file;
        const char* message;
    } cases[] = {
        {"/dev/zero", ": is not a regular file (a device, a pipe or a socket)"},
        {fifo, ": is not a regular file (a device, a pipe or a socket)"},
        {large, ": is larger than a panel configuration can be (16 MB)"},
    };
    for (const auto& c : cases) {
        try {
            read_panel_config(c.file);
            ADD_FAILURE() << "read " << c.file;
        } catch (const HostError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.file.string() + c.message, 0), 0u) << error.what();
        }
    }
    std::filesystem::resize_file(large, panel_config_most_bytes);   // read to its end, where NULs fill a line
    try {
        read_panel_config(large);
        ADD_FAILURE() << "a line of NULs read";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(large.string() + ":3: cannot read \"\\x00", 0), 0u);
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(large);
}

}   // namespace
}   // namespace panelhost
