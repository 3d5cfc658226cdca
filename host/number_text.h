// Numbers read from text that outsiders give (the command line, the served
// page's requests): plain decimal only, the whole text, within a range. No
// hex, no "inf" or "nan", nothing before or after the number.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace panelhost {

inline std::optional<std::int64_t> whole_number_from(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
    return value;
}

inline std::optional<double> decimal_number_from(std::string_view text, double min, double max) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

}   // namespace panelhost
