#include "modules/radiostack/presets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/saved_file.h"
#include "frame/sim_ids.h"

// A save writes the whole new file to a temporary of its own in the same
// folder (platform/saved_file.h), never through a name of fixed spelling: a
// file, folder or link that a user or another process keeps under any name
// is left alone, and a save cut short leaves at most its own temporary,
// which no reader ever takes for a preset file.

// Lines are read 8 characters at a time, as the files have always been read.
using PresetLine = char[9];

static TokenVar tick_var = {.token = token::tick_count};
static TokenVar radio_power_var = {.token = token::radio_power};

int read_tick() {
    lookup_var(&tick_var);
    return static_cast<int>(tick_var.value.number);
}

int read_radio_power() {
    lookup_var(&radio_power_var);
    return radio_power_var.value.number == 1.0 ? 1 : 0;
}

// ---- files -------------------------------------------------------------------

// The new content is complete in the temporary file, and on the disk, before
// it replaces the preset file in one step: an interrupted save or a power
// cut leaves the old file whole.
static void finish_temporary(std::FILE* out, const SavedFileName& temporary, const char* file) {
    saved_file_replace(out, temporary.text, file);
}

// Where a reader takes its lines: the open preset file, or its bytes in
// memory; then, for a rewrite that restores shipped records, their lines.
struct PresetSource {
    std::FILE* file;
    const char* bytes;
    std::size_t size;
    std::size_t at;
    const char* tail;
    std::size_t tail_size;
    std::size_t tail_at;
};

// Where a rewrite puts the new content: the temporary file, or the caller's output.
struct PresetSink {
    std::FILE* file;
    PresetOutput output;
    void* context;
};

static PresetSource file_source(std::FILE* file) { return {.file = file}; }
static PresetSource bytes_source(PresetBytes text) { return {.bytes = text.data, .size = text.data ? text.size : 0}; }

static void source_rewind(PresetSource& in) {
    if (in.file != nullptr) std::rewind(in.file);
    in.at = 0;
    in.tail_at = 0;
}

// Up to `room` bytes of a memory segment, through its next line end.
static int take_bytes(char* out, int room, const char* bytes, std::size_t size, std::size_t& at) {
    std::size_t n = size - at < static_cast<std::size_t>(room) ? size - at : static_cast<std::size_t>(room);
    if (n == 0) return 0;
    if (const void* end = std::memchr(bytes + at, '\n', n)) {
        n = static_cast<std::size_t>(static_cast<const char*>(end) - (bytes + at)) + 1;
    }
    std::memcpy(out, bytes + at, n);
    at += n;
    return static_cast<int>(n);
}

// A line copied unchanged keeps every byte the read took, a NUL in a damaged
// file included: stopping at the NUL would drop the line end with it,
// joining the next line (perhaps a record key) onto this one. fgets's
// buffer is filled with line ends first, so the last NUL in it is the one
// fgets wrote.
static int read_line_length(const PresetLine& line) {
    int length = sizeof(PresetLine) - 1;
    while (length > 0 && line[length] != '\0') --length;
    return length;
}

// fgets over the source: at most 8 characters, up to and with a line end,
// and a NUL after them; their count, 0 when nothing is left. A last line
// without its end goes on into the restored records, as in one file.
static int source_line(PresetLine& line, PresetSource& in) {
    constexpr int room = sizeof(PresetLine) - 1;
    int length = 0;
    if (in.file != nullptr) {
        std::memset(line, '\n', sizeof(PresetLine));
        if (std::fgets(line, sizeof(PresetLine), in.file) != nullptr) length = read_line_length(line);
    } else {
        length = take_bytes(line, room, in.bytes, in.size, in.at);
    }
    if (length < room && (length == 0 || line[length - 1] != '\n')) {
        length += take_bytes(line + length, room - length, in.tail, in.tail_size, in.tail_at);
    }
    line[length] = '\0';
    return length;
}

static void sink_write(PresetSink& out, const char* bytes, std::size_t size) {
    if (out.file != nullptr) {
        std::fwrite(bytes, 1, size, out.file);
    } else {
        out.output(out.context, bytes, size);
    }
}

static void scan_lines(PresetSource& in, const PresetScan& scan, int values[3], int* extension) {
    PresetLine line;
    int in_record = 0;
    int line_count = 0;
    int key = 0;
    while (source_line(line, in) > 0) {
        const int value = std::atoi(line);
        if (in_record == 0) key = value;
        if (key == scan.key) {
            in_record = 1;
            if (line_count >= 1 && line_count <= scan.count) values[line_count - 1] = value;
            ++line_count;
            if (scan.adf && line_count == 4) in_record = 0;
        }
        if (scan.extension_key != 0 && key == scan.extension_key && source_line(line, in) > 0) {
            *extension = std::atoi(line);
        }
    }
}

void preset_scan(const char* file, const PresetScan& scan, int values[3], int* extension) {
    std::FILE* in = std::fopen(file, "r");
    if (in == nullptr) return;   // a missing file leaves the head as it is
    PresetSource source = file_source(in);
    scan_lines(source, scan, values, extension);
    std::fclose(in);
}

void preset_scan_bytes(PresetBytes file, const PresetScan& scan, int values[3], int* extension) {
    PresetSource source = bytes_source(file);
    scan_lines(source, scan, values, extension);
}

static void copy_line(const PresetLine& line, int length, PresetSink& out) {
    sink_write(out, line, static_cast<std::size_t>(length));
}

// "%d\n" for each line of the record, into `text`; the length written.
static std::size_t format_record(char* text, std::size_t room, const PresetRecord& record) {
    std::size_t length = static_cast<std::size_t>(std::snprintf(text, room, "%d\n", record.key));
    for (int i = 0; i < record.count && length < room; ++i) {
        length += static_cast<std::size_t>(std::snprintf(text + length, room - length, "%d\n", record.values[i]));
    }
    return length < room ? length : room - 1;
}

static void write_record(PresetSink& out, const PresetRecord& record) {
    char text[4 * 12];
    sink_write(out, text, format_record(text, sizeof text, record));
}

static bool holds_key(const bool* present, const PresetFile& file, int key) {
    for (int i = 0; i < file.default_count; ++i) {
        if (file.defaults[i].key == key) return present[i];
    }
    return true;   // not a shipped record: nothing to restore
}

// The shipped records a file lacks, restored when a save needs one of them
// (all of them when the file is missing): their lines, after a line end
// when the file's last line has none, go after every line the file has.
struct RestoredRecords {
    char text[2 + preset_most_records * 4 * 12];
    std::size_t size;
};

static void find_missing_records(const PresetFile& file, PresetSource& in, bool exists, const PresetRecord* records,
                                 int count, RestoredRecords& restored) {
    bool present[preset_most_records] = {};
    bool line_open = false;
    if (exists) {
        PresetLine line;
        for (int length; (length = source_line(line, in)) > 0;) {
            const int value = std::atoi(line);
            for (int i = 0; i < file.default_count && i < preset_most_records; ++i) {
                if (file.defaults[i].key == value) present[i] = true;
            }
            line_open = line[length - 1] != '\n';
        }
        source_rewind(in);
    }
    restored.size = 0;
    bool complete = exists;
    for (int i = 0; i < count; ++i) complete = complete && holds_key(present, file, records[i].key);
    if (complete) return;
    if (line_open) restored.text[restored.size++] = '\n';
    for (int i = 0; i < file.default_count && i < preset_most_records; ++i) {
        if (!present[i]) {
            restored.size +=
                format_record(restored.text + restored.size, sizeof restored.text - restored.size, file.defaults[i]);
        }
    }
}

static const PresetRecord* record_with_key(const PresetRecord* records, int count, int key) {
    for (int i = 0; i < count; ++i) {
        if (records[i].key == key) return &records[i];
    }
    return nullptr;
}

// The file's lines (and the restored records) with the given records
// replaced and every other line kept in its place.
static void rewrite_lines(PresetSource& in, const PresetRecord* records, int count, PresetSink& out) {
    PresetLine line;
    int skip = 0;
    for (int length; (length = source_line(line, in)) > 0;) {
        if (const PresetRecord* record = record_with_key(records, count, std::atoi(line))) {
            write_record(out, *record);
            skip = record->count;
        } else if (skip > 0) {
            --skip;
        } else {
            copy_line(line, length, out);
        }
    }
}

static void rewrite_source(const PresetFile& file, PresetSource& in, bool exists, const PresetRecord* records,
                           int count, PresetSink& out) {
    RestoredRecords restored;
    find_missing_records(file, in, exists, records, count, restored);
    in.tail = restored.text;
    in.tail_size = restored.size;
    rewrite_lines(in, records, count, out);
}

void preset_rewrite(const PresetFile& file, const PresetRecord* records, int count) {
    SavedFileName temporary;
    std::FILE* out = saved_file_create(file.name, temporary);
    if (out == nullptr) return;   // the old file stays as it is
    std::FILE* in = std::fopen(file.name, "r");
    PresetSource source = file_source(in);
    PresetSink sink = {.file = out};
    rewrite_source(file, source, in != nullptr, records, count, sink);
    if (in != nullptr) std::fclose(in);
    finish_temporary(out, temporary, file.name);
}

void preset_rewrite_bytes(const PresetFile& file, PresetBytes text, const PresetRecord* records, int count,
                          PresetOutput output, void* context) {
    PresetSource source = bytes_source(text);
    PresetSink sink = {.output = output, .context = context};
    rewrite_source(file, source, text.data != nullptr, records, count, sink);
}

// ---- controls ----------------------------------------------------------------

static ElementHeader* head_root(const PresetGauge& head) { return gauge_root(head.gauge); }

int preset_store_button(const PresetGauge& head) {
    PresetState& s = head.controls->state;
    sound_slot_play(&head.controls->tiny_click);
    s.tick = read_tick();
    s.button_deadline = deadline_after(s.tick, 7);
    s.store_button_image = 1;
    s.redraw = 1;
    if (s.store_state == 0) {
        // The first press only arms; a second one within 90 ticks stores.
        s.store_state = 1;
        s.store_arm_deadline = deadline_after(s.tick, 90);
        return 0;
    }
    s.store_state = 2;
    if (s.channel == preset_channel_none) return 0;
    head.kind.store_channel(head, s.channel);
    return 0;
}

int preset_channel_rocker(const PresetGauge& head) {
    PresetState& s = head.controls->state;
    sound_slot_play(&head.controls->rocker_click);
    if (s.rocker_lock == 0) {
        s.redraw = 1;
        s.tick = read_tick();
        s.rocker_deadline = deadline_after(s.tick, 5);
        s.channel_deadline = deadline_after(s.tick, 90);
        s.rocker_image = 1;
        s.rocker_lock = 1;
        s.channel_display = 1;
        s.channel = s.channel == preset_channel_none || s.channel >= head.kind.channel_count ? 1 : s.channel + 1;
        // While a store is armed the rocker only picks the channel to store into.
        if (s.store_state == 0) head.kind.load_channel(head, s.channel);
    }
    if (head.kind.has_save_deadline) {
        s.tick = read_tick();
        s.save_deadline = deadline_after(s.tick, 90);
    }
    return 0;
}

int preset_transfer_rocker(const PresetGauge& head) {
    PresetState& s = head.controls->state;
    sound_slot_play(&head.controls->rocker_click);
    if (s.rocker_lock == 1) return 0;
    s.tick = read_tick();
    s.rocker_deadline = deadline_after(s.tick, 5);
    s.rocker_image = 2;
    s.redraw = 1;
    if (s.channel_display == 0) {
        head.kind.transfer(head);
        head.kind.save_standby(head);
    }
    s.rocker_lock = 1;
    return 0;
}

static int channel_image(const PresetGauge& head) { return head.kind.store_image + 1; }
static int transfer_image(const PresetGauge& head) { return head.kind.store_image + 2; }

void preset_show_pressed_images(const PresetGauge& head) {
    const PresetState& s = head.controls->state;
    if (s.redraw != 1) return;
    if (s.store_button_image == 1) show_element_at(head_root(head), head.kind.store_image);
    if (s.rocker_image == 1) show_element_at(head_root(head), channel_image(head));
    if (s.rocker_image == 2) show_element_at(head_root(head), transfer_image(head));
}

void preset_read_last_standby_once(const PresetGauge& head) {
    if (head.controls->file_read != 0) return;
    head.controls->file_read = 1;
    head.kind.read_last_standby(head);
}

void preset_run_deadlines(const PresetGauge& head) {
    PresetState& s = head.controls->state;
    s.tick = read_tick();
    if (deadline_due(s.rocker_deadline, s.tick)) {
        sound_slot_play(&head.controls->rocker_click);
        hide_element_at(head_root(head), channel_image(head));
        hide_element_at(head_root(head), transfer_image(head));
        s.rocker_image = 0;
        s.rocker_lock = 0;
    }
    if (deadline_due(s.channel_deadline, s.tick)) {
        s.channel = preset_channel_none;
        s.channel_display = 0;
    }
    if (deadline_due(s.store_arm_deadline, s.tick)) {
        s.store_state = 0;
    }
    if (deadline_due(s.button_deadline, s.tick)) {
        sound_slot_play(&head.controls->tiny_click);
        hide_element_at(head_root(head), head.kind.store_image);
        s.store_button_image = 0;
    }
    if (head.kind.has_save_deadline && deadline_due(s.save_deadline, s.tick)) {
        head.kind.save_standby(head);
    }
}

void radio_sounds_service(std::int32_t service, std::initializer_list<SoundSlot*> slots) {
    switch (static_cast<GaugeService>(service)) {
        case GaugeService::before_install:
            for (SoundSlot* slot : slots) sound_slot_load(slot);
            break;
        case GaugeService::before_kill:
            for (SoundSlot* slot : slots) sound_slot_release(slot);
            break;
        default: break;
    }
}

void preset_head_service(const PresetGauge& head, std::int32_t service, void (*update)(int unit)) {
    radio_sounds_service(service, {&head.controls->tiny_click, &head.controls->rocker_click});
    if (is_before_update(service)) update(head.unit);
}

// ---- NAV and COMM records --------------------------------------------------------

constexpr int mhz_last_standby_key = 11000;

static void mhz_scan(const PresetGauge& head, int key) {
    MhzFrequency& f = *head.standby;
    int values[3] = {f.mhz, f.hundredths, 0};
    preset_scan(head.file.name, {.key = key, .count = 2}, values, nullptr);
    f.mhz = values[0];
    f.hundredths = values[1];
}

static void mhz_write(const PresetGauge& head, int key) {
    const MhzFrequency& f = *head.standby;
    const PresetRecord record = {.key = key, .count = 2, .values = {f.mhz, f.hundredths}};
    preset_rewrite(head.file, &record, 1);
}

void mhz_read_last_standby(const PresetGauge& head) { mhz_scan(head, mhz_last_standby_key); }
void mhz_load_channel(const PresetGauge& head, int channel) { mhz_scan(head, 1000 * channel); }
void mhz_store_channel(const PresetGauge& head, int channel) { mhz_write(head, 1000 * channel); }
void mhz_save_standby(const PresetGauge& head) { mhz_write(head, mhz_last_standby_key); }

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

int radio_knob(SoundSlot* click, int* value, int low, int high, int step, bool up) {
    sound_slot_play(click);
    *value = knob_step(*value, low, high, step, up);
    return 0;
}

int mode_knob_click(const PresetGauge& head, int power, int* position, ModeKnob events) {
    sound_slot_play(&head.controls->tiny_click);
    head.controls->state.redraw = 1;
    if (power == 1 && *position == 0) {
        *position = 1;
        trigger_key_event(events.to_1, 0);
    } else {
        *position = 1 - *position;
        trigger_key_event(events.to_0, 0);
    }
    return 0;
}

void mode_knob_picture(const PresetGauge& head, int position) {
    if (head.controls->state.redraw != 1) return;
    if (position == 1) {
        show_element_at(head_root(head), 1);
    } else {
        hide_element_at(head_root(head), 1);
    }
}

// ---- NAV and COMM digit fields -------------------------------------------------------

static bool mhz_channel_shown(const MhzHead& head) { return head.controls.state.channel_display == 1; }

void mhz_point_text(const MhzHead& head, StringElement* e) {
    if (head.power == 0) {
        write_element_text(e, "%1s", "");
    } else if (mhz_channel_shown(head) || head.controls.state.channel != preset_channel_none) {
        write_element_text(e, "%1d", head.controls.state.channel);
    } else {
        write_element_text(e, "%1s", ".");
    }
}

void mhz_standby_hundredths_text(const MhzHead& head, StringElement* e) {
    if (head.power == 0) {
        write_element_text(e, "%2s", "");
    } else {
        write_hundredths(e, head.standby.hundredths);
    }
}

void mhz_standby_mhz_text(const MhzHead& head, StringElement* e) {
    if (head.power == 0) {
        write_element_text(e, "%3s", "");
    } else {
        write_element_text(e, "%3d", head.standby.mhz);
    }
}

void mhz_active_hundredths_text(const MhzHead& head, StringElement* e) {
    if (head.power == 0 || mhz_channel_shown(head)) {
        write_element_text(e, "%2s", "");
    } else {
        write_hundredths(e, head.active.hundredths);
    }
}

void mhz_active_mhz_text(const MhzHead& head, StringElement* e) {
    if (head.power == 0) {
        write_element_text(e, "%3s", "");
    } else if (mhz_channel_shown(head)) {
        write_element_text(e, "%3s", "Ch.");
    } else {
        write_element_text(e, "%3d", head.active.mhz);
    }
}
