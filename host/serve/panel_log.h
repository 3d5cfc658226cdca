// What the page lists of the panel's doings (key events sent, sounds made,
// messages shown), each with a sequence number so that a page asks only for
// what it has not had.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace panelhost {
class Recorder;
}

namespace panelhost::serve {

struct LoggedEvent {
    std::uint64_t seq;
    std::uint32_t id, value;
    std::uint64_t update;
};

struct LoggedSound {
    std::uint64_t seq;
    std::string api, op, file;   // as the module named it
    std::string url;             // "/sound/Click4.wav", empty when no such file is served
    std::optional<bool> looping;
    bool failed = false;
    std::uint64_t update;
};

struct LoggedMessage {
    std::uint64_t seq;
    std::string caption, text;
    std::uint64_t update;
};

// The last sequence numbers a page has had.
struct LogCursor {
    std::uint64_t events = 0, sounds = 0, messages = 0;
};

class PanelLog {
public:
    // A fresh panel, whose sounds come from this folder (empty: none served).
    void restart(const std::filesystem::path& sound_folder);
    // Takes what the recorder has that the log has not.
    void collect(const Recorder& recorder);

    const std::deque<LoggedEvent>& events() const { return events_; }
    const std::deque<LoggedSound>& sounds() const { return sounds_; }
    const std::deque<LoggedMessage>& messages() const { return messages_; }
    // The urls of the DirectSound buffers playing in a loop.
    const std::set<std::string>& looping() const { return looping_; }

private:
    std::string sound_url(const std::string& file);

    std::filesystem::path sound_folder_;
    std::size_t events_seen_ = 0, sounds_seen_ = 0, messages_seen_ = 0;
    std::size_t entries_seen_ = 0, sound_total_ = 0;   // the recorder's entry list, read so far
    std::uint64_t next_seq_ = 1;
    std::deque<LoggedEvent> events_;
    std::deque<LoggedSound> sounds_;
    std::deque<LoggedMessage> messages_;
    std::map<std::string, std::string> sound_urls_;   // module's name -> url ("" none)
    std::set<std::string> looping_;
};

}   // namespace panelhost::serve
