// Runs panelhost, panelart or another program through the shell as a user
// would, and gives back its exit status and what it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace panel_testing {

// The streams the result holds; standard output not captured is dropped,
// standard error not captured goes to the test's own.
enum class Captured { output_and_errors, output, errors };

struct Ran {
    int status = -1;      // exit status; -1 when the program did not exit (a signal ended it, or it never ran)
    std::string output;   // what it wrote to the captured streams
};

inline Ran run_command(const std::string& command, Captured captured = Captured::output_and_errors) {
    std::string line = command;
    if (captured == Captured::output_and_errors) line += " 2>&1";
    if (captured == Captured::errors) line += " 2>&1 >/dev/null";
    Ran ran;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        ran.output = "cannot start a shell for: " + command;
        return ran;
    }
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) ran.output.append(chunk, got);
    const int status = ::pclose(pipe);
    ran.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

#ifdef PANELHOST_EXE
// The build's panelhost with `arguments` (a test program that runs it is
// given PANELHOST_EXE).
inline Ran run_panelhost(const std::string& arguments, Captured captured = Captured::output_and_errors) {
    return run_command(std::string(PANELHOST_EXE) + " " + arguments, captured);
}
#endif

}   // namespace panel_testing
