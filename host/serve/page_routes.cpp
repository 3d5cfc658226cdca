// The requests the page makes of the server, one route each.
#include "host/serve/page_routes.h"

#include <strings.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/serve/gated_server.h"
#include "host/failure_table.h"
#include "host/serve/panel_session.h"
#include "host/serve/request_checks.h"
#include "host/serve/stream_hub.h"

namespace panelhost::serve {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::int64_t any_count = INT64_MAX;

const std::map<std::string, std::string>& content_types() {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".wav", "audio/wav"},
    };
    return types;
}

std::string extension(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool read_whole(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

void answer_json(httplib::Response& res, const std::string& json) { res.set_content(json, "application/json"); }

// Ranges from the panel's layout: window pictures, their pixels (a drag may
// leave the window by a few widths), gauges.
WholeRange a_window(const PanelSession& s, const Args&) { return {0, s.window_count() - 1}; }
WholeRange a_column(const PanelSession& s, const Args& a) {
    return {0, s.window_width(static_cast<int>(a.whole("window"))) - 1};
}
WholeRange a_row(const PanelSession& s, const Args& a) {
    return {0, s.window_height(static_cast<int>(a.whole("window"))) - 1};
}
WholeRange a_drag_column(const PanelSession& s, const Args& a) {
    const std::int64_t w = s.window_width(static_cast<int>(a.whole("window")));
    return {-4 * w, 5 * w};
}
WholeRange a_drag_row(const PanelSession& s, const Args& a) {
    const std::int64_t h = s.window_height(static_cast<int>(a.whole("window")));
    return {-4 * h, 5 * h};
}
WholeRange a_gauge(const PanelSession& s, const Args&) { return {0, s.gauge_count() - 1}; }

const ModelInput* input_named(const std::string& name) {
    for (const ModelInput& i : model_inputs()) {
        if (name == i.name) return &i;
    }
    return nullptr;
}
bool an_input(const Args& a) { return input_named(a.text("name")) != nullptr; }
NumberRange input_range(const PanelSession&, const Args& a) {
    const ModelInput* input = input_named(a.text("name"));
    return {input->min, input->max};
}
bool a_failure(const Args& a) { return find_failure(static_cast<int>(a.whole("number"))) != nullptr; }
bool a_speed(const Args& a) {
    const std::int64_t s = a.whole("speed");
    return s == 1 || s == 2 || s == 4 || s == 8;
}

NumberRange picture_scales(const PanelSession&, const Args&) { return {ScaledFeeds::smallest, ScaledFeeds::largest}; }
bool a_picture_scale(const Args& a) { return ScaledFeeds::takes(a.number("scale")); }

// clang-format off
const std::vector<Param> pointer_params = {
    {.name = "window", .whole_range = a_window},
    {.name = "x", .whole_range = a_column},
    {.name = "y", .whole_range = a_row},
};
// clang-format on

// A page with the token for its own requests written in.
void tokened_page(const Served& served, const char* file, httplib::Response& res) {
    std::string body;
    const auto it = served.assets.find(file);
    if (it == served.assets.end() || !read_whole(it->second, body)) return refuse(res, 404, "no page");
    // The page's token, for its own requests only.
    const std::string slot = "<meta name=\"panel-token\" content=\"\">";
    const std::size_t at = body.find(slot);
    if (at != std::string::npos) {
        body.replace(at, slot.size(), "<meta name=\"panel-token\" content=\"" + served.token + "\">");
    }
    res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
    res.set_content(body, content_types().at(".html"));
}

// The pilot's page: the whole panel, or with "window" one window alone.
void page(const Served& served, const Args&, const httplib::Request&, httplib::Response& res) {
    tokened_page(served, "index.html", res);
}

void instructor_page(const Served& served, const Args&, const httplib::Request&, httplib::Response& res) {
    tokened_page(served, "instructor.html", res);
}

// A window title as the page was asked for it: printable and short.
bool a_window_title(const Args& a) {
    const std::string& title = a.text("window");
    if (title.empty() || title.size() > 128) return false;
    for (unsigned char c : title) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// The page's own files. The path arrives decoded: "%2e%2e" is "..".
void page_file(const Served& served, const Args&, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!plain_file_name(name)) return refuse(res, 400, "not a file name");
    const auto it = served.assets.find(name);
    std::string body;
    if (it == served.assets.end() || !read_whole(it->second, body)) return refuse(res, 404, "no such file");
    res.set_content(body, content_types().at(extension(it->second)));
}

// The wave files of the working folder's Sound folder, by name, any case.
void sound_file(const Served& served, const Args&, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!plain_file_name(name) || extension(name) != ".wav") return refuse(res, 400, "not a sound file name");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(served.session.sound_folder(), error)) {
        if (entry.is_regular_file() && ::strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) {
            std::string body;
            if (!read_whole(entry.path(), body)) break;
            res.set_content(body, content_types().at(".wav"));
            return;
        }
    }
    refuse(res, 404, "no such sound");
}

void layout(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    answer_json(res, s.session.layout_json());
}

void window_png(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    res.set_content(s.session.window_png(static_cast<int>(a.whole("window"))), "image/png");
}

using PointerCall = PointerAnswer (PanelSession::*)(int, int, int);
template <PointerCall call>
void pointer(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    answer_json(res, pointer_json((s.session.*call)(static_cast<int>(a.whole("window")), static_cast<int>(a.whole("x")),
                                                    static_cast<int>(a.whole("y")))));
}

void release(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    s.session.release();
    answer_json(res, "{}");
}

void hold(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    s.session.hold();
    answer_json(res, "{}");
}

void input(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    s.session.set_input(*input_named(a.text("name")), a.number("value"));
    answer_json(res, "{}");
}

void failure(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    s.session.set_failure(static_cast<int>(a.whole("number")), a.whole("active") == 1);
    answer_json(res, "{}");
}

void status(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    const auto after = [&](const char* name) { return a.has(name) ? static_cast<std::uint64_t>(a.whole(name)) : 0; };
    answer_json(res, s.session.status_json(after("events"), after("sounds"), after("messages")));
}

void map(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    answer_json(res, s.session.map_json());
}

// The page's one stream: server-sent events, one per published update,
// each with the pictures that changed and the panel's state, written by
// the streams' own thread. A page asks for its pictures at its own device
// pixels ("scale") and, a window page, for its one window's alone.
void stream(const Served& served, const Args& a, const httplib::Request& req, httplib::Response& res) {
    StreamCursor cursor;
    if (a.has("scale")) cursor.scale = a.number("scale");
    if (a.has("window")) cursor.window = static_cast<int>(a.whole("window"));
    const std::string client = req.remote_addr;
    if (const auto refusal = served.streams.reserve(client)) return refuse(res, refusal->status, refusal->why);
    StreamHub& streams = served.streams;
    hand_over_connection([&streams, client, cursor](int fd) { streams.adopt(fd, client, cursor); });
}

void pause(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    s.session.pause(a.whole("paused") == 1);
    answer_json(res, "{}");
}

void step(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    s.session.step_once();
    answer_json(res, "{}");
}

void speed(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    s.session.set_speed(static_cast<int>(a.whole("speed")));
    answer_json(res, "{}");
}

void reset(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    s.session.reset();
    answer_json(res, "{}");
}

void record(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    if (a.whole("on") == 1) {
        s.session.start_recording();
        return answer_json(res, "{\"recording\":true}");
    }
    const auto result = s.session.stop_recording();
    if (!result) return refuse(res, 409, "nothing is being recorded");
    if (!result->saved) {
        // The flight is kept: the page offers it for download, and the next
        // stop (or serve's end) saves it again.
        std::fprintf(stderr, "panelhost serve: %s\n", result->error.c_str());
        res.status = 500;
        return answer_json(res, Json{{"error", result->error},
                                     {"recording", false},
                                     {"saved", false},
                                     {"script", "flight.lua"},
                                     {"actions", result->unsaved->actions},
                                     {"text", result->unsaved->script_text}}
                                    .dump());
    }
    const SavedFlight* saved = &*result->saved;
    std::printf("panelhost serve: flight of %d actions saved as %s (replay: panelhost script %s)\n", saved->actions,
                saved->script.c_str(), saved->script.c_str());
    std::fflush(stdout);
    answer_json(res, Json{{"recording", false},
                          {"saved", true},
                          {"script", saved->script.string()},
                          {"trace", saved->trace.string()},
                          {"actions", saved->actions},
                          {"text", saved->script_text}}
                         .dump());
}

// The flights saved in the recordings folder, latest first.
void recordings(const Served& s, const Args&, const httplib::Request&, httplib::Response& res) {
    struct Saved {
        std::string name;
        std::uintmax_t bytes;
        fs::file_time_type time;
    };
    std::vector<Saved> saved;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(s.session.recordings_folder(), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && extension(name) == ".lua" && plain_file_name(name)) {
            saved.push_back({name, entry.file_size(error), entry.last_write_time(error)});
        }
    }
    std::sort(saved.begin(), saved.end(), [](const Saved& a, const Saved& b) { return a.time > b.time; });
    Json list = Json::array();
    for (const Saved& f : saved) list.push_back({{"name", f.name}, {"bytes", f.bytes}});
    answer_json(res, Json{{"recordings", list}}.dump());
}

// A saved flight's script or trace, to download.
void recording_file(const Served& s, const Args&, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const std::string ext = extension(name);
    if (!plain_file_name(name) || (ext != ".lua" && ext != ".jsonl")) return refuse(res, 400, "not a recording's name");
    std::string body;
    if (!read_whole(s.session.recordings_folder() / name, body)) return refuse(res, 404, "no such recording");
    res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    res.set_content(body, "text/plain; charset=utf-8");
}

void elements(const Served& s, const Args& a, const httplib::Request&, httplib::Response& res) {
    answer_json(res, s.session.elements_json(static_cast<int>(a.whole("gauge"))));
}

}   // namespace

const std::vector<Route>& page_routes() {
    static const std::vector<Route> routes = {
        {"GET",
         "/",
         {{.name = "window",
           .kind = Kind::text,
           .required = false,
           .accepts = a_window_title,
           .refusal = "parameter \"window\" takes a window's title"}},
         page},
        {"GET", "/instructor", {}, instructor_page},
        {"GET", R"(/([^/]*))", {}, page_file, false},
        {"GET", R"(/sound/(.*))", {}, sound_file, false},
        {"GET", "/api/layout", {}, layout},
        // "frame" only defeats caches along the way; any whole number will do.
        {"GET",
         "/api/window.png",
         {{.name = "window", .whole_range = a_window},
          {.name = "frame", .required = false, .whole_range = fixed<0, any_count>}},
         window_png},
        // Mouse: window picture pixels; drags may leave the window.
        {"POST", "/api/press", pointer_params, pointer<&PanelSession::press>},
        {"POST",
         "/api/drag",
         {{.name = "window", .whole_range = a_window},
          {.name = "x", .whole_range = a_drag_column},
          {.name = "y", .whole_range = a_drag_row}},
         pointer<&PanelSession::drag>},
        {"GET", "/api/hover", pointer_params, pointer<&PanelSession::hover>},
        {"POST", "/api/release", {}, release},
        {"POST", "/api/hold", {}, hold},
        {"POST",
         "/api/input",
         {{.name = "name", .kind = Kind::text, .accepts = an_input, .refusal = "not an input the page may set"},
          {.name = "value", .kind = Kind::number, .number_range = input_range}},
         input},
        {"POST",
         "/api/failure",
         {{.name = "number",
           .whole_range = fixed<1, 99>,
           .accepts = a_failure,
           .refusal = "not a failure of this panel"},
          {.name = "active", .whole_range = fixed<0, 1>}},
         failure},
        {"GET",
         "/api/status",
         {{.name = "events", .required = false, .whole_range = fixed<0, any_count>},
          {.name = "sounds", .required = false, .whole_range = fixed<0, any_count>},
          {.name = "messages", .required = false, .whole_range = fixed<0, any_count>}},
         status},
        {"GET", "/api/map", {}, map},
        // The token is the gate's to check (http_server.cpp).
        {"GET",
         "/api/stream",
         {{.name = "token", .kind = Kind::text, .required = false},
          {.name = "scale",
           .kind = Kind::number,
           .required = false,
           .number_range = picture_scales,
           .accepts = a_picture_scale,
           .refusal = "parameter \"scale\" takes a multiple of 0.25 from 0.25 to 4"},
          {.name = "window", .required = false, .whole_range = a_window}},
         stream},
        {"GET", "/api/recordings", {}, recordings},
        {"GET", R"(/recordings/([^/]*))", {}, recording_file, false},
        {"POST", "/api/pause", {{.name = "paused", .whole_range = fixed<0, 1>}}, pause},
        {"POST", "/api/step", {}, step},
        {"POST",
         "/api/speed",
         {{.name = "speed", .whole_range = fixed<1, 8>, .accepts = a_speed, .refusal = "speed is 1, 2, 4 or 8"}},
         speed},
        {"POST", "/api/reset", {}, reset},
        {"POST", "/api/record", {{.name = "on", .whole_range = fixed<0, 1>}}, record},
        {"GET", "/api/elements", {{.name = "gauge", .whole_range = a_gauge}}, elements},
    };
    return routes;
}

std::map<std::string, fs::path> page_files(const fs::path& web_dir) {
    std::map<std::string, fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::absolute(web_dir), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && plain_file_name(name) && content_types().contains(extension(entry.path()))) {
            files[name] = entry.path();
        }
    }
    return files;
}

}   // namespace panelhost::serve
