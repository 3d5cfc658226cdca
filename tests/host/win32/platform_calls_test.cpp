// The recording of a module's platform calls, tried on the probe DLL: what
// is reported, in order and with the native stand-in's fields; the failures a
// test asks for and their results; the real DirectSound behind the wrappers;
// the files written.
#include "host/win32/platform_calls.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/win32/probe_module.h"
#include "platform/standin/sink.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using panelhost::win32::record_platform_calls;
using panelhost::win32::take_files_written;

// The recording sink gives this as the active window. It is a made-up handle value, so finding it
// in the probe's answer or as a message's owner shows that the call went through the sink and not
// to Windows.
constexpr std::uintptr_t simulator_window = 0x1000;
// SND_ASYNC lets the call return before the sound ends, and SND_NODEFAULT keeps Windows from
// playing its default sound when the file is missing.
constexpr DWORD click_flags = SND_ASYNC | SND_NODEFAULT | SND_FILENAME;
// SetUp makes the folder as "Sound". Windows finds it under either case, but the records are
// compared with the exact spelling passed in here.
const char* const click_file = "sound\\Click4.wav";
const char* const missing_file = "sound\\Missing.wav";
char tone_file[] = "Sound\\1000Hz.wav";   // mmioOpenA takes a name it may change
constexpr double tone_bytes = 22050;      // the data chunk of 1000Hz.wav
// The sound library's static buffer with frequency, pan and volume control.
constexpr DWORD tone_buffer_flags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// A sound call as the sink saw it, its texts copied.
struct Sound {
    std::string api, op, file;
    // An empty optional differs from one holding zero, so a call that reports volume 0 is told
    // apart from one that reports no value at all.
    std::optional<std::uint32_t> flags;
    std::optional<bool> looping;
    std::optional<double> value;
    bool failed = false;
    // The comparison covers all the fields. One left out of an expected record must therefore be
    // empty, absent or false in the recorded one too.
    bool operator==(const Sound&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the same namespace as Sound.
void PrintTo(const Sound& s, std::ostream* out) {
    *out << "{" << s.api << " " << s.op << " \"" << s.file << "\"";
    // The stream keeps its number base, so it is set back to decimal before anything else is
    // written.
    if (s.flags) *out << " flags=0x" << std::hex << *s.flags << std::dec;
    if (s.looping) *out << " looping=" << *s.looping;
    if (s.value) *out << " value=" << *s.value;
    *out << (s.failed ? " failed}" : "}");
}

// Builds the record expected of a call on the device itself, or of a failed one, which carries no
// file name.
Sound direct_sound(const char* op, std::optional<double> value = {}, bool failed = false) {
    return {.api = "DirectSound", .op = op, .value = value, .failed = failed};
}
// Builds the record expected of a call on the tone's buffer. Such records carry the wave file's
// name exactly as tone_file spells it, although DirectSound itself is given only a format and
// bytes.
Sound tone(const char* op, std::optional<double> value = {}) {
    return {.api = "DirectSound", .op = op, .file = tone_file, .value = value};
}
Sound fssound(const char* op, const char* file, bool failed = false) {
    return {.api = "FSSound", .op = op, .file = file, .failed = failed};
}

struct Message {
    std::uintptr_t owner;
    std::string caption, text;
    std::uint32_t style;
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* out) {
    *out << "{owner=" << m.owner << " \"" << m.caption << "\" \"" << m.text << "\" style=" << m.style << "}";
}

// Stands at the receiving end of the recording. A test arms failures by call name, makes calls
// through the probe, then takes what was reported; records pile up in order until they are taken.
class RecordingSink final : public standin::Sink {
public:
    void fail_next(const char* call) { pending_.insert(call); }
    bool failure_pending() const { return !pending_.empty(); }
    // The exchange leaves an empty list behind, so the next take returns just what was reported
    // after this one. Tests also call it to drop records they do not want to compare.
    std::vector<Sound> take_sounds() { return std::exchange(sounds_, {}); }
    std::vector<Message> take_messages() { return std::exchange(messages_, {}); }
    const std::vector<std::string>& files_reported() const { return files_; }

    bool take_failure(const char* call) override {
        const auto it = pending_.find(call);
        if (it == pending_.end()) return false;
        // Erasing by iterator uses up one request. Erasing by name would drop all requests for
        // that call, so arming a call twice would fail it once.
        pending_.erase(it);
        return true;
    }
    void sound(const standin::SoundCall& c) override {
        // The texts are copied into strings because the records are read long after the call that
        // passed them has returned.
        sounds_.push_back({.api = std::string(c.api),
                           .op = std::string(c.op),
                           .file = std::string(c.file),
                           .flags = c.flags,
                           .looping = c.looping,
                           .value = c.value,
                           .failed = c.failed});
    }
    void message_box(const standin::MessageBoxCall& c) override {
        messages_.push_back(
            {.owner = c.owner, .caption = std::string(c.caption), .text = std::string(c.text), .style = c.style});
    }
    void file_written(const std::string& name) override { files_.push_back(name); }
    std::uintptr_t active_window() override { return simulator_window; }

private:
    // A multiset, so the same call can be armed more than once and fail that many times.
    std::multiset<std::string> pending_;
    std::vector<Sound> sounds_;
    std::vector<Message> messages_;
    std::vector<std::string> files_;
};

// With a null module, GetModuleFileNameW gives the path of the running program, so the wave files
// and the probe are found beside it whatever the working folder is.
fs::path program_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path();
}

// Each test runs in a fresh working folder holding two wave files, with a
// fresh, unpatched load of the probe (a private copy of its own) and the sink installed.
class PlatformCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bin = program_folder();
        previous_folder_ = fs::current_path();
        fs::create_directory(folder_ / "Sound");
        for (const char* wave : {"1000Hz.wav", "Click4.wav"}) {
            fs::copy_file(bin / "aircraft" / "Sound" / wave, folder_ / "Sound" / wave);
        }
        fs::copy_file(bin / "win32_calls_probe.dll", folder_ / "probe.dll");
        fs::current_path(folder_);
        probe_ = LoadLibraryW((folder_ / "probe.dll").c_str());
        ASSERT_NE(probe_, nullptr) << "cannot load the probe's copy in " << folder_;
        const auto calls =
            reinterpret_cast<const ProbeCalls* (*)()>(reinterpret_cast<void*>(GetProcAddress(probe_, "probe_calls")));
        ASSERT_NE(calls, nullptr);
        calls_ = calls();
        standin::set_sink(&sink_);
        take_files_written();
    }

    void TearDown() override {
        standin::set_sink(nullptr);
        if (probe_ != nullptr) FreeLibrary(probe_);
        fs::current_path(previous_folder_);
    }

    // Returns the same table that calls_ already held. The patch changes what the probe's
    // functions reach, not the functions a test calls, so one table serves before and after.
    const ProbeCalls& patched() {
        record_platform_calls(probe_);
        return *calls_;
    }

    // A device and the tone's looping buffer, made and filled as the sound
    // library makes them. What that reported is taken.
    void make_tone(const ProbeCalls& probe) {
        ASSERT_EQ(probe.create_sound_device(&device_), DS_OK);
        ASSERT_EQ(device_->SetCooperativeLevel(probe.active_window(), DSSCL_NORMAL), DS_OK);
        ProbeWave wave{};
        ASSERT_EQ(probe.read_wave(tone_file, &wave), 0);
        std::memcpy(&tone_format_, &wave.format, sizeof wave.format);
        tone_format_.cbSize = 0;
        tone_description_ = {};
        // The DirectSound 3 description the modules use: 20 bytes on 32-bit
        // Windows, 24 on 64-bit (wine64 refuses 20 there as an invalid parameter).
        tone_description_.dwSize = offsetof(DSBUFFERDESC, lpwfxFormat) + sizeof(LPWAVEFORMATEX);
        tone_description_.dwFlags = tone_buffer_flags;
        tone_description_.dwBufferBytes = wave.size;
        tone_description_.lpwfxFormat = &tone_format_;
        ASSERT_EQ(device_->CreateSoundBuffer(&tone_description_, &buffer_, nullptr), DS_OK);
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        ASSERT_EQ(buffer_->Lock(0, wave.size, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        std::memcpy(part1, wave.data, bytes1);
        ASSERT_EQ(buffer_->Unlock(part1, bytes1, part2, bytes2), DS_OK);
        probe.free_wave(&wave);
    }

    // The buffer goes before the device that made it, and the recorded order is checked by a test.
    // The pointers are cleared so that make_tone can fill them again within the same test.
    void release_tone() {
        if (buffer_ != nullptr) buffer_->Release();
        if (device_ != nullptr) device_->Release();
        buffer_ = nullptr;
        device_ = nullptr;
    }

    RecordingSink sink_;
    HMODULE probe_ = nullptr;
    const ProbeCalls* calls_ = nullptr;
    IDirectSound* device_ = nullptr;
    IDirectSoundBuffer* buffer_ = nullptr;
    // This description holds a pointer to tone_format_. Both are members so that a test can create
    // another buffer from it after make_tone has returned.
    DSBUFFERDESC tone_description_{};
    WAVEFORMATEX tone_format_{};

private:
    panel_testing::TempFolder temp_{"w32calls"};
    const fs::path folder_ = temp_.path;
    fs::path previous_folder_;
};

// The failures are armed before the probe is patched. The calls must still succeed and report
// nothing, and once the same probe is patched, the waiting PlaySoundA failure takes effect.
TEST_F(PlatformCallsTest, AProbeNotYetPatchedCallsWindowsUnrecorded) {
    for (const char* call : {"PlaySoundA", "mmioOpenA", "GlobalAlloc", "FSSound_load", "DirectSoundCreate"}) {
        sink_.fail_next(call);
    }
    const ProbeCalls& probe = *calls_;
    EXPECT_EQ(probe.active_window(), nullptr) << "Windows' own: no window of ours is active";
    probe.play_sound(click_file, click_flags);
    HMMIO file = probe.mmio_open(tone_file, MMIO_READ);
    EXPECT_NE(file, nullptr);
    if (file != nullptr) probe.mmio_close(file);
    HGLOBAL memory = probe.global_alloc(GMEM_MOVEABLE, 16);
    EXPECT_NE(memory, nullptr);
    probe.global_free(memory);
    FSSoundHandle handle = 0;
    EXPECT_EQ(probe.fssound_load(&handle, click_file), 1);
    probe.fssound_release(&handle);
    IDirectSound* device = nullptr;
    EXPECT_EQ(probe.create_sound_device(&device), DS_OK);
    if (device != nullptr) device->Release();
    // A file opened for writing in the working folder is what take_files_written would list if the
    // probe were already patched.
    std::FILE* out = probe.open_file("comm1.dat", "w");
    ASSERT_NE(out, nullptr);
    probe.close_file(out);

    EXPECT_TRUE(sink_.take_sounds().empty());
    EXPECT_TRUE(take_files_written().empty());
    EXPECT_TRUE(sink_.failure_pending()) << "no failure asked for was used";

    const ProbeCalls& recording = patched();
    EXPECT_EQ(recording.active_window(), reinterpret_cast<HWND>(simulator_window));
    EXPECT_EQ(recording.play_sound(click_file, click_flags), FALSE) << "the failure asked for is taken now";
}

TEST_F(PlatformCallsTest, PatchingTwiceRecordsOnceAndLeavesWsprintfReal) {
    // This is the first patch and patched() makes the second. Wrappers laid over wrappers would
    // report the click twice, while the list below expects exactly one record.
    record_platform_calls(probe_);
    const ProbeCalls& probe = patched();
    probe.play_sound(missing_file, click_flags);
    EXPECT_EQ(sink_.take_sounds(),
              (std::vector<Sound>{{.api = "PlaySoundA", .file = missing_file, .flags = click_flags}}));
    char digits[16] = "";
    // The number is padded to five digits, so 42 becomes "00042", and the result 5 counts the
    // characters without the closing zero.
    EXPECT_EQ(probe.format_number(digits, 42), 5);
    EXPECT_STREQ(digits, "00042");
}

TEST_F(PlatformCallsTest, WhatIsNoModuleCannotBePatched) {
    // A module handle is the address where its image starts. This page is aligned and readable
    // like one but holds only zeros, so it lacks the signature an image's header begins with.
    alignas(4096) static BYTE not_an_image[4096] = {};
    EXPECT_THROW(record_platform_calls(reinterpret_cast<HMODULE>(not_an_image)), std::runtime_error);
    EXPECT_THROW(record_platform_calls(nullptr), std::runtime_error);
    // EXPECT_THROW does not hand over the exception, so the call is made once more to read its
    // text, which must say which module was meant.
    try {
        record_platform_calls(reinterpret_cast<HMODULE>(not_an_image));
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("module at"), std::string::npos) << error.what();
    }
}

// A list left out of a case is empty, and that is checked too: the call must then report no sound
// or no message.
struct RecordedCase {
    const char* name;
    std::function<int(const ProbeCalls&)> call;
    std::optional<int> result;   // none: Windows' own answer, not ours to check
    std::vector<Sound> sounds;
    std::vector<Message> messages;
};

TEST_F(PlatformCallsTest, SoundsAndMessagesAreRecordedAsNatively) {
    const RecordedCase cases[] = {
        {.name = "a click",
         .call = [](const ProbeCalls& p) { return p.play_sound(click_file, click_flags); },
         .result = TRUE,
         .sounds = {{.api = "PlaySoundA", .file = click_file, .flags = click_flags}}},
        // The real PlaySoundA answers for an asynchronous sound before it looks for the file.
        {.name = "a click whose file is missing, recorded but not failed",
         .call = [](const ProbeCalls& p) { return p.play_sound(missing_file, click_flags); },
         .sounds = {{.api = "PlaySoundA", .file = missing_file, .flags = click_flags}}},
        {.name = "a message box, owned by the active window and never shown",
         .call = [](const ProbeCalls& p) { return p.message_box("Cannot start playing", "Direct Sound Error", MB_OK); },
         .result = IDOK,
         .messages = {{.owner = simulator_window,
                       .caption = "Direct Sound Error",
                       .text = "Cannot start playing",
                       .style = MB_OK}}},
        {.name = "the active window",
         .call =
             [](const ProbeCalls& p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p.active_window())); },
         .result = static_cast<int>(simulator_window)},
        {.name = "an FSSound click loaded, played and released",
         .call =
             [](const ProbeCalls& p) {
                 FSSoundHandle handle = 0;
                 const int loaded = p.fssound_load(&handle, click_file);
                 const int played = p.fssound_play(handle);
                 p.fssound_release(&handle);
                 return loaded * 10 + played;
             },
         .result = 11,
         .sounds = {fssound("load", click_file), fssound("play", click_file), fssound("release", click_file)}},
        {.name = "FSSound with a file that is not there, and a handle never loaded",
         .call =
             [](const ProbeCalls& p) {
                 FSSoundHandle handle = 0;
                 const int loaded = p.fssound_load(&handle, missing_file);
                 FSSoundHandle never_loaded = 77;
                 const int played = p.fssound_play(never_loaded);
                 p.fssound_release(&never_loaded);
                 return loaded * 10 + played;
             },
         .result = 0,
         .sounds = {fssound("load", missing_file, true), fssound("play", "", true), fssound("release", "", true)}},
    };
    const ProbeCalls& probe = patched();
    for (const RecordedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = c.call(probe);
        if (c.result) {
            EXPECT_EQ(result, *c.result);
        }
        EXPECT_EQ(sink_.take_sounds(), c.sounds);
        EXPECT_EQ(sink_.take_messages(), c.messages);
    }
}

struct FailureCase {
    const char* call;
    std::function<long(const ProbeCalls&)> make_call;
    long failure;    // what the call returns when made to fail
    bool recorded;   // a sound call, reported as failed
};

// Opens the tone's wave file, makes one call on it and closes it again.
template <typename Call>
long on_tone_file(const ProbeCalls& p, Call&& call) {
    // MMIO_ALLOCBUF gives the file an I/O buffer. The mmioAdvance case needs one, as that call
    // works on files with buffered input and output.
    HMMIO file = p.mmio_open(tone_file, MMIO_ALLOCBUF | MMIO_READ);
    // This is none of the failure results listed in the cases, so a file that does not open is not
    // taken for the armed failure.
    if (file == nullptr) return -1000;
    const long result = call(file);
    p.mmio_close(file);
    return result;
}

TEST_F(PlatformCallsTest, ACallMadeToFailReturnsWhatTheNativeStandInReturns) {
    const FailureCase cases[] = {
        {"PlaySoundA", [](const ProbeCalls& p) { return long{p.play_sound(click_file, click_flags)}; }, FALSE, true},
        {"mmioOpenA",
         [](const ProbeCalls& p) {
             HMMIO file = p.mmio_open(tone_file, MMIO_READ);
             if (file != nullptr) p.mmio_close(file);
             return static_cast<long>(file != nullptr);
         },
         0, false},
        {"mmioRead",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 char riff[4];
                 return long{p.mmio_read(f, riff, 4)};
             });
         },
         -1, false},
        {"mmioSeek",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) { return long{p.mmio_seek(f, 12, SEEK_SET)}; });
         },
         -1, false},
        {"mmioDescend",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 MMCKINFO riff{};
                 return static_cast<long>(p.mmio_descend(f, &riff, nullptr, 0));
             });
         },
         MMIOERR_CANNOTREAD, false},
        {"mmioAscend",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 MMCKINFO riff{};
                 p.mmio_descend(f, &riff, nullptr, 0);
                 return static_cast<long>(p.mmio_ascend(f, &riff));
             });
         },
         MMIOERR_CANNOTSEEK, false},
        {"mmioGetInfo",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 MMIOINFO info{};
                 return static_cast<long>(p.mmio_get_info(f, &info));
             });
         },
         MMSYSERR_ERROR, false},
        {"mmioSetInfo",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 MMIOINFO info{};
                 p.mmio_get_info(f, &info);
                 return static_cast<long>(p.mmio_set_info(f, &info));
             });
         },
         MMSYSERR_ERROR, false},
        {"mmioAdvance",
         [](const ProbeCalls& p) {
             return on_tone_file(p, [&](HMMIO f) {
                 MMIOINFO info{};
                 p.mmio_get_info(f, &info);
                 return static_cast<long>(p.mmio_advance(f, &info));
             });
         },
         MMIOERR_CANNOTREAD, false},
        {"acmMetrics",
         [](const ProbeCalls& p) {
             DWORD largest = 0;
             return static_cast<long>(p.acm_metrics(&largest));
         },
         MMSYSERR_ERROR, false},
        {"GlobalAlloc",
         [](const ProbeCalls& p) {
             HGLOBAL memory = p.global_alloc(GMEM_MOVEABLE, 64);
             if (memory != nullptr) p.global_free(memory);
             return static_cast<long>(memory != nullptr);
         },
         0, false},
        {"GlobalLock",
         [](const ProbeCalls& p) {
             HGLOBAL memory = p.global_alloc(GMEM_MOVEABLE, 64);
             const void* block = p.global_lock(memory);
             p.global_free(memory);
             return static_cast<long>(block != nullptr);
         },
         0, false},
        {"FSSound_load",
         [](const ProbeCalls& p) {
             FSSoundHandle handle = 0;
             const int loaded = p.fssound_load(&handle, click_file);
             if (loaded == 1) p.fssound_release(&handle);
             return long{loaded};
         },
         0, true},
        {"FSSound_play",
         [](const ProbeCalls& p) {
             FSSoundHandle handle = 0;
             p.fssound_load(&handle, click_file);
             const int played = p.fssound_play(handle);
             p.fssound_release(&handle);
             return long{played};
         },
         0, true},
        {"DirectSoundCreate",
         [](const ProbeCalls& p) {
             IDirectSound* device = reinterpret_cast<IDirectSound*>(1);
             const HRESULT result = p.create_sound_device(&device);
             if (device != nullptr && SUCCEEDED(result)) device->Release();
             return result == DSERR_NODRIVER && device != nullptr ? long{-2} : long{result};
         },
         DSERR_NODRIVER, true},
    };
    const ProbeCalls& probe = patched();
    const auto failed_calls = [&] {
        int failed = 0;
        for (const Sound& s : sink_.take_sounds()) failed += s.failed ? 1 : 0;
        return failed;
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.call);
        sink_.fail_next(c.call);
        EXPECT_EQ(c.make_call(probe), c.failure);
        EXPECT_FALSE(sink_.failure_pending());
        EXPECT_EQ(failed_calls(), c.recorded ? 1 : 0);
        EXPECT_NE(c.make_call(probe), c.failure) << "the failure is used up: the real call succeeds";
        EXPECT_EQ(failed_calls(), 0);
    }
}

TEST_F(PlatformCallsTest, TheToneIsARealDirectSoundBufferRecordedAsNatively) {
    const ProbeCalls& probe = patched();
    make_tone(probe);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(buffer_->SetVolume(0), DS_OK);
    EXPECT_EQ(buffer_->SetPan(0), DS_OK);
    DSBCAPS caps{};
    // DirectSound requires the caller to fill in the size before GetCaps and rejects the structure
    // otherwise.
    caps.dwSize = sizeof caps;
    EXPECT_EQ(buffer_->GetCaps(&caps), DS_OK);
    EXPECT_EQ(buffer_->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD playing = 0;
    EXPECT_EQ(buffer_->GetStatus(&playing), DS_OK);
    EXPECT_EQ(playing, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Time passes in the real buffer: its play cursor moves on.
    DWORD cursors[2][2] = {};
    buffer_->GetCurrentPosition(&cursors[0][0], &cursors[0][1]);
    Sleep(150);
    buffer_->GetCurrentPosition(&cursors[1][0], &cursors[1][1]);
    EXPECT_NE(cursors[0][0], cursors[1][0]);
    // Played again while playing, the sound takes the new mode. Its status is
    // not read then: a real sound played once ends on its own, soon.
    EXPECT_EQ(buffer_->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(buffer_->Stop(), DS_OK);
    // Starts at a value that is not expected, so the zero checked below must have been written by
    // GetStatus.
    DWORD stopped = 99;
    EXPECT_EQ(buffer_->GetStatus(&stopped), DS_OK);
    EXPECT_EQ(stopped, 0u);
    release_tone();

    // Looping is set even when false, because a play record always states its mode in this list; a
    // record without the field would not compare equal.
    const auto play = [](bool looping) {
        return Sound{.api = "DirectSound", .op = "play", .file = tone_file, .looping = looping};
    };
    EXPECT_EQ(sink_.take_sounds(), (std::vector<Sound>{
                                       direct_sound("create_device"),
                                       direct_sound("set_cooperative_level", DSSCL_NORMAL),
                                       tone("create_buffer", tone_bytes),
                                       tone("lock", tone_bytes),
                                       tone("unlock", tone_bytes),
                                       tone("set_volume", 0),
                                       tone("set_pan", 0),
                                       tone("get_caps", tone_bytes),
                                       play(true),
                                       tone("get_status", DSBSTATUS_PLAYING | DSBSTATUS_LOOPING),
                                       play(false),
                                       tone("stop"),
                                       tone("get_status", 0),
                                       tone("release_buffer"),
                                       direct_sound("release_device"),
                                   }));
    EXPECT_TRUE(sink_.take_messages().empty());
}

// The warning panel's own wave-sound library on Wine's DirectSound: the
// looping tone plays (played again, the library finds the real buffer
// playing and rewinds it rather than start it anew) and stops (played after
// that, it finds the buffer stopped and starts it).
TEST_F(PlatformCallsTest, TheWaveSoundLibraryPlaysAndStopsTheToneOnTheRealDirectSound) {
    const ProbeCalls& probe = patched();
    const std::int32_t sound = probe.soundlib_open(probe.active_window(), tone_file);
    ASSERT_NE(sound, 0) << "the library could not load " << tone_file;
    probe.soundlib_looping_on(sound);
    ASSERT_EQ(probe.soundlib_play(sound), 1);
    const std::vector<Sound> opened = sink_.take_sounds();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), (Sound{.api = "DirectSound", .op = "play", .file = tone_file, .looping = true}));
    Sleep(100);
    probe.soundlib_play(sound);
    EXPECT_EQ(sink_.take_sounds(),
              (std::vector<Sound>{tone("get_status", DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), tone("set_position", 0)}));
    EXPECT_EQ(probe.soundlib_stop(sound), 1);
    EXPECT_EQ(sink_.take_sounds(), (std::vector<Sound>{tone("stop"), tone("set_position", 0)}));
    probe.soundlib_play(sound);
    EXPECT_EQ(sink_.take_sounds(),
              (std::vector<Sound>{tone("get_status", 0),
                                  {.api = "DirectSound", .op = "play", .file = tone_file, .looping = true}}));
    probe.soundlib_close(sound);
    EXPECT_TRUE(sink_.take_messages().empty());
}

// A DirectSound call under its two names: the one a failure is armed with and the one it is
// recorded under.
struct DeviceFailureCase {
    const char* call;
    const char* op;
    std::function<HRESULT(IDirectSound*, IDirectSoundBuffer*, const DSBUFFERDESC&)> make_call;
};

TEST_F(PlatformCallsTest, ADirectSoundCallMadeToFailReturnsTheNativeResultAndLeavesTheRealBufferAlone) {
    const DeviceFailureCase cases[] = {
        {"SetCooperativeLevel", "set_cooperative_level",
         [](IDirectSound* d, IDirectSoundBuffer*, const DSBUFFERDESC&) {
             return d->SetCooperativeLevel(reinterpret_cast<HWND>(simulator_window), DSSCL_NORMAL);
         }},
        {"CreateSoundBuffer", "create_buffer",
         [](IDirectSound* d, IDirectSoundBuffer*, const DSBUFFERDESC& description) {
             // The starting value is not null, so a failed call that does not clear the pointer is
             // noticed: the case then returns E_UNEXPECTED, which differs from the expected
             // DSERR_GENERIC.
             IDirectSoundBuffer* other = reinterpret_cast<IDirectSoundBuffer*>(1);
             const HRESULT result = d->CreateSoundBuffer(&description, &other, nullptr);
             return other == nullptr ? result : E_UNEXPECTED;
         }},
        {"Lock", "lock",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) {
             void* part1 = nullptr;
             DWORD bytes1 = 0;
             return b->Lock(0, 64, &part1, &bytes1, nullptr, nullptr, 0);
         }},
        {"Unlock", "unlock",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) {
             void* part1 = nullptr;
             DWORD bytes1 = 0;
             // This Lock is real and gives the Unlock its pointer. Only Unlock is armed, so the
             // one failed record belongs to it.
             b->Lock(0, 64, &part1, &bytes1, nullptr, nullptr, 0);
             return b->Unlock(part1, bytes1, nullptr, 0);
         }},
        {"SetVolume", "set_volume",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) { return b->SetVolume(-100); }},
        {"SetPan", "set_pan", [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) { return b->SetPan(100); }},
        {"GetCaps", "get_caps",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) {
             DSBCAPS caps{};
             caps.dwSize = sizeof caps;
             return b->GetCaps(&caps);
         }},
        {"GetStatus", "get_status",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) {
             DWORD status = 0;
             return b->GetStatus(&status);
         }},
        {"Play", "play",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) { return b->Play(0, 0, DSBPLAY_LOOPING); }},
        {"Stop", "stop", [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) { return b->Stop(); }},
        {"SetCurrentPosition", "set_position",
         [](IDirectSound*, IDirectSoundBuffer* b, const DSBUFFERDESC&) { return b->SetCurrentPosition(2); }},
    };
    const ProbeCalls& probe = patched();
    for (const DeviceFailureCase& c : cases) {
        SCOPED_TRACE(c.call);
        // A new device and buffer are made for each case, so the state one call leaves behind
        // cannot affect the status checked for the next.
        make_tone(probe);
        ASSERT_FALSE(HasFatalFailure());
        sink_.take_sounds();
        // Armed after make_tone, which itself sets the cooperative level and creates, locks and
        // unlocks a buffer. Armed earlier, those failures would be used up there and the setup
        // would fail.
        sink_.fail_next(c.call);
        EXPECT_EQ(c.make_call(device_, buffer_, tone_description_), DSERR_GENERIC);
        EXPECT_FALSE(sink_.failure_pending());
        int failed = 0;
        for (const Sound& s : sink_.take_sounds()) {
            if (!s.failed) continue;
            ++failed;
            EXPECT_EQ(s.op, c.op);
        }
        EXPECT_EQ(failed, 1);
        DWORD status = 99;
        // For the GetStatus case this is the second such call. Its failure has been used up by
        // then, so the real status comes through.
        EXPECT_EQ(buffer_->GetStatus(&status), DS_OK);
        EXPECT_EQ(status, 0u) << "nothing reached the real buffer that would start it";
        release_tone();
    }
}

struct FilesCase {
    const char* name;
    std::function<void(const ProbeCalls&)> write;
    std::vector<std::string> written;
};

void write_file(const ProbeCalls& p, const char* name, const char* mode) {
    std::FILE* out = p.open_file(name, mode);
    // Opening for reading fails when the file does not exist, and nothing is then written.
    if (out == nullptr) return;
    // On a file opened just for reading this fails and changes nothing. That is the "only read"
    // case, which finds the comm1.dat left by the first case.
    std::fputs("118.000\n", out);
    p.close_file(out);
}

TEST_F(PlatformCallsTest, FilesWrittenInTheWorkingFolderAreTakenInOrder) {
    const FilesCase cases[] = {
        {"written", [](const ProbeCalls& p) { write_file(p, "comm1.dat", "w"); }, {"comm1.dat"}},
        {"appended to", [](const ProbeCalls& p) { write_file(p, "fuel.dat", "a"); }, {"fuel.dat"}},
        {"only read", [](const ProbeCalls& p) { write_file(p, "comm1.dat", "r"); }, {}},
        {"written through a temporary file moved into place",
         [](const ProbeCalls& p) {
             // Both names are expected, in this order: the temporary file when it is written, and
             // the final name when the move puts it in place.
             write_file(p, "test.dat", "w");
             p.move_file("test.dat", "comm1.dat");
         },
         {"test.dat", "comm1.dat"}},
        {"moved from a file that is not there", [](const ProbeCalls& p) { p.move_file("none.dat", "comm2.dat"); }, {}},
        {"written in another folder", [](const ProbeCalls& p) { write_file(p, "Sound\\notes.dat", "w"); }, {}},
        {"named in another case than the folder holds it",
         [](const ProbeCalls& p) {
             // Written by the test itself and not through the probe, so it is not recorded. It
             // fixes the name on disk as "Totalizer.dat"; the probe then opens it in capitals, and
             // the name expected is the one the folder holds.
             std::ofstream("Totalizer.dat") << "0\n";
             write_file(p, "TOTALIZER.DAT", "w");
         },
         {"Totalizer.dat"}},
    };
    const ProbeCalls& probe = patched();
    for (const FilesCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(probe);
        EXPECT_EQ(take_files_written(), c.written);
        // The second take must be empty: the first one removes the names it returns, so no file is
        // counted twice.
        EXPECT_TRUE(take_files_written().empty());
    }
    EXPECT_TRUE(sink_.files_reported().empty()) << "panelhost reports them where it reads them";
}

}   // namespace
