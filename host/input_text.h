// Text from an input file (a panel.cfg line, a module or gauge name) as a
// message for a person quotes it: at most its first 200 characters, every
// control character escaped (\x1B), so that a damaged or hostile file can
// neither flood the terminal nor drive it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace panelhost {

constexpr std::size_t quoted_input_length = 200;

// The text escaped; a longer one is cut, "first 200...", its length said
// after it.
std::string shown_input(std::string_view text);
// The same in double quotes: "text", "first 200..." (N characters).
std::string quoted_input(std::string_view text);

// A byte below 0x20, or DEL: no name holds one.
bool has_control_character(std::string_view text);

// 999999 as "999,999".
std::string counted(std::size_t count);

}   // namespace panelhost
