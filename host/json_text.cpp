#include "host/json_text.h"

#include <cstdio>

namespace panelhost {

namespace {

std::string quoted(std::string_view text, bool from_module) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else if (c >= 0x80 && from_module) {
                    // The Latin-1 range of Windows-1252, the degree sign among it.
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::string json_string(std::string_view text) { return quoted(text, false); }
std::string json_string_from_module(std::string_view text) { return quoted(text, true); }

}  // namespace panelhost
