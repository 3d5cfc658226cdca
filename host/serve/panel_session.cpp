#include "host/serve/panel_session.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/host_error.h"
#include "host/mouse.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "host/serve/request_checks.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

// What the page keeps of the log: enough for a page that polls a few times
// a second, bounded for one that never comes back.
constexpr std::size_t log_length = 400;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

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
        {"airspeed", "Airspeed", 0x3D, 0.0, 400.0, false, "kt"},
        {"altitude", "Altitude", 0x49, -400.0, 12000.0, false, "m"},
        {"heading", "Heading", 0x51, 0.0, 360.0, false, "\xC2\xB0"},
        {"battery", "Battery switch", 0x16C, 0.0, 1.0, true, ""},
        {"left_engine", "Left engine serviceable", 0x234, 0.0, 1.0, true, ""},
        {"right_engine", "Right engine serviceable", 0x23E, 0.0, 1.0, true, ""},
    };
    return inputs;
}

const std::vector<int>& known_failures() {
    static const std::vector<int> failures = {1, 2, 5, 8, 9, 10, 11, 14, 15, 17, 20};
    return failures;
}

PanelSession::PanelSession(const SessionOptions& options) : options_(options) {
    if (!(options_.scale > 0.0) || options_.scale > 4.0) {
        throw HostError("--scale takes a number above 0 and at most 4");
    }
    options_.panel.model = true;
    options_.panel_cfg = fs::absolute(options_.panel_cfg);
    core_ = std::make_unique<PanelCore>(options_.panel);
    core_->open(options_.panel_cfg);
    sound_folder_ = find_sound_folder(core_->folder().path());

    // The layout is fixed from here on: the page maps its pointer through it.
    layout_ = render::panel_layout(*core_);
    std::string json = "{\"scale\":" + number(options_.scale) + ",\"windows\":[";
    for (const render::WindowFrame& w : layout_.windows) {
        WindowView view{.section = w.section,
                        .title = w.title,
                        .frame = w.frame,
                        .pixels_w = std::max(1, static_cast<int>(std::ceil(w.frame.width * options_.scale))),
                        .pixels_h = std::max(1, static_cast<int>(std::ceil(w.frame.height * options_.scale)))};
        json += std::string(windows_.empty() ? "" : ",") + "{\"index\":" + std::to_string(windows_.size()) +
                ",\"section\":" + json_string(view.section) + ",\"title\":" + json_string(view.title) +
                ",\"width\":" + std::to_string(view.pixels_w) + ",\"height\":" + std::to_string(view.pixels_h) + "}";
        windows_.push_back(view);
    }
    json += "],\"gauges\":[";
    for (const render::GaugeFrame& g : layout_.gauges) {
        int window = 0;
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            if (windows_[i].section == g.window) window = static_cast<int>(i);
        }
        PlacedGauge* placed = nullptr;
        for (auto& p : core_->placed()) {
            if (p.get() == g.gauge) placed = p.get();
        }
        const WindowView& w = windows_[static_cast<std::size_t>(window)];
        const double s = options_.scale;
        json += std::string(gauges_.empty() ? "" : ",") + "{\"index\":" + std::to_string(gauges_.size()) +
                ",\"name\":" + json_string(placed->gauge_name) + ",\"module\":" + json_string(placed->module_name) +
                ",\"window\":" + std::to_string(window) + ",\"x\":" + number((g.frame.x - w.frame.x) * s) +
                ",\"y\":" + number((g.frame.y - w.frame.y) * s) + ",\"width\":" + number(g.frame.width * s) +
                ",\"height\":" + number(g.frame.height * s) + ",\"pixels\":[" + std::to_string(placed->size.width) +
                "," + std::to_string(placed->size.height) + "]}";
        gauges_.push_back({placed, window, g.frame});
    }
    json += "],\"inputs\":[";
    bool first = true;
    for (const ModelInput& input : model_inputs()) {
        json += std::string(first ? "" : ",") + "{\"name\":" + json_string(input.name) +
                ",\"label\":" + json_string(input.label) + ",\"token\":" + json_string(hex(input.token)) +
                ",\"min\":" + number(input.min) + ",\"max\":" + number(input.max) +
                ",\"switch\":" + (input.is_switch ? "true" : "false") + ",\"unit\":" + json_string(input.unit) + "}";
        first = false;
    }
    json += "],\"failures\":[";
    first = true;
    for (int f : known_failures()) {
        // Which gauges show the failure: a pilot sees what it will darken.
        std::vector<std::string> names;
        for (const GaugeView& g : gauges_) {
            for (const ElementSlot& slot : g.placed->elements.slots()) {
                const FailureRecord* list = slot.element->failures;
                bool named = false;
                for (const FailureRecord* r = list; r != nullptr && r->failure != 0; ++r) {
                    named = named || r->failure == f;
                }
                if (named) {
                    if (std::find(names.begin(), names.end(), g.placed->gauge_name) == names.end()) {
                        names.push_back(g.placed->gauge_name);
                    }
                    break;
                }
            }
        }
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ",") + json_string(n);
        json += std::string(first ? "" : ",") + "{\"number\":" + std::to_string(f) + ",\"gauges\":[" + list + "]}";
        first = false;
    }
    json += "]}";
    layout_json_ = json;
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
    if (thread_.joinable()) thread_.join();
}

void PanelSession::run() {
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / std::max(1, options_.updates_per_second));
    auto next = clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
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
        }
        next += period;
        // After a stall (a debugger, a suspended machine) start counting anew
        // rather than racing to catch up.
        if (clock::now() - next > std::chrono::seconds(1)) next = clock::now();
        wake_.wait_until(lock, next, [this] { return stopping_; });
    }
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
        if (auto text = core_->tooltip(*g.placed, {px, py})) answer.tooltip = render::utf8_from_cp1252(*text);
    }
    return answer;
}

PointerAnswer PanelSession::press(int window, int x, int y) {
    const WindowView& w = windows_.at(static_cast<std::size_t>(window));
    std::lock_guard lock(mutex_);
    core_->release();
    held_.reset();
    ++generation_;
    const auto hit = gauge_at(window, w.frame.x + (x + 0.5) / options_.scale, w.frame.y + (y + 0.5) / options_.scale);
    if (!hit) return {};
    const GaugeView& g = gauges_[static_cast<std::size_t>(*hit)];
    const auto [px, py] = gauge_pixel(g, window, x, y);
    core_->press(*g.placed, {px, py});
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
    PointerAnswer answer;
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
}

std::string PanelSession::elements_json(int gauge) {
    const GaugeView& g = gauges_.at(static_cast<std::size_t>(gauge));
    std::lock_guard lock(mutex_);
    std::string json = "{\"gauge\":" + json_string(g.placed->gauge_name) + ",\"update\":" +
                       std::to_string(core_->updates()) + ",\"elements\":[";
    const int count = g.placed->handle->element_count();
    for (int i = 0; i < count; ++i) {
        const ElementView e = g.placed->handle->element(i);
        json += std::string(i ? "," : "") + "{\"kind\":" + std::to_string(e.kind) +
                ",\"hidden\":" + (e.hidden ? "true" : "false") + ",\"drawn\":" + (e.drawn ? "true" : "false") +
                ",\"value\":" + number(e.value);
        if (e.angle) json += ",\"angle\":" + number(*e.angle);
        if (e.text) json += ",\"text\":" + json_string(render::utf8_from_cp1252(*e.text));
        json += "}";
    }
    return json + "]}";
}

std::string PanelSession::status_json(std::uint64_t events_after, std::uint64_t sounds_after,
                                      std::uint64_t messages_after) {
    std::lock_guard lock(mutex_);
    std::string json = "{\"update\":" + std::to_string(core_->updates()) + ",\"inputs\":{";
    bool first = true;
    for (const ModelInput& input : model_inputs()) {
        json += std::string(first ? "" : ",") + json_string(input.name) + ":" + number(core_->tokens().get(input.token));
        first = false;
    }
    json += "},\"power\":{\"instruments\":" + number(core_->tokens().get(0x301)) +
            ",\"radios\":" + number(core_->tokens().get(0x305)) + "},\"failures\":[";
    first = true;
    for (int f : core_->failures()) {
        json += std::string(first ? "" : ",") + std::to_string(f);
        first = false;
    }
    json += "],\"held\":";
    json += held_ ? json_string(gauges_[static_cast<std::size_t>(*held_)].placed->gauge_name) : "null";
    json += ",\"looping\":[";
    first = true;
    for (const std::string& url : looping_) {
        json += std::string(first ? "" : ",") + json_string(url);
        first = false;
    }
    json += "],\"events\":[";
    first = true;
    for (const LoggedEvent& e : events_) {
        if (e.seq <= events_after) continue;
        json += std::string(first ? "" : ",") + "{\"seq\":" + std::to_string(e.seq) + ",\"id\":" +
                json_string(hex(e.id)) + ",\"value\":" + std::to_string(e.value) +
                ",\"update\":" + std::to_string(e.update) + "}";
        first = false;
    }
    json += "],\"sounds\":[";
    first = true;
    for (const LoggedSound& s : sounds_) {
        if (s.seq <= sounds_after) continue;
        json += std::string(first ? "" : ",") + "{\"seq\":" + std::to_string(s.seq) + ",\"api\":" +
                json_string(s.api) + ",\"op\":" + json_string(s.op) + ",\"file\":" + json_string(s.file) +
                ",\"url\":" + json_string(s.url) + ",\"looping\":" + (s.looping.value_or(false) ? "true" : "false") +
                ",\"failed\":" + (s.failed ? "true" : "false") + ",\"update\":" + std::to_string(s.update) + "}";
        first = false;
    }
    json += "],\"messages\":[";
    first = true;
    for (const LoggedMessage& m : messages_) {
        if (m.seq <= messages_after) continue;
        json += std::string(first ? "" : ",") + "{\"seq\":" + std::to_string(m.seq) + ",\"caption\":" +
                json_string(m.caption) + ",\"text\":" + json_string(m.text) + "}";
        first = false;
    }
    return json + "]}";
}

std::string PanelSession::map_json() {
    std::lock_guard lock(mutex_);
    return core_->model() ? core_->model()->navigation().map_json() : "{}";
}

}  // namespace panelhost::serve
