// The live panel behind `panelhost serve`: one Panel with the aircraft model
// on, stepped on its own thread at 18 updates per second (times the speed
// chosen, or paused). The panel is single-threaded by design, so every
// access from an HTTP handler thread goes through the one mutex here; module
// code is never entered from two threads at once. What the page may ask for
// is checked by the caller (the route table) before it gets here; this class
// checks it again against the layout.
//
// While a page watches, each update finds the gauges whose drawing changed
// (picture_feed.h), and every watching page's stream takes the pictures it
// has not yet had. An unwatched or unchanging panel draws nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/panel.h"
#include "host/serve/flight_recording.h"
#include "host/serve/model_inputs.h"
#include "host/serve/page_json.h"
#include "host/serve/panel_log.h"
#include "host/serve/panel_views.h"
#include "host/serve/picture_feed.h"
#include "host/serve/scaled_feeds.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

struct SessionOptions {
    std::filesystem::path panel_cfg;
    PanelOptions panel;   // model is always on
    double scale = 1.0;   // picture pixels per panel unit
    int updates_per_second = 18;
    std::chrono::milliseconds hold_timeout{2000};   // a press with no word from its page is let go
    // Where recorded flights are saved; empty: "recordings" in the working
    // folder when one is given, else in the folder serve started in (a
    // temporary working folder goes with its panel).
    std::filesystem::path recordings;
};

// Where a page's stream stands: the pictures and records it has had.
struct StreamCursor {
    double scale = 0.0;                    // picture pixels per panel unit; 0: the panel's own
    int window = -1;                       // the one window it shows; -1: all
    std::uint64_t update = 0;              // the last update it was sent
    std::uint64_t epoch = ~0ull;           // a new epoch (start, reset) sends whole windows
    std::vector<std::uint64_t> pictures;   // per gauge, the version it has
    LogCursor log;
    std::uint64_t news = 0;   // the session's news count it has seen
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
    int window_count() const { return static_cast<int>(views_.windows.size()); }
    int window_width(int window) const { return views_.windows.at(window).pixels_w; }
    int window_height(int window) const { return views_.windows.at(window).pixels_h; }
    int gauge_count() const { return static_cast<int>(views_.gauges.size()); }
    const std::filesystem::path& sound_folder() const { return sound_folder_; }
    const std::filesystem::path& recordings_folder() const { return recording_.folder(); }

    // One window as drawn after the last update, as PNG bytes.
    std::string window_png(int window);

    // The next message of a page's stream (a JSON text), once an update newer
    // than the cursor is out; empty when `wait` passes first, nullopt once
    // the session stops.
    std::optional<std::string> next_message(StreamCursor& cursor, std::chrono::milliseconds wait);
    // Waits until the news count passes `seen` (an update published, a
    // control changed), the session stops, or `wait` passes; the count.
    std::uint64_t wait_news(std::uint64_t seen, std::chrono::milliseconds wait);
    // Pages watching, each at its cursor's scale and windows: pictures are
    // drawn only while there is one, at the scales and windows watched.
    void watch(StreamCursor& cursor, bool start);

    // Time: pause, one update while paused, speed 1, 2, 4 or 8, and a fresh
    // panel in a fresh working folder (the given --folder is kept).
    void pause(bool paused);
    void step_once();
    void set_speed(int speed);
    void reset();
    // Recording: start begins a fresh flight; stop saves it and every
    // flight not saved before (see SessionOptions::recordings); nullopt
    // when there was none.
    void start_recording();
    std::optional<StopResult> stop_recording();
    // At serve's end: the flight being recorded and every one not saved;
    // what the recordings folder cannot take goes to the temporary folder.
    std::optional<StopResult> save_flights_at_end();

    // The mouse, at picture pixel (x, y) of a window. A point outside every
    // gauge presses nothing. A drag goes to the pressed gauge, unclipped.
    PointerAnswer press(int window, int x, int y);
    PointerAnswer drag(int window, int x, int y);
    void hold();   // the page still holds the button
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
    void open_panel();   // under the lock, or before the thread starts
    void run();
    void let_go();    // under the lock: the button held is let go
    void changed();   // under the lock: the pages have news
    Controls controls() const;
    PointerAnswer describe(const GaugeView& g, int px, int py);

    SessionOptions options_;
    std::unique_ptr<PanelCore> core_;
    PanelViews views_;
    std::string layout_json_;
    std::filesystem::path sound_folder_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable published_;   // a new update for the streams
    bool stopping_ = false;
    std::thread thread_;

    bool paused_ = false;
    int speed_ = 1;
    int steps_asked_ = 0;   // single updates asked for while paused
    std::uint64_t epoch_ = 0;
    std::uint64_t news_ = 0;   // grows with every published update and control change
    std::chrono::steady_clock::time_point last_drawn_{};
    PictureFeed pictures_;   // whole windows at the panel's own scale
    ScaledFeeds feeds_;      // the streams' pictures at their own scales
    PanelLog log_;
    FlightRecording recording_;
    std::uint64_t generation_ = 0;   // grows with every mouse action

    std::vector<GaugeRef> refs_;   // per gauge of views_, as a recorded flight names it
    std::optional<int> held_;      // index into views_.gauges
    std::chrono::steady_clock::time_point held_heard_;
};

}   // namespace panelhost::serve
