#include "host/trace_file.h"

#include "host/json_text.h"
#include "host/output_file.h"

#include <nlohmann/json.hpp>

namespace panelhost {

std::string panel_line(std::size_t panel_number) { return json_line(Json::object({{"panel", panel_number}})) + "\n"; }

void write_trace_file(const std::filesystem::path& file, const std::string& json_lines) {
    write_output_file(file, json_lines, "the trace");
}

}   // namespace panelhost
