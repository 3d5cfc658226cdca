// "nav1" and "nav2": the NAV heads, 108.00 to 117.95 MHz. The upper row
// always shows what the simulator's receiver is tuned to; the transfer rocker
// sends the standby frequency and takes the shown active one as the new
// standby. nav1 also publishes its frequencies for the status display and
// keeps "dme_hold" set while it is the only NAV head. `unit` 0 is nav1.
#include "frame/module.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"
#include "modules/radiostack/shared_state.h"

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
// clang-format off
static const NavTwin nav_twins[2] = {
    {.transfer_event = event::nav1_set, .mode_0_event = event::nav1_mode_0, .mode_1_event = event::nav1_mode_1,
     .selector_from = 0, .selector_to = 1, .publishes = true},
    {.transfer_event = event::nav2_set, .mode_0_event = event::nav2_mode_0, .mode_1_event = event::nav2_mode_1,
     .selector_from = 1, .selector_to = 2, .publishes = false},
};
// clang-format on

struct NavRadio {
    MhzHead head;
    int mode_knob;
    int last_sent_word;
    TokenVar frequency;   // the receiver's frequency word
};

// clang-format off
static NavRadio nav[2] = {
    {.head = {.controls = preset_controls_at_load}, .frequency = {.token = token::nav1_frequency}},
    {.head = {.controls = preset_controls_at_load}, .frequency = {.token = token::nav2_frequency}},
};
// clang-format on

// Bound at nav1's initialize; empty when no gauge has registered the name.
static TokenVar dme_hold = {};

// The records the aircraft ships in nav1.dat and nav2.dat.
// clang-format off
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
// clang-format on

static void nav_transfer(const PresetGauge& head);

// clang-format off
constexpr PresetKind nav_kind = {
    .channel_count = 4,
    .has_save_deadline = true,
    .store_image = 8,
    .read_last_standby = mhz_read_last_standby,
    .load_channel = mhz_load_channel,
    .store_channel = mhz_store_channel,
    .transfer = nav_transfer,
    .save_standby = mhz_save_standby,
};

static constexpr PresetGauge nav_presets[2] = {
    preset_gauge(nav_kind, 0, preset_file("nav1.dat", nav1_defaults), &nav[0].head.controls, &nav1_gauge,
                 &nav[0].head.standby),
    preset_gauge(nav_kind, 1, preset_file("nav2.dat", nav2_defaults), &nav[1].head.controls, &nav2_gauge,
                 &nav[1].head.standby),
};
// clang-format on

// ---- frequencies -------------------------------------------------------------------

// 113.45 is 0x1345. A value outside the band has no two-digit BCD form and
// sends 00 for that byte.
static std::uint32_t nav_frequency_word(int mhz, int hundredths) {
    return bcd_byte(mhz - 100) << 8 | bcd_byte(hundredths);
}

static void nav_transfer(const PresetGauge& head) {
    NavRadio& r = nav[head.unit];
    const std::uint32_t word = nav_frequency_word(r.head.standby.mhz, r.head.standby.hundredths);
    r.last_sent_word = static_cast<int>(word);
    if (nav_twins[head.unit].publishes) internal_value_slots[slot_nav1_last_sent_word] = word;
    trigger_key_event(nav_twins[head.unit].transfer_event, word);
    r.head.standby = r.head.active;
}

// ---- gauge callback ----------------------------------------------------------------

static void nav_read_receiver(int unit) {
    NavRadio& r = nav[unit];
    lookup_var(&r.frequency);
    const std::uint32_t word = static_cast<std::uint32_t>(r.frequency.value.integer);
    r.head.active.mhz = 100 + bcd_value((word >> 8) & 0xFF);
    r.head.active.hundredths = bcd_value(word & 0xFF);
    if (!nav_twins[unit].publishes) return;
    internal_value_slots[slot_nav1_active_mhz] = r.head.active.mhz;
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
    r.head.power = read_radio_power();
    mode_knob_picture(head, r.mode_knob);
    preset_show_pressed_images(head);
    if (nav_source_selector == nav_twins[unit].selector_from) nav_source_selector = nav_twins[unit].selector_to;
    preset_read_last_standby_once(head);
    nav_read_receiver(unit);
    preset_run_deadlines(head);
    nav_hold_dme(unit);
    r.head.controls.state.redraw = 0;
}

// nav1 binds "dme_hold" at its initialize; the rest every head does.
template <int unit>
static void nav_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service == static_cast<std::int32_t>(GaugeService::before_initialize) && nav_twins[unit].publishes) {
        initialize_var_by_name(&dme_hold, "dme_hold");
    }
    preset_head_service(nav_presets[unit], service, nav_update);
}

// ---- knobs ---------------------------------------------------------------------------

template <int unit, bool up>
static int nav_mhz_knob(ClickContext*, std::uint32_t) {
    MhzHead& r = nav[unit].head;
    return radio_knob(&r.controls.tiny_click, &r.standby.mhz, 108, 117, 1, up);
}
template <int unit, bool up>
static int nav_hundredths_knob(ClickContext*, std::uint32_t) {
    MhzHead& r = nav[unit].head;
    return radio_knob(&r.controls.tiny_click, &r.standby.hundredths, 0, 95, 5, up);
}
template <int unit>
static int nav_mode_knob_click(ClickContext*, std::uint32_t) {
    const NavTwin& twin = nav_twins[unit];
    return mode_knob_click(nav_presets[unit], nav[unit].head.power, &nav[unit].mode_knob,
                           {.to_1 = twin.mode_1_event, .to_0 = twin.mode_0_event});
}

// ---- element trees (one per twin) ------------------------------------------------------

// nav1's digits go out with the NAV 1 failure, nav2's with NAV 2's.
template <int unit>
// clang-format off
static const FailureRecord nav_digit_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = unit == 0 ? failure::nav1 : failure::nav2, .action = FailureAction::no_draw},
    {},
};
// clang-format on

template <int unit>
static StringElement nav_active_mhz = radio_digits({13, 19}, 70, 3, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                                                   element_list<preset_store_image<nav_presets, unit>>,
                                                   mhz_text<nav, unit, mhz_active_mhz_text>);

template <int unit>
static StringElement nav_active_hundredths = radio_digits({108, 19}, 45, 2, radio_highlight_nav_xpndr,
                                                          nav_digit_failures<unit>, element_list<nav_active_mhz<unit>>,
                                                          mhz_text<nav, unit, mhz_active_hundredths_text>);

template <int unit>
static StringElement nav_standby_mhz = radio_digits({13, 59}, 70, 3, radio_highlight_nav_xpndr,
                                                    nav_digit_failures<unit>, element_list<nav_active_hundredths<unit>>,
                                                    mhz_text<nav, unit, mhz_standby_mhz_text>);

template <int unit>
static StringElement nav_standby_hundredths = radio_digits({108, 59}, 45, 2, radio_highlight_nav_xpndr,
                                                           nav_digit_failures<unit>,
                                                           element_list<nav_standby_mhz<unit>>,
                                                           mhz_text<nav, unit, mhz_standby_hundredths_text>);

template <int unit>
static StringElement nav_point = radio_digits({83, 19}, 25, 1, radio_highlight_nav_xpndr, nav_digit_failures<unit>,
                                              element_list<nav_standby_hundredths<unit>>,
                                              mhz_text<nav, unit, mhz_point_text>);

template <int unit>
static Icon nav_display_overlay = radio_picture(5632, {90, 20}, image_transparent | image_erase,
                                                element_list<nav_point<unit>>);

template <int unit>
static Icon nav_mode_knob_image = radio_picture(6144, {29, 136}, image_transparent | image_erase | image_hidden,
                                                element_list<nav_display_overlay<unit>>);

template <int unit>
// clang-format off
static StaticImage nav_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 8448,
               .position = {0, 0},
               .next = element_list<nav_mode_knob_image<unit>>,
               .image_flags = image_transparent | image_erase},
};
// clang-format on

template <int unit>
// clang-format off
static MouseArea nav_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 42}, cursor_hand, mouse_left_press, preset_transfer_click<nav_presets, unit>),
    mouse_child({158, 47, 27, 42}, cursor_hand, mouse_left_press, preset_channel_click<nav_presets, unit>),
    mouse_child({84, 118, 26, 36}, cursor_hand, mouse_left_press, preset_store_click<nav_presets, unit>),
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
// clang-format on
