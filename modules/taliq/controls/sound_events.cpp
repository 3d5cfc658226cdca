// "Taliq XML sounds": an invisible gauge that clicks when a switch worked
// outside this module's gauges changes. Each watched token is compared with
// the whole number it had at the last update.
#include <cstdint>

#include "frame/module.h"
#include "modules/taliq/gauges.h"

struct WatchedSwitch {
    TokenVar position;
    const char* sound;
    std::int32_t remembered;   // whole-number value at the last change
};

static const char* const toggle_click = "sound\\Click4.wav";
static const char* const rotary_click = "sound\\zolt_rsw_cl2.wav";

// Tested in this order; when several change at once the last one is heard.
// clang-format off
static WatchedSwitch watched_switches[] = {
    {.position = {.token = token::watched_toggle_2}, .sound = toggle_click},
    {.position = {.token = token::panel_lights}, .sound = toggle_click},
    {.position = {.token = token::watched_toggle_3}, .sound = toggle_click},
    {.position = {.token = token::watched_toggle_4}, .sound = toggle_click},
    {.position = {.token = token::watched_toggle_1}, .sound = toggle_click},
    {.position = {.token = token::pitot_heat}, .sound = rotary_click},
    {.position = {.token = token::watched_rotary_1}, .sound = rotary_click},
    {.position = {.token = token::watched_rotary_2}, .sound = rotary_click},
    {.position = {.token = token::battery_switch}, .sound = toggle_click},
    {.position = {.token = token::watched_toggle_5}, .sound = toggle_click},
};
// clang-format on

static void switch_sound_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    for (WatchedSwitch& watched : watched_switches) lookup_var(&watched.position);
    for (WatchedSwitch& watched : watched_switches) {
        const double value = watched.position.value.number;
        if (watched.remembered != value) {
            play_click_sound(watched.sound);
            watched.remembered = static_cast<std::int32_t>(value);
        }
    }
}

// clang-format off
static StaticImage xml_sounds_anchor = {
    .header = {.kind = ElementKind::static_image, .bitmap = 3020, .position = {0, 0},
               .image_flags = image_transparent},
};

static MouseArea xml_sounds_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition xml_sounds_gauge = {
    .version = header_fs2002,
    .name = "Taliq XML sounds",
    .elements = element_list<xml_sounds_anchor>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 0,
    .mouse_areas = xml_sounds_mouse_areas,
    .callback = switch_sound_callback,
};
// clang-format on
