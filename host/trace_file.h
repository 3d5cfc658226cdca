// The trace a run or a script leaves for a person or a test to compare: the
// recorder's JSON lines, written whole or not at all (host/output_file.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace panelhost {

// The line that starts each panel's record in a script's trace, {"panel":N}
// with its line end.
std::string panel_line(std::size_t panel_number);

// Throws HostError naming the file when it cannot be written.
void write_trace_file(const std::filesystem::path& file, const std::string& json_lines);

}   // namespace panelhost
