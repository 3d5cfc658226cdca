// "Taliq warning": MASTER WARNING above and MASTER CAUTION below. The
// annunciator starts a lamp by setting its counter to 1; this gauge counts it
// up to flash the lamp, loops the 1000 Hz tone while the master warning
// flashes, and clears a counter when the pilot clicks its lamp.
#include <cstdint>

#include "frame/module.h"
#include "modules/taliq/gauges.h"
#include "platform/win32.h"
#include "modules/taliq/shared_state.h"
#include "modules/taliq/annunciator/soundlib/soundlib.h"

static const char* const acknowledge_sound = "sound\\ZOLT_Click2.wav";
static const char* const tone_file = ".\\Sound\\1000Hz.wav";
constexpr std::int32_t tone_volume = -500;   // 5 dB below full

static std::int32_t tone_gate = 1;   // 0 while the tick counter reads 0
static std::int32_t tone_playing = 0;
static HWND tone_window = nullptr;
static std::int32_t tone_sound = 0;
// A panel may place the gauge more than once; all placements share the one
// tone, opened by the first install and closed by the last kill, so that no
// placement leaves a sound buffer behind.
static int tone_holders = 0;

constexpr int caution_lit_index = 1;
constexpr int warning_lit_index = 3;

static double dark_lamp_update(Icon*) { return 0.0; }

// Element 2 is never shown: it is there to read the tick counter every update.
static double tone_gate_update(Icon* clock) {
    tone_gate = clock->source.value.number == 0.0 ? 0 : 1;
    return 1.0;
}

// ---- element tree (leaf first) --------------------------------------------------------

// clang-format off
static const FailureRecord lamp_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::no_draw},
    {},
};

static const FailureRecord clock_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {},
};

static Icon warning_lit = {
    .header = {.kind = ElementKind::icon, .bitmap = 1054, .position = {36, 15}, .failures = lamp_failures,
               .image_flags = image_erase | image_bright | image_hidden},
    .update = dark_lamp_update,
    .frame_count = 3,
};

static Icon tick_reader = {
    .header = {.kind = ElementKind::icon, .bitmap = 1054, .position = {35, 16}, .next = element_list<warning_lit>,
               .failures = clock_failures, .image_flags = image_erase | image_hidden},
    .source = {.token = token::tick_count},
    .update = tone_gate_update,
    .frame_count = 3,
};

static Icon caution_lit = {
    .header = {.kind = ElementKind::icon, .bitmap = 1060, .position = {38, 87}, .next = element_list<tick_reader>,
               .failures = lamp_failures, .image_flags = image_erase | image_bright | image_hidden},
    .update = dark_lamp_update,
    .frame_count = 3,
};

static StaticImage warning_housings = {
    .header = {.kind = ElementKind::static_image, .bitmap = 1048, .position = {0, 0},
               .next = element_list<caution_lit>, .image_flags = image_transparent | image_erase},
};
// clang-format on

// ---- tone -----------------------------------------------------------------------------

static void tone_start() {
    soundlib_set_volume(tone_sound, tone_volume);
    soundlib_looping_on(tone_sound);
    soundlib_play(tone_sound);
    tone_playing = 1;
}

static void tone_stop() {
    soundlib_looping_off(tone_sound);
    soundlib_stop(tone_sound);
    tone_playing = 0;
}

// ---- flashing ---------------------------------------------------------------------------

static void show_lamp(ElementHeader* root, int index, bool lit) {
    if (lit) {
        show_element_at(root, index);
    } else {
        hide_element_at(root, index);
    }
}

// A double pulse with a period of 37 updates: lit 2 to 11 and 19 to 29.
static void master_warning_flash(ElementHeader* root) {
    if (master_warning_counter > 0) {
        if (tone_gate == 1 && tone_playing == 0) {
            tone_start();
        } else if (tone_gate == 0 && tone_playing == 1) {
            tone_stop();
        }
        if (master_warning_counter >= 37) {
            master_warning_counter = 1;
            return;
        }
        const std::int32_t v = ++master_warning_counter;
        show_lamp(root, warning_lit_index, v < 12 || (v >= 19 && v < 30));
    } else if (tone_playing == 1) {
        tone_stop();
        hide_element_at(root, warning_lit_index);
    }
}

// A single pulse with a period of 19 updates: lit 2 to 11.
static void master_caution_flash(ElementHeader* root) {
    if (master_caution_counter > 0) {
        if (master_caution_counter >= 19) {
            master_caution_counter = 1;
            return;
        }
        const std::int32_t v = ++master_caution_counter;
        show_lamp(root, caution_lit_index, v < 12);
    } else {
        hide_element_at(root, caution_lit_index);
    }
}

static void warning_callback(GaugeDefinition* gauge, std::int32_t service, std::uintptr_t) {
    switch (static_cast<GaugeService>(service)) {
        case GaugeService::before_install:
            if (tone_holders++ == 0) {
                tone_window = GetActiveWindow();
                tone_sound = soundlib_open(tone_window, tone_file);
            }
            break;
        case GaugeService::before_update:
            master_warning_flash(gauge_root(gauge));
            master_caution_flash(gauge_root(gauge));
            break;
        case GaugeService::before_kill:
            if (--tone_holders == 0) {
                soundlib_close(tone_sound);
                tone_sound = 0;
            }
            break;
        default: break;
    }
}

// ---- mouse ----------------------------------------------------------------------------

// The lamp goes dark (and the tone stops) in the next update.
static int master_acknowledge(std::int32_t& counter) {
    play_click_sound(acknowledge_sound);
    if (counter > 0) counter = 0;
    return 1;
}

static int acknowledge_warning(ClickContext*, std::uint32_t) { return master_acknowledge(master_warning_counter); }
static int acknowledge_caution(ClickContext*, std::uint32_t) { return master_acknowledge(master_caution_counter); }

// clang-format off
static MouseArea warning_mouse[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::master_warning),
    mouse_child({30, 0, 139, 55}, cursor_hand, mouse_left_press, acknowledge_warning),
    mouse_parent({0, 63, 202, 67}, tooltip_string::master_caution),
    mouse_child({31, 8, 137, 58}, cursor_hand, mouse_left_press, acknowledge_caution),
    mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition warning_gauge = {
    .version = header_fs2002,
    .name = "Taliq warning",
    .elements = element_list<warning_housings>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 60,
    .mouse_areas = warning_mouse,
    .callback = warning_callback,
};
// clang-format on
