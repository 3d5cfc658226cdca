#include "host/trace_file.h"

#include <cstdio>
#include <fstream>

#include "host/host_error.h"

namespace panelhost {

void write_trace_file(const std::filesystem::path& file, const std::string& json_lines) {
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << json_lines;
        if (!out) throw HostError(file.string() + ": cannot write the trace");
    }
    std::error_code error;
    std::filesystem::rename(part, file, error);
    if (error) {
        std::filesystem::remove(part, error);
        throw HostError(file.string() + ": cannot write the trace");
    }
}

}  // namespace panelhost
