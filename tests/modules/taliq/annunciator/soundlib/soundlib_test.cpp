// The sound library over the platform stand-in, with a sink of the test's own
// that records every DirectSound call and message box and can fail the n-th
// next call of a platform function. Each test runs in a fresh folder holding
// the aircraft's 1000 Hz tone and whatever odd wave files it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/recorder.h"
#include "platform/standin/sink.h"
#include "platform/win32.h"
#include "modules/taliq/annunciator/soundlib/soundlib.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const HWND owner = reinterpret_cast<HWND>(std::uintptr_t{0x4711});
const char* const tone = ".\\Sound\\1000Hz.wav";
constexpr std::uint32_t tone_data_bytes = 22050;   // half a second of 16-bit mono at 22050 Hz

class RecordingSink : public standin::Sink {
public:
    // The `nth` next call of `call` fails (1: the very next one).
    void fail_call(const std::string& call, int nth = 1) { failing_[call] = nth; }
    bool failure_pending(const std::string& call) const { return failing_.count(call) != 0; }
    void clear_failures() { failing_.clear(); }

    bool take_failure(const char* call) override {
        const auto it = failing_.find(call);
        if (it == failing_.end() || --it->second > 0) return false;
        failing_.erase(it);
        return true;
    }
    // The platform's names are views valid for the call only: kept as the
    // host's recorder keeps them, in strings of the record's own.
    void sound(const standin::SoundCall& call) override {
        sounds.push_back({.api = std::string(call.api),
                          .op = std::string(call.op),
                          .file = std::string(call.file),
                          .flags = call.flags,
                          .looping = call.looping,
                          .value = call.value,
                          .failed = call.failed});
    }
    void message_box(const standin::MessageBoxCall& call) override { messages.push_back(call); }
    void file_written(const std::string&) override {}
    std::uintptr_t active_window() override { return reinterpret_cast<std::uintptr_t>(owner); }

    std::vector<panelhost::SoundRecord> sounds;
    std::vector<standin::MessageBoxCall> messages;

private:
    std::map<std::string, int> failing_;
};

// A RIFF file built chunk by chunk; the defaults make a valid PCM wave.
struct WaveShape {
    std::string riff = "RIFF";
    std::string form = "WAVE";
    std::uint16_t format_tag = 1;
    std::uint32_t fmt_size = 16;     // bytes of the "fmt " chunk (PCM: 16 or fewer)
    std::uint16_t extra_count = 0;   // non-PCM: extra format bytes after the count
    bool list_chunks = false;        // LIST chunks before "fmt " and before "data"
    bool with_data = true;
    std::uint32_t data_bytes = 64;
    std::uint32_t data_claim = 0;   // size written in the header; 0: data_bytes
};

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void chunk(std::string& out, const std::string& id, const std::string& body, std::uint32_t claimed_size) {
    out += id;
    put32(out, claimed_size);
    out += body;
    if (body.size() % 2 != 0) out += '\0';
}

std::string wave_bytes(const WaveShape& shape) {
    std::string format;
    put16(format, shape.format_tag);
    put16(format, 1);       // channels
    put32(format, 22050);   // samples per second
    put32(format, 44100);   // average bytes per second
    put16(format, 2);       // block align
    put16(format, 16);      // bits per sample
    if (shape.format_tag != 1) {
        put16(format, shape.extra_count);
        format += std::string(shape.extra_count, '\x5A');
    } else {
        format.resize(shape.fmt_size);
    }
    std::string data;
    for (std::uint32_t i = 0; i < shape.data_bytes; ++i) data += static_cast<char>((i * 7 + 3) & 0xFF);

    std::string body = shape.form;
    if (shape.list_chunks) chunk(body, "LIST", std::string("INFOIART\x03\0\0\0abc", 15), 15);
    chunk(body, "fmt ", format, static_cast<std::uint32_t>(format.size()));
    if (shape.list_chunks) chunk(body, "junk", "xyz", 3);
    if (shape.with_data) chunk(body, "data", data, shape.data_claim != 0 ? shape.data_claim : shape.data_bytes);
    std::string file;
    chunk(file, shape.riff, body, static_cast<std::uint32_t>(body.size()));
    return file;
}

class SoundlibTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::create_directory(folder_ / "Sound");
        fs::copy_file(fs::path(AIRCRAFT_SOUND_DIR) / "1000Hz.wav", folder_ / "Sound" / "1000Hz.wav");
        fs::current_path(folder_);
        standin::set_sink(&sink_);
    }

    void TearDown() override {
        for (int handle = 1; handle <= soundlib_max_sounds; ++handle) soundlib_close(handle);
        const standin::MultimediaInUse in_use = standin::multimedia_in_use();
        EXPECT_EQ(in_use.global_blocks, 0);
        EXPECT_EQ(in_use.open_files, 0);
        EXPECT_EQ(created_minus_released("create_device", "release_device"), 0);
        EXPECT_EQ(created_minus_released("create_buffer", "release_buffer"), 0);
        standin::set_sink(nullptr);
        fs::current_path(previous_);
    }

    void write_wave(const std::string& name, const WaveShape& shape) {
        std::ofstream(folder_ / "Sound" / name, std::ios::binary) << wave_bytes(shape);
    }

    // DirectSound operations since the last call, failed ones marked with "!".
    std::vector<std::string> ops() {
        std::vector<std::string> names;
        for (std::size_t i = seen_; i < sink_.sounds.size(); ++i) {
            names.push_back(sink_.sounds[i].op + (sink_.sounds[i].failed ? "!" : ""));
        }
        seen_ = sink_.sounds.size();
        return names;
    }

    const panelhost::SoundRecord* last(const std::string& op) const {
        for (auto it = sink_.sounds.rbegin(); it != sink_.sounds.rend(); ++it) {
            if (it->op == op) return &*it;
        }
        return nullptr;
    }

    // Every DirectSound object made must be released again, over the whole test.
    int created_minus_released(const std::string& create, const std::string& release) const {
        int balance = 0;
        for (const auto& s : sink_.sounds) {
            if (s.op == create && !s.failed) ++balance;
            if (s.op == release) --balance;
        }
        return balance;
    }

    std::int32_t open_tone() {
        const std::int32_t sound = soundlib_open(owner, tone);
        ops();
        return sound;
    }

    RecordingSink sink_;
    panel_testing::TempFolder temp_{"soundlib-test"};
    const fs::path folder_ = temp_.path;
    fs::path previous_;
    std::size_t seen_ = 0;
};

// clang-format off
const std::vector<std::string> open_of_first_sound = {
    "create_device", "set_cooperative_level", "create_buffer", "lock", "unlock", "set_volume", "set_pan",
    "get_caps",
};
// clang-format on

// ---- opening and closing -------------------------------------------------------------

TEST_F(SoundlibTest, FirstOpenCreatesTheDeviceAndAStaticBufferOfTheWholeData) {
    const std::int32_t sound = soundlib_open(owner, tone);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(ops(), open_of_first_sound);
    EXPECT_TRUE(sink_.messages.empty());

    const panelhost::SoundRecord* buffer = last("create_buffer");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->file, tone);
    EXPECT_EQ(buffer->value, tone_data_bytes);
    EXPECT_EQ(last("lock")->value, tone_data_bytes);
    EXPECT_EQ(last("unlock")->value, tone_data_bytes);
    EXPECT_EQ(last("set_volume")->value, 0.0);
    EXPECT_EQ(last("set_pan")->value, 0.0);
    EXPECT_EQ(last("set_cooperative_level")->value, 1.0);

    // Only the loaded sound's blocks are held: record, format and data.
    EXPECT_EQ(standin::multimedia_in_use().global_blocks, 3);
    EXPECT_EQ(standin::multimedia_in_use().open_files, 0);
}

TEST_F(SoundlibTest, ClosingTheOnlySoundReleasesTheDeviceAndTheNextOpenMakesANewOne) {
    const std::int32_t sound = open_tone();
    soundlib_close(sound);
    EXPECT_EQ(ops(), (std::vector<std::string>{"stop", "release_buffer", "release_device"}));
    EXPECT_EQ(standin::multimedia_in_use().global_blocks, 0);

    EXPECT_EQ(soundlib_open(owner, tone), 1);
    EXPECT_EQ(ops(), open_of_first_sound);
}

TEST_F(SoundlibTest, SoundsShareOneDeviceUntilTheLastIsClosed) {
    const std::int32_t first = open_tone();
    const std::int32_t second = soundlib_open(owner, tone);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(ops(), (std::vector<std::string>{"set_cooperative_level", "create_buffer", "lock", "unlock", "set_volume",
                                               "set_pan", "get_caps"}));
    soundlib_close(first);
    EXPECT_EQ(ops(), (std::vector<std::string>{"stop", "release_buffer"}));
    // The freed entry is taken again while another sound is loaded.
    EXPECT_EQ(soundlib_open(owner, tone), 1);
    ops();
    soundlib_close(second);
    soundlib_close(1);
    EXPECT_EQ(ops(), (std::vector<std::string>{"stop", "release_buffer", "stop", "release_buffer", "release_device"}));
}

TEST_F(SoundlibTest, TheThirtyThirdOpenFailsSilentlyWithoutTouchingTheFile) {
    for (int expected = 1; expected <= soundlib_max_sounds; ++expected) {
        ASSERT_EQ(soundlib_open(owner, tone), expected);
    }
    ops();
    sink_.fail_call("mmioOpenA");   // would show a message if the file were opened
    EXPECT_EQ(soundlib_open(owner, tone), 0);
    EXPECT_TRUE(ops().empty());
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_TRUE(sink_.failure_pending("mmioOpenA"));
    sink_.clear_failures();

    soundlib_close(7);
    EXPECT_EQ(soundlib_open(owner, tone), 7);
}

TEST_F(SoundlibTest, AFileWithChunksToSkipAndAnOddDataSizeLoadsAllItsData) {
    write_wave("odd.wav", {.list_chunks = true, .data_bytes = 101});
    ASSERT_EQ(soundlib_open(owner, "sound\\ODD.WAV"), 1);
    EXPECT_EQ(last("create_buffer")->value, 101.0);
    EXPECT_TRUE(sink_.messages.empty());
}

// ---- files that are refused ------------------------------------------------------------

struct RefusedFile {
    const char* what;
    WaveShape shape;
    const char* name;   // opened as "sound\\<name>"; the shape is written as "refused.wav"
    const char* message;
};

class RefusedFileTest : public SoundlibTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFileTest, ShowsItsMessageAndLeavesNothingBehind) {
    const RefusedFile& c = GetParam();
    write_wave("refused.wav", c.shape);
    EXPECT_EQ(soundlib_open(owner, (std::string("sound\\") + c.name).c_str()), 0);
    ASSERT_EQ(sink_.messages.size(), 1u);
    EXPECT_EQ(sink_.messages[0].text, c.message);
    EXPECT_EQ(sink_.messages[0].caption, "Soundlib-Fehler");
    EXPECT_EQ(sink_.messages[0].style, 0x10u);
    EXPECT_EQ(sink_.messages[0].owner, reinterpret_cast<std::uintptr_t>(owner));
    EXPECT_TRUE(ops().empty());   // refused before any DirectSound call
    EXPECT_EQ(standin::multimedia_in_use().global_blocks, 0);
    EXPECT_EQ(standin::multimedia_in_use().open_files, 0);
}

const char* const invalid = "Sound-File ungueltig\n";
const char* const unreadable = "Ungueltiges Format oder nicht genuegend Speicher";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(RefusedFile{"missing", {}, "missing.wav", invalid},
                      RefusedFile{"form_not_wave", {.form = "AVI "}, "refused.wav", invalid},
                      RefusedFile{"not_riff", {.riff = "RIFX"}, "refused.wav", invalid},
                      RefusedFile{"not_pcm", {.format_tag = 2, .extra_count = 32}, "refused.wav", invalid},
                      RefusedFile{"short_fmt_chunk", {.fmt_size = 14}, "refused.wav", invalid},
                      RefusedFile{"no_data_chunk", {.with_data = false}, "refused.wav", unreadable},
                      RefusedFile{"data_ends_early", {.data_bytes = 64, .data_claim = 200}, "refused.wav", unreadable},
                      RefusedFile{"data_size_beyond_memory",
                                  {.data_bytes = 64, .data_claim = 0xFFFFFFF0u},
                                  "refused.wav",
                                  unreadable}),
    [](const auto& info) { return std::string(info.param.what); });

// The record keeps 255 characters; a longer name is refused even when it
// names a good file, instead of overrunning the record.
TEST_F(SoundlibTest, ANameOfAtMost255CharactersIsKeptAndALongerOneRefused) {
    const std::string name_255 = std::string(255 - 4, 'n') + ".wav";
    const std::string name_254 = std::string(254 - 4, 'm') + ".wav";
    fs::copy_file(folder_ / "Sound" / "1000Hz.wav", folder_ / name_255);
    fs::copy_file(folder_ / "Sound" / "1000Hz.wav", folder_ / name_254);
    EXPECT_EQ(soundlib_open(owner, name_255.c_str()), 1);
    EXPECT_EQ(last("create_buffer")->file, name_255);
    EXPECT_TRUE(sink_.messages.empty());
    ops();

    for (const std::string& name : {".\\" + name_254, ".\\" + name_255, std::string(1000, 'y')}) {
        ASSERT_GE(name.size(), 256u);
        sink_.messages.clear();
        EXPECT_EQ(soundlib_open(owner, name.c_str()), 0) << name.size();
        ASSERT_EQ(sink_.messages.size(), 1u);
        EXPECT_EQ(sink_.messages[0].text, invalid);
        EXPECT_EQ(sink_.messages[0].caption, "Soundlib-Fehler");
    }
    EXPECT_TRUE(ops().empty());
}

// ---- failing platform calls during Open -------------------------------------------------

struct FailingOpenCall {
    const char* call;
    int nth;               // which call of it in this Open fails
    const char* message;   // nullptr: none
};

class FailingOpenCallTest : public SoundlibTest, public ::testing::WithParamInterface<FailingOpenCall> {};

TEST_P(FailingOpenCallTest, FailsTheOpenAndLeavesNothingBehind) {
    const FailingOpenCall& c = GetParam();
    sink_.fail_call(c.call, c.nth);
    EXPECT_EQ(soundlib_open(owner, tone), 0);
    if (c.message != nullptr) {
        ASSERT_EQ(sink_.messages.size(), 1u);
        EXPECT_EQ(sink_.messages[0].text, c.message);
        EXPECT_EQ(sink_.messages[0].caption, "Soundlib-Fehler");
        EXPECT_EQ(sink_.messages[0].style, 0x10u);
    } else {
        EXPECT_TRUE(sink_.messages.empty());
    }
    EXPECT_EQ(standin::multimedia_in_use().global_blocks, 0);
    EXPECT_EQ(standin::multimedia_in_use().open_files, 0);
    EXPECT_EQ(created_minus_released("create_device", "release_device"), 0);
    EXPECT_EQ(created_minus_released("create_buffer", "release_buffer"), 0);
    // A lock that succeeded is undone before the buffer goes.
    int locks = 0;
    for (const auto& s : sink_.sounds) {
        if (s.op == "lock" && !s.failed) ++locks;
        if (s.op == "unlock" && !s.failed) --locks;
    }
    EXPECT_EQ(locks, 0);

    // Nothing of the failure stays: the next Open works from a clean table.
    ops();
    EXPECT_EQ(soundlib_open(owner, tone), 1);
    EXPECT_EQ(ops(), open_of_first_sound);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingOpenCallTest,
    ::testing::Values(FailingOpenCall{"mmioOpenA", 1, invalid},     // the format check
                      FailingOpenCall{"GlobalAlloc", 1, invalid},   // the format check's format block
                      FailingOpenCall{"GlobalAlloc", 2, "Kann keinen Speicher allokieren"},   // the record
                      FailingOpenCall{"mmioOpenA", 2, unreadable},                            // the reader
                      FailingOpenCall{"GlobalAlloc", 3, unreadable},   // the reader's format block
                      FailingOpenCall{"GlobalAlloc", 4, unreadable},   // the wave data
                      FailingOpenCall{"acmMetrics", 1, "ACM Metrics failed, aborting"},
                      FailingOpenCall{"DirectSoundCreate", 1, nullptr},
                      FailingOpenCall{"CreateSoundBuffer", 1, nullptr}, FailingOpenCall{"Lock", 1, nullptr},
                      FailingOpenCall{"Unlock", 1, nullptr}, FailingOpenCall{"SetVolume", 1, nullptr},
                      FailingOpenCall{"SetPan", 1, nullptr}, FailingOpenCall{"GetCaps", 1, nullptr},
                      FailingOpenCall{"mmioDescend", 1, invalid},   // the format check's RIFF chunk
                      FailingOpenCall{"mmioRead", 1, invalid},      // the format check's "fmt " bytes
                      FailingOpenCall{"GlobalLock", 1, invalid},
                      FailingOpenCall{"mmioSeek", 1, unreadable},   // back to the RIFF form's chunks
                      FailingOpenCall{"mmioGetInfo", 1, unreadable}, FailingOpenCall{"mmioAdvance", 1, unreadable},
                      FailingOpenCall{"mmioSetInfo", 1, unreadable},
                      // Without a cooperative level the device makes no buffers.
                      FailingOpenCall{"SetCooperativeLevel", 1, nullptr}),
    [](const auto& info) { return std::string(info.param.call) + "_" + std::to_string(info.param.nth); });

TEST_F(SoundlibTest, AFailedOpenKeepsTheDeviceWhileAnotherSoundIsLoaded) {
    const std::int32_t first = open_tone();
    sink_.fail_call("CreateSoundBuffer");
    EXPECT_EQ(soundlib_open(owner, tone), 0);
    EXPECT_EQ(ops(), (std::vector<std::string>{"set_cooperative_level", "create_buffer!"}));
    EXPECT_EQ(soundlib_play(first), 1);
    EXPECT_EQ(ops(), (std::vector<std::string>{"get_status", "play"}));
}

// ---- playing and stopping ------------------------------------------------------------------

TEST_F(SoundlibTest, PlayTwiceRewindsInsteadOfStartingASecondVoice) {
    const std::int32_t sound = open_tone();
    EXPECT_EQ(soundlib_play(sound), 1);
    EXPECT_EQ(ops(), (std::vector<std::string>{"get_status", "play"}));
    EXPECT_EQ(last("play")->looping, false);
    EXPECT_EQ(soundlib_play(sound), 1);
    EXPECT_EQ(ops(), (std::vector<std::string>{"get_status", "set_position"}));
    EXPECT_EQ(last("set_position")->value, 0.0);
}

TEST_F(SoundlibTest, LoopingTakesEffectAtTheNextStart) {
    const std::int32_t sound = open_tone();
    soundlib_play(sound);
    soundlib_looping_on(sound);
    soundlib_play(sound);   // still playing: only rewound, the mode is kept
    EXPECT_EQ(ops(), (std::vector<std::string>{"get_status", "play", "get_status", "set_position"}));
    EXPECT_EQ(soundlib_stop(sound), 1);
    EXPECT_EQ(ops(), (std::vector<std::string>{"stop", "set_position"}));
    soundlib_play(sound);
    EXPECT_EQ(last("play")->looping, true);
    soundlib_stop(sound);
    soundlib_looping_off(sound);
    soundlib_play(sound);
    EXPECT_EQ(last("play")->looping, false);
}

TEST_F(SoundlibTest, StopOfASoundThatIsNotPlayingReturns0AndCallsNothing) {
    const std::int32_t sound = open_tone();
    EXPECT_EQ(soundlib_stop(sound), 0);
    EXPECT_TRUE(ops().empty());
    soundlib_play(sound);
    EXPECT_EQ(soundlib_stop(sound), 1);
    ops();
    EXPECT_EQ(soundlib_stop(sound), 0);
    EXPECT_TRUE(ops().empty());
}

TEST_F(SoundlibTest, SetVolumeReachesTheBufferAndReportsFailure) {
    const std::int32_t sound = open_tone();
    EXPECT_EQ(soundlib_set_volume(sound, -500), 1);
    EXPECT_EQ(last("set_volume")->value, -500.0);
    sink_.fail_call("SetVolume");
    EXPECT_EQ(soundlib_set_volume(sound, -500), 0);
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(SoundlibTest, HandlesWithoutASoundDoNothing) {
    const std::int32_t sound = open_tone();
    soundlib_close(sound);
    ops();
    for (const std::int32_t handle : {0, sound, 2}) {
        EXPECT_EQ(soundlib_play(handle), 0) << handle;
        EXPECT_EQ(soundlib_stop(handle), -1) << handle;
        EXPECT_EQ(soundlib_set_volume(handle, -500), 0) << handle;
        soundlib_looping_on(handle);
        soundlib_looping_off(handle);
        soundlib_close(handle);
    }
    EXPECT_TRUE(ops().empty());
    EXPECT_TRUE(sink_.messages.empty());
}

// ---- failing DirectSound calls while playing ------------------------------------------------

struct FailingPlayCall {
    const char* what;
    bool playing_first;   // the sound is started before the failing call
    const char* call;
    bool stop;   // the failing operation: Stop, else Play
    std::int32_t result;
    const char* message;   // nullptr: none
    std::vector<std::string> ops;
    std::int32_t stop_after;   // what a following Stop returns
};

class FailingPlayCallTest : public SoundlibTest, public ::testing::WithParamInterface<FailingPlayCall> {};

TEST_P(FailingPlayCallTest, IsReportedAndTheSoundStaysLoaded) {
    const FailingPlayCall& c = GetParam();
    const std::int32_t sound = open_tone();
    if (c.playing_first) soundlib_play(sound);
    ops();
    sink_.fail_call(c.call);
    EXPECT_EQ(c.stop ? soundlib_stop(sound) : soundlib_play(sound), c.result);
    EXPECT_EQ(ops(), c.ops);
    if (c.message != nullptr) {
        ASSERT_EQ(sink_.messages.size(), 1u);
        EXPECT_EQ(sink_.messages[0].text, c.message);
        EXPECT_EQ(sink_.messages[0].caption, "Direct Sound Error");
        EXPECT_EQ(sink_.messages[0].style, 0u);
        EXPECT_EQ(sink_.messages[0].owner, reinterpret_cast<std::uintptr_t>(owner));
    } else {
        EXPECT_TRUE(sink_.messages.empty());
    }
    EXPECT_EQ(soundlib_stop(sound), c.stop_after);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingPlayCallTest,
    ::testing::Values(
        FailingPlayCall{"play_fails", false, "Play", false, 1, "Cannot start playing", {"get_status", "play!"}, 0},
        FailingPlayCall{"rewind_on_play_fails",
                        true,
                        "SetCurrentPosition",
                        false,
                        1,
                        "Cannot set current position",
                        {"get_status", "set_position!"},
                        1},
        // Status unknown: started as if it were not playing.
        FailingPlayCall{"status_fails", false, "GetStatus", false, 1, nullptr, {"get_status!", "play"}, 1},
        // Still marked playing, so a second Stop tries again.
        FailingPlayCall{"stop_fails", true, "Stop", true, 0, "Cannot stop sound", {"stop!"}, 1},
        // Stopped, only not rewound: nothing left to stop.
        FailingPlayCall{"rewind_on_stop_fails",
                        true,
                        "SetCurrentPosition",
                        true,
                        0,
                        "Cannot set current position",
                        {"stop", "set_position!"},
                        0}),
    [](const auto& info) { return std::string(info.param.what); });

}   // namespace
