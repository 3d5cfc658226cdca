// Where the win32 (MinGW) build is, for the tests that read or run it, and
// a way to run a command and read what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/run_panelhost.h"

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

// The command's standard output and error, together; its exit status in
// `status` (-1 when it did not exit).
inline std::string run(const std::string& command, int* status = nullptr) {
    panel_testing::Ran ran = panel_testing::run_command(command);
    if (status != nullptr) *status = ran.status;
    return std::move(ran.output);
}

}   // namespace win32_build
