#include "host/input_text.h"

#include <cstdio>

namespace panelhost {

namespace {
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }
}   // namespace

namespace {

// The shown part, escaped; true when the text was longer.
bool escape_into(std::string& out, std::string_view text) {
    const std::string_view shown = text.substr(0, quoted_input_length);
    for (const char c : shown) {
        if (is_control(static_cast<unsigned char>(c))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escape;
        } else {
            out += c;
        }
    }
    return shown.size() < text.size();
}

std::string length_of(std::string_view text) { return " (" + counted(text.size()) + " characters)"; }

}   // namespace

std::string shown_input(std::string_view text) {
    std::string out;
    if (escape_into(out, text)) out += "..." + length_of(text);
    return out;
}

std::string quoted_input(std::string_view text) {
    std::string out = "\"";
    if (escape_into(out, text)) return out + "...\"" + length_of(text);
    return out + "\"";
}

bool has_control_character(std::string_view text) {
    for (const char c : text) {
        if (is_control(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

std::string counted(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}   // namespace panelhost
