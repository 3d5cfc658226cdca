// "comm1" and "comm2": the VHF COMM heads. The upper row shows the active
// frequency the simulator reports, the lower row the standby frequency the
// pilot dials; the transfer rocker swaps them and tells the simulator. Both
// twins run one algorithm over their own state; `unit` 0 is comm1.
#include "frame/module.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"

struct CommTwin {
    std::uint32_t frequency_event;   // sets the radio's active frequency word
};

// clang-format off
static const CommTwin comm_twins[2] = {
    {.frequency_event = event::comm1_set},
    {.frequency_event = event::comm2_set},
};
// clang-format on

struct CommRadio {
    MhzHead head;
    TokenVar frequency;   // the active frequency word
};

// clang-format off
static CommRadio comm[2] = {
    {.head = {.controls = preset_controls_at_load}, .frequency = {.token = token::comm1_frequency}},
    {.head = {.controls = preset_controls_at_load}, .frequency = {.token = token::comm2_frequency}},
};

// The records the aircraft ships in comm1.dat and comm2.dat.
static const PresetRecord comm1_defaults[] = {
    {.key = 11000, .count = 2, .values = {121, 50}},
    {.key = 1000, .count = 2, .values = {118, 10}},
    {.key = 2000, .count = 2, .values = {119, 25}},
    {.key = 3000, .count = 2, .values = {121, 90}},
    {.key = 4000, .count = 2, .values = {122, 80}},
    {.key = 5000, .count = 2, .values = {124, 35}},
    {.key = 6000, .count = 2, .values = {127, 85}},
};

static const PresetRecord comm2_defaults[] = {
    {.key = 11000, .count = 2, .values = {123, 45}},
    {.key = 1000, .count = 2, .values = {121, 50}},
    {.key = 2000, .count = 2, .values = {122, 75}},
    {.key = 3000, .count = 2, .values = {126, 70}},
    {.key = 4000, .count = 2, .values = {128, 15}},
    {.key = 5000, .count = 2, .values = {131, 40}},
    {.key = 6000, .count = 2, .values = {135, 0}},
};
// clang-format on

static void comm_transfer(const PresetGauge& head);

// clang-format off
constexpr PresetKind comm_kind = {
    .channel_count = 6,
    .has_save_deadline = true,
    .store_image = 7,
    .read_last_standby = mhz_read_last_standby,
    .load_channel = mhz_load_channel,
    .store_channel = mhz_store_channel,
    .transfer = comm_transfer,
    .save_standby = mhz_save_standby,
};

static constexpr PresetGauge comm_presets[2] = {
    preset_gauge(comm_kind, 0, preset_file("comm1.dat", comm1_defaults), &comm[0].head.controls, &comm1_gauge,
                 &comm[0].head.standby),
    preset_gauge(comm_kind, 1, preset_file("comm2.dat", comm2_defaults), &comm[1].head.controls, &comm2_gauge,
                 &comm[1].head.standby),
};
// clang-format on

// ---- frequencies -----------------------------------------------------------------

// Hundredths on the 5-step grid as their BCD byte; 0 for anything else.
static std::uint32_t comm_hundredths_byte(int hundredths) {
    return hundredths >= 5 && hundredths <= 95 && hundredths % 5 == 0 ? bcd_byte(hundredths) : 0;
}

static std::uint32_t comm_frequency_word(int mhz, int hundredths) {
    return bcd_byte(mhz - 100) << 8 | comm_hundredths_byte(hundredths);
}

// The simulator's word is compared downwards with each band MHz; the rest is
// the hundredths byte, taken only when it is one of the BCD values 0x00,
// 0x05, ..., 0x95. Words below 118.00 and any other byte (25 kHz steps, a
// low nibble that is no decimal digit) leave the display as it was.
static void comm_decode(MhzHead& r, std::uint32_t word) {
    static const std::uint32_t band_mhz[] = {0x3600, 0x3500, 0x3400, 0x3300, 0x3200, 0x3100, 0x3000,
                                             0x2900, 0x2800, 0x2700, 0x2600, 0x2500, 0x2400, 0x2300,
                                             0x2200, 0x2100, 0x2000, 0x1900, 0x1800};
    for (std::uint32_t mhz : band_mhz) {
        if (word < mhz) continue;
        r.active.mhz = 100 + bcd_value(mhz >> 8);
        const std::uint32_t rest = word - mhz;
        const std::uint32_t low_digit = rest & 0xF;
        const bool on_grid = rest <= 0x95 && (low_digit == 0 || low_digit == 5);
        if (on_grid) r.active.hundredths = bcd_value(rest);
        return;
    }
}

// The displayed active frequency becomes the standby; the old standby goes
// to the simulator, whose answer the active row shows at the next update.
static void comm_transfer(const PresetGauge& head) {
    MhzHead& r = comm[head.unit].head;
    const std::uint32_t word = comm_frequency_word(r.standby.mhz, r.standby.hundredths);
    r.standby = r.active;
    trigger_key_event(comm_twins[head.unit].frequency_event, word);
}

// ---- gauge callback ----------------------------------------------------------------

static void comm_update(int unit) {
    CommRadio& r = comm[unit];
    const PresetGauge& head = comm_presets[unit];
    r.head.power = read_radio_power();
    preset_show_pressed_images(head);
    preset_read_last_standby_once(head);
    lookup_var(&r.frequency);
    comm_decode(r.head, static_cast<std::uint32_t>(r.frequency.value.integer));
    preset_run_deadlines(head);
    r.head.controls.state.redraw = 0;
}

// ---- knobs -----------------------------------------------------------------------------

// Knobs change only the standby frequency, with or without power.
template <int unit, bool up>
static int comm_mhz_knob(ClickContext*, std::uint32_t) {
    MhzHead& r = comm[unit].head;
    return radio_knob(&r.controls.tiny_click, &r.standby.mhz, 118, 136, 1, up);
}
template <int unit, bool up>
static int comm_hundredths_knob(ClickContext*, std::uint32_t) {
    MhzHead& r = comm[unit].head;
    return radio_knob(&r.controls.tiny_click, &r.standby.hundredths, 0, 95, 5, up);
}

// ---- element trees (one per twin) -----------------------------------------------------

// clang-format off
static const FailureRecord comm_digit_failures[] = {
    {.failure = failure::comm_radios, .action = FailureAction::zero},
    {},
};
// clang-format on

template <int unit>
static StringElement comm_active_mhz = radio_digits({13, 19}, 70, 3, radio_highlight_adf_comm, comm_digit_failures,
                                                    element_list<preset_store_image<comm_presets, unit>>,
                                                    mhz_text<comm, unit, mhz_active_mhz_text>);

template <int unit>
static StringElement comm_active_hundredths = radio_digits({108, 19}, 45, 2, radio_highlight_adf_comm,
                                                           comm_digit_failures, element_list<comm_active_mhz<unit>>,
                                                           mhz_text<comm, unit, mhz_active_hundredths_text>);

template <int unit>
static StringElement comm_standby_mhz = radio_digits({13, 59}, 70, 3, radio_highlight_adf_comm, comm_digit_failures,
                                                     element_list<comm_active_hundredths<unit>>,
                                                     mhz_text<comm, unit, mhz_standby_mhz_text>);

template <int unit>
static StringElement comm_standby_hundredths = radio_digits({108, 59}, 45, 2, radio_highlight_adf_comm,
                                                            comm_digit_failures, element_list<comm_standby_mhz<unit>>,
                                                            mhz_text<comm, unit, mhz_standby_hundredths_text>);

template <int unit>
static StringElement comm_channel_digit = radio_digits({83, 19}, 25, 1, radio_highlight_adf_comm, comm_digit_failures,
                                                       element_list<comm_standby_hundredths<unit>>,
                                                       mhz_text<comm, unit, mhz_point_text>);

template <int unit>
static Icon comm_display_overlay = radio_picture(5632, {90, 20}, image_transparent | image_erase,
                                                 element_list<comm_channel_digit<unit>>);

template <int unit>
// clang-format off
static StaticImage comm_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 9216,
               .position = {0, 0},
               .next = element_list<comm_display_overlay<unit>>,
               .image_flags = image_transparent},
};
// clang-format on

template <int unit>
// clang-format off
static MouseArea comm_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 42}, cursor_hand, mouse_left_press, preset_transfer_click<comm_presets, unit>),
    mouse_child({158, 47, 27, 42}, cursor_hand, mouse_left_press, preset_channel_click<comm_presets, unit>),
    mouse_child({84, 118, 26, 36}, cursor_hand, mouse_left_press, preset_store_click<comm_presets, unit>),
    mouse_child({117, 114, 36, 36}, cursor_down_arrow, mouse_left_press, comm_mhz_knob<unit, false>),
    mouse_child({152, 114, 36, 36}, cursor_up_arrow, mouse_left_press, comm_mhz_knob<unit, true>),
    mouse_child({117, 149, 36, 36}, cursor_down_arrow, mouse_left_press, comm_hundredths_knob<unit, false>),
    mouse_child({152, 149, 36, 36}, cursor_up_arrow, mouse_left_press, comm_hundredths_knob<unit, true>),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition comm1_gauge = {
    .version = header_fs2000,
    .name = "comm1",
    .elements = element_list<comm_face<0>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = comm_mouse<0>,
    .callback = preset_head_callback<comm_presets, 0, comm_update>,
};

GaugeDefinition comm2_gauge = {
    .version = header_fs2000,
    .name = "comm2",
    .elements = element_list<comm_face<1>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = comm_mouse<1>,
    .callback = preset_head_callback<comm_presets, 1, comm_update>,
};
// clang-format on
