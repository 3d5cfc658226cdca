// What the ADF, NAV and COMM heads share: their preset files (record scan
// and rewrite), the store button, the channel and transfer rockers with
// their pressed images and deadlines, the digit knobs and the digit fields.
#pragma once

#include <cstdint>

#include "frame/module.h"
#include "fssound/sound_slot.h"

// ---- preset files ----------------------------------------------------------

// One record of a preset file: a key line and its value lines, each "%d\n".
struct PresetRecord {
    int key;
    int count;       // 1 to 3 value lines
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

// ---- preset controls -------------------------------------------------------

constexpr int preset_channel_none = 8;
constexpr int deadline_none = -1;

// One head's preset control state: module data, one per gauge.
struct PresetState {
    int tick;
    int rocker_lock;          // a locked rocker does nothing until its deadline
    int rocker_image;         // 0 none, 1 channel rocker pressed, 2 transfer rocker pressed
    int rocker_deadline;
    int channel;              // 1 to N, or preset_channel_none
    int channel_display;      // 1 while the upper row shows the channel
    int channel_deadline;
    int store_state;          // 0 idle, 1 armed, 2 storing
    int store_arm_deadline;
    int store_button_image;
    int button_deadline;
    int save_deadline;        // NAV and COMM: last standby saved 90 ticks after the channel rocker
    int redraw;               // a press waits for the next update's pictures
};

constexpr PresetState preset_state_at_load = {
    .rocker_deadline = deadline_none,
    .channel = preset_channel_none,
    .channel_deadline = deadline_none,
    .store_arm_deadline = deadline_none,
    .button_deadline = deadline_none,
    .save_deadline = deadline_none,
};

// What one head gives the shared controls; `unit` tells twins apart in the hooks.
struct PresetGauge {
    PresetFile file;
    int channel_count;
    bool has_save_deadline;          // NAV and COMM
    PresetState* state;
    SoundSlot* tiny_click;           // "Sound\360tinytog.wav"
    SoundSlot* rocker_click;         // "Sound\360smtog.wav"
    GaugeDefinition* gauge;
    int store_image;                 // list indices of the pressed images
    int channel_image;
    int transfer_image;
    int unit;
    void (*load_channel)(int unit, int channel);    // scan the channel into the standby
    void (*store_channel)(int unit, int channel);   // rewrite the channel with the standby
    void (*transfer)(int unit);                     // exchange standby and active, tell the simulator
    void (*save_standby)(int unit);                 // rewrite the last-standby record
};

int preset_store_button(const PresetGauge& head);
int preset_channel_rocker(const PresetGauge& head);
int preset_transfer_rocker(const PresetGauge& head);

// Before-update work: the pressed images a press asked for, then (after the
// head has read the simulator) the deadlines. The head clears the redraw
// request itself at the end of its update.
void preset_show_pressed_images(const PresetGauge& head);
void preset_run_deadlines(const PresetGauge& head);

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
constexpr StringElement radio_digits(Point position, std::int32_t width, std::int32_t chars,
                                     std::uint32_t highlight, const FailureRecord* failures,
                                     ElementHeader* const* next, double (*update)(StringElement*)) {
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
    return {.header = {.kind = ElementKind::icon,
                       .bitmap = bitmap,
                       .position = position,
                       .next = next,
                       .image_flags = flags},
            .frame_count = 1};
}

constexpr std::uint32_t pressed_image_flags = image_transparent | image_erase | image_hidden;

// Hundredths 0 and 5 show with a leading zero ("00", "05").
void write_hundredths(StringElement* element, int hundredths);

// ---- frequency words ---------------------------------------------------------

// Two BCD digits of a byte as a number (0x45 is 45).
constexpr int bcd_value(std::uint32_t byte) { return static_cast<int>(((byte >> 4) & 0xF) * 10 + (byte & 0xF)); }

// A number 0 to 99 as two BCD digits; anything else has no digits to send and gives 0.
constexpr std::uint32_t bcd_byte(int value) {
    return value < 0 || value > 99 ? 0 : static_cast<std::uint32_t>((value / 10) << 4 | value % 10);
}
