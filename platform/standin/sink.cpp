#include "platform/standin/sink.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>

namespace standin {

namespace {
Sink* installed = nullptr;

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
}  // namespace

void set_sink(Sink* sink) { installed = sink; }
Sink* sink() { return installed; }

bool fails(const char* call) { return installed != nullptr && installed->take_failure(call); }

std::string resolve_windows_path(const char* name) {
    if (name == nullptr || *name == '\0') return {};
    std::string path = ".";
    std::string part;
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
    if (!add_part() || !exists(path)) return {};
    return path;
}

}  // namespace standin
