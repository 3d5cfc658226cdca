#include "host/json_text.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace panelhost {

std::string json_line(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string utf8_from_module(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The top two bits go in the first byte, the low six in the second: 0xB0 becomes 0xC2
            // 0xB0.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Json json_number(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Below 2^53 every whole double is exactly an int64 and back.
    if (std::abs(value) < 9007199254740992.0 && value == std::trunc(value)) return static_cast<std::int64_t>(value);
    return value;
}

std::string json_string(std::string_view text) { return json_line(Json(std::string(text))); }

std::string json_string_from_module(std::string_view text) { return json_string(utf8_from_module(text)); }

}   // namespace panelhost
