// Our FSSound. A "load" succeeds when the wave file is in the working folder,
// a "play" of a loaded handle succeeds at once, without waiting.
//
// Natively the sound itself is only recorded: every call reports to
// panelhost's recorder, and a test can make the next load or play fail.
// On Windows (FSSound.dll) a load reads the file into memory and a play hands
// it to PlaySoundA; a handle that is loaded plays (returns 1) even when the
// machine has no sound device, since loading it again would not help.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fssound/fssound.h"

#if defined(_WIN32)
#include <cstdio>

#include "platform/win32.h"
#else
#include "platform/standin/sink.h"
#endif

namespace {

// Handle n names entry n - 1; a released entry keeps its place, emptied.
struct LoadedSound {
    std::string file;   // as the module named it; empty once released
    std::string wave;   // the file's bytes (Windows only); a move keeps them in place
};
std::vector<LoadedSound> loaded_sounds;

const LoadedSound* loaded_sound(FSSoundHandle handle) {
    if (handle == 0 || handle > loaded_sounds.size() || loaded_sounds[handle - 1].file.empty()) return nullptr;
    return &loaded_sounds[handle - 1];
}

#if defined(_WIN32)

// The entry PlaySoundA is playing from: its bytes must outlive the sound.
FSSoundHandle playing_handle = 0;

bool call_fails(const char*) { return false; }
void report(const char*, std::string_view, bool) {}

bool wave_read(const char* file, std::string* wave) {
    std::FILE* in = file ? std::fopen(file, "rb") : nullptr;
    if (in == nullptr) return false;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) wave->append(chunk, got);
    const bool read_error = std::ferror(in) != 0;
    std::fclose(in);
    return !read_error && !wave->empty();
}

void wave_play(FSSoundHandle handle) {
    playing_handle = handle;
    PlaySoundA(loaded_sounds[handle - 1].wave.data(), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void wave_stop_before_release(FSSoundHandle handle) {
    if (playing_handle != handle) return;
    PlaySoundA(nullptr, nullptr, 0);
    playing_handle = 0;
}

#else

bool call_fails(const char* call) { return standin::fails(call); }

void report(const char* op, std::string_view file, bool failed) {
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "FSSound", .op = op, .file = file, .failed = failed});
    }
}

bool wave_read(const char* file, std::string*) { return !standin::resolve_windows_path(file).empty(); }
void wave_play(FSSoundHandle) {}
void wave_stop_before_release(FSSoundHandle) {}

#endif

}   // namespace

extern "C" int FSSound_load(FSSoundHandle* handle, const char* file) {
    const std::string name = file ? file : "";
    LoadedSound sound = {.file = name};
    if (call_fails("FSSound_load") || name.empty() || !wave_read(file, &sound.wave)) {
        report("load", name, true);
        return 0;
    }
    loaded_sounds.push_back(std::move(sound));
    *handle = static_cast<FSSoundHandle>(loaded_sounds.size());
    report("load", name, false);
    return 1;
}

extern "C" int FSSound_play(FSSoundHandle handle, std::uint32_t) {
    const LoadedSound* sound = loaded_sound(handle);
    if (call_fails("FSSound_play") || sound == nullptr) {
        report("play", sound ? std::string_view(sound->file) : std::string_view(), true);
        return 0;
    }
    wave_play(handle);
    report("play", sound->file, false);
    return 1;
}

extern "C" int FSSound_release(FSSoundHandle* handle) {
    const LoadedSound* sound = loaded_sound(*handle);
    report("release", sound ? std::string_view(sound->file) : std::string_view(), sound == nullptr);
    if (sound != nullptr) {
        wave_stop_before_release(*handle);
        loaded_sounds[*handle - 1] = {};
    }
    *handle = 0;
    return 1;
}
