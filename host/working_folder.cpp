#include "host/working_folder.h"

#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>
#include <random>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include "host/host_error.h"

#ifndef PANELHOST_BUILD_BIN_DIR
#define PANELHOST_BUILD_BIN_DIR ""
#endif

namespace panelhost {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder(const fs::path& folder, const fs::path& aircraft) {
    if (!folder.empty()) {
        if (!fs::is_directory(folder)) {
            throw HostError(folder.string() +
                            ": no such working folder (make it, or leave it out for a fresh copy of aircraft/)");
        }
        path_ = fs::absolute(folder);
        hold_open();
        return;
    }
    if (!fs::is_directory(aircraft)) {
        throw HostError(aircraft.string() +
                        ": no aircraft folder to copy (build the project, or name one with --aircraft DIR)");
    }
    path_ = make_temporary_folder("panelhost-folder");
    temporary_ = true;
    std::error_code error;
    fs::copy(aircraft, path_, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(path_, error);
        throw HostError(aircraft.string() + ": cannot copy it into a working folder (" + error.message() + ")");
    }
    hold_open();
}

WorkingFolder::~WorkingFolder() {
#if !defined(_WIN32)
    if (descriptor_ >= 0) ::close(descriptor_);
#endif
    if (!temporary_) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

#if defined(_WIN32)

fs::path make_temporary_folder(const char* prefix) {
    static std::mt19937 names{std::random_device{}()};
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        char suffix[8];
        // Six hex digits and the terminator take 7 of the 8 bytes; 0x1A2B gives "001A2B".
        std::snprintf(suffix, sizeof suffix, "%06X", static_cast<unsigned>(names() & 0xFFFFFF));
        const fs::path folder = temporary / (std::string(prefix) + "-" + suffix);
        // False without an error means the name is taken, so another is tried; a real error ends
        // the loop.
        if (fs::create_directory(folder, error)) return folder;
    }
    throw HostError("cannot make a temporary folder in " + temporary.string());
}

void WorkingFolder::hold_open() {}

CurrentFolder::CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
    std::error_code error;
    fs::current_path(folder, error);
    if (error) throw HostError(folder.string() + ": cannot enter the working folder");
}

CurrentFolder::CurrentFolder(const WorkingFolder& folder) : CurrentFolder(folder.path()) {}

CurrentFolder::~CurrentFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

fs::path program_folder() {
    wchar_t self[MAX_PATH];
    const DWORD size = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // A size of MAX_PATH means the path was cut short, so it is not used.
    return size == 0 || size == MAX_PATH ? fs::current_path() : fs::path(self).parent_path();
}

#else

fs::path make_temporary_folder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw HostError("cannot make a temporary folder in " + fs::temp_directory_path().string());
    }
    return pattern;
}

// O_PATH: a handle on the folder only, the cheapest to open and close; it
// takes fchdir as any other.
constexpr int folder_handle = O_PATH | O_DIRECTORY | O_CLOEXEC;

void WorkingFolder::hold_open() { descriptor_ = ::open(path_.c_str(), folder_handle); }

CurrentFolder::CurrentFolder(const fs::path& folder) { enter(folder, -1); }

// The panel enters its folder around every step and every click: through
// the held descriptor, without a walk of the folder's name each time.
CurrentFolder::CurrentFolder(const WorkingFolder& folder) { enter(folder.path_, folder.descriptor_); }

void CurrentFolder::enter(const fs::path& folder, int descriptor) {
    previous_ = ::open(".", folder_handle);
    const int entered = descriptor >= 0 ? ::fchdir(descriptor) : ::chdir(folder.c_str());
    if (entered != 0) {
        if (previous_ >= 0) ::close(previous_);
        throw HostError(folder.string() + ": cannot enter the working folder");
    }
}

CurrentFolder::~CurrentFolder() {
    if (previous_ < 0) return;
    [[maybe_unused]] const int ignored = ::fchdir(previous_);
    ::close(previous_);
}

fs::path program_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

#endif

namespace {
bool has_gauges(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".gau") return true;
    }
    return false;
}
}   // namespace

fs::path default_gauge_folder() {
    fs::path own = program_folder();
    if (has_gauges(own)) return own;
    return fs::path(PANELHOST_BUILD_BIN_DIR).empty() ? own : fs::path(PANELHOST_BUILD_BIN_DIR);
}

fs::path default_aircraft_folder() {
    fs::path own = program_folder() / "aircraft";
    if (fs::is_directory(own)) return own;
    return fs::path(PANELHOST_BUILD_BIN_DIR) / "aircraft";
}

}   // namespace panelhost
