// The HTTP side of `panelhost serve`: the page's own files, the Sound
// folder (read-only) and the panel's API, on cpp-httplib. Every parameter
// is checked here and answered with 400 when it is not one the route takes
// or out of its range; names of files are judged after decoding.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace panelhost::serve {

class PanelSession;

class PanelServer {
public:
    PanelServer(PanelSession& session, const std::filesystem::path& web_dir);
    ~PanelServer();
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // Binds the address; port 0 takes a free one. Returns the port, or -1.
    int bind(const std::string& address, int port);
    // Serves until stop(); returns false when serving failed.
    bool listen();
    void stop();

private:
    void add_routes();

    PanelSession& session_;
    std::map<std::string, std::filesystem::path> assets_;   // name -> file in the web folder
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace panelhost::serve
