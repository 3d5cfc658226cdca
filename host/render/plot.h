// Trace plots: each series drawn over the panel updates in a strip of its
// own, with its own scale, so that values of very different sizes (rpm,
// degrees, percent) can be read side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace panelhost::render {

struct Series {
    std::string name;             // "left_running 0x196" or "Taliq L-RPM#1"
    std::vector<double> values;   // one per update, the first after update `first_update`
    std::string units;            // what the values are in ("rpm", "\u00B0C"); empty: not said
};

// Throws HostError naming the file when it cannot be written.
void write_plot(const std::vector<Series>& series, std::uint64_t first_update, const std::filesystem::path& file);

}   // namespace panelhost::render
