// Recording a flight flown in the page: a script that flies it again, saved
// with the flight's trace in the recordings folder. A flight is kept until
// it is saved: a failed save is said, the flight stays for the page to
// download and for the next stop (or serve's own end) to save again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/serve/flight_script.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

// A finished flight: the script that flies it again and the trace it left.
struct Flight {
    std::string script_text, trace_text;
    int actions = 0;
};

// A saved flight: where it went.
struct SavedFlight {
    std::filesystem::path script, trace;
    std::string script_text;
    int actions = 0;
};

// What a stop came to: the flight saved, or why it could not be (the
// flight kept).
struct StopResult {
    std::optional<SavedFlight> saved;
    std::string error;               // empty when saved
    std::optional<Flight> unsaved;   // the flight kept, when not saved
};

class FlightRecording {
public:
    explicit FlightRecording(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // A fresh flight on a fresh panel of this panel.cfg.
    void start(const std::filesystem::path& panel_cfg) { script_.emplace(panel_cfg, folder_); }
    void drop() { script_.reset(); }
    bool recording() const { return script_.has_value(); }
    // Flights ended but not yet saved.
    std::size_t unsaved() const { return unsaved_.size(); }
    // The flight being recorded, nullptr when none is.
    FlightScript* script() { return script_ ? &*script_ : nullptr; }

    // Ends the flight being recorded, if one is, and saves every flight not
    // yet saved, in `folder` (by default the recordings folder); nullopt
    // when there was nothing to save.
    std::optional<StopResult> stop(const PanelCore& core);
    std::optional<StopResult> stop(const PanelCore& core, const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    std::optional<FlightScript> script_;
    std::vector<Flight> unsaved_;
    int saved_ = 0;
};

// Saves a flight in `folder` as flight-N.lua and flight-N.trace.jsonl, N
// the first number free for both: created exclusively, never through a
// link, and removed again when writing fails. Throws HostError naming the
// file and the cause.
SavedFlight save_flight(const Flight& flight, const std::filesystem::path& folder, int& number);

}   // namespace panelhost::serve
