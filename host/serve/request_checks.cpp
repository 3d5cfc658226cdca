#include "host/serve/request_checks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace panelhost::serve {

std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t min, std::int64_t max) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> decimal_number(std::string_view text, double min, double max) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    // Only the characters of a plain decimal number: no "inf", "nan", hex or spaces.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
    }
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

bool plain_file_name(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string_view::npos;
}

}  // namespace panelhost::serve
