#include "host/serve/serve.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "host/host_error.h"
#include "host/serve/http_server.h"
#include "host/serve/panel_session.h"
#include "host/serve/request_checks.h"
#include "host/working_folder.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

struct ServeOptions {
    std::string panel;
    std::string address = "127.0.0.1";
    bool address_given = false;
    int port = 8018;
    double scale = 1.0;
    std::string web;
    std::string gauges, aircraft, folder;
};

[[noreturn]] void bad_usage(const std::string& what) {
    std::cerr << "panelhost serve: " << what << " (see panelhost --help)\n";
    std::exit(2);
}

ServeOptions parse(const std::vector<std::string>& args) {
    ServeOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) bad_usage(a + " needs a value");
            return args[++i];
        };
        if (a == "--panel") {
            o.panel = value();
        } else if (a == "--port") {
            const std::string& n = value();
            const auto port = whole_number(n, 0, 65535);
            if (!port) bad_usage("--port takes a port number from 0 to 65535, not \"" + n + "\"");
            o.port = static_cast<int>(*port);
        } else if (a == "--listen") {
            o.address = value();
            o.address_given = true;
        } else if (a == "--scale") {
            const std::string& n = value();
            const auto scale = decimal_number(n, 0.25, 4.0);
            if (!scale) bad_usage("--scale takes a number from 0.25 to 4, not \"" + n + "\"");
            o.scale = *scale;
        } else if (a == "--web") {
            o.web = value();
        } else if (a == "--gauges") {
            o.gauges = value();
        } else if (a == "--aircraft") {
            o.aircraft = value();
        } else if (a == "--folder") {
            o.folder = value();
        } else {
            bad_usage("unknown option \"" + a + "\"");
        }
    }
    if (o.panel.empty()) bad_usage("serve needs --panel FILE");
    return o;
}

fs::path absolute_or_empty(const std::string& path) { return path.empty() ? fs::path() : fs::absolute(path); }

}  // namespace

int serve_command(const std::vector<std::string>& args) {
    const ServeOptions o = parse(args);
    if (o.address_given && o.address != "127.0.0.1") {
        std::cerr << "panelhost serve: warning: listening on " << o.address
                  << " instead of 127.0.0.1: anyone who can reach that address can work the panel\n";
    }
    // Paths are made absolute first: module code runs with the working
    // folder as the current folder.
    SessionOptions session_options{.panel_cfg = fs::absolute(o.panel), .scale = o.scale};
    session_options.panel.gauge_dir = absolute_or_empty(o.gauges);
    session_options.panel.aircraft_dir = absolute_or_empty(o.aircraft);
    session_options.panel.folder = absolute_or_empty(o.folder);
    const fs::path web = o.web.empty() ? program_folder() / "web" : fs::absolute(o.web);

    // Signals are taken by one thread of our own; every other thread blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    PanelSession session(session_options);
    PanelServer server(session, web);
    const int port = server.bind(o.address, o.port);
    if (port < 0) {
        std::cerr << "panelhost serve: cannot listen on " << o.address << ":" << o.port
                  << " (the port is in use or the address is not this machine's; try --port 0 for a free one)\n";
        return 2;
    }
    session.start();
    const auto addresses = server.page_addresses();
    std::printf("panelhost serve: the panel is on %s (Ctrl-C stops it)\n", addresses.front().c_str());
    for (std::size_t i = 1; i < addresses.size(); ++i) std::printf("panelhost serve: also on %s\n", addresses[i].c_str());
    std::fflush(stdout);

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    const bool served = server.listen();
    if (!served) {
        // listen ended on its own: wake the waiter so that it can be joined.
        pthread_kill(waiter.native_handle(), SIGTERM);
    }
    waiter.join();
    session.stop();
    std::printf("panelhost serve: stopped after %llu updates\n", static_cast<unsigned long long>(session.updates()));
    return served ? 0 : 2;
}

}  // namespace panelhost::serve
