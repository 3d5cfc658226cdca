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
};

// Runs a script with Lua's standard libraries and the global `panel`; the
// script's arguments are in `arg` (arg[0] is the script). Returns the exit
// code: 0 when the script ends, os.exit's code, or 2 after printing
// "FILE:LINE: message" to standard error.
int run_script(const std::filesystem::path& file, const std::vector<std::string>& args,
               const ScriptDefaults& defaults);

}  // namespace panelhost::script
