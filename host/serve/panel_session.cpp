// The live panel behind `panelhost serve`, stepped on its own thread.
#include "host/serve/panel_session.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "host/failure_table.h"
#include "host/host_error.h"
#include "host/mouse.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "host/serve/panel_names.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

constexpr int panel_rate = 18;   // pictures a second at most, at any speed

// The folder "Sound" of the working folder, whatever its case.
fs::path find_sound_folder(const fs::path& folder) {
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception. The empty path returned then leaves sounds without an address.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory() && ::strcasecmp(entry.path().filename().c_str(), "sound") == 0) return entry.path();
    }
    return {};
}

SessionOptions completed(SessionOptions options) {
    if (!(options.scale > 0.0) || options.scale > 4.0) {
        throw HostError("--scale takes a number above 0 and at most 4");
    }
    options.panel.model = true;
    options.panel_cfg = fs::absolute(options.panel_cfg);
    if (options.recordings.empty()) {
        options.recordings = (options.panel.folder.empty() ? fs::current_path() : options.panel.folder) / "recordings";
    }
    options.recordings = fs::absolute(options.recordings);
    return options;
}

}   // namespace

PanelSession::PanelSession(const SessionOptions& options)
    : options_(completed(options)), recording_(options_.recordings) {
    open_panel();
}

void PanelSession::open_panel() {
    // The old panel's modules end first (their files go to its own folder).
    core_.reset();
    core_ = std::make_unique<PanelCore>(options_.panel);
    core_->open(options_.panel_cfg);
    sound_folder_ = find_sound_folder(core_->folder().path());
    log_.restart(sound_folder_);
    held_.reset();
    ++epoch_;
    if (views_.windows.empty()) {
        views_ = panel_views(*core_, options_.scale);
        pictures_.place(views_);
        layout_json_ = serve::layout_json(views_, options_.updates_per_second);
    } else {
        rebind(views_, *core_);
        feeds_.rebind(*core_);
    }
    pictures_.restart();
    // A name the panel has more than once is recorded by its placement.
    std::map<const PlacedGauge*, GaugeRef> refs;
    std::map<std::string, int> per_window, per_name;
    for (const auto& p : core_->placed()) ++per_name[p->gauge_name];
    for (const auto& p : core_->placed()) {
        refs[p.get()] = {p->gauge_name, p->window, ++per_window[p->window], per_name[p->gauge_name] == 1};
    }
    refs_.clear();
    for (const GaugeView& g : views_.gauges) refs_.push_back(refs.at(g.placed));
}

PanelSession::~PanelSession() { stop(); }

// Does nothing while a thread exists. Clearing stopping_ lets a session that was stopped run
// again; the new thread waits for mutex_ until this call returns.
void PanelSession::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

// The flag is set under the lock so that a waiting thread cannot miss it between its test and its
// sleep. The lock is given up before the join, because run() needs it to see the flag and leave. A
// second call finds nothing to join, so the destructor may follow an explicit stop().
void PanelSession::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    published_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PanelSession::run() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto period = std::chrono::nanoseconds(1'000'000'000 / std::max(1, options_.updates_per_second * speed_));
        if (paused_ && steps_asked_ == 0) {
            wake_.wait(lock, [this] { return stopping_ || !paused_ || steps_asked_ > 0; });
            next = clock::now();
            continue;
        }
        if (steps_asked_ > 0) --steps_asked_;
        try {
            core_->step(1);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "panelhost serve: update %llu: %s\n",
                         static_cast<unsigned long long>(core_->updates()), error.what());
        }
        log_.collect(core_->recorder());
        // A page that went away while holding a button lets it go.
        if (held_ && clock::now() - held_heard_ > options_.hold_timeout) let_go();
        // At any speed the pages get at most the panel's own rate of pictures.
        if (paused_ || speed_ == 1 || clock::now() - last_drawn_ >= std::chrono::milliseconds(1000 / panel_rate - 2)) {
            last_drawn_ = clock::now();
            if (feeds_.watched()) feeds_.draw_changes(*core_, lock, epoch_);
            ++news_;
            published_.notify_all();
        }
        next += period;
        // After a stall (a debugger, a suspended machine) start counting anew
        // rather than racing to catch up.
        if (clock::now() - next > std::chrono::seconds(1)) next = clock::now();
        wake_.wait_until(lock, next, [this] { return stopping_ || (paused_ && steps_asked_ == 0); });
    }
}

std::uint64_t PanelSession::wait_news(std::uint64_t seen, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    published_.wait_for(lock, wait, [&] { return stopping_ || news_ > seen; });
    return news_;
}

void PanelSession::watch(StreamCursor& cursor, bool start) {
    if (cursor.window >= window_count()) throw HostError("no window " + std::to_string(cursor.window));
    std::lock_guard lock(mutex_);
    if (cursor.scale == 0.0) cursor.scale = options_.scale;
    feeds_.watch(*core_, cursor.scale, cursor.window, start);
}

std::optional<std::string> PanelSession::next_message(StreamCursor& cursor, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const bool news =
        published_.wait_for(lock, wait, [&] { return stopping_ || news_ > cursor.news || cursor.epoch != epoch_; });
    if (stopping_) return std::nullopt;
    if (!news) return std::string();
    bool whole = false;
    std::string pictures;
    if (cursor.epoch != epoch_) {
        // A new page or a fresh panel: whole windows first, then what changes.
        whole = true;
        cursor.epoch = epoch_;
        pictures = feeds_.whole_windows(*core_, cursor.scale, cursor.window, lock, cursor.pictures);
    } else {
        pictures = feeds_.changes(cursor.scale, cursor.window, cursor.pictures);
    }
    cursor.news = news_;
    cursor.update = core_->updates();
    return "{\"whole\":" + std::string(whole ? "true" : "false") +
           ",\"status\":" + serve::status_json(*core_, controls(), log_, cursor.log) + ",\"pictures\":[" + pictures +
           "]}";
}

Controls PanelSession::controls() const {
    return {.paused = paused_,
            .speed = speed_,
            .recording = recording_.recording(),
            .unsaved = recording_.unsaved(),
            .held = held_ ? std::optional(views_.gauges[static_cast<std::size_t>(*held_)].placed->gauge_name)
                          : std::nullopt};
}

void PanelSession::changed() {
    ++news_;
    wake_.notify_all();
    published_.notify_all();
}

void PanelSession::pause(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed();
}

void PanelSession::step_once() {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    ++steps_asked_;
    wake_.notify_all();
}

void PanelSession::set_speed(int speed) {
    if (speed != 1 && speed != 2 && speed != 4 && speed != 8) throw HostError("speed is 1, 2, 4 or 8");
    std::lock_guard lock(mutex_);
    speed_ = speed;
    changed();
}

void PanelSession::reset() {
    std::lock_guard lock(mutex_);
    recording_.drop();
    open_panel();
    changed();
}

void PanelSession::start_recording() {
    std::lock_guard lock(mutex_);
    // A flight is flown again from a fresh panel: it starts from one.
    open_panel();
    recording_.start(options_.panel_cfg);
    changed();
}

std::optional<StopResult> PanelSession::stop_recording() {
    std::lock_guard lock(mutex_);
    auto result = recording_.stop(*core_);
    if (result) changed();
    return result;
}

std::optional<StopResult> PanelSession::save_flights_at_end() {
    std::lock_guard lock(mutex_);
    auto result = recording_.stop(*core_);
    if (result && !result->saved) {
        std::error_code error;
        const fs::path elsewhere = fs::temp_directory_path(error) / "panelhost-recordings";
        if (!error) {
            auto again = recording_.stop(*core_, elsewhere);
            if (again && again->saved) again->error = result->error;
            if (again) result = again;
        }
    }
    return result;
}

std::uint64_t PanelSession::updates() {
    std::lock_guard lock(mutex_);
    return core_->updates();
}

std::string PanelSession::window_png(int window) {
    std::unique_lock lock(mutex_);
    return pictures_.window_png(*core_, views_, lock, window, generation_);
}

// Needs mutex_ held, as it asks the core. A gauge that is not installed or has no mouse areas
// registered is answered with its name and position only.
PointerAnswer PanelSession::describe(const GaugeView& g, int px, int py) {
    PointerAnswer answer;
    answer.gauge = g.placed->gauge_name;
    answer.gauge_x = px;
    answer.gauge_y = py;
    if (g.placed->installed && g.placed->mouse_registered) {
        answer.cursor = cursor_at(g.placed->mouse_areas, g.placed->size, {px, py});
        if (auto text = core_->tooltip(*g.placed, {px, py})) {
            ShownTooltip shown = shown_tooltip(render::utf8_from_cp1252(*text));
            answer.tooltip = shown.text;
            answer.string_id = shown.string_id;
        }
    }
    answer.update = core_->updates();
    return answer;
}

void PanelSession::let_go() {
    core_->release();
    if (held_ && recording_.script()) recording_.script()->release(core_->updates());
    held_.reset();
}

PointerAnswer PanelSession::press(int window, int x, int y) {
    std::lock_guard lock(mutex_);
    let_go();
    ++generation_;
    const auto hit = gauge_at(views_, window, x, y);
    if (!hit) return {.update = core_->updates()};
    const GaugeView& g = views_.gauges[static_cast<std::size_t>(*hit)];
    const auto [px, py] = gauge_pixel(views_, g, window, x, y);
    core_->press(*g.placed, {px, py});
    if (FlightScript* script = recording_.script()) script->press(core_->updates(), refs_.at(*hit), px, py);
    held_ = *hit;
    held_heard_ = std::chrono::steady_clock::now();
    return describe(g, px, py);
}

PointerAnswer PanelSession::drag(int window, int x, int y) {
    std::lock_guard lock(mutex_);
    if (!held_) return {};
    const GaugeView& g = views_.gauges[static_cast<std::size_t>(*held_)];
    // Positions outside the pressed gauge (or in another window) still go to it.
    const auto [px, py] = gauge_pixel(views_, g, window, x, y);
    ++generation_;
    held_heard_ = std::chrono::steady_clock::now();
    core_->drag(*g.placed, {px, py});
    if (FlightScript* script = recording_.script()) script->drag(core_->updates(), refs_.at(*held_), px, py);
    return {.gauge = g.placed->gauge_name, .gauge_x = px, .gauge_y = py, .update = core_->updates()};
}

// A page that keeps a button down without moving must call this within hold_timeout, or run() lets
// the button go. Once that has happened, this call does not bring the press back.
void PanelSession::hold() {
    std::lock_guard lock(mutex_);
    if (held_) held_heard_ = std::chrono::steady_clock::now();
}

void PanelSession::release() {
    std::lock_guard lock(mutex_);
    let_go();
    ++generation_;
}

PointerAnswer PanelSession::hover(int window, int x, int y) {
    std::lock_guard lock(mutex_);
    const auto hit = gauge_at(views_, window, x, y);
    if (!hit) return {};
    const GaugeView& g = views_.gauges[static_cast<std::size_t>(*hit)];
    const auto [px, py] = gauge_pixel(views_, g, window, x, y);
    return describe(g, px, py);
}

void PanelSession::set_input(const ModelInput& input, double value) {
    if (!(value >= input.min && value <= input.max)) throw HostError(std::string(input.name) + ": value out of range");
    if (input.is_switch) value = value != 0.0 ? 1.0 : 0.0;
    std::lock_guard lock(mutex_);
    core_->set_token(input.token, value);
    if (FlightScript* script = recording_.script())
        script->set_token(core_->updates(), input.token, value, input.label);
    ++news_;
    published_.notify_all();
}

void PanelSession::set_failure(int failure, bool active) {
    if (find_failure(failure) == nullptr) {
        throw HostError("failure " + std::to_string(failure) + " is not one the panel knows");
    }
    std::lock_guard lock(mutex_);
    if (active) {
        core_->fail(failure);
    } else {
        core_->unfail(failure);
    }
    if (FlightScript* script = recording_.script()) script->set_failure(core_->updates(), failure, active);
    ++news_;
    published_.notify_all();
}

std::string PanelSession::elements_json(int gauge) {
    const GaugeView& g = views_.gauges.at(static_cast<std::size_t>(gauge));
    std::lock_guard lock(mutex_);
    return serve::elements_json(*core_, g);
}

std::string PanelSession::status_json(std::uint64_t events_after, std::uint64_t sounds_after,
                                      std::uint64_t messages_after) {
    std::lock_guard lock(mutex_);
    LogCursor cursor{.events = events_after, .sounds = sounds_after, .messages = messages_after};
    return serve::status_json(*core_, controls(), log_, cursor);
}

// Answers with an empty JSON object when the core has no model. The lock keeps an update or a
// reset from changing the map while it is written out.
std::string PanelSession::map_json() {
    std::lock_guard lock(mutex_);
    return core_->model() ? core_->model()->navigation().map_json() : "{}";
}

}   // namespace panelhost::serve
