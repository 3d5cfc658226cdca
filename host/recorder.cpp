#include "host/recorder.h"

#include "host/json_text.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace panelhost {

// The entry list gets twice the room because key events and sounds can each fill their own 65536
// places; messages and files draw on the same entries but reserve no list of their own.
Recorder::Recorder() {
    key_events_.reserve(reserved_records);
    sounds_.reserve(reserved_records);
    entries_.reserve(2 * reserved_records);
    name_bytes_.reserve(reserved_name_bytes);
    names_.reserve(reserved_names);
}

// The view points into the pool, so it is good only until the next new name is appended, which may
// move the bytes. The id must have come from `intern`.
std::string_view Recorder::name(NameId id) const {
    return std::string_view(name_bytes_).substr(names_[id].offset, names_[id].size);
}

Recorder::NameId Recorder::intern(std::string_view text) {
    for (NameId id = 0; id < names_.size(); ++id) {
        if (name(id) == text) return id;
    }
    // The span is taken before the bytes are appended, since the pool's present size is the new
    // name's offset: after an 11-byte first name, the second starts at 11.
    names_.push_back({static_cast<std::uint32_t>(name_bytes_.size()), static_cast<std::uint32_t>(text.size())});
    name_bytes_.append(text);
    return static_cast<NameId>(names_.size() - 1);
}

SoundRecord Recorder::record_of(const KeptSound& kept) const {
    return {.api = std::string(name(kept.api)),
            .op = std::string(name(kept.op)),
            .file = std::string(name(kept.file)),
            .flags = kept.flags,
            .looping = kept.looping,
            .value = kept.value,
            .failed = kept.failed,
            .update = kept.update};
}

std::vector<SoundRecord> Recorder::sounds(std::size_t first) const {
    std::vector<SoundRecord> out;
    // Also keeps the unsigned subtraction below from wrapping when `first` lies past the end.
    if (first >= sounds_.size()) return out;
    out.reserve(sounds_.size() - first);
    for (std::size_t i = first; i < sounds_.size(); ++i) out.push_back(record_of(sounds_[i]));
    return out;
}

void Recorder::key_event(const KeyEventRecord& record) {
    // The entry goes first because the list's size before the push is the index the record is
    // about to get.
    entries_.push_back({Kind::key_event, key_events_.size()});
    key_events_.push_back(record);
}

void Recorder::sound(const SoundCallView& call) {
    entries_.push_back({Kind::sound, sounds_.size()});
    sounds_.push_back({.api = intern(call.api),
                       .op = intern(call.op),
                       .file = intern(call.file),
                       .flags = call.flags,
                       .looping = call.looping,
                       .value = call.value,
                       .failed = call.failed,
                       .update = call.update});
}

void Recorder::message(const MessageRecord& record) {
    entries_.push_back({Kind::message, messages_.size()});
    messages_.push_back(record);
}

void Recorder::file(const FileRecord& record) {
    entries_.push_back({Kind::file, files_.size()});
    files_.push_back(record);
}

namespace {

Json hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

Json module_text(std::string_view text) { return utf8_from_module(text); }

}   // namespace

// Fields in a fixed order, so that traces of two hosts compare line for line.
void Recorder::write_json_lines(std::ostream& out) const { write_json_lines(out, entries_.size()); }

void Recorder::write_json_lines(std::ostream& out, std::size_t run_from) const {
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const Entry& entry = entries_[n];
        Json line;
        switch (entry.kind) {
            case Kind::key_event: {
                const auto& e = key_events_[entry.index];
                line = {{"type", "key_event"}, {"update", e.update}, {"id", hex(e.id)}, {"value", e.value}};
                break;
            }
            case Kind::sound: {
                const SoundRecord s = record_of(sounds_[entry.index]);
                line = {{"type", "sound"}, {"update", s.update}, {"api", module_text(s.api)}};
                if (!s.op.empty()) line["op"] = module_text(s.op);
                if (!s.file.empty()) line["file"] = module_text(s.file);
                if (s.flags) line["flags"] = hex(*s.flags);
                if (s.looping) line["looping"] = *s.looping;
                if (s.value) line["value"] = json_number(*s.value);
                if (s.failed) line["failed"] = true;
                break;
            }
            case Kind::message: {
                const auto& m = messages_[entry.index];
                line = {{"type", "message_box"},
                        {"update", m.update},
                        {"owner", m.owner},
                        {"caption", module_text(m.caption)},
                        {"text", module_text(m.text)},
                        {"style", hex(m.style)}};
                break;
            }
            case Kind::file: {
                const auto& f = files_[entry.index];
                line = {{"type", "file_written"}, {"update", f.update}, {"name", module_text(f.name)}};
                break;
            }
        }
        if (n >= run_from) line["run"] = true;
        out << json_line(line) << '\n';
    }
}

}   // namespace panelhost
