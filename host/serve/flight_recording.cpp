// Recording a flight flown in the page.
#include "host/serve/flight_recording.h"

#include <fstream>
#include <sstream>

#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/trace_file.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

std::optional<SavedFlight> FlightRecording::stop(const PanelCore& core) {
    if (!script_) return std::nullopt;
    SavedFlight saved;
    saved.script_text = script_->text(core.updates());
    saved.actions = script_->actions();
    // As `panelhost script --trace` writes the flight again: its one panel's
    // record after {"panel":1} (the replay's closing lines are marked its own).
    std::ostringstream trace;
    trace << panel_line(1);
    core.recorder().write_json_lines(trace);
    script_.reset();
    // In a folder of its own: inside a working folder the file watch does
    // not look there. An earlier flight is never written over.
    std::error_code error;
    fs::create_directories(folder_, error);
    do {
        const std::string name = "flight-" + std::to_string(++saved_);
        saved.script = folder_ / (name + ".lua");
        saved.trace = folder_ / (name + ".trace.jsonl");
    } while (fs::exists(saved.script, error) || fs::exists(saved.trace, error));
    for (const auto& [file, text] : {std::pair{saved.script, saved.script_text}, std::pair{saved.trace, trace.str()}}) {
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) throw HostError(file.string() + ": cannot save the recorded flight");
    }
    return saved;
}

}  // namespace panelhost::serve
