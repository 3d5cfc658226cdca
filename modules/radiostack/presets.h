// What the ADF, NAV and COMM heads share: their preset files (record scan
// and rewrite), the store button, the channel and transfer rockers with
// their pressed images and deadlines, the digit knobs and the digit fields;
// and what every radio gauge uses: its sounds' lifetime, the tick counter
// and the power flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "frame/module.h"
#include "fssound/sound_slot.h"
#include "modules/radiostack/tick_deadline.h"

// ---- preset files ----------------------------------------------------------

// One record of a preset file: a key line and its value lines, each "%d\n".
struct PresetRecord {
    int key;
    int count;   // 1 to 3 value lines
    int values[3];
};

// A preset file and the records it ships with; a save restores the shipped
// records the file lacks, so that a store or transfer is never lost.
constexpr int preset_most_records = 16;

struct PresetFile {
    const char* name;
    const PresetRecord* defaults;
    int default_count;
};

// What a scan looks for: the first record with `key`, `count` value lines.
// ADF files end a record after its third value line and, while the tenths
// flag is in use, take the line after `extension_key` as the extension word.
struct PresetScan {
    int key;
    int count;
    bool adf;
    int extension_key;   // 0: none
};

// Values the file lacks stay as the caller set them.
void preset_scan(const char* file, const PresetScan& scan, int values[3], int* extension);
// Replaces the given records and keeps every other line in its place.
void preset_rewrite(const PresetFile& file, const PresetRecord* records, int count);

// The same readers over a preset file's bytes in memory (the fuzz targets
// read millions of files without touching the disk). `data` null: no file.
struct PresetBytes {
    const char* data;
    std::size_t size;
};
using PresetOutput = void (*)(void* context, const char* bytes, std::size_t size);
void preset_scan_bytes(PresetBytes file, const PresetScan& scan, int values[3], int* extension);
// What preset_rewrite would leave in a file that held `text`, given to `output` piece by piece.
void preset_rewrite_bytes(const PresetFile& file, PresetBytes text, const PresetRecord* records, int count,
                          PresetOutput output, void* context);

// ---- preset controls -------------------------------------------------------

constexpr int preset_channel_none = 8;

// One head's preset control state: module data, one per gauge.
struct PresetState {
    int tick;
    int rocker_lock;    // a locked rocker does nothing until its deadline
    int rocker_image;   // 0 none, 1 channel rocker pressed, 2 transfer rocker pressed
    TickDeadline rocker_deadline;
    int channel;           // 1 to N, or preset_channel_none
    int channel_display;   // 1 while the upper row shows the channel
    TickDeadline channel_deadline;
    int store_state;   // 0 idle, 1 armed, 2 storing
    TickDeadline store_arm_deadline;
    int store_button_image;
    TickDeadline button_deadline;
    TickDeadline save_deadline;   // NAV and COMM: last standby saved 90 ticks after the channel rocker
    int redraw;                   // a press waits for the next update's pictures
};

// clang-format off
constexpr PresetState preset_state_at_load = {
    .channel = preset_channel_none,
};
// clang-format on

// The preset controls' own data in one head: their state and the head's two
// click slots.
struct PresetControls {
    PresetState state;
    int file_read;            // 1 once the last-standby record has been read
    SoundSlot tiny_click;     // "Sound\360tinytog.wav": store button, knobs
    SoundSlot rocker_click;   // "Sound\360smtog.wav": rockers
};

// clang-format off
constexpr PresetControls preset_controls_at_load = {
    .state = preset_state_at_load,
    .tiny_click = {.file = "Sound\\360tinytog.wav"},
    .rocker_click = {.file = "Sound\\360smtog.wav"},
};
// clang-format on

// A NAV or COMM frequency: MHz and hundredths of MHz.
struct MhzFrequency {
    int mhz;
    int hundredths;
};

struct PresetGauge;
using PresetHook = void (*)(const PresetGauge& head);
using PresetChannelHook = void (*)(const PresetGauge& head, int channel);

// What a radio kind gives the shared controls, the same for both its units.
struct PresetKind {
    int channel_count;
    bool has_save_deadline;            // NAV and COMM
    int store_image;                   // list index of the store-button image; the channel
                                       // and transfer rocker images follow it
    PresetHook read_last_standby;      // the last-standby record into the standby
    PresetChannelHook load_channel;    // scan the channel into the standby
    PresetChannelHook store_channel;   // rewrite the channel with the standby
    PresetHook transfer;               // exchange standby and active, tell the simulator
    PresetHook save_standby;           // rewrite the last-standby record
};

// One head as the shared controls see it; `unit` tells twins apart in the hooks.
struct PresetGauge {
    PresetKind kind;
    PresetFile file;
    PresetControls* controls;
    GaugeDefinition* gauge;
    int unit;
    MhzFrequency* standby;   // NAV and COMM: what their two-value records hold
};

template <std::size_t count>
constexpr PresetFile preset_file(const char* name, const PresetRecord (&defaults)[count]) {
    static_assert(count <= preset_most_records);
    return {.name = name, .defaults = defaults, .default_count = static_cast<int>(count)};
}

constexpr PresetGauge preset_gauge(const PresetKind& kind, int unit, PresetFile file, PresetControls* controls,
                                   GaugeDefinition* gauge, MhzFrequency* standby = nullptr) {
    return {.kind = kind, .file = file, .controls = controls, .gauge = gauge, .unit = unit, .standby = standby};
}

int preset_store_button(const PresetGauge& head);
int preset_channel_rocker(const PresetGauge& head);
int preset_transfer_rocker(const PresetGauge& head);

// Before-update work: the pressed images a press asked for, the last-standby
// record once after load, then (after the head has read the simulator) the
// deadlines. The head clears the redraw request itself at the end of its
// update.
void preset_show_pressed_images(const PresetGauge& head);
void preset_read_last_standby_once(const PresetGauge& head);
void preset_run_deadlines(const PresetGauge& head);

// The services every head acts on: its two sounds at install and kill, and
// `update` before every update.
void preset_head_service(const PresetGauge& head, std::int32_t service, void (*update)(int unit));

template <const PresetGauge (&heads)[2], int unit, void (*update)(int)>
void preset_head_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    preset_head_service(heads[unit], service, update);
}

// The three shared buttons as mouse functions of one head.
template <const PresetGauge (&heads)[2], int unit>
int preset_transfer_click(ClickContext*, std::uint32_t) {
    return preset_transfer_rocker(heads[unit]);
}
template <const PresetGauge (&heads)[2], int unit>
int preset_channel_click(ClickContext*, std::uint32_t) {
    return preset_channel_rocker(heads[unit]);
}
template <const PresetGauge (&heads)[2], int unit>
int preset_store_click(ClickContext*, std::uint32_t) {
    return preset_store_button(heads[unit]);
}

// NAV and COMM records: MHz and hundredths, channel n under key 1000 x n and
// the last standby under 11000.
void mhz_read_last_standby(const PresetGauge& head);
void mhz_load_channel(const PresetGauge& head, int channel);
void mhz_store_channel(const PresetGauge& head, int channel);
void mhz_save_standby(const PresetGauge& head);

// Every radio gauge's sounds: loaded at its before-install service and
// released at its before-kill service; other services leave them alone.
void radio_sounds_service(std::int32_t service, std::initializer_list<SoundSlot*> slots);

constexpr bool is_before_update(std::int32_t service) {
    return service == static_cast<std::int32_t>(GaugeService::before_update);
}

// The tick counter (token 0x1) as a whole number.
int read_tick();

// ---- knobs and digit fields --------------------------------------------------

// One knob step on the grid low, low + step, ..., high, wrapping at the ends.
// A value off the grid (from a preset file) moves to the next grid value in
// the knob's direction, and one outside the range re-enters it at the end the
// knob wraps to.
int knob_step(int value, int low, int high, int step, bool up);

// 1 when the radio power token reads exactly 1.0.
int read_radio_power();

constexpr std::uint32_t radio_text_color = 0x0040FF;
constexpr std::uint32_t radio_highlight_adf_comm = 0x5C5C5C;
constexpr std::uint32_t radio_highlight_nav_xpndr = 0x00FFFF;

// A digit field of the radio displays: "QUARTZ" 400, 30 pixels high, drawn
// centred on a single line.
constexpr StringElement radio_digits(Point position, std::int32_t width, std::int32_t chars, std::uint32_t highlight,
                                     const FailureRecord* failures, ElementHeader* const* next,
                                     double (*update)(StringElement*)) {
    return {.header = {.kind = ElementKind::string,
                       .bitmap = -1,
                       .position = position,
                       .next = next,
                       .failures = failures,
                       .image_flags = image_erase | image_bright},
            .box = {width, 30},
            .char_count = chars,
            .text_color = radio_text_color,
            .background_color = 0,
            .highlight_color = highlight,
            .font = "QUARTZ",
            .font_weight = 400,
            .charset = 1,
            .draw_flags = 0x25,
            .update = update};
}

// A one-frame picture switched by its hidden flag.
constexpr Icon radio_picture(std::int32_t bitmap, Point position, std::uint32_t flags, ElementHeader* const* next) {
    return {.header =
                {.kind = ElementKind::icon, .bitmap = bitmap, .position = position, .next = next, .image_flags = flags},
            .frame_count = 1};
}

constexpr std::uint32_t pressed_image_flags = image_transparent | image_erase | image_hidden;

// The tail every head's chain ends with: the store-button, channel-rocker
// and transfer-rocker pressed images, in that order.
template <const PresetGauge (&heads)[2], int unit>
inline Icon preset_transfer_image = radio_picture(5120, {164, 23}, pressed_image_flags, nullptr);

template <const PresetGauge (&heads)[2], int unit>
inline Icon preset_channel_image = radio_picture(5376, {164, 21}, pressed_image_flags,
                                                 element_list<preset_transfer_image<heads, unit>>);

template <const PresetGauge (&heads)[2], int unit>
inline Icon preset_store_image = radio_picture(5888, {87, 131}, pressed_image_flags,
                                               element_list<preset_channel_image<heads, unit>>);

// One digit-knob step of the standby (clicks first, works without power).
int radio_knob(SoundSlot* click, int* value, int low, int high, int step, bool up);

// The ADF and NAV mode knob: with power it turns 0 -> 1 sending `to_1` and
// 1 -> 0 sending `to_0`; without power it toggles and always sends `to_0`.
struct ModeKnob {
    std::uint32_t to_1;
    std::uint32_t to_0;
};
int mode_knob_click(const PresetGauge& head, int power, int* position, ModeKnob events);
// Puts the knob picture (list index 1, shown in position 1) in place after a press.
void mode_knob_picture(const PresetGauge& head, int position);

// Hundredths 0 and 5 show with a leading zero ("00", "05").
void write_hundredths(StringElement* element, int hundredths);

// ---- the NAV and COMM heads --------------------------------------------------

// What the NAV and COMM heads have alike: a standby the pilot dials, the
// active frequency the simulator reports, and the same five digit fields.
struct MhzHead {
    MhzFrequency standby;
    MhzFrequency active;
    int power;
    PresetControls controls;
};

// The upper row: the decimal point, or the channel number.
void mhz_point_text(const MhzHead& head, StringElement* e);
void mhz_standby_hundredths_text(const MhzHead& head, StringElement* e);
void mhz_standby_mhz_text(const MhzHead& head, StringElement* e);
void mhz_active_hundredths_text(const MhzHead& head, StringElement* e);
void mhz_active_mhz_text(const MhzHead& head, StringElement* e);

// A digit field's update callback over head `unit` of `radios`.
template <auto& radios, int unit, void (*show)(const MhzHead&, StringElement*)>
double mhz_text(StringElement* e) {
    show(radios[unit].head, e);
    return 1.0;
}

// ---- frequency words ---------------------------------------------------------

// Two BCD digits of a byte as a number (0x45 is 45).
constexpr int bcd_value(std::uint32_t byte) { return static_cast<int>(((byte >> 4) & 0xF) * 10 + (byte & 0xF)); }

// A number 0 to 99 as two BCD digits; anything else has no digits to send and gives 0.
constexpr std::uint32_t bcd_byte(int value) {
    return value < 0 || value > 99 ? 0 : static_cast<std::uint32_t>((value / 10) << 4 | value % 10);
}
