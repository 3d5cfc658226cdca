// The HTTP side of `panelhost serve`: the gate every request passes before
// its route (page_routes.h). Only requests for our own Host are answered,
// and only the page's own (its origin, its token) may change the panel or
// open a stream; each request is bounded in size and in the time it may
// take (bounded_stream.h). A request that reaches us other than over
// loopback must come from a paired device (pairing.h): without its cookie
// it gets the page that asks for the pairing code, and nothing else.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/serve/pairing.h"
#include "host/serve/route_table.h"

namespace panelhost::serve {

class PanelSession;
class GatedServer;
class StreamHub;

class PanelServer {
public:
    PanelServer(PanelSession& session, const std::filesystem::path& web_dir);
    ~PanelServer();
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // Binds the address; port 0 takes a free one. Returns the port, or -1
    // (a port in use included). From then on only requests whose Host names
    // this address (or 127.0.0.1, localhost) with this port are answered.
    int bind(const std::string& address, int port);
    // Addresses a browser can open, best first ("http://127.0.0.1:8018/").
    std::vector<std::string> page_addresses() const;
    // What the page's own requests carry in X-Panel-Token.
    const std::string& token() const { return token_; }
    // A new one-time pairing code, which ends the one before.
    std::string new_pairing_code() { return pairing_.new_code(); }
    // Serves until stop(); returns false when serving failed.
    bool listen();
    void stop();

private:
    // Unpaired requests from the network: answered here, true when they were.
    bool refused_unpaired(const httplib::Request& req, httplib::Response& res);
    void pairing_page(httplib::Response& res, int status, const std::string& why);

    PanelSession& session_;
    std::map<std::string, std::filesystem::path> assets_;   // name -> file in the web folder
    std::unique_ptr<GatedServer> server_;
    std::string token_;
    std::unique_ptr<StreamHub> streams_;
    Served served_;
    std::set<std::string> hosts_;          // Host header values answered
    std::vector<std::string> addresses_;   // for people, best first
    Pairing pairing_;
};

}   // namespace panelhost::serve
