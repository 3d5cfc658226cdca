// The live panel behind `panelhost serve`: one Panel with the aircraft model
// on, stepped on its own thread at 18 updates per second. The panel is
// single-threaded by design, so every access from an HTTP handler thread
// goes through the one mutex here; module code is never entered from two
// threads at once. What the page may ask for is checked by the caller
// (routes.cpp) before it gets here; this class checks it again against the
// layout (a window or point that is not on the panel is refused).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/panel.h"
#include "host/render/gauge_painter.h"
#include "host/render/snapshot.h"

namespace panelhost {
class PanelCore;
class PlacedGauge;
}

namespace panelhost::serve {

struct SessionOptions {
    std::filesystem::path panel_cfg;
    PanelOptions panel;                   // model is always on
    double scale = 1.0;                   // picture pixels per panel unit
    int updates_per_second = 18;
    std::chrono::milliseconds hold_timeout{2000};   // a press with no word from its page is let go
};

// The aircraft model's inputs that no gauge controls: the only tokens a
// page may set.
struct ModelInput {
    const char* name;        // as the page sends it
    const char* label;
    std::uint32_t token;
    double min, max;
    bool is_switch;          // 0 or 1
    const char* unit;
};
const std::vector<ModelInput>& model_inputs();

// Simulator failures the panel's elements react to.
const std::vector<int>& known_failures();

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

struct PointerAnswer {
    std::optional<std::string> gauge;    // the gauge under the pointer (or the one held)
    std::optional<int> gauge_x, gauge_y; // root-bitmap pixel
    std::optional<std::string> tooltip;  // UTF-8
    std::int32_t cursor = -1;            // the mouse area's cursor shape, -1 none
};

class PanelSession {
public:
    explicit PanelSession(const SessionOptions& options);
    ~PanelSession();
    PanelSession(const PanelSession&) = delete;
    PanelSession& operator=(const PanelSession&) = delete;

    void start();   // the update thread
    void stop();

    // Fixed once the panel is open.
    std::string layout_json() const { return layout_json_; }
    int window_count() const { return static_cast<int>(windows_.size()); }
    int window_width(int window) const { return windows_.at(window).pixels_w; }
    int window_height(int window) const { return windows_.at(window).pixels_h; }
    int gauge_count() const { return static_cast<int>(gauges_.size()); }
    const std::filesystem::path& sound_folder() const { return sound_folder_; }

    // One window as drawn after the last update, as PNG bytes.
    std::string window_png(int window);

    // The mouse, at picture pixel (x, y) of a window. A point outside every
    // gauge presses nothing. A drag goes to the pressed gauge, unclipped.
    PointerAnswer press(int window, int x, int y);
    PointerAnswer drag(int window, int x, int y);
    void hold();       // the page still holds the button
    void release();
    PointerAnswer hover(int window, int x, int y);

    void set_input(const ModelInput& input, double value);
    void set_failure(int failure, bool active);

    // Elements of one gauge as shown after the last update.
    std::string elements_json(int gauge);

    // The panel's state and what happened after the given sequence numbers.
    std::string status_json(std::uint64_t events_after, std::uint64_t sounds_after, std::uint64_t messages_after);

    std::uint64_t updates();

    // The model's stations and the aircraft's position, for the page's map.
    std::string map_json();

private:
    struct WindowView {
        std::string section, title;
        render::Frame frame;          // panel units
        int pixels_w, pixels_h;       // its picture
    };
    struct GaugeView {
        PlacedGauge* placed;
        int window;
        render::Frame frame;          // panel units
    };
    struct CachedPicture {
        std::uint64_t drawn_at = ~0ull;   // update count, mouse generation
        std::uint64_t generation = ~0ull;
        std::string png;
    };

    void run();
    void collect_records();   // under the lock
    std::optional<int> gauge_at(int window, double u, double v) const;
    std::pair<int, int> gauge_pixel(const GaugeView& g, int window, int x, int y) const;
    PointerAnswer describe(const GaugeView& g, int px, int py);

    SessionOptions options_;
    std::unique_ptr<PanelCore> core_;
    render::PanelLayout layout_;
    std::vector<WindowView> windows_;
    std::vector<GaugeView> gauges_;
    std::string layout_json_;
    std::filesystem::path sound_folder_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;

    render::ArtShelf art_;
    std::map<int, CachedPicture> pictures_;
    std::uint64_t generation_ = 0;            // grows with every mouse action

    std::optional<int> held_;                 // index into gauges_
    std::chrono::steady_clock::time_point held_heard_;
    std::size_t events_seen_ = 0, sounds_seen_ = 0, messages_seen_ = 0;
    std::size_t entries_seen_ = 0, sound_total_ = 0;   // the recorder's entry list, read so far
    std::uint64_t next_seq_ = 1;
    std::deque<LoggedEvent> events_;
    std::deque<LoggedSound> sounds_;
    std::deque<LoggedMessage> messages_;
    std::map<std::string, std::string> sound_urls_;   // module's name -> url ("" none)
    std::set<std::string> looping_;                   // files of DirectSound buffers playing in a loop
};

}  // namespace panelhost::serve
