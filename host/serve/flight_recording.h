// Recording a flight flown in the page: a script that flies it again, saved
// with the flight's trace in the recordings folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/serve/flight_script.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

// A finished recording: where the script and the flight's trace were saved.
struct SavedFlight {
    std::filesystem::path script, trace;
    std::string script_text;
    int actions = 0;
};

class FlightRecording {
public:
    explicit FlightRecording(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    // A fresh flight on a fresh panel of this panel.cfg.
    void start(const std::filesystem::path& panel_cfg) { script_.emplace(panel_cfg, folder_); }
    void drop() { script_.reset(); }
    bool recording() const { return script_.has_value(); }
    // The flight being recorded, nullptr when none is.
    FlightScript* script() { return script_ ? &*script_ : nullptr; }

    // Ends the flight and saves it, under names no earlier flight has.
    std::optional<SavedFlight> stop(const PanelCore& core);

private:
    std::filesystem::path folder_;
    std::optional<FlightScript> script_;
    int saved_ = 0;
};

}  // namespace panelhost::serve
