#include "host/serve/http_server.h"

#include <httplib.h>
#include <strings.h>

#include <fstream>
#include <set>
#include <sstream>

#include "host/host_error.h"
#include "host/serve/panel_session.h"
#include "host/serve/request_checks.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t handler_threads = 32;

const std::map<std::string, std::string> content_types = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},   {".png", "image/png"},
    {".svg", "image/svg+xml"},             {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
};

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

void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content("{\"error\":" + json_string(why) + "}", "application/json");
}

// A request's parameters: only the named ones, each at most once.
bool only_params(const httplib::Request& req, httplib::Response& res, std::initializer_list<const char*> allowed) {
    for (const auto& [name, value] : req.params) {
        bool known = false;
        for (const char* a : allowed) known = known || name == a;
        if (!known) {
            refuse(res, 400, "unknown parameter \"" + name + "\"");
            return false;
        }
        if (req.get_param_value_count(name.c_str()) != 1) {
            refuse(res, 400, "parameter \"" + name + "\" given more than once");
            return false;
        }
    }
    return true;
}

std::optional<std::int64_t> whole_param(const httplib::Request& req, httplib::Response& res, const char* name,
                                        std::int64_t min, std::int64_t max) {
    if (!req.has_param(name)) {
        refuse(res, 400, std::string("parameter \"") + name + "\" is missing");
        return std::nullopt;
    }
    auto value = whole_number(req.get_param_value(name), min, max);
    if (!value) {
        refuse(res, 400, std::string("parameter \"") + name + "\" takes a whole number from " + std::to_string(min) +
                             " to " + std::to_string(max));
    }
    return value;
}

std::string pointer_json(const PointerAnswer& a) {
    std::string json = "{\"gauge\":" + (a.gauge ? json_string(*a.gauge) : std::string("null"));
    if (a.gauge_x) json += ",\"x\":" + std::to_string(*a.gauge_x) + ",\"y\":" + std::to_string(*a.gauge_y);
    json += ",\"tooltip\":" + (a.tooltip ? json_string(*a.tooltip) : std::string("null"));
    json += ",\"cursor\":" + std::to_string(a.cursor) + "}";
    return json;
}

}  // namespace

PanelServer::PanelServer(PanelSession& session, const fs::path& web_dir)
    : session_(session), server_(std::make_unique<httplib::Server>()) {
    // The page's files are fixed when the server starts: only these are served.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::absolute(web_dir), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && plain_file_name(name) && content_types.contains(extension(entry.path()))) {
            assets_[name] = entry.path();
        }
    }
    if (!assets_.contains("index.html")) {
        throw HostError(web_dir.string() + ": no index.html (give the page's folder with --web DIR)");
    }
    server_->new_task_queue = [] { return new httplib::ThreadPool(handler_threads); };
    server_->set_payload_max_length(4096);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_keep_alive_timeout(2);
    server_->set_keep_alive_max_count(200);
    server_->set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "internal error";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        refuse(res, 500, what);
    });
    add_routes();
}

PanelServer::~PanelServer() { stop(); }

int PanelServer::bind(const std::string& address, int port) {
    if (port == 0) return server_->bind_to_any_port(address);
    return server_->bind_to_port(address, port) ? port : -1;
}

bool PanelServer::listen() { return server_->listen_after_bind(); }

void PanelServer::stop() {
    if (server_->is_running()) server_->stop();
}

void PanelServer::add_routes() {
    httplib::Server& s = *server_;

    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        std::string body;
        if (!read_whole(assets_.at("index.html"), body)) return refuse(res, 404, "no page");
        res.set_content(body, content_types.at(".html"));
    });

    // The page's own files. The path arrives decoded: "%2e%2e" is "..".
    s.Get(R"(/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!plain_file_name(name)) return refuse(res, 400, "not a file name");
        const auto it = assets_.find(name);
        std::string body;
        if (it == assets_.end() || !read_whole(it->second, body)) return refuse(res, 404, "no such file");
        res.set_content(body, content_types.at(extension(it->second)));
    });

    // The wave files of the working folder's Sound folder, by name, any case.
    s.Get(R"(/sound/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!plain_file_name(name) || extension(name) != ".wav") return refuse(res, 400, "not a sound file name");
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(session_.sound_folder(), error)) {
            if (entry.is_regular_file() && ::strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) {
                std::string body;
                if (!read_whole(entry.path(), body)) break;
                res.set_content(body, content_types.at(".wav"));
                return;
            }
        }
        refuse(res, 404, "no such sound");
    });

    s.Get("/api/layout", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        res.set_content(session_.layout_json(), "application/json");
    });

    s.Get("/api/window.png", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"window", "frame"})) return;
        const auto window = whole_param(req, res, "window", 0, session_.window_count() - 1);
        if (!window) return;
        // "frame" only defeats caches along the way; any whole number will do.
        if (req.has_param("frame") && !whole_number(req.get_param_value("frame"), 0, INT64_MAX)) {
            return refuse(res, 400, "parameter \"frame\" takes a whole number");
        }
        res.set_content(session_.window_png(static_cast<int>(*window)), "image/png");
    });

    // Mouse: window picture pixels; drags may leave the window.
    auto pointer = [this](const httplib::Request& req, httplib::Response& res, bool unclipped)
        -> std::optional<std::tuple<int, int, int>> {
        if (!only_params(req, res, {"window", "x", "y"})) return std::nullopt;
        const auto window = whole_param(req, res, "window", 0, session_.window_count() - 1);
        if (!window) return std::nullopt;
        const int w = session_.window_width(static_cast<int>(*window));
        const int h = session_.window_height(static_cast<int>(*window));
        const auto x = unclipped ? whole_param(req, res, "x", -4 * w, 5 * w) : whole_param(req, res, "x", 0, w - 1);
        if (!x) return std::nullopt;
        const auto y = unclipped ? whole_param(req, res, "y", -4 * h, 5 * h) : whole_param(req, res, "y", 0, h - 1);
        if (!y) return std::nullopt;
        return std::tuple{static_cast<int>(*window), static_cast<int>(*x), static_cast<int>(*y)};
    };
    s.Post("/api/press", [this, pointer](const httplib::Request& req, httplib::Response& res) {
        if (auto p = pointer(req, res, false)) {
            res.set_content(pointer_json(session_.press(std::get<0>(*p), std::get<1>(*p), std::get<2>(*p))),
                            "application/json");
        }
    });
    s.Post("/api/drag", [this, pointer](const httplib::Request& req, httplib::Response& res) {
        if (auto p = pointer(req, res, true)) {
            res.set_content(pointer_json(session_.drag(std::get<0>(*p), std::get<1>(*p), std::get<2>(*p))),
                            "application/json");
        }
    });
    s.Get("/api/hover", [this, pointer](const httplib::Request& req, httplib::Response& res) {
        if (auto p = pointer(req, res, false)) {
            res.set_content(pointer_json(session_.hover(std::get<0>(*p), std::get<1>(*p), std::get<2>(*p))),
                            "application/json");
        }
    });
    s.Post("/api/release", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        session_.release();
        res.set_content("{}", "application/json");
    });
    s.Post("/api/hold", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        session_.hold();
        res.set_content("{}", "application/json");
    });

    s.Post("/api/input", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"name", "value"})) return;
        const ModelInput* input = nullptr;
        for (const ModelInput& i : model_inputs()) {
            if (req.get_param_value("name") == i.name) input = &i;
        }
        if (input == nullptr) return refuse(res, 400, "not an input the page may set");
        const auto value = decimal_number(req.get_param_value("value"), input->min, input->max);
        if (!value) return refuse(res, 400, std::string(input->name) + " takes a number from the input's range");
        session_.set_input(*input, *value);
        res.set_content("{}", "application/json");
    });

    s.Post("/api/failure", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"number", "active"})) return;
        const auto failure = whole_param(req, res, "number", 1, 99);
        if (!failure) return;
        const auto& known = known_failures();
        if (std::find(known.begin(), known.end(), *failure) == known.end()) {
            return refuse(res, 400, "not a failure of this panel");
        }
        const auto active = whole_param(req, res, "active", 0, 1);
        if (!active) return;
        session_.set_failure(static_cast<int>(*failure), *active == 1);
        res.set_content("{}", "application/json");
    });

    s.Get("/api/status", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"events", "sounds", "messages"})) return;
        std::uint64_t after[3] = {0, 0, 0};
        const char* names[3] = {"events", "sounds", "messages"};
        for (int i = 0; i < 3; ++i) {
            if (!req.has_param(names[i])) continue;
            const auto n = whole_param(req, res, names[i], 0, INT64_MAX);
            if (!n) return;
            after[i] = static_cast<std::uint64_t>(*n);
        }
        res.set_content(session_.status_json(after[0], after[1], after[2]), "application/json");
    });

    s.Get("/api/map", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        res.set_content(session_.map_json(), "application/json");
    });

    s.Get("/api/elements", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"gauge"})) return;
        const auto gauge = whole_param(req, res, "gauge", 0, session_.gauge_count() - 1);
        if (!gauge) return;
        res.set_content(session_.elements_json(static_cast<int>(*gauge)), "application/json");
    });
}

}  // namespace panelhost::serve
