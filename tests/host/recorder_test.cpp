// The recorder's trace: one JSON object per line, fields in a fixed order,
// so that the traces of the native and the win32 host compare line for line.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/recorder.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::Recorder;

// Splits the whole trace at its line ends, in recording order. A line break that reached the trace
// unescaped would split one record in two here and shift every later comparison.
std::vector<std::string> lines_of(const Recorder& recorder) {
    std::ostringstream out;
    recorder.write_json_lines(out);
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RecorderTest, TraceLinesKeepTheirFieldOrderAndAreJsonWhateverTheModulesSend) {
    Recorder r;
    r.key_event({.id = event::left_starter_on, .value = 7, .update = 3});
    // The modules' bytes: Windows-1252 with a degree sign, a quote and a control character.
    r.sound({.api = "DirectSound", .op = "set_volume", .file = "Sound\\\xB0q\"\x01.wav", .value = NAN, .update = 4});
    // JSON has no number for NaN or an infinity, so both are expected as null. A record without a
    // file name has no "file" field at all.
    r.sound({.api = "DirectSound", .op = "set_pan", .value = -INFINITY, .update = 4});
    // Whole values print without a fraction, -600.0 as -600, and "failed" shows up only on the
    // record that sets it.
    r.sound({.api = "DirectSound", .op = "set_volume", .value = -600.0, .failed = true, .update = 4});
    r.sound({.api = "DirectSound", .op = "set_frequency", .value = 0.1, .update = 4});
    // Setting looping to false is not the same as leaving it unset: here the field is printed, in
    // the DirectSound lines it is absent.
    r.sound({.api = "PlaySoundA", .file = "sound\\Click4.wav", .flags = 0x20001, .looping = false, .update = 5});
    r.message({.owner = 0, .caption = "Soundlib-Fehler", .text = "line\nbreak\ttab", .style = 0x10, .update = 6});
    r.file({.name = "comm1.dat", .update = 7});
    const std::vector<std::string> expected = {
        R"({"type":"key_event","update":3,"id":"0x1018B","value":7})",
        R"({"type":"sound","update":4,"api":"DirectSound","op":"set_volume","file":"Sound\\°q\"\u0001.wav","value":null})",
        R"({"type":"sound","update":4,"api":"DirectSound","op":"set_pan","value":null})",
        R"({"type":"sound","update":4,"api":"DirectSound","op":"set_volume","value":-600,"failed":true})",
        R"({"type":"sound","update":4,"api":"DirectSound","op":"set_frequency","value":0.1})",
        R"({"type":"sound","update":5,"api":"PlaySoundA","file":"sound\\Click4.wav","flags":"0x20001","looping":false})",
        R"({"type":"message_box","update":6,"owner":0,"caption":"Soundlib-Fehler","text":"line\nbreak\ttab","style":"0x10"})",
        R"({"type":"file_written","update":7,"name":"comm1.dat"})",
    };
    const std::vector<std::string> lines = lines_of(r);
    EXPECT_EQ(lines, expected);
    // With exceptions off, a bad line parses to a discarded value, which is no object, so the
    // failure prints the line instead of throwing.
    for (const std::string& line : lines) {
        const auto parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << line;
    }
    // Reads the first sound record back: the single byte B0 must return as the UTF-8 degree sign,
    // and the quote and control character unchanged.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["file"], "Sound\\\u00B0q\"\x01.wav");
}

}   // namespace
