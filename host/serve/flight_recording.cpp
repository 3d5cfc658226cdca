// Recording a flight flown in the page, kept until it is saved.
#include "host/serve/flight_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/trace_file.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

// Names tried before giving up: a folder full of flights is a folder to empty.
constexpr int names_tried = 10000;

std::string cause(int error) { return std::strerror(error); }

// Writes `text` into a new file; false with errno when it exists (a link
// included) and throws when it cannot be written whole.
bool write_new(const fs::path& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw HostError(file.string() + ": cannot save the recorded flight (" + cause(errno) +
                        "); download it from the page or free the folder and stop again");
    }
    std::size_t written = 0;
    int error = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(file.c_str());
        throw HostError(file.string() + ": cannot save the recorded flight (" + cause(error) +
                        "); download it from the page or free the folder and stop again");
    }
    return true;
}

}   // namespace

SavedFlight save_flight(const Flight& flight, const fs::path& folder, int& number) {
    // In a folder of its own: inside a working folder the file watch does
    // not look there. An earlier flight is never written over.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw HostError(folder.string() + ": cannot make the recordings folder (" + error.message() +
                        "); download the flight from the page or mend the folder and stop again");
    }
    for (int tries = 0; tries < names_tried; ++tries) {
        const std::string name = "flight-" + std::to_string(++number);
        SavedFlight saved{.script = folder / (name + ".lua"),
                          .trace = folder / (name + ".trace.jsonl"),
                          .script_text = flight.script_text,
                          .actions = flight.actions};
        if (!write_new(saved.script, flight.script_text)) continue;
        try {
            if (write_new(saved.trace, flight.trace_text)) return saved;
        } catch (...) {
            ::unlink(saved.script.c_str());
            throw;
        }
        ::unlink(saved.script.c_str());   // the trace's name is taken: both take the next number
    }
    throw HostError(folder.string() + ": no free name for another flight; move the flights there elsewhere");
}

std::optional<StopResult> FlightRecording::stop(const PanelCore& core) { return stop(core, folder_); }

std::optional<StopResult> FlightRecording::stop(const PanelCore& core, const fs::path& folder) {
    if (script_) {
        Flight flight{.script_text = script_->text(core.updates()), .actions = script_->actions()};
        // As `panelhost script --trace` writes the flight again: its one panel's
        // record after {"panel":1} (the replay's closing lines are marked its own).
        std::ostringstream trace;
        trace << panel_line(1);
        core.recorder().write_json_lines(trace);
        flight.trace_text = trace.str();
        unsaved_.push_back(std::move(flight));
        script_.reset();
    }
    if (unsaved_.empty()) return std::nullopt;
    StopResult result;
    while (!unsaved_.empty()) {
        try {
            result.saved = save_flight(unsaved_.front(), folder, saved_);
            unsaved_.erase(unsaved_.begin());
        } catch (const HostError& e) {
            result.saved.reset();
            result.error = e.what();
            result.unsaved = unsaved_.back();
            break;
        }
    }
    return result;
}

}   // namespace panelhost::serve
