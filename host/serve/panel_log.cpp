// What the page lists of the panel's doings: key events, sounds, messages.
#include "host/serve/panel_log.h"

#include <strings.h>

#include <algorithm>

#include "host/recorder.h"
#include "host/render/picture.h"
#include "host/serve/request_checks.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

// What the page keeps of the log: enough for a page that polls a few times
// a second, bounded for one that never comes back.
constexpr std::size_t log_length = 400;

template <class Log>
void keep_bounded(Log& log) {
    while (log.size() > log_length) log.pop_front();
}

}   // namespace

void PanelLog::restart(const fs::path& sound_folder) {
    sound_folder_ = sound_folder;
    events_seen_ = sounds_seen_ = messages_seen_ = entries_seen_ = sound_total_ = 0;
    sound_urls_.clear();
    looping_.clear();
}

// "sound\Click4.wav", ".\Sound\1000Hz.wav": a file of the Sound folder.
std::string PanelLog::sound_url(const std::string& file) {
    auto url = sound_urls_.find(file);
    if (url != sound_urls_.end()) return url->second;
    std::string name = file;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.starts_with("./")) name.erase(0, 2);
    std::string found;
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos && ::strcasecmp(name.substr(0, slash).c_str(), "sound") == 0 &&
        plain_file_name(name.substr(slash + 1)) && !sound_folder_.empty()) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(sound_folder_, error)) {
            if (entry.is_regular_file() &&
                ::strcasecmp(entry.path().filename().c_str(), name.substr(slash + 1).c_str()) == 0) {
                found = "/sound/" + entry.path().filename().string();
            }
        }
    }
    return sound_urls_.emplace(file, found).first->second;
}

void PanelLog::collect(const Recorder& recorder) {
    const auto& events = recorder.key_events();
    for (; events_seen_ < events.size(); ++events_seen_) {
        const KeyEventRecord& e = events[events_seen_];
        events_.push_back({next_seq_++, e.id, e.value, e.update});
    }
    keep_bounded(events_);
    const auto& messages = recorder.messages();
    for (; messages_seen_ < messages.size(); ++messages_seen_) {
        const MessageRecord& m = messages[messages_seen_];
        messages_.push_back(
            {next_seq_++, render::utf8_from_cp1252(m.caption), render::utf8_from_cp1252(m.text), m.update});
    }
    keep_bounded(messages_);
    // Sounds are counted through the entry list, so that the sound list is
    // read only when something new is in it.
    const auto& entries = recorder.entries();
    for (; entries_seen_ < entries.size(); ++entries_seen_) {
        sound_total_ += entries[entries_seen_].kind == Recorder::Kind::sound;
    }
    if (sound_total_ == sounds_seen_) return;
    const auto sounds = recorder.sounds(sounds_seen_);
    for (const SoundRecord& s : sounds) {
        ++sounds_seen_;
        // Only what makes or stops a sound is for the page; status reads and
        // volume settings are not.
        const bool directsound =
            s.api == "DirectSound" && (s.op == "play" || s.op == "stop" || s.op == "release_buffer");
        const bool sounding = s.api == "PlaySoundA" || (s.api == "FSSound" && s.op == "play") || directsound;
        if (!sounding) continue;
        const std::string url = sound_url(s.file);
        sounds_.push_back(
            {next_seq_++, s.api, s.op, render::utf8_from_cp1252(s.file), url, s.looping, s.failed, s.update});
        if (s.api == "DirectSound" && !s.failed) {
            if (s.op == "play" && s.looping.value_or(false)) looping_.insert(url);
            if (s.op == "stop" || s.op == "release_buffer") looping_.erase(url);
        }
    }
    keep_bounded(sounds_);
}

}   // namespace panelhost::serve
