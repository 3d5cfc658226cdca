// The folder a panel runs in: the simulator's folder, where modules find
// their sound and data files. By default a fresh temporary copy of
// aircraft/, removed when the panel goes, so no run changes a tracked file.
#pragma once

#include <filesystem>

namespace panelhost {

class WorkingFolder {
public:
    // Uses `folder` as it is; or, when empty, a fresh copy of `aircraft`.
    WorkingFolder(const std::filesystem::path& folder, const std::filesystem::path& aircraft);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    friend class CurrentFolder;
    void hold_open();
    std::filesystem::path path_;
    bool temporary_ = false;
#if !defined(_WIN32)
    // Held open, so that entering walks no name each time (-1 where it
    // cannot be opened: entered by name then).
    int descriptor_ = -1;
#endif
};

// Makes the working folder the process's current folder while module code
// runs (modules open their files by relative names), and restores the
// previous one after.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    explicit CurrentFolder(const WorkingFolder& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
#if defined(_WIN32)
    std::filesystem::path previous_;
#else
    void enter(const std::filesystem::path& folder, int descriptor);
    int previous_ = -1;   // an open descriptor: the folder is found again even if renamed
#endif
};

// A new, empty folder of our own in the temporary folder, named
// `prefix`-XXXXXX; throws HostError when none can be made.
std::filesystem::path make_temporary_folder(const char* prefix);

// Where panelhost's own files are: the folder of the running program, and
// the build's folder of .gau files and aircraft/ as a fallback for programs
// that live elsewhere (the test programs).
std::filesystem::path program_folder();
std::filesystem::path default_gauge_folder();
std::filesystem::path default_aircraft_folder();

}   // namespace panelhost
