// Checks of what a browser sends, before anything reaches the panel.
#include "host/serve/request_checks.h"

#include "host/number_text.h"

namespace panelhost::serve {

// A request's numbers are short: a longer text is refused before it is read.
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t min, std::int64_t max) {
    // The longest 64-bit value, -9223372036854775808, has exactly 20 characters, so no number in
    // range is lost.
    if (text.size() > 20) return std::nullopt;
    return whole_number_from(text, min, max);
}

std::optional<double> decimal_number(std::string_view text, double min, double max) {
    if (text.size() > 32) return std::nullopt;
    return decimal_number_from(text, min, max);
}

bool plain_file_name(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    // Single dots pass the loop, so a name like "a..b" is caught only here.
    return name.find("..") == std::string_view::npos;
}

}   // namespace panelhost::serve
