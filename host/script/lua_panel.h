// The Lua 5.4 script interface: `panel.new{...}` and the methods of panels
// and placed gauges, for scenarios, tests and users.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace panelhost::script {

// A runaway script stops here instead of taking the machine's memory.
constexpr std::size_t default_script_memory = std::size_t{256} << 20;

struct ScriptDefaults {
    std::filesystem::path gauge_dir;      // empty: beside panelhost
    std::filesystem::path aircraft_dir;   // empty: beside panelhost
    std::filesystem::path trace;          // empty: none; else every panel's record, written at the end
    std::size_t memory_limit = default_script_memory;   // bytes the script's Lua state may hold
};

// Runs a script with Lua's standard libraries and the global `panel`; the
// script's arguments are in `arg` (arg[0] is the script). Returns the exit
// code: 0 when the script ends, os.exit's code, or 2 after printing
// "FILE:LINE: message" to standard error (or, for a script that outgrew its
// memory limit, one line naming the script). With a trace file, each panel's
// record is kept when the panel goes and all are written, in the order the
// panels were made, when the script ends (however it ends).
int run_script(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults);

}  // namespace panelhost::script
