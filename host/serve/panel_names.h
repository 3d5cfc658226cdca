// Names a pilot reads instead of numbers, each with what it stands for in
// this aircraft: the simulator failures this panel reacts to, the
// simulator's tooltip strings its mouse areas name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace panelhost::serve {

struct FailureName {
    int number;
    const char* name;      // short, for the side panel
    const char* meaning;   // what it darkens here
};
std::span<const FailureName> failure_names();   // sorted by number
const FailureName* find_failure(int number);

struct TooltipString {
    std::uint32_t id;
    const char* meaning;
};
std::span<const TooltipString> tooltip_strings();   // sorted by id

// A tooltip as the host gives it ("string 0xAB14" for a simulator string id)
// turned into what the pilot should read, with the id kept apart.
struct ShownTooltip {
    std::string text;
    std::optional<std::string> string_id;   // "0xAB14" when the text stands for a simulator string
};
ShownTooltip shown_tooltip(const std::string& utf8_text);

}  // namespace panelhost::serve
