// JSON as panelhost writes it (nlohmann-json): one value on one line, every
// text valid UTF-8, non-finite numbers written as null.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace panelhost {

// Objects keep their fields in the order they were set: trace lines compare
// line for line.
using Json = nlohmann::ordered_json;

// The value on one line, without the line end. Bytes that are not UTF-8
// become U+FFFD rather than text no JSON reader takes.
std::string json_line(const Json& value);

// The modules' own bytes (Windows-1252, read as its Latin-1 range: a
// tooltip's degree sign is the byte 0xB0) as UTF-8.
std::string utf8_from_module(std::string_view text);

// A number as JSON: null when it is not finite, a whole number without a
// fraction, else the shortest text that reads back as the same double.
Json json_number(double value);

// Text for a JSON string, quotes included: for text that is UTF-8 already
// (our own), and for the modules' own bytes.
std::string json_string(std::string_view text);
std::string json_string_from_module(std::string_view text);

}   // namespace panelhost
