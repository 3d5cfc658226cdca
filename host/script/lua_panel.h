// The Lua 5.4 script interface: `panel.new{...}` and the methods of panels
// and placed gauges, for scenarios, tests and users.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace panelhost::script {

struct ScriptDefaults {
    std::filesystem::path gauge_dir;      // empty: beside panelhost
    std::filesystem::path aircraft_dir;   // empty: beside panelhost
    std::filesystem::path trace;          // empty: none; else every panel's record, written at the end
};

// Runs a script with Lua's standard libraries and the global `panel`; the
// script's arguments are in `arg` (arg[0] is the script). Returns the exit
// code: 0 when the script ends, os.exit's code, or 2 after printing
// "FILE:LINE: message" to standard error. With a trace file, each panel's
// record is kept when the panel goes and all are written, in the order the
// panels were made, when the script ends (however it ends).
int run_script(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults);

}  // namespace panelhost::script
