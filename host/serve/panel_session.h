// The live panel behind `panelhost serve`: one Panel with the aircraft model
// on, stepped on its own thread at 18 updates per second (times the speed
// chosen, or paused). The panel is single-threaded by design, so every
// access from an HTTP handler thread goes through the one mutex here; module
// code is never entered from two threads at once. What the page may ask for
// is checked by the caller (http_server.cpp) before it gets here; this class
// checks it again against the layout.
//
// While a page watches, each update finds the gauges whose drawing changed
// (a digest of their elements' shown state), draws and encodes just those
// once, and every watching page's stream takes the pictures it has not yet
// had. An unwatched or unchanging panel draws nothing.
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
#include "host/serve/flight_script.h"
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
    // Where recorded flights are saved; empty: "recordings" in the working
    // folder when one is given, else in the folder serve started in (a
    // temporary working folder goes with its panel).
    std::filesystem::path recordings;
};

// The aircraft model's inputs that no gauge controls: the only tokens a
// page may set.
struct ModelInput {
    const char* name;        // as the page sends it
    const char* label;
    std::uint32_t token;
    double min, max;
    bool is_switch;          // 0 or 1
    const char* unit;        // the token's own unit
    const char* shown_unit;  // what the page shows it in
    double shown_per_unit;   // shown value = token value × this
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

// Where a page's stream stands: the pictures and records it has had.
struct StreamCursor {
    std::uint64_t update = 0;                 // the last update it was sent
    std::uint64_t epoch = ~0ull;              // a new epoch (start, reset) sends whole windows
    std::vector<std::uint64_t> pictures;      // per gauge, the version it has
    std::uint64_t events = 0, sounds = 0, messages = 0;
    std::uint64_t news = 0;                   // the session's news count it has seen
};

// A finished recording: where the script and the flight's trace were saved.
struct SavedFlight {
    std::filesystem::path script, trace;
    std::string script_text;
    int actions = 0;
};

struct PointerAnswer {
    std::optional<std::string> gauge;    // the gauge under the pointer (or the one held)
    std::optional<int> gauge_x, gauge_y; // root-bitmap pixel
    std::optional<std::string> tooltip;  // UTF-8
    std::optional<std::string> string_id;   // the simulator string a tooltip stands for
    std::int32_t cursor = -1;            // the mouse area's cursor shape, -1 none
    std::uint64_t update = 0;            // updates run when it was answered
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

    // The next message of a page's stream (a JSON text), once an update newer
    // than the cursor is out; empty when `wait` passes first, nullopt once
    // the session stops.
    std::optional<std::string> next_message(StreamCursor& cursor, std::chrono::milliseconds wait);
    // Pages watching: pictures are drawn only while there is one.
    void watch(bool start);

    // Time: pause, one update while paused, speed 1, 2, 4 or 8, and a fresh
    // panel in a fresh working folder (the given --folder is kept).
    void pause(bool paused);
    void step_once();
    void set_speed(int speed);
    void reset();
    // Recording: start begins a fresh flight; stop saves it (see
    // SessionOptions::recordings) and returns it.
    void start_recording();
    std::optional<SavedFlight> stop_recording();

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

    // A gauge's picture as the streams know it: the pixels last drawn and
    // the part that changed with the last version. A page one version behind
    // takes the changed part; one further behind, the whole box.
    struct GaugePicture {
        std::uint64_t digest = 0;
        std::uint64_t version = 0;
        int window = 0, x = 0, y = 0, w = 0, h = 0;   // its box in the window picture
        std::vector<std::uint32_t> pixels;            // w × h, as drawn last
        int changed_x = 0, changed_y = 0;             // the changed part, in the window picture
        std::shared_ptr<const std::string> changed_png;   // base64
        std::uint64_t whole_version = 0;
        std::shared_ptr<const std::string> whole_png;     // base64, made when a page needs it
    };

    void open_panel();        // under the lock, or before the thread starts
    void run();
    void collect_records();   // under the lock
    void draw_changes();      // the update thread, takes the lock in turns
    std::string status_text(StreamCursor& cursor);   // under the lock; moves the cursor past the records
    std::string message_text(StreamCursor& cursor, std::unique_lock<std::mutex>& lock);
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
    std::condition_variable published_;       // a new update for the streams
    bool stopping_ = false;
    std::thread thread_;

    bool paused_ = false;
    int speed_ = 1;
    int steps_asked_ = 0;                     // single updates asked for while paused
    std::uint64_t epoch_ = 0;
    std::uint64_t news_ = 0;                  // grows with every published update and control change
    int watchers_ = 0;
    std::vector<GaugePicture> gauge_pictures_;
    std::chrono::steady_clock::time_point last_drawn_{};
    std::optional<FlightScript> recording_;
    int flights_saved_ = 0;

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
