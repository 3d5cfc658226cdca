// Text for a JSON string, quotes, backslashes and control characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace panelhost {

// For text that is UTF-8 already (our own).
std::string json_string(std::string_view text);

// For the modules' own bytes (Windows-1252: a tooltip's degree sign is the
// byte 0xB0), turned into UTF-8 on the way.
std::string json_string_from_module(std::string_view text);

}  // namespace panelhost
