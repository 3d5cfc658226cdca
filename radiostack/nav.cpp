// "nav1" and "nav2": the NAV heads, 108.00 to 117.95 MHz. The upper row
// always shows what the simulator's receiver is tuned to; the transfer rocker
// sends the standby frequency and takes the shown active one as the new
// standby. nav1 also publishes its frequencies for the status display and
// keeps "dme_hold" set while it is the only NAV head. `unit` 0 is nav1.
#include <iterator>

#include "frame/module.h"
#include "radiostack/presets.h"
#include "radiostack/radiostack.h"
#include "radiostack/shared_state.h"

struct NavTwin {
    std::uint32_t transfer_event;
    std::uint32_t mode_0_event;   // knob to position 0, and any click without power
    std::uint32_t mode_1_event;   // knob to position 1 with power
    int selector_from;            // the NAV source selector this head moves on...
    int selector_to;              // ...to this value at every update
    bool publishes;               // nav1: published values and "dme_hold"
};

// nav2's position-1 event is its own receiver's, as 0x1012D is nav1's (the
// pairs of each receiver lie five apart, like the ADF's 0x1012C and 0x10131).
static const NavTwin nav_twins[2] = {
    {.transfer_event = 0x100AC, .mode_0_event = 0x10128, .mode_1_event = 0x1012D,
     .selector_from = 0, .selector_to = 1, .publishes = true},
    {.transfer_event = 0x100AD, .mode_0_event = 0x10129, .mode_1_event = 0x1012E,
     .selector_from = 1, .selector_to = 2, .publishes = false},
};

struct NavRadio {
    int standby_mhz;
    int standby_hundredths;
    int active_mhz;
    int active_hundredths;
    int power;
    int mode_knob;
    int last_sent_word;
    int file_read;
    TokenVar frequency;   // the receiver's frequency word
    PresetState presets;
    SoundSlot tiny_click;
    SoundSlot rocker_click;
};

static NavRadio nav[2] = {
    {.frequency = {.token = 0x18},
     .presets = preset_state_at_load,
     .tiny_click = {.file = "Sound\\360tinytog.wav"},
     .rocker_click = {.file = "Sound\\360smtog.wav"}},
    {.frequency = {.token = 0x1B},
     .presets = preset_state_at_load,
     .tiny_click = {.file = "Sound\\360tinytog.wav"},
     .rocker_click = {.file = "Sound\\360smtog.wav"}},
};

// Bound at nav1's initialize; empty when no gauge has registered the name.
static TokenVar dme_hold = {};

constexpr int nav_last_standby_key = 11000;

// The records the aircraft ships in nav1.dat and nav2.dat.
static const PresetRecord nav1_defaults[] = {
    {.key = 11000, .count = 2, .values = {110, 50}},
    {.key = 1000, .count = 2, .values = {108, 10}},
    {.key = 2000, .count = 2, .values = {111, 70}},
    {.key = 3000, .count = 2, .values = {113, 45}},
    {.key = 4000, .count = 2, .values = {116, 80}},
};

static const PresetRecord nav2_defaults[] = {
    {.key = 11000, .count = 2, .values = {112, 30}},
    {.key = 1000, .count = 2, .values = {109, 90}},
    {.key = 2000, .count = 2, .values = {112, 15}},
    {.key = 3000, .count = 2, .values = {114, 65}},
    {.key = 4000, .count = 2, .values = {117, 95}},
};

static_assert(std::size(nav1_defaults) <= preset_most_records && std::size(nav2_defaults) <= preset_most_records);

static void nav_load_channel(int unit, int channel);
static void nav_store_channel(int unit, int channel);
static void nav_transfer(int unit);
static void nav_save_standby(int unit);

static const PresetGauge nav_presets[2] = {
    {.file = {.name = "nav1.dat", .defaults = nav1_defaults, .default_count = std::size(nav1_defaults)},
     .channel_count = 4,
     .has_save_deadline = true,
     .state = &nav[0].presets,
     .tiny_click = &nav[0].tiny_click,
     .rocker_click = &nav[0].rocker_click,
     .gauge = &nav1_gauge,
     .store_image = 8,
     .channel_image = 9,
     .transfer_image = 10,
     .unit = 0,
     .load_channel = nav_load_channel,
     .store_channel = nav_store_channel,
     .transfer = nav_transfer,
     .save_standby = nav_save_standby},
    {.file = {.name = "nav2.dat", .defaults = nav2_defaults, .default_count = std::size(nav2_defaults)},
     .channel_count = 4,
     .has_save_deadline = true,
     .state = &nav[1].presets,
     .tiny_click = &nav[1].tiny_click,
     .rocker_click = &nav[1].rocker_click,
     .gauge = &nav2_gauge,
     .store_image = 8,
     .channel_image = 9,
     .transfer_image = 10,
     .unit = 1,
     .load_channel = nav_load_channel,
     .store_channel = nav_store_channel,
     .transfer = nav_transfer,
     .save_standby = nav_save_standby},
};

// ---- preset records ------------------------------------------------------------

static void nav_scan(int unit, int key) {
    NavRadio& r = nav[unit];
    int values[3] = {r.standby_mhz, r.standby_hundredths, 0};
    preset_scan(nav_presets[unit].file.name, {.key = key, .count = 2}, values, nullptr);
    r.standby_mhz = values[0];
    r.standby_hundredths = values[1];
}

static void nav_write_standby(int unit, int key) {
    const NavRadio& r = nav[unit];
    const PresetRecord record = {.key = key, .count = 2, .values = {r.standby_mhz, r.standby_hundredths}};
    preset_rewrite(nav_presets[unit].file, &record, 1);
}

static void nav_load_channel(int unit, int channel) { nav_scan(unit, 1000 * channel); }
static void nav_store_channel(int unit, int channel) { nav_write_standby(unit, 1000 * channel); }
static void nav_save_standby(int unit) { nav_write_standby(unit, nav_last_standby_key); }

// ---- frequencies -------------------------------------------------------------------

// 113.45 is 0x1345. A value outside the band has no two-digit BCD form and
// sends 00 for that byte.
static std::uint32_t nav_frequency_word(int mhz, int hundredths) {
    return bcd_byte(mhz - 100) << 8 | bcd_byte(hundredths);
}

static void nav_transfer(int unit) {
    NavRadio& r = nav[unit];
    const std::uint32_t word = nav_frequency_word(r.standby_mhz, r.standby_hundredths);
    r.last_sent_word = static_cast<int>(word);
    if (nav_twins[unit].publishes) internal_value_slots[slot_nav1_last_sent_word] = word;
    trigger_key_event(nav_twins[unit].transfer_event, word);
    r.standby_mhz = r.active_mhz;
    r.standby_hundredths = r.active_hundredths;
}

// ---- gauge callback ----------------------------------------------------------------

static ElementHeader* nav_root(int unit) { return gauge_root(nav_presets[unit].gauge); }

static void nav_read_receiver(int unit) {
    NavRadio& r = nav[unit];
    lookup_var(&r.frequency);
    const std::uint32_t word = static_cast<std::uint32_t>(r.frequency.value.integer);
    r.active_mhz = 100 + bcd_value((word >> 8) & 0xFF);
    r.active_hundredths = bcd_value(word & 0xFF);
    if (!nav_twins[unit].publishes) return;
    internal_value_slots[slot_nav1_active_mhz] = r.active_mhz;
    internal_value_slots[slot_nav1_active_word] = word;
    internal_value_slots[slot_nav1_active_hundredths_bcd] = word & 0xFF;
}

// While nav1 is the only NAV head it keeps the outside "dme_hold" at 1.
static void nav_hold_dme(int unit) {
    if (!nav_twins[unit].publishes || dme_hold.binding == nullptr || nav_source_selector != 1) return;
    static_cast<TokenCell*>(dme_hold.binding)->integer = 1;
}

static void nav_update(int unit) {
    NavRadio& r = nav[unit];
    const PresetGauge& head = nav_presets[unit];
    r.power = read_radio_power();
    if (r.presets.redraw == 1) {
        if (r.mode_knob == 1) {
            show_element_at(nav_root(unit), 1);
        } else {
            hide_element_at(nav_root(unit), 1);
        }
    }
    preset_show_pressed_images(head);
    if (nav_source_selector == nav_twins[unit].selector_from) nav_source_selector = nav_twins[unit].selector_to;
    if (r.file_read == 0) {
        r.file_read = 1;
        nav_scan(unit, nav_last_standby_key);
    }
    nav_read_receiver(unit);
    preset_run_deadlines(head);
    nav_hold_dme(unit);
    r.presets.redraw = 0;
}

static void nav_service(int unit, std::int32_t service) {
    NavRadio& r = nav[unit];
    switch (static_cast<GaugeService>(service)) {
    case GaugeService::before_install:
        sound_slot_load(&r.tiny_click);
        sound_slot_load(&r.rocker_click);
        break;
    case GaugeService::before_initialize:
        if (nav_twins[unit].publishes) initialize_var_by_name(&dme_hold, "dme_hold");
        break;
    case GaugeService::before_update:
        nav_update(unit);
        break;
    case GaugeService::before_kill:
        sound_slot_release(&r.tiny_click);
        sound_slot_release(&r.rocker_click);
        break;
    default:
        break;
    }
}

template <int unit>
static void nav_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    nav_service(unit, service);
}

// ---- knobs ---------------------------------------------------------------------------

static int nav_knob(int unit, int* value, int low, int high, int step, bool up) {
    sound_slot_play(&nav[unit].tiny_click);
    *value = knob_step(*value, low, high, step, up);
    return 0;
}

static int nav_mode_knob(int unit) {
    NavRadio& r = nav[unit];
    sound_slot_play(&r.tiny_click);
    r.presets.redraw = 1;
    if (r.power == 1 && r.mode_knob == 0) {
        r.mode_knob = 1;
        trigger_key_event(nav_twins[unit].mode_1_event, 0);
    } else {
        r.mode_knob = 1 - r.mode_knob;
        trigger_key_event(nav_twins[unit].mode_0_event, 0);
    }
    return 0;
}

template <int unit, bool up>
static int nav_mhz_knob(ClickContext*, std::uint32_t) {
    return nav_knob(unit, &nav[unit].standby_mhz, 108, 117, 1, up);
}
template <int unit, bool up>
static int nav_hundredths_knob(ClickContext*, std::uint32_t) {
    return nav_knob(unit, &nav[unit].standby_hundredths, 0, 95, 5, up);
}
template <int unit>
static int nav_transfer_rocker(ClickContext*, std::uint32_t) {
    return preset_transfer_rocker(nav_presets[unit]);
}
template <int unit>
static int nav_channel_rocker(ClickContext*, std::uint32_t) {
    return preset_channel_rocker(nav_presets[unit]);
}
template <int unit>
static int nav_store_button(ClickContext*, std::uint32_t) {
    return preset_store_button(nav_presets[unit]);
}
template <int unit>
static int nav_mode_knob_click(ClickContext*, std::uint32_t) {
    return nav_mode_knob(unit);
}

// ---- displays --------------------------------------------------------------------------

static bool nav_channel_shown(int unit) { return nav[unit].presets.channel_display == 1; }

// Between the active MHz and hundredths: the decimal point, or the channel.
static void nav_point_text(int unit, StringElement* e) {
    const NavRadio& r = nav[unit];
    if (r.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (nav_channel_shown(unit) || r.presets.channel != preset_channel_none) {
        write_element_text(e, "%1d", r.presets.channel);
    } else {
        write_element_text(e, "%1s", ".");
    }
}

static void nav_standby_hundredths_text(int unit, StringElement* e) {
    if (nav[unit].power == 0) {
        write_element_text(e, "%2s", "");
    } else {
        write_hundredths(e, nav[unit].standby_hundredths);
    }
}

static void nav_standby_mhz_text(int unit, StringElement* e) {
    if (nav[unit].power == 0) {
        write_element_text(e, "%3s", "");
    } else {
        write_element_text(e, "%3d", nav[unit].standby_mhz);
    }
}

static void nav_active_hundredths_text(int unit, StringElement* e) {
    if (nav[unit].power == 0 || nav_channel_shown(unit)) {
        write_element_text(e, "%2s", "");
    } else {
        write_hundredths(e, nav[unit].active_hundredths);
    }
}

static void nav_active_mhz_text(int unit, StringElement* e) {
    if (nav[unit].power == 0) {
        write_element_text(e, "%3s", "");
    } else if (nav_channel_shown(unit)) {
        write_element_text(e, "%3s", "Ch.");
    } else {
        write_element_text(e, "%3d", nav[unit].active_mhz);
    }
}

template <int unit, void (*show)(int, StringElement*)>
static double nav_text(StringElement* e) {
    show(unit, e);
    return 1.0;
}

// ---- element trees (one per twin) ------------------------------------------------------

// nav1's digits go out with failure 14, nav2's with 15.
template <int unit>
static const FailureRecord nav_digit_failures[] = {
    {.failure = 20, .action = FailureAction::zero},
    {.failure = unit == 0 ? 14 : 15, .action = FailureAction::no_draw},
    {},
};

template <int unit>
static Icon nav_transfer_image = radio_picture(5120, {164, 23}, pressed_image_flags, nullptr);

template <int unit>
static Icon nav_channel_image =
    radio_picture(5376, {164, 21}, pressed_image_flags, element_list<nav_transfer_image<unit>>);

template <int unit>
static Icon nav_store_image = radio_picture(5888, {87, 131}, pressed_image_flags, element_list<nav_channel_image<unit>>);

template <int unit>
static StringElement nav_active_mhz = radio_digits({13, 19}, 70, 3, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                                                   element_list<nav_store_image<unit>>,
                                                   nav_text<unit, nav_active_mhz_text>);

template <int unit>
static StringElement nav_active_hundredths =
    radio_digits({108, 19}, 45, 2, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                 element_list<nav_active_mhz<unit>>, nav_text<unit, nav_active_hundredths_text>);

template <int unit>
static StringElement nav_standby_mhz =
    radio_digits({13, 59}, 70, 3, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                 element_list<nav_active_hundredths<unit>>, nav_text<unit, nav_standby_mhz_text>);

template <int unit>
static StringElement nav_standby_hundredths =
    radio_digits({108, 59}, 45, 2, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                 element_list<nav_standby_mhz<unit>>, nav_text<unit, nav_standby_hundredths_text>);

template <int unit>
static StringElement nav_point = radio_digits({83, 19}, 25, 1, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                                              element_list<nav_standby_hundredths<unit>>,
                                              nav_text<unit, nav_point_text>);

template <int unit>
static Icon nav_display_overlay =
    radio_picture(5632, {90, 20}, image_transparent | image_erase, element_list<nav_point<unit>>);

template <int unit>
static Icon nav_mode_knob_image =
    radio_picture(6144, {29, 136}, image_transparent | image_erase | image_hidden, element_list<nav_display_overlay<unit>>);

template <int unit>
static StaticImage nav_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 8448,
               .position = {0, 0},
               .next = element_list<nav_mode_knob_image<unit>>,
               .image_flags = image_transparent | image_erase},
};

template <int unit>
static MouseArea nav_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 42}, cursor_hand, mouse_left_press, nav_transfer_rocker<unit>),
    mouse_child({158, 47, 27, 42}, cursor_hand, mouse_left_press, nav_channel_rocker<unit>),
    mouse_child({84, 118, 26, 36}, cursor_hand, mouse_left_press, nav_store_button<unit>),
    mouse_child({117, 114, 36, 36}, cursor_down_arrow, mouse_left_press, nav_mhz_knob<unit, false>),
    mouse_child({152, 114, 36, 36}, cursor_up_arrow, mouse_left_press, nav_mhz_knob<unit, true>),
    mouse_child({117, 149, 36, 36}, cursor_down_arrow, mouse_left_press, nav_hundredths_knob<unit, false>),
    mouse_child({152, 149, 36, 36}, cursor_up_arrow, mouse_left_press, nav_hundredths_knob<unit, true>),
    mouse_child({34, 140, 44, 44}, cursor_hand, mouse_left_press, nav_mode_knob_click<unit>),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition nav1_gauge = {
    .version = header_fs2000,
    .name = "nav1",
    .elements = element_list<nav_face<0>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = nav_mouse<0>,
    .callback = nav_callback<0>,
};

GaugeDefinition nav2_gauge = {
    .version = header_fs2000,
    .name = "nav2",
    .elements = element_list<nav_face<1>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = nav_mouse<1>,
    .callback = nav_callback<1>,
};
