#include "host/serve/http_server.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "host/host_error.h"
#include "host/serve/panel_session.h"
#include "host/serve/request_checks.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

using Json = nlohmann::ordered_json;

namespace {

// Every open page keeps one stream (one thread); the rest answer requests.
constexpr std::size_t handler_threads = 96;
constexpr int listen_backlog = 256;
// What one request may bring: its head, its body, and the time to send them.
constexpr std::size_t head_limit = std::size_t{16} * 1024;
constexpr std::size_t body_limit = 4096;
constexpr std::size_t header_count_limit = 48;
constexpr auto request_time_limit = std::chrono::seconds(4);
constexpr auto keep_alive_wait = std::chrono::seconds(2);
constexpr int keep_alive_requests = 100;
constexpr int write_wait_ms = 5000;

// One connection's bytes for httplib's request parser, with the bounds a
// slow or greedy client meets: each request must arrive whole within the
// time limit and within the size limit, or the connection is dropped. The
// library's own reading has neither bound.
//
// Range headers are renamed on the way in ("Rangx"): the library answers
// every range asked for, error answers included, a few bytes asked for
// becoming many times more sent. Whole files are sent instead, as HTTP
// allows; the page's files are small.
class BoundedStream : public httplib::Stream {
public:
    explicit BoundedStream(int fd) : fd_(fd) {}

    void begin_request() {
        budget_ = head_limit + body_limit;
        deadline_ = std::chrono::steady_clock::now() + request_time_limit;
        in_head_ = true;
        column_ = 0;
        begin_head(begin_);
    }
    // Waits for the next request's first byte; false when none comes.
    bool wait_next(std::chrono::milliseconds wait) {
        if (begin_ < end_) return true;
        pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }

    bool is_readable() const override { return begin_ < end_ || wait_readable(0); }
    bool is_writable() const override {
        pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
        return ::poll(&p, 1, write_wait_ms) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
    }
    ssize_t read(char* ptr, std::size_t size) override {
        if (begin_ == end_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline_ - std::chrono::steady_clock::now());
            if (left.count() <= 0 || budget_ == 0 || !wait_readable(static_cast<int>(left.count()))) return -1;
            const ssize_t n = ::recv(fd_, buffer_, std::min(sizeof buffer_, budget_), 0);
            if (n <= 0) return -1;
            budget_ -= static_cast<std::size_t>(n);
            begin_ = 0;
            end_ = static_cast<std::size_t>(n);
            begin_head(0);
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) return -1;
        return ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    // Walks the head's new bytes from `from`, renaming Range headers.
    void begin_head(std::size_t from) {
        static constexpr char range[] = "range";
        for (std::size_t i = from; in_head_ && i < end_; ++i) {
            const char c = buffer_[i];
            if (c == '\r') continue;
            if (c == '\n') {
                in_head_ = column_ != 0;   // an empty line ends the head
                column_ = 0;
                continue;
            }
            if (column_ == 0) matching_ = true;
            if (column_ < 5) matching_ = matching_ && std::tolower(static_cast<unsigned char>(c)) == range[column_];
            if (column_ == 4 && matching_) buffer_[i] = 'x';
            ++column_;
        }
    }

    bool wait_readable(int ms) const {
        pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
        return ::poll(&p, 1, ms) > 0;
    }
    template <class Call>
    void address(Call call, std::string& ip, int& port) const {
        sockaddr_storage a{};
        socklen_t length = sizeof a;
        ip.clear();
        port = 0;
        if (call(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0) return;
        char text[64] = "";
        if (a.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (a.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int fd_;
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
    std::size_t budget_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    bool in_head_ = false, matching_ = false;
    std::size_t column_ = 0;
};

}  // namespace

// httplib's server with its connections read through BoundedStream, a
// listen backlog for many clients, and no SO_REUSEPORT (with it a second
// server binds the same port and the two share its requests).
class GatedServer : public httplib::Server {
public:
    GatedServer() {
        set_socket_options([](socket_t fd) {
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
    }
    void widen_backlog() { ::listen(svr_sock_, listen_backlog); }

private:
    bool process_and_close_socket(socket_t fd) override {
        BoundedStream stream(fd);
        bool served = true;
        for (int n = 0; n < keep_alive_requests && is_running(); ++n) {
            if (n > 0 && !stream.wait_next(keep_alive_wait)) break;
            stream.begin_request();
            bool closed = false;
            served = process_request(stream, n + 1 == keep_alive_requests, closed, [](httplib::Request&) {});
            if (!served || closed) break;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return served;
    }
};

namespace {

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
    Json json = {{"gauge", a.gauge ? Json(*a.gauge) : Json()}};
    if (a.gauge_x) {
        json["x"] = *a.gauge_x;
        json["y"] = *a.gauge_y;
    }
    json["tooltip"] = a.tooltip ? Json(*a.tooltip) : Json();
    if (a.string_id) json["string"] = *a.string_id;
    json["cursor"] = a.cursor;
    json["update"] = a.update;
    return json.dump();
}

// A token for the page's own requests: written into the page, which another
// origin cannot read, and asked of every request that changes the panel.
std::string fresh_token() {
    std::random_device random;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[16];
        std::snprintf(part, sizeof part, "%08x", random());
        token += part;
    }
    return token;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

PanelServer::PanelServer(PanelSession& session, const fs::path& web_dir)
    : session_(session), server_(std::make_unique<GatedServer>()), token_(fresh_token()) {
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
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(5, 0);
    // What the answers' Keep-Alive header says: GatedServer keeps to it.
    server_->set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(keep_alive_wait).count());
    server_->set_keep_alive_max_count(keep_alive_requests);
    server_->set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr& ep) {
        std::string what = "internal error";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        refuse(res, 500, what);
    });
    // Before any route: only our own Host, only our own page changing
    // anything, and no request beyond its bounds.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        using Answer = httplib::Server::HandlerResponse;
        if (req.headers.size() > header_count_limit) {
            refuse(res, 431, "too many request headers");
            return Answer::Handled;
        }
        if (req.get_header_value_count("Host") != 1 || !hosts_.contains(lower(req.get_header_value("Host")))) {
            refuse(res, 421, "this server answers only for its own address");
            return Answer::Handled;
        }
        const bool changes = req.method != "GET" && req.method != "HEAD";
        const bool stream = req.path == "/api/stream";
        if (changes || stream) {
            const std::string own = "http://" + lower(req.get_header_value("Host"));
            if (req.has_header("Origin") && lower(req.get_header_value("Origin")) != own) {
                refuse(res, 403, "only the panel's own page may do this");
                return Answer::Handled;
            }
            const std::string token =
                stream ? req.get_param_value("token") : req.get_header_value("X-Panel-Token");
            if (token != token_) {
                refuse(res, 403, "the page's token is missing or wrong: reload the page");
                return Answer::Handled;
            }
        }
        return Answer::Unhandled;
    });
    add_routes();
}

PanelServer::~PanelServer() { stop(); }

int PanelServer::bind(const std::string& address, int port) {
    const int bound = port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
    if (bound < 0) return -1;
    server_->widen_backlog();
    const std::string p = ":" + std::to_string(bound);
    const auto allow = [&](const std::string& host, bool offer) {
        const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        hosts_.insert(lower(name + p));
        if (offer) addresses_.push_back("http://" + name + p + "/");
    };
    const bool everywhere = address == "0.0.0.0" || address == "::";
    if (!everywhere) allow(address, true);
    allow("127.0.0.1", everywhere);
    allow("localhost", false);
    if (everywhere) {
        // Any address of this machine reaches it: each is one to open.
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
                if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
                char text[INET_ADDRSTRLEN] = "";
                ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
                if (std::string(text) != "127.0.0.1") allow(text, true);
            }
            ::freeifaddrs(list);
        }
    }
    return bound;
}

std::vector<std::string> PanelServer::page_addresses() const { return addresses_; }

bool PanelServer::listen() { return server_->listen_after_bind(); }


void PanelServer::stop() {
    // The pages' streams wait on the panel: it stops first, and they end.
    session_.stop();
    if (server_->is_running()) server_->stop();
}

// NOLINTNEXTLINE(readability-function-size): one lambda per route, until they become a table
void PanelServer::add_routes() {
    httplib::Server& s = *server_;

    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        std::string body;
        if (!read_whole(assets_.at("index.html"), body)) return refuse(res, 404, "no page");
        // The page's token, for its own requests only.
        const std::string slot = "<meta name=\"panel-token\" content=\"\">";
        const std::size_t at = body.find(slot);
        if (at != std::string::npos) {
            body.replace(at, slot.size(), "<meta name=\"panel-token\" content=\"" + token_ + "\">");
        }
        res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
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
        const std::int64_t w = session_.window_width(static_cast<int>(*window));
        const std::int64_t h = session_.window_height(static_cast<int>(*window));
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

    // The page's one stream: server-sent events, one per published update,
    // each with the pictures that changed and the panel's state.
    s.Get("/api/stream", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"token"})) return;
        auto cursor = std::make_shared<StreamCursor>();
        session_.watch(true);
        std::shared_ptr<void> watching(nullptr, [this](void*) { session_.watch(false); });
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, cursor, watching](std::size_t, httplib::DataSink& sink) {
                const auto message = session_.next_message(*cursor, std::chrono::seconds(10));
                if (!message) return false;
                // A comment now and then tells a quiet stream from a lost one.
                const std::string chunk = message->empty() ? ": quiet\n\n" : "data: " + *message + "\n\n";
                return sink.write(chunk.data(), chunk.size());
            },
            [watching](bool) {});
    });

    s.Post("/api/pause", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"paused"})) return;
        const auto paused = whole_param(req, res, "paused", 0, 1);
        if (!paused) return;
        session_.pause(*paused == 1);
        res.set_content("{}", "application/json");
    });
    s.Post("/api/step", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        session_.step_once();
        res.set_content("{}", "application/json");
    });
    s.Post("/api/speed", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"speed"})) return;
        const auto speed = whole_param(req, res, "speed", 1, 8);
        if (!speed) return;
        if (*speed != 1 && *speed != 2 && *speed != 4 && *speed != 8) return refuse(res, 400, "speed is 1, 2, 4 or 8");
        session_.set_speed(static_cast<int>(*speed));
        res.set_content("{}", "application/json");
    });
    s.Post("/api/reset", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {})) return;
        session_.reset();
        res.set_content("{}", "application/json");
    });
    s.Post("/api/record", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"on"})) return;
        const auto on = whole_param(req, res, "on", 0, 1);
        if (!on) return;
        if (*on == 1) {
            session_.start_recording();
            return res.set_content("{\"recording\":true}", "application/json");
        }
        const auto saved = session_.stop_recording();
        if (!saved) return refuse(res, 409, "nothing is being recorded");
        std::printf("panelhost serve: flight of %d actions saved as %s (replay: panelhost script %s)\n", saved->actions,
                    saved->script.c_str(), saved->script.c_str());
        std::fflush(stdout);
        res.set_content(Json{{"recording", false},
                             {"script", saved->script.string()},
                             {"trace", saved->trace.string()},
                             {"actions", saved->actions},
                             {"text", saved->script_text}}
                            .dump(),
                        "application/json");
    });

    s.Get("/api/elements", [this](const httplib::Request& req, httplib::Response& res) {
        if (!only_params(req, res, {"gauge"})) return;
        const auto gauge = whole_param(req, res, "gauge", 0, session_.gauge_count() - 1);
        if (!gauge) return;
        res.set_content(session_.elements_json(static_cast<int>(*gauge)), "application/json");
    });
}

}  // namespace panelhost::serve
