#include "platform/standin/sink.h"

#if !defined(_WIN32)
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>
#endif

namespace standin {

namespace {
Sink* installed = nullptr;
}   // namespace

void set_sink(Sink* sink) { installed = sink; }
Sink* sink() { return installed; }

// Asking uses up the requested failure, so ask once per platform call.
bool fails(const char* call) { return installed != nullptr && installed->take_failure(call); }

bool report_play_sound(const char* file, std::uint32_t flags) {
    const bool failed = fails("PlaySoundA");
    if (installed != nullptr) {
        installed->sound({.api = "PlaySoundA", .file = file ? file : "", .flags = flags, .failed = failed});
    }
    return failed;
}

bool report_file_call(const FileCall& call, const char* failable) {
    const bool failed = failable != nullptr && fails(failable);
    if (installed != nullptr) {
        FileCall reported = call;
        reported.failed = failed;
        installed->file_call(reported);
    }
    return failed;
}

void report_message_box(std::uintptr_t owner, const char* text, const char* caption, std::uint32_t style) {
    if (installed != nullptr) {
        installed->message_box(
            {.owner = owner, .caption = caption ? caption : "", .text = text ? text : "", .style = style});
    }
}

std::uintptr_t active_window() { return installed != nullptr ? installed->active_window() : 0; }

// Windows itself matches names ignoring case; natively we look for them.
#if !defined(_WIN32)
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `part` ignoring case, or empty.
std::string find_entry(const std::string& folder, const std::string& part) {
    if (exists(folder + "/" + part)) return part;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, part.c_str()) == 0) return entry->d_name;
    }
    return {};
}
}   // namespace

std::string resolve_windows_path(const char* name) {
    if (name == nullptr || *name == '\0') return {};
    std::string path = ".";
    std::string part;
    // Empty parts and "." add nothing; ".." is appended without a lookup.
    const auto add_part = [&]() -> bool {
        if (part.empty() || part == ".") return true;
        std::string found = part == ".." ? part : find_entry(path, part);
        if (found.empty()) return false;
        path += "/" + found;
        return true;
    };
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/') {
            if (!add_part()) return {};
            part.clear();
        } else {
            part += *c;
        }
    }
    // The last part has no separator after it, so it is added here; the final check covers paths
    // ending in "..", which no lookup verified.
    if (!add_part() || !exists(path)) return {};
    return path;
}
#endif

}   // namespace standin
