// "comm1" and "comm2": the VHF COMM heads. The upper row shows the active
// frequency the simulator reports, the lower row the standby frequency the
// pilot dials; the transfer rocker swaps them and tells the simulator. Both
// twins run one algorithm over their own state; `unit` 0 is comm1.
#include <iterator>

#include "frame/module.h"
#include "radiostack/presets.h"
#include "radiostack/radiostack.h"

struct CommTwin {
    std::uint32_t frequency_event;   // sets the radio's active frequency word
};

static const CommTwin comm_twins[2] = {
    {.frequency_event = 0x100AB},
    {.frequency_event = 0x1038A},
};

struct CommRadio {
    int standby_mhz;
    int standby_hundredths;
    int active_mhz;
    int active_hundredths;
    int power;
    int file_read;
    TokenVar frequency;              // the active frequency word
    PresetState presets;
    SoundSlot tiny_click;
    SoundSlot rocker_click;
};

static CommRadio comm[2] = {
    {.frequency = {.token = 0x17},
     .presets = preset_state_at_load,
     .tiny_click = {.file = "Sound\\360tinytog.wav"},
     .rocker_click = {.file = "Sound\\360smtog.wav"}},
    {.frequency = {.token = 0x366},
     .presets = preset_state_at_load,
     .tiny_click = {.file = "Sound\\360tinytog.wav"},
     .rocker_click = {.file = "Sound\\360smtog.wav"}},
};

constexpr int comm_last_standby_key = 11000;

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

static_assert(std::size(comm1_defaults) <= preset_most_records && std::size(comm2_defaults) <= preset_most_records);

static void comm_load_channel(int unit, int channel);
static void comm_store_channel(int unit, int channel);
static void comm_transfer(int unit);
static void comm_save_standby(int unit);

static const PresetGauge comm_presets[2] = {
    {.file = {.name = "comm1.dat", .defaults = comm1_defaults, .default_count = std::size(comm1_defaults)},
     .channel_count = 6,
     .has_save_deadline = true,
     .state = &comm[0].presets,
     .tiny_click = &comm[0].tiny_click,
     .rocker_click = &comm[0].rocker_click,
     .gauge = &comm1_gauge,
     .store_image = 7,
     .channel_image = 8,
     .transfer_image = 9,
     .unit = 0,
     .load_channel = comm_load_channel,
     .store_channel = comm_store_channel,
     .transfer = comm_transfer,
     .save_standby = comm_save_standby},
    {.file = {.name = "comm2.dat", .defaults = comm2_defaults, .default_count = std::size(comm2_defaults)},
     .channel_count = 6,
     .has_save_deadline = true,
     .state = &comm[1].presets,
     .tiny_click = &comm[1].tiny_click,
     .rocker_click = &comm[1].rocker_click,
     .gauge = &comm2_gauge,
     .store_image = 7,
     .channel_image = 8,
     .transfer_image = 9,
     .unit = 1,
     .load_channel = comm_load_channel,
     .store_channel = comm_store_channel,
     .transfer = comm_transfer,
     .save_standby = comm_save_standby},
};

// ---- preset records ------------------------------------------------------------

static void comm_scan(int unit, int key) {
    CommRadio& r = comm[unit];
    int values[3] = {r.standby_mhz, r.standby_hundredths, 0};
    preset_scan(comm_presets[unit].file.name, {.key = key, .count = 2}, values, nullptr);
    r.standby_mhz = values[0];
    r.standby_hundredths = values[1];
}

static void comm_write_standby(int unit, int key) {
    const CommRadio& r = comm[unit];
    const PresetRecord record = {.key = key, .count = 2, .values = {r.standby_mhz, r.standby_hundredths}};
    preset_rewrite(comm_presets[unit].file, &record, 1);
}

static void comm_load_channel(int unit, int channel) { comm_scan(unit, 1000 * channel); }
static void comm_store_channel(int unit, int channel) { comm_write_standby(unit, 1000 * channel); }
static void comm_save_standby(int unit) { comm_write_standby(unit, comm_last_standby_key); }

// ---- frequencies -----------------------------------------------------------------

// Hundredths on the 5-step grid as their BCD byte; 0 for anything else.
static std::uint32_t comm_hundredths_byte(int hundredths) {
    return hundredths >= 5 && hundredths <= 95 && hundredths % 5 == 0 ? bcd_byte(hundredths) : 0;
}

static std::uint32_t comm_frequency_word(int mhz, int hundredths) {
    return bcd_byte(mhz - 100) << 8 | comm_hundredths_byte(hundredths);
}

// The simulator's word is compared downwards with each band MHz; the rest is
// the hundredths byte, taken only when it is on the 5-step grid. Words below
// 118.00 and bytes off the grid (25 kHz steps) leave the display as it was.
static void comm_decode(CommRadio& r, std::uint32_t word) {
    static const std::uint32_t band_mhz[] = {0x3600, 0x3500, 0x3400, 0x3300, 0x3200, 0x3100, 0x3000,
                                             0x2900, 0x2800, 0x2700, 0x2600, 0x2500, 0x2400, 0x2300,
                                             0x2200, 0x2100, 0x2000, 0x1900, 0x1800};
    for (std::uint32_t mhz : band_mhz) {
        if (word < mhz) continue;
        r.active_mhz = 100 + bcd_value(mhz >> 8);
        const std::uint32_t rest = word - mhz;
        const bool on_grid = rest <= 0x95 && (rest & 0xF) % 5 == 0 && (rest >> 4) <= 9;
        if (on_grid) r.active_hundredths = bcd_value(rest);
        return;
    }
}

// The displayed active frequency becomes the standby; the old standby goes
// to the simulator, whose answer the active row shows at the next update.
static void comm_transfer(int unit) {
    CommRadio& r = comm[unit];
    const std::uint32_t word = comm_frequency_word(r.standby_mhz, r.standby_hundredths);
    r.standby_mhz = r.active_mhz;
    r.standby_hundredths = r.active_hundredths;
    trigger_key_event(comm_twins[unit].frequency_event, word);
}

// ---- gauge callback ----------------------------------------------------------------

static void comm_update(int unit) {
    CommRadio& r = comm[unit];
    const PresetGauge& head = comm_presets[unit];
    r.power = read_radio_power();
    preset_show_pressed_images(head);
    if (r.file_read == 0) {
        r.file_read = 1;
        comm_scan(unit, comm_last_standby_key);
    }
    lookup_var(&r.frequency);
    comm_decode(r, static_cast<std::uint32_t>(r.frequency.value.integer));
    preset_run_deadlines(head);
    r.presets.redraw = 0;
}

static void comm_service(int unit, std::int32_t service) {
    CommRadio& r = comm[unit];
    switch (static_cast<GaugeService>(service)) {
    case GaugeService::before_install:
        sound_slot_load(&r.tiny_click);
        sound_slot_load(&r.rocker_click);
        break;
    case GaugeService::before_update:
        comm_update(unit);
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
static void comm_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    comm_service(unit, service);
}

// ---- knobs -----------------------------------------------------------------------------

// Knobs change only the standby frequency, with or without power.
static int comm_knob(int unit, int* value, int low, int high, int step, bool up) {
    sound_slot_play(&comm[unit].tiny_click);
    *value = knob_step(*value, low, high, step, up);
    return 0;
}

template <int unit>
static int comm_mhz_down(ClickContext*, std::uint32_t) {
    return comm_knob(unit, &comm[unit].standby_mhz, 118, 136, 1, false);
}
template <int unit>
static int comm_mhz_up(ClickContext*, std::uint32_t) {
    return comm_knob(unit, &comm[unit].standby_mhz, 118, 136, 1, true);
}
template <int unit>
static int comm_hundredths_down(ClickContext*, std::uint32_t) {
    return comm_knob(unit, &comm[unit].standby_hundredths, 0, 95, 5, false);
}
template <int unit>
static int comm_hundredths_up(ClickContext*, std::uint32_t) {
    return comm_knob(unit, &comm[unit].standby_hundredths, 0, 95, 5, true);
}
template <int unit>
static int comm_transfer_rocker(ClickContext*, std::uint32_t) {
    return preset_transfer_rocker(comm_presets[unit]);
}
template <int unit>
static int comm_channel_rocker(ClickContext*, std::uint32_t) {
    return preset_channel_rocker(comm_presets[unit]);
}
template <int unit>
static int comm_store_button(ClickContext*, std::uint32_t) {
    return preset_store_button(comm_presets[unit]);
}

// ---- displays --------------------------------------------------------------------------

static bool comm_channel_shown(int unit) { return comm[unit].presets.channel_display == 1; }

// Left of the active hundredths: the decimal point, or the channel number.
static void comm_channel_digit_text(int unit, StringElement* e) {
    const CommRadio& r = comm[unit];
    if (r.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (comm_channel_shown(unit) || r.presets.channel != preset_channel_none) {
        write_element_text(e, "%1d", r.presets.channel);
    } else {
        write_element_text(e, "%1c", '.');
    }
}

static void comm_standby_hundredths_text(int unit, StringElement* e) {
    if (comm[unit].power == 0) {
        write_element_text(e, "%2s", "");
    } else {
        write_hundredths(e, comm[unit].standby_hundredths);
    }
}

static void comm_standby_mhz_text(int unit, StringElement* e) {
    if (comm[unit].power == 0) {
        write_element_text(e, "%3s", "");
    } else {
        write_element_text(e, "%3d", comm[unit].standby_mhz);
    }
}

static void comm_active_hundredths_text(int unit, StringElement* e) {
    const int hundredths = comm[unit].active_hundredths;
    if (comm[unit].power == 0 || comm_channel_shown(unit)) {
        write_element_text(e, "%2s", "");
    } else if (hundredths == 0 || hundredths == 5) {
        write_element_text(e, "%1d%1d", 0, hundredths);
    } else {
        write_element_text(e, "%2d", hundredths);
    }
}

static void comm_active_mhz_text(int unit, StringElement* e) {
    if (comm[unit].power == 0) {
        write_element_text(e, "%3s", "");
    } else if (comm_channel_shown(unit)) {
        write_element_text(e, "%3s", "Ch.");
    } else {
        write_element_text(e, "%3d", comm[unit].active_mhz);
    }
}

template <int unit, void (*show)(int, StringElement*)>
static double comm_text(StringElement* e) {
    show(unit, e);
    return 1.0;
}

// ---- element trees (one per twin) -----------------------------------------------------

static const FailureRecord comm_digit_failures[] = {
    {.failure = 9, .action = FailureAction::zero},
    {},
};

template <int unit>
static Icon comm_transfer_image = radio_picture(5120, {164, 23}, pressed_image_flags, nullptr);

template <int unit>
static Icon comm_channel_image =
    radio_picture(5376, {164, 21}, pressed_image_flags, element_list<comm_transfer_image<unit>>);

template <int unit>
static Icon comm_store_image =
    radio_picture(5888, {87, 131}, pressed_image_flags, element_list<comm_channel_image<unit>>);

template <int unit>
static StringElement comm_active_mhz = radio_digits({13, 19}, 70, 3, radio_highlight_adf_comm, comm_digit_failures,
                                                    element_list<comm_store_image<unit>>,
                                                    comm_text<unit, comm_active_mhz_text>);

template <int unit>
static StringElement comm_active_hundredths =
    radio_digits({108, 19}, 45, 2, radio_highlight_adf_comm, comm_digit_failures,
                 element_list<comm_active_mhz<unit>>, comm_text<unit, comm_active_hundredths_text>);

template <int unit>
static StringElement comm_standby_mhz =
    radio_digits({13, 59}, 70, 3, radio_highlight_adf_comm, comm_digit_failures,
                 element_list<comm_active_hundredths<unit>>, comm_text<unit, comm_standby_mhz_text>);

template <int unit>
static StringElement comm_standby_hundredths =
    radio_digits({108, 59}, 45, 2, radio_highlight_adf_comm, comm_digit_failures,
                 element_list<comm_standby_mhz<unit>>, comm_text<unit, comm_standby_hundredths_text>);

template <int unit>
static StringElement comm_channel_digit =
    radio_digits({83, 19}, 25, 1, radio_highlight_adf_comm, comm_digit_failures,
                 element_list<comm_standby_hundredths<unit>>, comm_text<unit, comm_channel_digit_text>);

template <int unit>
static Icon comm_display_overlay =
    radio_picture(5632, {90, 20}, image_transparent | image_erase, element_list<comm_channel_digit<unit>>);

template <int unit>
static StaticImage comm_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 9216,
               .position = {0, 0},
               .next = element_list<comm_display_overlay<unit>>,
               .image_flags = image_transparent},
};

template <int unit>
static MouseArea comm_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 42}, cursor_hand, mouse_left_press, comm_transfer_rocker<unit>),
    mouse_child({158, 47, 27, 42}, cursor_hand, mouse_left_press, comm_channel_rocker<unit>),
    mouse_child({84, 118, 26, 36}, cursor_hand, mouse_left_press, comm_store_button<unit>),
    mouse_child({117, 114, 36, 36}, cursor_down_arrow, mouse_left_press, comm_mhz_down<unit>),
    mouse_child({152, 114, 36, 36}, cursor_up_arrow, mouse_left_press, comm_mhz_up<unit>),
    mouse_child({117, 149, 36, 36}, cursor_down_arrow, mouse_left_press, comm_hundredths_down<unit>),
    mouse_child({152, 149, 36, 36}, cursor_up_arrow, mouse_left_press, comm_hundredths_up<unit>),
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
    .callback = comm_callback<0>,
};

GaugeDefinition comm2_gauge = {
    .version = header_fs2000,
    .name = "comm2",
    .elements = element_list<comm_face<1>>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = comm_mouse<1>,
    .callback = comm_callback<1>,
};
