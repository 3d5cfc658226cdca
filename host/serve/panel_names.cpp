// Names a pilot reads instead of numbers.
#include "host/serve/panel_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace panelhost::serve {

namespace {

constexpr FailureName failures[] = {
    {1, "Stall warning", "the stall warning light"},
    {2, "Engine instruments", "propeller rpm, ITT, Ng and torque needles and the rpm readouts"},
    {5, "ADF", "the ADF displays and the RMI's ADF pointer"},
    {8, "Attitude indicator", "the standby attitude indicator (shown as it is)"},
    {9, "COMM radios", "the COMM frequency displays"},
    {10, "Fuel flow", "the fuel-flow needles"},
    {11, "Compass", "the RMI's compass card (frozen)"},
    {14, "NAV 1", "the NAV 1 displays"},
    {15, "NAV 2", "the NAV 2 displays and the RMI's NAV pointer"},
    {17, "Transponder", "the transponder (its code stays shown)"},
    {20, "Electrical panel", "most lamps, readouts and needles of the panel"},
};

// The mouse areas that name a simulator string, by what they cover.
constexpr TooltipString strings[] = {
    {0x3010, "Flap position indicator"},
    {0x3198, "Propeller levers (both)"},
    {0x3199, "Left propeller lever"},
    {0x319A, "Right propeller lever"},
    {0x31A0, "Power levers (both)"},
    {0x31A1, "Left power lever"},
    {0x31A2, "Right power lever"},
    {0xA004, "Standby attitude indicator"},
    {0xA12F, "Outside air temperature"},
    {0xA1E3, "Annunciator lamp test"},
    {0xA43C, "Crossfeed"},
    {0xAA42, "Transfer pump"},
    {0xAB0C, "Annunciator panel"},
    {0xAB14, "Main tank boost pumps"},
    {0xAB25, "Flap switch"},
    {0xAB27, "LP cocks"},
    {0xAB3C, "Master warning"},
    {0xAB4C, "Master caution"},
    {0xAB63, "Left start and ignition switch"},
    {0xAB64, "Right start and ignition switch"},
    {0xAB6C, "Beta and reverse range"},
    {0xAB6D, "Throttle quadrant"},
    {0xAD05, "Condition levers"},
};

}  // namespace

std::span<const FailureName> failure_names() { return failures; }

const FailureName* find_failure(int number) {
    for (const FailureName& f : failures) {
        if (f.number == number) return &f;
    }
    return nullptr;
}

std::span<const TooltipString> tooltip_strings() { return strings; }

ShownTooltip shown_tooltip(const std::string& text) {
    constexpr const char* prefix = "string 0x";
    if (!text.starts_with(prefix) || text.size() > 16) return {text, std::nullopt};
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str() + 7, &end, 16);
    if (end == nullptr || *end != '\0') return {text, std::nullopt};
    const std::string id_text = text.substr(7);
    const auto it = std::find_if(std::begin(strings), std::end(strings),
                                 [&](const TooltipString& s) { return s.id == id; });
    if (it == std::end(strings)) return {"Simulator string " + id_text, id_text};
    return {it->meaning, id_text};
}

}  // namespace panelhost::serve
