// Where the win32 (MinGW) build is, for the tests that read or run it, and
// a way to run a command and read what it printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace win32_build {

inline const std::filesystem::path folder = PANEL_WIN32_BUILD_DIR;
inline const std::filesystem::path bin = folder / "bin";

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
