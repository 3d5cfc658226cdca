#include "host/serve/panel_session.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/failure_table.h"
#include "host/host_error.h"
#include "host/mouse.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "host/serve/panel_names.h"
#include "host/serve/quick_png.h"
#include "host/serve/request_checks.h"
#include "host/token_table.h"
#include "frame/sim_ids.h"

namespace panelhost::serve {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int panel_rate = 18;   // pictures a second at most, at any speed

// What the page keeps of the log: enough for a page that polls a few times
// a second, bounded for one that never comes back.
constexpr std::size_t log_length = 400;

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// The folder "Sound" of the working folder, whatever its case.
fs::path find_sound_folder(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory() && ::strcasecmp(entry.path().filename().c_str(), "sound") == 0) return entry.path();
    }
    return {};
}

template <class Log>
void keep_bounded(Log& log) {
    while (log.size() > log_length) log.pop_front();
}

}  // namespace

const std::vector<ModelInput>& model_inputs() {
    static const std::vector<ModelInput> inputs = {
        {"airspeed", "Airspeed", token::airspeed, 0.0, 400.0, false, "kt", "kt", 1.0},
        {"altitude", "Altitude", token::altitude, -400.0, 12000.0, false, "m", "ft", 1.0 / 0.3048},
        {"heading", "Heading", token::heading, 0.0, 360.0, false, "\xC2\xB0", "\xC2\xB0", 1.0},
        {"battery", "Battery switch", token::battery_switch, 0.0, 1.0, true, "", "", 1.0},
        {"left_engine", "Left engine serviceable", token::left_engine_serviceable, 0.0, 1.0, true, "", "", 1.0},
        {"right_engine", "Right engine serviceable", token::right_engine_serviceable, 0.0, 1.0, true, "", "", 1.0},
    };
    return inputs;
}

const std::vector<int>& known_failures() {
    static const std::vector<int> failures = [] {
        std::vector<int> numbers;
        for (const FailureInfo& f : failure_table()) numbers.push_back(f.number);
        return numbers;
    }();
    return failures;
}

PanelSession::PanelSession(const SessionOptions& options) : options_(options) {
    if (!(options_.scale > 0.0) || options_.scale > 4.0) {
        throw HostError("--scale takes a number above 0 and at most 4");
    }
    options_.panel.model = true;
    options_.panel_cfg = fs::absolute(options_.panel_cfg);
    if (options_.recordings.empty()) {
        options_.recordings = (options_.panel.folder.empty() ? fs::current_path() : options_.panel.folder) / "recordings";
    }
    options_.recordings = fs::absolute(options_.recordings);
    open_panel();
}

void PanelSession::open_panel() {
    // The old panel's modules end first (their files go to its own folder).
    core_.reset();
    core_ = std::make_unique<PanelCore>(options_.panel);
    core_->open(options_.panel_cfg);
    sound_folder_ = find_sound_folder(core_->folder().path());
    events_seen_ = sounds_seen_ = messages_seen_ = entries_seen_ = sound_total_ = 0;
    sound_urls_.clear();
    looping_.clear();
    held_.reset();
    art_ = render::ArtShelf();
    pictures_.clear();
    ++epoch_;

    // The layout is fixed from here on: the page maps its pointer through it.
    // A fresh panel of the same panel.cfg has the same one.
    layout_ = render::panel_layout(*core_);
    const bool first = windows_.empty();
    Json json = {{"scale", options_.scale}, {"rate", options_.updates_per_second}};
    Json windows = Json::array();
    if (first) {
        for (const render::WindowFrame& w : layout_.windows) {
            WindowView view{.section = w.section,
                            .title = w.title,
                            .frame = w.frame,
                            .pixels_w = std::max(1, static_cast<int>(std::ceil(w.frame.width * options_.scale))),
                            .pixels_h = std::max(1, static_cast<int>(std::ceil(w.frame.height * options_.scale)))};
            if (view.title.empty()) view.title = "Other gauges";
            windows.push_back({{"index", windows_.size()}, {"section", view.section}, {"title", view.title},
                               {"width", view.pixels_w}, {"height", view.pixels_h}});
            windows_.push_back(view);
        }
    }
    Json gauges = Json::array();
    for (std::size_t n = 0; n < layout_.gauges.size(); ++n) {
        const render::GaugeFrame& g = layout_.gauges[n];
        int window = 0;
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            if (windows_[i].section == g.window) window = static_cast<int>(i);
        }
        PlacedGauge* placed = nullptr;
        for (auto& p : core_->placed()) {
            if (p.get() == g.gauge) placed = p.get();
        }
        if (!first) {
            gauges_.at(n).placed = placed;
            continue;
        }
        const WindowView& w = windows_[static_cast<std::size_t>(window)];
        const double s = options_.scale;
        gauges.push_back({{"index", gauges_.size()},
                          {"name", placed->gauge_name},
                          {"module", placed->module_name},
                          {"window", window},
                          {"x", (g.frame.x - w.frame.x) * s},
                          {"y", (g.frame.y - w.frame.y) * s},
                          {"width", g.frame.width * s},
                          {"height", g.frame.height * s},
                          {"pixels", {placed->size.width, placed->size.height}}});
        gauges_.push_back({placed, window, g.frame});
        // Its box in the window picture, in whole pixels.
        GaugePicture picture;
        picture.window = window;
        const int x0 = std::max(0, static_cast<int>(std::floor((g.frame.x - w.frame.x) * s)));
        const int y0 = std::max(0, static_cast<int>(std::floor((g.frame.y - w.frame.y) * s)));
        const int x1 = std::min(w.pixels_w, static_cast<int>(std::ceil((g.frame.x + g.frame.width - w.frame.x) * s)));
        const int y1 = std::min(w.pixels_h, static_cast<int>(std::ceil((g.frame.y + g.frame.height - w.frame.y) * s)));
        picture.x = x0;
        picture.y = y0;
        picture.w = std::max(0, x1 - x0);
        picture.h = std::max(0, y1 - y0);
        gauge_pictures_.push_back(picture);
    }
    // Every gauge is drawn afresh for the new panel.
    for (GaugePicture& p : gauge_pictures_) p.digest = 0;
    if (!first) return;

    Json inputs = Json::array();
    for (const ModelInput& input : model_inputs()) {
        const TokenInfo* token = find_token(input.token);
        inputs.push_back({{"name", input.name},
                          {"label", input.label},
                          {"token", hex(input.token)},
                          {"meaning", token ? token->meaning : ""},
                          {"min", input.min},
                          {"max", input.max},
                          {"switch", input.is_switch},
                          {"unit", input.unit},
                          {"shown_unit", input.shown_unit},
                          {"shown_per_unit", input.shown_per_unit}});
    }
    Json failures = Json::array();
    for (const FailureInfo& f : failure_table()) {
        // Which gauges show the failure: a pilot sees what it will darken.
        std::vector<std::string> names;
        for (const GaugeView& g : gauges_) {
            for (const ElementSlot& slot : g.placed->elements.slots()) {
                bool named = false;
                for (const FailureRecord* r = slot.element->failures; r != nullptr && r->failure != 0; ++r) {
                    named = named || r->failure == f.number;
                }
                if (named) {
                    if (std::find(names.begin(), names.end(), g.placed->gauge_name) == names.end()) {
                        names.push_back(g.placed->gauge_name);
                    }
                    break;
                }
            }
        }
        failures.push_back({{"number", f.number}, {"name", f.title}, {"meaning", f.meaning}, {"gauges", names}});
    }
    json["windows"] = windows;
    json["gauges"] = gauges;
    json["inputs"] = inputs;
    json["failures"] = failures;
    layout_json_ = json.dump();
}

PanelSession::~PanelSession() { stop(); }

void PanelSession::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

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
        const auto period =
            std::chrono::nanoseconds(1'000'000'000 / std::max(1, options_.updates_per_second * speed_));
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
        collect_records();
        // A page that went away while holding a button lets it go.
        if (held_ && clock::now() - held_heard_ > options_.hold_timeout) {
            core_->release();
            held_.reset();
            if (recording_) recording_->release(core_->updates());
        }
        // At any speed the pages get at most the panel's own rate of pictures.
        if (paused_ || speed_ == 1 || clock::now() - last_drawn_ >= std::chrono::milliseconds(1000 / panel_rate - 2)) {
            last_drawn_ = clock::now();
            draw_changes();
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

namespace {

// FNV-1a over what the painter reads of each element: what changes it
// changes the gauge's picture.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
};

std::uint64_t gauge_digest(const PlacedGauge& gauge) {
    Digest d;
    d.add(gauge.installed);
    for (const ElementSlot& slot : gauge.elements.slots()) {
        d.add(slot.updated);
        d.add(slot.element->image_flags);
        d.add(slot.shown.drawn);
        // Only what the painter reads of each kind: a string's source value
        // (often the tick counter) changes nothing on the screen.
        switch (slot.element->kind) {
            case ElementKind::static_image: break;
            case ElementKind::string:
                d.add(slot.shown.text.data(), ::strnlen(slot.shown.text.data(), slot.shown.text.size()));
                break;
            case ElementKind::icon: d.add(static_cast<int>(slot.shown.value)); break;
            case ElementKind::needle: d.add(slot.shown.angle); break;
            case ElementKind::slider:
            case ElementKind::moving_image:
                d.add(slot.shown.x);
                d.add(slot.shown.y);
                break;
            case ElementKind::sprite:
                d.add(slot.shown.angle);
                d.add(slot.shown.x);
                d.add(slot.shown.y);
                break;
        }
    }
    return d.h | 1;   // 0 stands for "never drawn"
}

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

void PanelSession::draw_changes() {
    if (watchers_ == 0) return;
    struct Drawn {
        std::size_t gauge;
        std::uint64_t digest;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
        GaugePicture& p = gauge_pictures_[i];
        if (p.w == 0 || p.h == 0) continue;
        const std::uint64_t digest = gauge_digest(*gauges_[i].placed);
        if (digest == p.digest) continue;
        const WindowView& w = windows_[static_cast<std::size_t>(p.window)];
        const double s = options_.scale;
        const render::Frame box{w.frame.x + p.x / s, w.frame.y + p.y / s, p.w / s, p.h / s};
        render::Surface picture = render::draw_region(*core_, layout_, box, s, art_);
        // Into the box's own size (the drawing may be a pixel larger).
        const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture.get()));
        const int stride = cairo_image_surface_get_stride(picture.get()) / 4;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
        for (int row = 0; row < p.h; ++row) {
            std::copy_n(data + static_cast<std::size_t>(row) * stride, p.w,
                        pixels.begin() + static_cast<std::ptrdiff_t>(row) * p.w);
        }
        drawn.push_back({i, digest, std::move(pixels)});
    }
    if (drawn.empty()) return;
    // Comparing and encoding take longer than drawing: the panel's lock is free meanwhile.
    const std::uint64_t epoch = epoch_;
    struct Changed {
        int x = 0, y = 0;
        std::shared_ptr<const std::string> png;
    };
    std::vector<Changed> changed(drawn.size());
    // The pixels before are only replaced under the lock, and only by this thread.
    std::vector<const std::vector<std::uint32_t>*> old(drawn.size());
    std::vector<std::pair<int, int>> sizes(drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        old[k] = &gauge_pictures_[drawn[k].gauge].pixels;
        sizes[k] = {gauge_pictures_[drawn[k].gauge].w, gauge_pictures_[drawn[k].gauge].h};
    }
    mutex_.unlock();
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const auto [w, h] = sizes[k];
        const std::vector<std::uint32_t>& now = drawn[k].pixels;
        int x0 = 0, y0 = 0, x1 = w, y1 = h;   // the changed part: all of it without a picture before
        if (old[k]->size() == now.size()) {
            x0 = w, y0 = h, x1 = 0, y1 = 0;
            for (int row = 0; row < h; ++row) {
                const std::uint32_t* a = now.data() + static_cast<std::size_t>(row) * w;
                const std::uint32_t* b = old[k]->data() + static_cast<std::size_t>(row) * w;
                if (std::equal(a, a + w, b)) continue;
                y0 = std::min(y0, row);
                y1 = row + 1;
                int left = 0, right = w;
                while (a[left] == b[left]) ++left;
                while (a[right - 1] == b[right - 1]) --right;
                x0 = std::min(x0, left);
                x1 = std::max(x1, right);
            }
        }
        if (x1 <= x0 || y1 <= y0) continue;   // drawn the same: nothing to send
        changed[k] = {x0, y0, std::make_shared<const std::string>(base64(quick_png(now.data(), w, x0, y0, x1 - x0, y1 - y0)))};
    }
    mutex_.lock();
    if (epoch != epoch_) return;   // reset meanwhile: the new panel draws afresh
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        GaugePicture& p = gauge_pictures_[drawn[k].gauge];
        p.digest = drawn[k].digest;
        if (!changed[k].png) continue;
        p.pixels = std::move(drawn[k].pixels);
        p.changed_x = p.x + changed[k].x;
        p.changed_y = p.y + changed[k].y;
        p.changed_png = changed[k].png;
        ++p.version;
    }
}

void PanelSession::watch(bool start) {
    std::lock_guard lock(mutex_);
    watchers_ += start ? 1 : -1;
}

std::optional<std::string> PanelSession::next_message(StreamCursor& cursor, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const bool news = published_.wait_for(lock, wait, [&] {
        return stopping_ || news_ > cursor.news || cursor.epoch != epoch_;
    });
    if (stopping_) return std::nullopt;
    if (!news) return std::string();
    return message_text(cursor, lock);
}

// The pictures go in as they are: base64 needs no escaping, and a page's
// message is made without copying them through a JSON value.
std::string PanelSession::message_text(StreamCursor& cursor, std::unique_lock<std::mutex>& lock) {
    std::string pictures;
    const auto picture = [&](int window, int x, int y, const std::string& png, int gauge) {
        pictures += std::string(pictures.empty() ? "" : ",") + "{\"window\":" + std::to_string(window) +
                    ",\"gauge\":" + std::to_string(gauge) + ",\"x\":" + std::to_string(x) +
                    ",\"y\":" + std::to_string(y) + ",\"png\":\"" + png + "\"}";
    };
    bool whole = false;
    if (cursor.epoch != epoch_) {
        // A new page or a fresh panel: whole windows first, then what changes.
        whole = true;
        cursor.epoch = epoch_;
        // The windows as they are now; each gauge's next picture comes whole
        // (its last drawn pixels may be older than these).
        cursor.pictures.assign(gauge_pictures_.size(), 0);
        std::vector<render::Surface> windows;
        for (const WindowView& w : windows_) {
            windows.push_back(render::draw_region(*core_, layout_, w.frame, options_.scale, art_));
        }
        lock.unlock();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(windows[i].get()));
            picture(static_cast<int>(i), 0, 0,
                    base64(quick_png(data, cairo_image_surface_get_stride(windows[i].get()) / 4, 0, 0,
                                     cairo_image_surface_get_width(windows[i].get()),
                                     cairo_image_surface_get_height(windows[i].get()))),
                    -1);
        }
        lock.lock();
    } else {
        for (std::size_t i = 0; i < gauge_pictures_.size(); ++i) {
            GaugePicture& p = gauge_pictures_[i];
            if (p.version <= cursor.pictures[i]) continue;
            if (cursor.pictures[i] + 1 == p.version) {
                picture(p.window, p.changed_x, p.changed_y, *p.changed_png, static_cast<int>(i));
            } else {
                // Behind by more than the last change: the whole box, made once for every page behind.
                if (p.whole_version != p.version) {
                    p.whole_png = std::make_shared<const std::string>(base64(quick_png(p.pixels.data(), p.w, 0, 0, p.w, p.h)));
                    p.whole_version = p.version;
                }
                picture(p.window, p.x, p.y, *p.whole_png, static_cast<int>(i));
            }
            cursor.pictures[i] = p.version;
        }
    }
    cursor.news = news_;
    cursor.update = core_->updates();
    return "{\"whole\":" + std::string(whole ? "true" : "false") + ",\"status\":" + status_text(cursor) +
           ",\"pictures\":[" + pictures + "]}";
}

void PanelSession::pause(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        ++news_;
    }
    wake_.notify_all();
    published_.notify_all();
}

void PanelSession::step_once() {
    {
        std::lock_guard lock(mutex_);
        if (!paused_) return;
        ++steps_asked_;
    }
    wake_.notify_all();
}

void PanelSession::set_speed(int speed) {
    if (speed != 1 && speed != 2 && speed != 4 && speed != 8) throw HostError("speed is 1, 2, 4 or 8");
    {
        std::lock_guard lock(mutex_);
        speed_ = speed;
        ++news_;
    }
    wake_.notify_all();
    published_.notify_all();
}

void PanelSession::reset() {
    {
        std::lock_guard lock(mutex_);
        recording_.reset();
        open_panel();
        ++news_;
    }
    wake_.notify_all();
    published_.notify_all();
}

void PanelSession::start_recording() {
    {
        std::lock_guard lock(mutex_);
        // A flight is flown again from a fresh panel: it starts from one.
        open_panel();
        recording_.emplace(options_.panel_cfg);
        ++news_;
    }
    wake_.notify_all();
    published_.notify_all();
}

std::optional<SavedFlight> PanelSession::stop_recording() {
    std::lock_guard lock(mutex_);
    if (!recording_) return std::nullopt;
    SavedFlight saved;
    saved.script_text = recording_->text(core_->updates());
    saved.actions = recording_->actions();
    std::ostringstream trace;
    core_->recorder().write_json_lines(trace);
    recording_.reset();
    ++news_;
    // In a folder of its own: inside a working folder the file watch does
    // not look there. An earlier flight is never written over.
    const fs::path& folder = options_.recordings;
    std::error_code error;
    fs::create_directories(folder, error);
    do {
        const std::string name = "flight-" + std::to_string(++flights_saved_);
        saved.script = folder / (name + ".lua");
        saved.trace = folder / (name + ".trace.jsonl");
    } while (fs::exists(saved.script, error) || fs::exists(saved.trace, error));
    for (const auto& [file, text] : {std::pair{saved.script, saved.script_text}, std::pair{saved.trace, trace.str()}}) {
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) throw HostError(file.string() + ": cannot save the recorded flight");
    }
    published_.notify_all();
    return saved;
}

void PanelSession::collect_records() {
    const Recorder& recorder = core_->recorder();
    const auto& events = recorder.key_events();
    for (; events_seen_ < events.size(); ++events_seen_) {
        const KeyEventRecord& e = events[events_seen_];
        events_.push_back({next_seq_++, e.id, e.value, e.update});
    }
    keep_bounded(events_);
    const auto& messages = recorder.messages();
    for (; messages_seen_ < messages.size(); ++messages_seen_) {
        const MessageRecord& m = messages[messages_seen_];
        messages_.push_back({next_seq_++, render::utf8_from_cp1252(m.caption), render::utf8_from_cp1252(m.text),
                             m.update});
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
        const bool directsound = s.api == "DirectSound" && (s.op == "play" || s.op == "stop" || s.op == "release_buffer");
        const bool sounding = s.api == "PlaySoundA" || (s.api == "FSSound" && s.op == "play") || directsound;
        if (!sounding) continue;
        auto url = sound_urls_.find(s.file);
        if (url == sound_urls_.end()) {
            // "sound\Click4.wav", ".\Sound\1000Hz.wav": a file of the Sound folder.
            std::string name = s.file;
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
            url = sound_urls_.emplace(s.file, found).first;
        }
        sounds_.push_back({next_seq_++, s.api, s.op, render::utf8_from_cp1252(s.file), url->second, s.looping,
                           s.failed, s.update});
        if (s.api == "DirectSound" && !s.failed) {
            if (s.op == "play" && s.looping.value_or(false)) looping_.insert(url->second);
            if (s.op == "stop" || s.op == "release_buffer") looping_.erase(url->second);
        }
    }
    keep_bounded(sounds_);
}

std::uint64_t PanelSession::updates() {
    std::lock_guard lock(mutex_);
    return core_->updates();
}

std::string PanelSession::window_png(int window) {
    const WindowView& w = windows_.at(static_cast<std::size_t>(window));
    render::Surface picture;
    {
        std::lock_guard lock(mutex_);
        CachedPicture& cached = pictures_[window];
        if (cached.drawn_at == core_->updates() && cached.generation == generation_) return cached.png;
        picture = render::draw_region(*core_, layout_, w.frame, options_.scale, art_);
        cached.drawn_at = core_->updates();
        cached.generation = generation_;
        cached.png.clear();
    }
    // Encoding takes longer than drawing: the panel runs on meanwhile.
    std::string png = render::png_bytes(picture.get());
    std::lock_guard lock(mutex_);
    CachedPicture& cached = pictures_[window];
    if (cached.png.empty()) cached.png = png;
    return png;
}

std::optional<int> PanelSession::gauge_at(int window, double u, double v) const {
    // The last drawn lies on top.
    for (std::size_t i = gauges_.size(); i-- > 0;) {
        const GaugeView& g = gauges_[i];
        if (g.window != window || !g.placed->installed) continue;
        const render::Frame& f = g.frame;
        if (u >= f.x && u < f.x + f.width && v >= f.y && v < f.y + f.height) return static_cast<int>(i);
    }
    return std::nullopt;
}

// A window picture pixel as a pixel of the gauge's root bitmap, unclipped.
std::pair<int, int> PanelSession::gauge_pixel(const GaugeView& g, int window, int x, int y) const {
    const WindowView& w = windows_.at(static_cast<std::size_t>(window));
    // The centre of the picture pixel, in panel units.
    const double u = w.frame.x + (x + 0.5) / options_.scale;
    const double v = w.frame.y + (y + 0.5) / options_.scale;
    const double gx = (u - g.frame.x) * g.placed->size.width / g.frame.width;
    const double gy = (v - g.frame.y) * g.placed->size.height / g.frame.height;
    return {static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy))};
}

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

PointerAnswer PanelSession::press(int window, int x, int y) {
    const WindowView& w = windows_.at(static_cast<std::size_t>(window));
    std::lock_guard lock(mutex_);
    core_->release();
    if (held_ && recording_) recording_->release(core_->updates());
    held_.reset();
    ++generation_;
    const auto hit = gauge_at(window, w.frame.x + (x + 0.5) / options_.scale, w.frame.y + (y + 0.5) / options_.scale);
    if (!hit) return {.update = core_->updates()};
    const GaugeView& g = gauges_[static_cast<std::size_t>(*hit)];
    const auto [px, py] = gauge_pixel(g, window, x, y);
    core_->press(*g.placed, {px, py});
    if (recording_) recording_->press(core_->updates(), g.placed->gauge_name, px, py);
    held_ = *hit;
    held_heard_ = std::chrono::steady_clock::now();
    return describe(g, px, py);
}

PointerAnswer PanelSession::drag(int window, int x, int y) {
    std::lock_guard lock(mutex_);
    if (!held_) return {};
    const GaugeView& g = gauges_[static_cast<std::size_t>(*held_)];
    // Positions outside the pressed gauge (or in another window) still go to it.
    const auto [px, py] = gauge_pixel(g, window, x, y);
    ++generation_;
    held_heard_ = std::chrono::steady_clock::now();
    core_->drag(*g.placed, {px, py});
    if (recording_) recording_->drag(core_->updates(), g.placed->gauge_name, px, py);
    PointerAnswer answer;
    answer.update = core_->updates();
    answer.gauge = g.placed->gauge_name;
    answer.gauge_x = px;
    answer.gauge_y = py;
    return answer;
}

void PanelSession::hold() {
    std::lock_guard lock(mutex_);
    if (held_) held_heard_ = std::chrono::steady_clock::now();
}

void PanelSession::release() {
    std::lock_guard lock(mutex_);
    core_->release();
    if (held_ && recording_) recording_->release(core_->updates());
    held_.reset();
    ++generation_;
}

PointerAnswer PanelSession::hover(int window, int x, int y) {
    const WindowView& w = windows_.at(static_cast<std::size_t>(window));
    std::lock_guard lock(mutex_);
    const auto hit = gauge_at(window, w.frame.x + (x + 0.5) / options_.scale, w.frame.y + (y + 0.5) / options_.scale);
    if (!hit) return {};
    const GaugeView& g = gauges_[static_cast<std::size_t>(*hit)];
    const auto [px, py] = gauge_pixel(g, window, x, y);
    return describe(g, px, py);
}

void PanelSession::set_input(const ModelInput& input, double value) {
    if (!(value >= input.min && value <= input.max)) throw HostError(std::string(input.name) + ": value out of range");
    if (input.is_switch) value = value != 0.0 ? 1.0 : 0.0;
    std::lock_guard lock(mutex_);
    core_->set_token(input.token, value);
    if (recording_) recording_->set_token(core_->updates(), input.token, value, input.label);
    ++news_;
    published_.notify_all();
}

void PanelSession::set_failure(int failure, bool active) {
    if (std::find(known_failures().begin(), known_failures().end(), failure) == known_failures().end()) {
        throw HostError("failure " + std::to_string(failure) + " is not one the panel knows");
    }
    std::lock_guard lock(mutex_);
    if (active) {
        core_->fail(failure);
    } else {
        core_->unfail(failure);
    }
    if (recording_) recording_->set_failure(core_->updates(), failure, active);
    ++news_;
    published_.notify_all();
}

std::string PanelSession::elements_json(int gauge) {
    const GaugeView& g = gauges_.at(static_cast<std::size_t>(gauge));
    std::lock_guard lock(mutex_);
    Json elements = Json::array();
    const int count = g.placed->handle->element_count();
    for (int i = 0; i < count; ++i) {
        const ElementView e = g.placed->handle->element(i);
        Json element = {{"kind", e.kind}, {"hidden", e.hidden}, {"drawn", e.drawn}, {"value", e.value}};
        if (e.angle) element["angle"] = *e.angle;
        if (e.text) element["text"] = render::utf8_from_cp1252(*e.text);
        elements.push_back(std::move(element));
    }
    return Json{{"gauge", g.placed->gauge_name}, {"update", core_->updates()}, {"elements", elements}}.dump();
}

std::string PanelSession::status_json(std::uint64_t events_after, std::uint64_t sounds_after,
                                      std::uint64_t messages_after) {
    std::lock_guard lock(mutex_);
    StreamCursor cursor{.events = events_after, .sounds = sounds_after, .messages = messages_after};
    return status_text(cursor);
}

std::string PanelSession::status_text(StreamCursor& cursor) {
    Json inputs = Json::object();
    for (const ModelInput& input : model_inputs()) inputs[input.name] = core_->tokens().get(input.token);
    Json json = {{"update", core_->updates()},
                 {"inputs", inputs},
                 {"power", {{"instruments", core_->tokens().get(token::instrument_power)}, {"radios", core_->tokens().get(token::radio_power)}}},
                 {"failures", core_->failures()},
                 {"held", held_ ? Json(gauges_[static_cast<std::size_t>(*held_)].placed->gauge_name) : Json()},
                 {"looping", looping_},
                 {"paused", paused_},
                 {"speed", speed_},
                 {"recording", recording_.has_value()},
                 {"folder", core_->folder().path().string()}};
    Json events = Json::array();
    for (const LoggedEvent& e : events_) {
        if (e.seq <= cursor.events) continue;
        const KeyEventInfo* info = find_key_event(e.id);
        events.push_back({{"seq", e.seq},
                          {"id", hex(e.id)},
                          {"value", e.value},
                          {"update", e.update},
                          {"meaning", info ? info->meaning : "a key event this panel's table does not name"}});
    }
    Json sounds = Json::array();
    for (const LoggedSound& s : sounds_) {
        if (s.seq <= cursor.sounds) continue;
        sounds.push_back({{"seq", s.seq},
                          {"api", s.api},
                          {"op", s.op},
                          {"file", s.file},
                          {"url", s.url},
                          {"looping", s.looping.value_or(false)},
                          {"failed", s.failed},
                          {"update", s.update}});
    }
    Json messages = Json::array();
    for (const LoggedMessage& m : messages_) {
        if (m.seq <= cursor.messages) continue;
        messages.push_back({{"seq", m.seq}, {"caption", m.caption}, {"text", m.text}});
    }
    if (!events_.empty()) cursor.events = std::max(cursor.events, events_.back().seq);
    if (!sounds_.empty()) cursor.sounds = std::max(cursor.sounds, sounds_.back().seq);
    if (!messages_.empty()) cursor.messages = std::max(cursor.messages, messages_.back().seq);
    json["events"] = std::move(events);
    json["sounds"] = std::move(sounds);
    json["messages"] = std::move(messages);
    return json.dump();
}

std::string PanelSession::map_json() {
    std::lock_guard lock(mutex_);
    return core_->model() ? core_->model()->navigation().map_json() : "{}";
}

}  // namespace panelhost::serve
