#include "radiostack/presets.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32.h"

// Every save goes through this one file in the simulator's folder.
static const char temporary_file[] = "test.dat";

// Lines are read 8 characters at a time, as the files have always been read.
using PresetLine = char[9];

static TokenVar tick_var = {.token = 0x1};
static TokenVar radio_power_var = {.token = 0x305};

int read_tick() {
    lookup_var(&tick_var);
    return static_cast<int>(tick_var.value.number);
}

int read_radio_power() {
    lookup_var(&radio_power_var);
    return radio_power_var.value.number == 1.0 ? 1 : 0;
}

// ---- files -------------------------------------------------------------------

void preset_scan(const char* file, const PresetScan& scan, int values[3], int* extension) {
    std::FILE* in = std::fopen(file, "r");
    if (in == nullptr) return;   // a missing file leaves the head as it is
    PresetLine line;
    int in_record = 0;
    int line_count = 0;
    int key = 0;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        const int value = std::atoi(line);
        if (in_record == 0) key = value;
        if (key == scan.key) {
            in_record = 1;
            if (line_count >= 1 && line_count <= scan.count) values[line_count - 1] = value;
            ++line_count;
            if (scan.adf && line_count == 4) in_record = 0;
        }
        if (scan.extension_key != 0 && key == scan.extension_key && std::fgets(line, sizeof line, in) != nullptr) {
            *extension = std::atoi(line);
        }
    }
    std::fclose(in);
}

static void write_record(std::FILE* out, const PresetRecord& record) {
    std::fprintf(out, "%d\n", record.key);
    for (int i = 0; i < record.count; ++i) std::fprintf(out, "%d\n", record.values[i]);
}

// The new content is complete in the temporary file before it replaces the
// preset file in one step: an interrupted save leaves the old file whole.
static bool replace_file(const char* from, const char* to) {
#if defined(_WIN32)
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from, to) == 0;
#endif
}

static void finish_temporary(std::FILE* out, const char* file) {
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || !replace_file(temporary_file, file)) std::remove(temporary_file);
}

// A leftover from an interrupted save is never appended to.
static std::FILE* create_temporary() { return std::fopen(temporary_file, "w"); }

static bool holds_key(const bool* present, const PresetFile& file, int key) {
    for (int i = 0; i < file.default_count; ++i) {
        if (file.defaults[i].key == key) return present[i];
    }
    return true;   // not a shipped record: nothing to restore
}

// Restores the shipped records that the file lacks (all of them when the
// file is missing or unreadable) when a save needs one of them, keeping
// every line the file has.
static void restore_missing_records(const PresetFile& file, const PresetRecord* records, int count) {
    bool present[preset_most_records] = {};
    std::FILE* in = std::fopen(file.name, "r");
    if (in != nullptr) {
        PresetLine line;
        while (std::fgets(line, sizeof line, in) != nullptr) {
            const int value = std::atoi(line);
            for (int i = 0; i < file.default_count && i < preset_most_records; ++i) {
                if (file.defaults[i].key == value) present[i] = true;
            }
        }
        std::rewind(in);
    }
    bool complete = in != nullptr;
    for (int i = 0; i < count; ++i) complete = complete && holds_key(present, file, records[i].key);
    if (complete) {
        std::fclose(in);
        return;
    }
    std::FILE* out = create_temporary();
    if (out == nullptr) {
        if (in != nullptr) std::fclose(in);
        return;
    }
    bool line_open = false;
    if (in != nullptr) {
        PresetLine line;
        while (std::fgets(line, sizeof line, in) != nullptr) {
            std::fputs(line, out);
            for (const char* c = line; *c != '\0'; ++c) line_open = *c != '\n';
        }
        std::fclose(in);
    }
    if (line_open) std::fputc('\n', out);
    for (int i = 0; i < file.default_count && i < preset_most_records; ++i) {
        if (!present[i]) write_record(out, file.defaults[i]);
    }
    finish_temporary(out, file.name);
}

static const PresetRecord* record_with_key(const PresetRecord* records, int count, int key) {
    for (int i = 0; i < count; ++i) {
        if (records[i].key == key) return &records[i];
    }
    return nullptr;
}

void preset_rewrite(const PresetFile& file, const PresetRecord* records, int count) {
    restore_missing_records(file, records, count);
    std::FILE* in = std::fopen(file.name, "r");
    if (in == nullptr) return;
    std::FILE* out = create_temporary();
    if (out == nullptr) {
        std::fclose(in);
        return;
    }
    PresetLine line;
    int skip = 0;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        if (const PresetRecord* record = record_with_key(records, count, std::atoi(line))) {
            write_record(out, *record);
            skip = record->count;
        } else if (skip > 0) {
            --skip;
        } else {
            std::fputs(line, out);
        }
    }
    std::fclose(in);
    finish_temporary(out, file.name);
}

// ---- controls ----------------------------------------------------------------

static ElementHeader* head_root(const PresetGauge& head) { return gauge_root(head.gauge); }

int preset_store_button(const PresetGauge& head) {
    PresetState& s = *head.state;
    sound_slot_play(head.tiny_click);
    s.tick = read_tick();
    s.button_deadline = s.tick + 7;
    s.store_button_image = 1;
    s.redraw = 1;
    if (s.store_state == 0) {
        // The first press only arms; a second one within 90 ticks stores.
        s.store_state = 1;
        s.store_arm_deadline = s.tick + 90;
        return 0;
    }
    s.store_state = 2;
    if (s.channel == preset_channel_none) return 0;
    head.store_channel(head.unit, s.channel);
    return 0;
}

int preset_channel_rocker(const PresetGauge& head) {
    PresetState& s = *head.state;
    sound_slot_play(head.rocker_click);
    if (s.rocker_lock == 0) {
        s.redraw = 1;
        s.tick = read_tick();
        s.rocker_deadline = s.tick + 5;
        s.channel_deadline = s.tick + 90;
        s.rocker_image = 1;
        s.rocker_lock = 1;
        s.channel_display = 1;
        s.channel = s.channel == preset_channel_none || s.channel >= head.channel_count ? 1 : s.channel + 1;
        // While a store is armed the rocker only picks the channel to store into.
        if (s.store_state == 0) head.load_channel(head.unit, s.channel);
    }
    if (head.has_save_deadline) {
        s.tick = read_tick();
        s.save_deadline = s.tick + 90;
    }
    return 0;
}

int preset_transfer_rocker(const PresetGauge& head) {
    PresetState& s = *head.state;
    sound_slot_play(head.rocker_click);
    if (s.rocker_lock == 1) return 0;
    s.tick = read_tick();
    s.rocker_deadline = s.tick + 5;
    s.rocker_image = 2;
    s.redraw = 1;
    if (s.channel_display == 0) {
        head.transfer(head.unit);
        head.save_standby(head.unit);
    }
    s.rocker_lock = 1;
    return 0;
}

void preset_show_pressed_images(const PresetGauge& head) {
    const PresetState& s = *head.state;
    if (s.redraw != 1) return;
    if (s.store_button_image == 1) show_element_at(head_root(head), head.store_image);
    if (s.rocker_image == 1) show_element_at(head_root(head), head.channel_image);
    if (s.rocker_image == 2) show_element_at(head_root(head), head.transfer_image);
}

void preset_run_deadlines(const PresetGauge& head) {
    PresetState& s = *head.state;
    s.tick = read_tick();
    if (s.tick == s.rocker_deadline) {
        s.rocker_deadline = deadline_none;
        sound_slot_play(head.rocker_click);
        hide_element_at(head_root(head), head.channel_image);
        hide_element_at(head_root(head), head.transfer_image);
        s.rocker_image = 0;
        s.rocker_lock = 0;
    }
    if (s.tick == s.channel_deadline) {
        s.channel_deadline = deadline_none;
        s.channel = preset_channel_none;
        s.channel_display = 0;
    }
    if (s.tick == s.store_arm_deadline) {
        s.store_arm_deadline = deadline_none;
        s.store_state = 0;
    }
    if (s.tick == s.button_deadline) {
        s.button_deadline = deadline_none;
        sound_slot_play(head.tiny_click);
        hide_element_at(head_root(head), head.store_image);
        s.store_button_image = 0;
    }
    if (head.has_save_deadline && s.tick == s.save_deadline) {
        s.save_deadline = deadline_none;
        head.save_standby(head.unit);
    }
}

// ---- knobs and fields ----------------------------------------------------------

int knob_step(int value, int low, int high, int step, bool up) {
    if (up) {
        if (value >= high || value < low) return low;
        return low + ((value - low) / step + 1) * step;
    }
    if (value <= low || value > high) return high;
    const int below = (value - low) % step;
    return value - (below != 0 ? below : step);
}

void write_hundredths(StringElement* element, int hundredths) {
    if (hundredths == 0 || hundredths == 5) {
        write_element_text(element, "%1c%1d", '0', hundredths);
    } else {
        write_element_text(element, "%2d", hundredths);
    }
}
