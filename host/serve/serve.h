// `panelhost serve`: the whole panel live in a web page on loopback.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace panelhost::serve {

struct ServeOptions {
    std::string panel;
    std::string address = "127.0.0.1";
    bool address_given = false;
    int port = 8018;
    double scale = 1.0;
    std::string web;
    std::string gauges, aircraft, folder;
    bool pair = false;   // ask the serve on --port for a new pairing code
    const CLI::App* command = nullptr;
};

// Adds `serve` and its options to panelhost's command line, to fill `options`.
void add_serve_command(CLI::App& app, ServeOptions& options);

// Runs the command; returns the exit status.
int serve_command(const ServeOptions& options);

}   // namespace panelhost::serve
