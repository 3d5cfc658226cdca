/*
 * Builds the line that starts a panel's record, and writes a trace by filling a neighbouring .part
 * file, then renaming it over the target.
 */
#include "host/trace_file.h"

#include <cstdio>
#include <fstream>

#include "host/host_error.h"
#include "host/json_text.h"

#include <nlohmann/json.hpp>

namespace panelhost {

std::string panel_line(std::size_t panel_number) { return json_line(Json::object({{"panel", panel_number}})) + "\n"; }

void write_trace_file(const std::filesystem::path& file, const std::string& json_lines) {
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << json_lines;
        if (!out) throw HostError(file.string() + ": cannot write the trace");
    }
    // The block above has closed the stream; Windows refuses to rename a file still open this way.
    std::error_code error;
    std::filesystem::rename(part, file, error);
    if (error) {
        // Taking an error code keeps a failed removal from throwing in place of the HostError.
        std::filesystem::remove(part, error);
        throw HostError(file.string() + ": cannot write the trace");
    }
}

}  // namespace panelhost
