// Names a pilot reads instead of numbers: the simulator's tooltip strings
// the mouse areas name, each with what it stands for in this aircraft (the
// failures' names are the host's, host/failure_table.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace panelhost::serve {

struct TooltipString {
    std::uint32_t id;   // a tooltip_string:: of frame/sim_ids.h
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

}   // namespace panelhost::serve
