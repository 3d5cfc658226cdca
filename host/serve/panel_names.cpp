// Names a pilot reads instead of numbers.
#include "host/serve/panel_names.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frame/sim_ids.h"

namespace panelhost::serve {

namespace {

// The mouse areas that name a simulator string, by what they cover.
// clang-format off
constexpr TooltipString strings[] = {
    {tooltip_string::flap_position_indicator, "Flap position indicator"},
    {tooltip_string::propeller_levers, "Propeller levers (both)"},
    {tooltip_string::left_propeller_lever, "Left propeller lever"},
    {tooltip_string::right_propeller_lever, "Right propeller lever"},
    {tooltip_string::power_levers, "Power levers (both)"},
    {tooltip_string::left_power_lever, "Left power lever"},
    {tooltip_string::right_power_lever, "Right power lever"},
    {tooltip_string::standby_attitude_indicator, "Standby attitude indicator"},
    {tooltip_string::outside_air_temperature, "Outside air temperature"},
    {tooltip_string::annunciator_lamp_test, "Annunciator lamp test"},
    {tooltip_string::crossfeed, "Crossfeed"},
    {tooltip_string::transfer_pump, "Transfer pump"},
    {tooltip_string::annunciator_panel, "Annunciator panel"},
    {tooltip_string::main_tank_boost_pumps, "Main tank boost pumps"},
    {tooltip_string::flap_switch, "Flap switch"},
    {tooltip_string::lp_cocks, "LP cocks"},
    {tooltip_string::master_warning, "Master warning"},
    {tooltip_string::master_caution, "Master caution"},
    {tooltip_string::left_start_switch, "Left start and ignition switch"},
    {tooltip_string::right_start_switch, "Right start and ignition switch"},
    {tooltip_string::beta_and_reverse_range, "Beta and reverse range"},
    {tooltip_string::throttle_quadrant, "Throttle quadrant"},
    {tooltip_string::condition_levers, "Condition levers"},
};
// clang-format on

}   // namespace

std::span<const TooltipString> tooltip_strings() { return strings; }

ShownTooltip shown_tooltip(const std::string& text) {
    constexpr const char* prefix = "string 0x";
    if (!text.starts_with(prefix) || text.size() > 16) return {text, std::nullopt};
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str() + 7, &end, 16);
    if (end == nullptr || *end != '\0') return {text, std::nullopt};
    const std::string id_text = text.substr(7);
    const auto it =
        std::find_if(std::begin(strings), std::end(strings), [&](const TooltipString& s) { return s.id == id; });
    if (it == std::end(strings)) return {"Simulator string " + id_text, id_text};
    return {it->meaning, id_text};
}

}   // namespace panelhost::serve
