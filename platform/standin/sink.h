// Where the stand-in library reports what modules ask of the platform, and
// where it learns which call to fail. panelhost installs one sink while it
// runs module code; with none installed every call succeeds unrecorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(_WIN32)
#define STANDIN_EXPORT
#else
#define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

namespace standin {

// One platform call that makes or controls a sound. The names are valid for
// the call only (a sink keeps copies of what it keeps): reporting a sound
// from the update loop must not touch the heap.
struct SoundCall {
    std::string_view api;    // "PlaySoundA", "DirectSound", "FSSound"
    std::string_view op;     // "play", "create_buffer", "load", ...; empty for PlaySoundA
    std::string_view file;   // as the module named it
    std::optional<std::uint32_t> flags;
    std::optional<bool> looping;
    std::optional<double> value;
    bool failed = false;
};

struct MessageBoxCall {
    std::uintptr_t owner;
    std::string caption;
    std::string text;
    std::uint32_t style;
};

// One step of saving a file, in the order the module takes them: "create"
// (`file` the save's new temporary), "flush" (the file's data to the disk),
// "replace" (`from` moved over `file`), "flush_folder" (the folder's entries
// to the disk).
struct FileCall {
    std::string_view op;
    std::string_view file;
    std::string_view from;   // "replace" only
    bool failed = false;
};

class STANDIN_EXPORT Sink {
public:
    virtual ~Sink() = default;
    // True when a test asked for the next call of `call` to fail; the request is used up.
    virtual bool take_failure(const char* call) = 0;
    virtual void sound(const SoundCall& call) = 0;
    virtual void message_box(const MessageBoxCall& call) = 0;
    virtual void file_written(const std::string& name) = 0;
    virtual void file_call(const FileCall&) {}
    virtual std::uintptr_t active_window() = 0;
};

STANDIN_EXPORT void set_sink(Sink* sink);
STANDIN_EXPORT Sink* sink();

// True (and reported nowhere else) when the installed sink fails this call.
STANDIN_EXPORT bool fails(const char* call);

// The reports of the basic calls, shared by the native stand-in and the
// Windows panelhost's recording of the real calls. A PlaySoundA is reported
// whether or not it is made to fail; true when it is to fail.
STANDIN_EXPORT bool report_play_sound(const char* file, std::uint32_t flags);
STANDIN_EXPORT void report_message_box(std::uintptr_t owner, const char* text, const char* caption,
                                       std::uint32_t style);
// Reports a step of a save; true when the sink fails `failable` (the Windows
// call that makes the step; null: one that cannot be made to fail), and then
// the step is reported as failed.
STANDIN_EXPORT bool report_file_call(const FileCall& call, const char* failable);
// The simulator's main window as the installed sink gives it (0 without one).
STANDIN_EXPORT std::uintptr_t active_window();

#if !defined(_WIN32)
// A Windows file name ("sound\Click4.wav", ".\Sound\1000Hz.wav") as a path in
// the working folder, matching each part case-insensitively as Windows does.
// Empty when no such file or folder exists.
STANDIN_EXPORT std::string resolve_windows_path(const char* name);
#endif

}   // namespace standin
