// Where the win32 (MinGW) build is, for the tests that read or run it, and
// a way to run a command and read what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/run_panelhost.h"

namespace win32_build {

inline const std::filesystem::path folder = PANEL_WIN32_BUILD_DIR;
inline const std::filesystem::path bin = folder / "bin";

// The command's standard output and error, together; its exit status in
// `status` (-1 when it did not exit).
inline std::string run(const std::string& command, int* status = nullptr) {
    panel_testing::Ran ran = panel_testing::run_command(command);
    if (status != nullptr) *status = ran.status;
    return std::move(ran.output);
}

}  // namespace win32_build
