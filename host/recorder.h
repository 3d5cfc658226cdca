// The record of everything the modules asked of the simulator and the
// platform, in order: key events, sounds, message boxes and files written.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace panelhost {

struct KeyEventRecord {
    std::uint32_t id;
    std::uint32_t value;
    std::uint64_t update;   // the update during (or after) which it was sent
};

struct SoundRecord {
    std::string api;   // "PlaySoundA", "DirectSound", "FSSound"
    std::string op;    // empty for PlaySoundA
    std::string file;
    std::optional<std::uint32_t> flags;
    std::optional<bool> looping;
    std::optional<double> value;
    bool failed = false;
    std::uint64_t update = 0;
};

// A sound call as the platform reports it; the recorder keeps its names
// interned, so that recording it in the update loop allocates nothing.
struct SoundCallView {
    std::string_view api;
    std::string_view op;
    std::string_view file;
    std::optional<std::uint32_t> flags;
    std::optional<bool> looping;
    std::optional<double> value;
    bool failed = false;
    std::uint64_t update = 0;
};

struct MessageRecord {
    std::uintptr_t owner;
    std::string caption;
    std::string text;
    std::uint32_t style;
    std::uint64_t update = 0;
};

struct FileRecord {
    std::string name;
    std::uint64_t update = 0;
};

// A step of a module's save (flush, replace, flush_folder), kept in order:
// whether a save flushes the new file before it replaces the old one and
// flushes the folder last; not part of the JSON lines.
struct FileCallRecord {
    std::string op;
    std::string file;
    std::string from;
    bool failed = false;
    std::uint64_t update = 0;
};

// Room for this many records of each kind is taken when the recorder is
// made, so that a panel's run records without touching the heap until a
// list outgrows it (then it doubles, as vectors do).
class Recorder {
public:
    static constexpr std::size_t reserved_records = 1 << 16;
    static constexpr std::size_t reserved_names = 1024;
    static constexpr std::size_t reserved_name_bytes = 1 << 16;

    enum class Kind : std::uint8_t { key_event, sound, message, file };
    struct Entry {
        Kind kind;
        std::size_t index;   // into the list of that kind
    };

    Recorder();

    void key_event(const KeyEventRecord& record);
    void sound(const SoundCallView& call);
    void message(const MessageRecord& record);
    void file(const FileRecord& record);
    void file_call(const FileCallRecord& record) { file_calls_.push_back(record); }

    const std::vector<KeyEventRecord>& key_events() const { return key_events_; }
    // Made from the kept records on every call: all of them, or those from
    // index `first` on (what a caller has not read yet).
    std::vector<SoundRecord> sounds() const { return sounds(0); }
    std::vector<SoundRecord> sounds(std::size_t first) const;
    std::size_t sound_count() const { return sounds_.size(); }
    const std::vector<MessageRecord>& messages() const { return messages_; }
    const std::vector<FileRecord>& files() const { return files_; }
    const std::vector<FileCallRecord>& file_calls() const { return file_calls_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // One JSON object per line, in the order the calls were made.
    void write_json_lines(std::ostream& out) const;
    // The same, with the lines from entry `run_from` on marked "run":true:
    // they belong to the run (a script's panel closing), not to what was flown.
    void write_json_lines(std::ostream& out, std::size_t run_from) const;

private:
    using NameId = std::uint32_t;
    struct KeptSound {
        NameId api, op, file;
        std::optional<std::uint32_t> flags;
        std::optional<bool> looping;
        std::optional<double> value;
        bool failed;
        std::uint64_t update;
    };
    NameId intern(std::string_view name);
    SoundRecord record_of(const KeptSound& kept) const;

    std::vector<KeyEventRecord> key_events_;
    std::vector<KeptSound> sounds_;
    std::string_view name(NameId id) const;

    // Interned names, one after the other in `name_bytes_`; a panel plays a
    // few dozen files, so a scan finds them.
    struct NameSpan {
        std::uint32_t offset, size;
    };
    std::string name_bytes_;
    std::vector<NameSpan> names_;   // by NameId
    std::vector<MessageRecord> messages_;
    std::vector<FileRecord> files_;
    std::vector<FileCallRecord> file_calls_;
    std::vector<Entry> entries_;
};

}   // namespace panelhost
