// The HTTP side of `panelhost serve`: the gate before every route.
#include "host/serve/http_server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <fstream>
#include <iterator>
#include <random>

#include "host/host_error.h"
#include "host/serve/gated_server.h"
#include "host/serve/page_routes.h"
#include "host/serve/panel_session.h"
#include "host/serve/request_head.h"
#include "host/serve/stream_hub.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

// A token for the page's own requests: written into the page, which another
// origin cannot read, and asked of every request that changes the panel.
std::string fresh_token() {
    std::random_device random;
    std::string token;
    // Four draws of eight hex digits each give 32 characters. The token is made once per server
    // object, so a page left open over a restart is told to reload.
    for (int i = 0; i < 4; ++i) {
        char part[16];
        std::snprintf(part, sizeof part, "%08x", random());
        token += part;
    }
    return token;
}

// Loopback pages need no pairing: the connection came in on the loopback
// address itself (a page of this machine's own user).
bool over_loopback(const httplib::Request& req) {
    return req.local_addr == "127.0.0.1" || req.local_addr == "::1" || req.local_addr == "::ffff:127.0.0.1";
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}   // namespace

PanelServer::PanelServer(PanelSession& session, const fs::path& web_dir)
    : session_(session),
      assets_(page_files(web_dir)),
      server_(std::make_unique<GatedServer>()),
      token_(fresh_token()),
      streams_(std::make_unique<StreamHub>(session)),
      served_{session_, *streams_, assets_, token_} {
    if (!assets_.contains("index.html")) {
        throw HostError(web_dir.string() + ": no index.html (give the page's folder with --web DIR)");
    }
    server_->set_payload_max_length(body_limit);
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
        } catch (...) {}
        refuse(res, 500, what);
    });
    // Before any route: only our own Host, only our own page changing
    // anything, and no request beyond its bounds.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        using Answer = httplib::Server::HandlerResponse;
        if (req.get_header_value_count("Host") != 1 || !hosts_.contains(lower(req.get_header_value("Host")))) {
            refuse(res, 421, "this server answers only for its own address");
            return Answer::Handled;
        }
        if (!over_loopback(req) && refused_unpaired(req, res)) return Answer::Handled;
        const bool changes = req.method != "GET" && req.method != "HEAD";
        const bool stream = req.path == "/api/stream";
        if (changes || stream) {
            const std::string own = "http://" + lower(req.get_header_value("Host"));
            if (req.has_header("Origin") && lower(req.get_header_value("Origin")) != own) {
                refuse(res, 403, "only the panel's own page may do this");
                return Answer::Handled;
            }
            const std::string token = stream ? req.get_param_value("token") : req.get_header_value("X-Panel-Token");
            if (token != token_) {
                refuse(res, 403, "the page's token is missing or wrong: reload the page");
                return Answer::Handled;
            }
        }
        return Answer::Unhandled;
    });
    add_routes(*server_, served_, page_routes());
}

// After an explicit stop this calls it a second time, so the session's stop has to bear being
// repeated.
PanelServer::~PanelServer() { stop(); }

bool PanelServer::refused_unpaired(const httplib::Request& req, httplib::Response& res) {
    const bool page = req.method == "GET" && (req.path == "/" || req.path == "/instructor");
    if (page && req.has_param("pair")) {
        // The pairing address: its code for the cookie, then the page
        // without the code in the address bar or the history.
        const auto cookie =
            req.get_param_value_count("pair") == 1 ? pairing_.redeem(req.get_param_value("pair")) : std::nullopt;
        if (!cookie) {
            pairing_page(res, 403, "That code is wrong, used or expired: ask for a new one (panelhost serve --pair).");
            return true;
        }
        res.status = 303;
        res.set_header("Set-Cookie", pairing_cookie_header(*cookie));
        res.set_header("Location", req.path);
        return true;
    }
    const std::string cookies = req.get_header_value("Cookie");
    const auto cookie = cookie_value(cookies, Pairing::cookie_name);
    if (cookie && pairing_.paired(*cookie)) return false;
    if (page) {
        pairing_page(res, 200, "");
    } else if (req.method == "GET" && req.path == "/panel.css") {
        return false;
    } else {
        refuse(res, 403, "this device is not paired: open the pairing address that panelhost serve printed");
    }
    return true;
}

void PanelServer::pairing_page(httplib::Response& res, int status, const std::string& why) {
    std::string body;
    const auto it = assets_.find("pair.html");
    std::ifstream in(it == assets_.end() ? fs::path() : it->second, std::ios::binary);
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (body.empty())
        body =
            "<!doctype html><title>Pair this device</title><p>Open the pairing address that panelhost serve printed.";
    const std::string slot = "<p id=\"why\"></p>";
    const std::size_t at = body.find(slot);
    if (at != std::string::npos) body.replace(at, slot.size(), "<p id=\"why\">" + why + "</p>");
    res.status = status;
    res.set_header("Content-Security-Policy", "frame-ancestors 'none'");
    res.set_content(body, "text/html; charset=utf-8");
}

int PanelServer::bind(const std::string& address, int port) {
    const int bound =
        port == 0 ? server_->bind_to_any_port(address) : (server_->bind_to_port(address, port) ? port : -1);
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

// Blocks the calling thread until the server stops, and needs a successful bind first.
bool PanelServer::listen() { return server_->listen_after_bind(); }

void PanelServer::stop() {
    // The pages' streams wait on the panel: it stops first, and they end.
    session_.stop();
    streams_->stop();
    if (server_->is_running()) server_->stop();
    server_->close_all();
}

}   // namespace panelhost::serve
