// Where the win32 (MinGW) build is, for the tests that read or run it, and
// a way to run a command and read what it printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/win32/wine_choice.h"

namespace win32_build {

// The PE32 build: what a pilot installs, checked as files.
inline const std::filesystem::path folder = PANEL_WIN32_BUILD_DIR;
inline const std::filesystem::path bin = folder / "bin";

// The build the Wine tests run, under which Wine, and the sentence saying why
// (tests/win32/win32_tests.cmake): the PE32 build under wine where the kernel
// runs 32-bit programs, its 64-bit twin under wine64 where it runs none.
inline const std::string wine_build = PANEL_WINE_BUILD;
inline const std::filesystem::path wine_folder = PANEL_WINE_BUILD_DIR;
inline const std::filesystem::path wine_bin = wine_folder / "bin";
inline const std::string wine_program = PANEL_WINE_PROGRAM;
inline const std::string wine_packages = PANEL_WINE_PACKAGES;
inline const std::string windows_path = PANEL_WINDOWS_PATH;

// The command's standard output and error, together.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string output;
    int code = -1;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
        code = pclose(pipe);
    }
    if (status != nullptr) *status = code;
    return output;
}

}  // namespace win32_build
