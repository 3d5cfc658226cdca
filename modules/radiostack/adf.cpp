// "adf1" and "adf2": the ADF heads, frequencies 0200.0 to 1699.9 kHz. The
// simulator has one ADF receiver: adf1 alone tunes it directly; once adf2 is
// on the panel too, each head parks the frequency of its last transfer and
// the RMI tunes the receiver to one of the two. `unit` 0 is adf1.
#include <utility>

#include "frame/module.h"
#include "modules/radiostack/adf_frequency.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"
#include "modules/radiostack/shared_state.h"

struct AdfTwin {
    int selector_from;   // the ADF source selector this head moves on...
    int selector_to;     // ...to this value at every update
    bool may_send;       // adf1 tunes the simulator until adf2 appears; adf2 only parks
};

// clang-format off
static const AdfTwin adf_twins[2] = {
    {.selector_from = 0, .selector_to = 1, .may_send = true},
    {.selector_from = 1, .selector_to = 2, .may_send = false},
};
// clang-format on

struct AdfRadio {
    AdfFrequency standby;
    AdfFrequency active;
    int power;
    int tenths_flag;   // 1 while the simulator's ADF uses thousands and tenths
    int active_held;   // 1 from the first transfer: the head shows its own active copy
    int mode_knob;     // 0 or 1
    PresetControls controls;
};

// clang-format off
static AdfRadio adf[2] = {
    {.controls = preset_controls_at_load},
    {.controls = preset_controls_at_load},
};
// clang-format on

static TokenVar adf_word_var = {.token = token::adf_frequency};
static TokenVar adf_tenths_flag_var = {.token = token::adf_tenths_in_use};
static TokenVar adf_extension_var = {.token = token::adf_extension};

constexpr int adf_last_standby_key = 11;
constexpr int adf_last_standby_extension_key = 110;

// The records the aircraft ships in twinadf1.dat and twinadf2.dat: the
// digits record (hundreds, tens, units) and the extension word record
// (256 x thousands + tenths) of the last standby and of channels 1 to 4.
// clang-format off
static const PresetRecord adf1_defaults[] = {
    {.key = 11, .count = 3, .values = {3, 7, 9}},
    {.key = 110, .count = 1, .values = {0}},
    {.key = 10, .count = 3, .values = {2, 4, 5}},
    {.key = 100, .count = 1, .values = {0}},
    {.key = 20, .count = 3, .values = {3, 5, 0}},
    {.key = 200, .count = 1, .values = {0}},
    {.key = 30, .count = 3, .values = {5, 2, 0}},
    {.key = 300, .count = 1, .values = {0}},
    {.key = 40, .count = 3, .values = {0, 2, 0}},
    {.key = 400, .count = 1, .values = {261}},
};

static const PresetRecord adf2_defaults[] = {
    {.key = 11, .count = 3, .values = {4, 1, 5}},
    {.key = 110, .count = 1, .values = {0}},
    {.key = 10, .count = 3, .values = {2, 8, 0}},
    {.key = 100, .count = 1, .values = {0}},
    {.key = 20, .count = 3, .values = {3, 9, 5}},
    {.key = 200, .count = 1, .values = {5}},
    {.key = 30, .count = 3, .values = {6, 0, 3}},
    {.key = 300, .count = 1, .values = {0}},
    {.key = 40, .count = 3, .values = {1, 5, 0}},
    {.key = 400, .count = 1, .values = {256}},
};
// clang-format on

static void adf_read_last_standby(const PresetGauge& head);
static void adf_load_channel(const PresetGauge& head, int channel);
static void adf_store_channel(const PresetGauge& head, int channel);
static void adf_transfer(const PresetGauge& head);
static void adf_save_standby(const PresetGauge& head);

// clang-format off
constexpr PresetKind adf_kind = {
    .channel_count = 4,
    .has_save_deadline = false,
    .store_image = 12,
    .read_last_standby = adf_read_last_standby,
    .load_channel = adf_load_channel,
    .store_channel = adf_store_channel,
    .transfer = adf_transfer,
    .save_standby = adf_save_standby,
};

static constexpr PresetGauge adf_presets[2] = {
    preset_gauge(adf_kind, 0, preset_file("twinadf1.dat", adf1_defaults), &adf[0].controls, &adf1_gauge),
    preset_gauge(adf_kind, 1, preset_file("twinadf2.dat", adf2_defaults), &adf[1].controls, &adf2_gauge),
};
// clang-format on

// ---- preset records ----------------------------------------------------------------

static void adf_scan(int unit, int digits_key, int extension_key) {
    AdfRadio& r = adf[unit];
    adf_scan_record(adf_presets[unit].file.name, digits_key, extension_key, r.tenths_flag == 1, r.standby);
}

// The extension record is written only while the tenths are in use;
// otherwise the file keeps the one it has.
static void adf_write_standby(int unit, int digits_key, int extension_key) {
    const AdfRecords saved = adf_records(adf[unit].standby, digits_key, extension_key);
    preset_rewrite(adf_presets[unit].file, saved.records, adf[unit].tenths_flag == 1 ? 2 : 1);
}

static void adf_read_last_standby(const PresetGauge& head) {
    adf_scan(head.unit, adf_last_standby_key, adf_last_standby_extension_key);
}
static void adf_load_channel(const PresetGauge& head, int channel) { adf_scan(head.unit, 10 * channel, 100 * channel); }
static void adf_store_channel(const PresetGauge& head, int channel) {
    adf_write_standby(head.unit, 10 * channel, 100 * channel);
}
static void adf_save_standby(const PresetGauge& head) {
    adf_write_standby(head.unit, adf_last_standby_key, adf_last_standby_extension_key);
}

// ---- transfer ------------------------------------------------------------------------

// adf1 alone tunes the simulator; with adf2 on the panel the RMI does, from
// the parked words.
static void adf_output(int unit, std::uint32_t event, int word, int AdfParked::*place) {
    if (adf_twins[unit].may_send && adf_source_selector != 2) {
        trigger_key_event(event, static_cast<std::uint32_t>(word));
    } else {
        adf_parked[unit].*place = word;
        adf_parked[unit].parked = 1;
    }
}

static void adf_transfer(const PresetGauge& head) {
    const int unit = head.unit;
    AdfRadio& r = adf[unit];
    r.active_held = 1;
    std::swap(r.standby.hundreds, r.active.hundreds);
    std::swap(r.standby.tens, r.active.tens);
    std::swap(r.standby.units, r.active.units);
    adf_output(unit, event::adf_set, adf_frequency_word(r.active), &AdfParked::word);
    if (r.tenths_flag != 1) return;   // thousands and tenths stay where they are
    std::swap(r.standby.thousands, r.active.thousands);
    std::swap(r.standby.tenths, r.active.tenths);
    adf_output(unit, event::adf_extension_set, adf_extension_word(r.active), &AdfParked::extension);
}

// ---- gauge callback --------------------------------------------------------------------

static void adf_update(int unit) {
    AdfRadio& r = adf[unit];
    const PresetGauge& head = adf_presets[unit];
    r.power = read_radio_power();
    if (adf_source_selector == adf_twins[unit].selector_from) adf_source_selector = adf_twins[unit].selector_to;
    lookup_var(&adf_tenths_flag_var);
    r.tenths_flag = adf_tenths_flag_var.value.integer;
    mode_knob_picture(head, r.mode_knob);
    preset_show_pressed_images(head);
    preset_read_last_standby_once(head);
    if (r.active_held == 0) {
        lookup_var(&adf_word_var);
        const std::uint32_t word = static_cast<std::uint32_t>(adf_word_var.value.integer);
        r.active.hundreds = static_cast<int>((word >> 8) & 0xF);
        r.active.tens = static_cast<int>((word >> 4) & 0xF);
        r.active.units = static_cast<int>(word & 0xF);
        if (r.tenths_flag == 1) {
            lookup_var(&adf_extension_var);
            adf_take_extension(r.active, adf_extension_var.value.integer);
        }
    }
    preset_run_deadlines(head);
    r.controls.state.redraw = 0;
}

// ---- knobs ---------------------------------------------------------------------------------

// The hundreds group runs 02 to 16 through the thousands digit.
static int adf_hundreds_group(int unit, bool up) {
    AdfFrequency& f = adf[unit].standby;
    sound_slot_play(&adf[unit].controls.tiny_click);
    const int group = knob_step(10 * f.thousands + f.hundreds, 2, 16, 1, up);
    f.thousands = group >= 10 ? 1 : 0;
    f.hundreds = group >= 10 ? group - 10 : group;
    return 0;
}

static int adf_digit(int unit, int* digit, bool up) {
    return radio_knob(&adf[unit].controls.tiny_click, digit, 0, 9, 1, up);
}

// Without the tenths in use the tenths knob is dead, and silent.
static int adf_tenths(int unit, bool up) {
    if (adf[unit].tenths_flag != 1) return 0;
    return adf_digit(unit, &adf[unit].standby.tenths, up);
}

template <int unit, bool up>
static int adf_hundreds_knob(ClickContext*, std::uint32_t) {
    return adf_hundreds_group(unit, up);
}
template <int unit, bool up>
static int adf_tens_knob(ClickContext*, std::uint32_t) {
    return adf_digit(unit, &adf[unit].standby.tens, up);
}
template <int unit, bool up>
static int adf_units_knob(ClickContext*, std::uint32_t) {
    return adf_digit(unit, &adf[unit].standby.units, up);
}
template <int unit, bool up>
static int adf_tenths_knob(ClickContext*, std::uint32_t) {
    return adf_tenths(unit, up);
}
template <int unit>
static int adf_mode_knob_click(ClickContext*, std::uint32_t) {
    return mode_knob_click(adf_presets[unit], adf[unit].power, &adf[unit].mode_knob,
                           {.to_1 = event::adf_mode_1, .to_0 = event::adf_mode_0});
}

// ---- displays ----------------------------------------------------------------------------

static bool adf_channel_shown(int unit) { return adf[unit].controls.state.channel_display == 1; }

static void adf_standby_tenths_text(int unit, StringElement* e) {
    const AdfRadio& r = adf[unit];
    if (r.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (r.tenths_flag == 1) {
        write_element_text(e, "%1c%1d", '.', r.standby.tenths);
    } else {
        write_element_text(e, "%2s", ".0");
    }
}

static void adf_active_tenths_text(int unit, StringElement* e) {
    const AdfRadio& r = adf[unit];
    if (r.power == 0 || adf_channel_shown(unit)) {
        write_element_text(e, "%1s", "");
    } else if (r.tenths_flag == 1) {
        write_element_text(e, "%1c%1d", '.', r.active.tenths);
    } else {
        write_element_text(e, "%1c%1c", '.', '0');
    }
}

template <int AdfFrequency::*digit>
static void adf_standby_digit_text(int unit, StringElement* e) {
    if (adf[unit].power == 0) {
        write_element_text(e, "%1s", "");
    } else {
        write_element_text(e, "%1d", adf[unit].standby.*digit);
    }
}

// The upper row reads " C", "h" and the channel number while a channel is shown.
static void adf_active_units_text(int unit, StringElement* e) {
    const AdfRadio& r = adf[unit];
    if (r.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (adf_channel_shown(unit)) {
        write_element_text(e, "%1d", r.controls.state.channel);
    } else {
        write_element_text(e, "%1d", r.active.units);
    }
}

static void adf_active_tens_text(int unit, StringElement* e) {
    const AdfRadio& r = adf[unit];
    if (r.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (adf_channel_shown(unit)) {
        write_element_text(e, "%1s", "h");
    } else {
        write_element_text(e, "%1d", r.active.tens);
    }
}

static void adf_active_group_text(int unit, StringElement* e) {
    const AdfRadio& r = adf[unit];
    if (r.power == 0) {
        write_element_text(e, "%2s", "");
    } else if (adf_channel_shown(unit)) {
        write_element_text(e, "%2s", " C");
    } else {
        write_element_text(e, "%1d%1d", r.active.thousands, r.active.hundreds);
    }
}

template <int unit, void (*show)(int, StringElement*)>
static double adf_text(StringElement* e) {
    show(unit, e);
    return 1.0;
}

// ---- element trees (one per twin) ------------------------------------------------------

// clang-format off
static const FailureRecord adf_digit_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = failure::adf, .action = FailureAction::no_draw},
    {},
};
// clang-format on

template <int unit>
static StringElement adf_active_group = radio_digits({28, 19}, 45, 2, radio_highlight_adf_comm, adf_digit_failures,
                                                     element_list<preset_store_image<adf_presets, unit>>,
                                                     adf_text<unit, adf_active_group_text>);

template <int unit>
static StringElement adf_active_tens = radio_digits({68, 19}, 30, 1, radio_highlight_adf_comm, adf_digit_failures,
                                                    element_list<adf_active_group<unit>>,
                                                    adf_text<unit, adf_active_tens_text>);

template <int unit>
static StringElement adf_active_units = radio_digits({88, 19}, 30, 1, radio_highlight_adf_comm, adf_digit_failures,
                                                     element_list<adf_active_tens<unit>>,
                                                     adf_text<unit, adf_active_units_text>);

template <int unit>
static StringElement adf_standby_thousands =
    radio_digits({28, 59}, 30, 1, radio_highlight_adf_comm, adf_digit_failures, element_list<adf_active_units<unit>>,
                 adf_text<unit, adf_standby_digit_text<&AdfFrequency::thousands>>);

template <int unit>
static StringElement adf_standby_hundreds = radio_digits(
    {48, 59}, 30, 1, radio_highlight_adf_comm, adf_digit_failures, element_list<adf_standby_thousands<unit>>,
    adf_text<unit, adf_standby_digit_text<&AdfFrequency::hundreds>>);

template <int unit>
static StringElement adf_standby_tens = radio_digits({68, 59}, 30, 1, radio_highlight_adf_comm, adf_digit_failures,
                                                     element_list<adf_standby_hundreds<unit>>,
                                                     adf_text<unit, adf_standby_digit_text<&AdfFrequency::tens>>);

template <int unit>
static StringElement adf_standby_units = radio_digits({88, 59}, 30, 1, radio_highlight_adf_comm, adf_digit_failures,
                                                      element_list<adf_standby_tens<unit>>,
                                                      adf_text<unit, adf_standby_digit_text<&AdfFrequency::units>>);

template <int unit>
static StringElement adf_active_tenths = radio_digits({108, 19}, 45, 2, radio_highlight_adf_comm, adf_digit_failures,
                                                      element_list<adf_standby_units<unit>>,
                                                      adf_text<unit, adf_active_tenths_text>);

template <int unit>
static StringElement adf_standby_tenths = radio_digits({108, 59}, 45, 2, radio_highlight_adf_comm, adf_digit_failures,
                                                       element_list<adf_active_tenths<unit>>,
                                                       adf_text<unit, adf_standby_tenths_text>);

template <int unit>
static Icon adf_display_overlay = radio_picture(5632, {90, 20}, image_transparent | image_erase,
                                                element_list<adf_standby_tenths<unit>>);

template <int unit>
static Icon adf_mode_knob_image = radio_picture(6144, {28, 136}, image_transparent | image_erase | image_hidden,
                                                element_list<adf_display_overlay<unit>>);

template <int unit>
// clang-format off
static StaticImage adf_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 6400,
               .position = {0, 0},
               .next = element_list<adf_mode_knob_image<unit>>,
               .image_flags = image_transparent},
};
// clang-format on

template <int unit>
// clang-format off
static MouseArea adf_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 42}, cursor_hand, mouse_left_press, preset_transfer_click<adf_presets, unit>),
    mouse_child({158, 47, 27, 42}, cursor_hand, mouse_left_press, preset_channel_click<adf_presets, unit>),
    mouse_child({84, 118, 26, 36}, cursor_hand, mouse_left_press, preset_store_click<adf_presets, unit>),
    mouse_child({118, 98, 36, 29}, cursor_down_arrow, mouse_left_press, adf_hundreds_knob<unit, false>),
    mouse_child({154, 98, 36, 29}, cursor_up_arrow, mouse_left_press, adf_hundreds_knob<unit, true>),
    mouse_child({118, 127, 36, 29}, cursor_down_arrow, mouse_left_press, adf_tens_knob<unit, false>),
    mouse_child({154, 127, 36, 29}, cursor_up_arrow, mouse_left_press, adf_tens_knob<unit, true>),
    mouse_child({118, 156, 36, 29}, cursor_down_arrow, mouse_left_press, adf_units_knob<unit, false>),
    mouse_child({154, 156, 36, 29}, cursor_up_arrow, mouse_left_press, adf_units_knob<unit, true>),
    mouse_child({118, 185, 36, 29}, cursor_down_arrow, mouse_left_press, adf_tenths_knob<unit, false>),
    mouse_child({154, 185, 36, 29}, cursor_up_arrow, mouse_left_press, adf_tenths_knob<unit, true>),
    mouse_child({27, 140, 44, 44}, cursor_hand, mouse_left_press, adf_mode_knob_click<unit>),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition adf1_gauge = {
    .version = header_fs2000,
    .name = "adf1",
    .elements = element_list<adf_face<0>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = adf_mouse<0>,
    .callback = preset_head_callback<adf_presets, 0, adf_update>,
};

GaugeDefinition adf2_gauge = {
    .version = header_fs2000,
    .name = "adf2",
    .elements = element_list<adf_face<1>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = adf_mouse<1>,
    .callback = preset_head_callback<adf_presets, 1, adf_update>,
};
// clang-format on
