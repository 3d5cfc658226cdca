// The record of everything the modules asked of the simulator and the
// platform, in order: key events, sounds, message boxes and files written.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace panelhost {

struct KeyEventRecord {
    std::uint32_t id;
    std::uint32_t value;
    std::uint64_t update;    // the update during (or after) which it was sent
};

struct SoundRecord {
    std::string api;         // "PlaySoundA", "DirectSound", "FSSound"
    std::string op;          // empty for PlaySoundA
    std::string file;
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

class Recorder {
public:
    enum class Kind : std::uint8_t { key_event, sound, message, file };
    struct Entry {
        Kind kind;
        std::size_t index;   // into the list of that kind
    };

    void key_event(const KeyEventRecord& record);
    void sound(const SoundRecord& record);
    void message(const MessageRecord& record);
    void file(const FileRecord& record);

    const std::vector<KeyEventRecord>& key_events() const { return key_events_; }
    const std::vector<SoundRecord>& sounds() const { return sounds_; }
    const std::vector<MessageRecord>& messages() const { return messages_; }
    const std::vector<FileRecord>& files() const { return files_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // One JSON object per line, in the order the calls were made.
    void write_json_lines(std::ostream& out) const;

private:
    std::vector<KeyEventRecord> key_events_;
    std::vector<SoundRecord> sounds_;
    std::vector<MessageRecord> messages_;
    std::vector<FileRecord> files_;
    std::vector<Entry> entries_;
};

}  // namespace panelhost
