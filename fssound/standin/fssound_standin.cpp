// Our FSSound for the native build: a "load" succeeds when the wave file is
// in the working folder, a "play" of a loaded handle succeeds at once (the
// sound itself is only recorded), and every call reports to panelhost's
// recorder. A test can make the next load or play fail.
#include <string>
#include <vector>

#include "fssound/fssound.h"
#include "platform/standin/sink.h"

namespace {

// Handle n names entry n - 1; a released entry keeps its place, emptied.
std::vector<std::string> loaded_files;

void report(const char* op, const std::string& file, bool failed) {
    if (standin::Sink* sink = standin::sink()) {
        sink->sound({.api = "FSSound", .op = op, .file = file, .failed = failed});
    }
}

const std::string* loaded_file(FSSoundHandle handle) {
    if (handle == 0 || handle > loaded_files.size() || loaded_files[handle - 1].empty()) return nullptr;
    return &loaded_files[handle - 1];
}

}  // namespace

extern "C" int FSSound_load(FSSoundHandle* handle, const char* file) {
    const std::string name = file ? file : "";
    if (standin::fails("FSSound_load") || standin::resolve_windows_path(file).empty()) {
        report("load", name, true);
        return 0;
    }
    loaded_files.push_back(name);
    *handle = static_cast<FSSoundHandle>(loaded_files.size());
    report("load", name, false);
    return 1;
}

extern "C" int FSSound_play(FSSoundHandle handle, std::uint32_t) {
    const std::string* file = loaded_file(handle);
    if (standin::fails("FSSound_play") || file == nullptr) {
        report("play", file ? *file : std::string(), true);
        return 0;
    }
    report("play", *file, false);
    return 1;
}

extern "C" int FSSound_release(FSSoundHandle* handle) {
    const std::string* file = loaded_file(*handle);
    report("release", file ? *file : std::string(), file == nullptr);
    if (file != nullptr) loaded_files[*handle - 1].clear();
    *handle = 0;
    return 1;
}
