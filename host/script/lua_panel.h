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
    std::filesystem::path gauge_dir;                    // empty: beside panelhost
    std::filesystem::path aircraft_dir;                 // empty: beside panelhost
    std::filesystem::path trace;                        // empty: none; else every panel's record, written at the end
    std::size_t memory_limit = default_script_memory;   // bytes the script's Lua state may hold
    double time_limit = 0;                              // seconds the script may run; 0: no limit
    bool replay = false;                                // a recorded flight whatever its first line: see below
};

// The first line `panelhost serve` writes at the head of every recording.
constexpr const char* recorded_flight_mark = "-- A flight recorded by `panelhost serve`";

// True when the file's first line is the recorder's mark.
bool is_recorded_flight(const std::filesystem::path& file);

// Runs a script with Lua's standard libraries and the global `panel`; the
// script's arguments are in `arg` (arg[0] is the script). Returns the exit
// code: 0 when the script ends, os.exit's code (0 to 255; any other is 1),
// or 2 after printing "FILE:LINE: message" to standard error (or, for a
// script that outgrew its memory limit or its time, one line naming the
// script); after Ctrl-C or SIGTERM, 130 or 143. os.exit, the time limit and
// the signals end the script whatever it catches. With a trace file, each
// panel's record is kept when the panel goes and all are written, in the
// order the panels were made, when the script ends (however it ends).
//
// A recorded flight (`replay`, or a file whose first line is the
// recorder's mark) runs without os, io, require, package, debug, dofile,
// loadfile and load, which a recording never needs, and its panels take no
// working folder of their own and write no pictures: a downloaded recording
// can then neither change a file nor run a program.
int run_script(const std::filesystem::path& file, const std::vector<std::string>& args, const ScriptDefaults& defaults);

}   // namespace panelhost::script
