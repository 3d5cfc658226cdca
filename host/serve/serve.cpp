// `panelhost serve`: its command line, its run until a signal stops it.
#include "host/serve/serve.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "host/command_line.h"
#include "host/host_error.h"
#include "host/serve/http_server.h"
#include "host/serve/pairing_signal.h"
#include "host/serve/panel_session.h"
#include "host/serve/qr_code.h"
#include "host/serve/request_checks.h"
#include "host/working_folder.h"

namespace panelhost::serve {

namespace fs = std::filesystem;

namespace {

// An option that was not given stays empty instead of turning into a path made from the current
// folder.
fs::path absolute_or_empty(const std::string& path) { return path.empty() ? fs::path() : fs::absolute(path); }

// The one place a pairing code is written: the terminal serve runs in,
// with the same address as a QR code for a tablet's camera.
void print_pairing(const std::string& address, const std::string& code, int port) {
    const std::string url = address + "?pair=" + code;
    std::printf(
        "panelhost serve: to pair a device, open %s (the code works once, for %d minutes; "
        "panelhost serve --pair --port %d prints a new one)\n",
        url.c_str(), static_cast<int>(Pairing::code_life.count()), port);
    if (const auto qr = QrCode::encode(url))
        std::fputs(qr->terminal_text(::isatty(STDOUT_FILENO) != 0).c_str(), stdout);
    std::fflush(stdout);
}

}   // namespace

void add_serve_command(CLI::App& app, ServeOptions& o) {
    namespace cl = command_line;
    CLI::App* serve = app.add_subcommand("serve", "the panel live in a web page, with the aircraft model on");
    o.command = serve;
    // Needed unless --pair: serve_command says so.
    serve->add_option("--panel", o.panel, "the panel.cfg whose gauges are served")->type_name("FILE");
    serve->add_option("--port", o.port, "on http://127.0.0.1:N/ (default 8018; 0 takes a free port)")
        ->type_name("N")
        ->transform(cl::whole_number(0, 65535));
    serve
        ->add_option("--listen", o.address,
                     "another address than 127.0.0.1: devices there need pairing (a code printed with its QR code)")
        ->type_name("ADDRESS")
        ->each([&o](const std::string&) { o.address_given = true; });
    serve->add_flag("--pair", o.pair, "have the serve running on --port N print a new pairing address");
    serve->add_option("--scale", o.scale, "picture pixels per panel unit (default 1)")
        ->type_name("S")
        ->check(cl::decimal_number(0.25, 4.0));
    serve->add_option("--web", o.web, "the page's files (default: web/ beside panelhost)")->type_name("DIR");
    serve->add_option("--folder", o.folder, "run in this working folder instead of a fresh copy")->type_name("DIR");
    cl::add_folders(*serve, o.gauges, o.aircraft);
}

int serve_command(const ServeOptions& o) {
    if (o.pair) return ask_for_new_pairing_code(o.port);
    if (o.panel.empty()) return command_line::usage_error(o.command, "serve needs --panel FILE");
    const bool network = o.address != "127.0.0.1" && o.address != "::1" && o.address != "localhost";
    if (o.address_given && network) {
        std::cerr << "panelhost serve: warning: listening on " << o.address
                  << " instead of 127.0.0.1: devices there work the panel once paired (the pairing address follows)\n";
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
    sigaddset(&signals, SIGUSR1);   // serve --pair: a new pairing code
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
    for (std::size_t i = 1; i < addresses.size(); ++i)
        std::printf("panelhost serve: also on %s\n", addresses[i].c_str());
    // Devices that reach it over the network pair with a code shown here.
    std::string pairing_address;
    for (const std::string& a : addresses) {
        if (pairing_address.empty() && !a.starts_with("http://127.0.0.1:") && !a.starts_with("http://[::1]:")) {
            pairing_address = a;
        }
    }
    std::optional<PairingSignalFile> signal_file;
    if (network && !pairing_address.empty()) {
        signal_file.emplace(port);
        print_pairing(pairing_address, server.new_pairing_code(), port);
    }
    std::fflush(stdout);

    std::thread waiter([&] {
        for (;;) {
            int signal = 0;
            sigwait(&signals, &signal);
            if (signal != SIGUSR1) break;
            if (!pairing_address.empty()) print_pairing(pairing_address, server.new_pairing_code(), port);
        }
        server.stop();
    });
    const bool served = server.listen();
    if (!served) {
        // listen ended on its own: wake the waiter so that it can be joined
        // (it waits for this signal; the signal ends nothing).
        pthread_kill(waiter.native_handle(), SIGTERM);   // NOLINT(bugprone-bad-signal-to-kill-thread)
    }
    waiter.join();
    session.stop();
    // A flight being recorded, or one not saved before, is saved now.
    bool saved = true;
    if (const auto result = session.save_flights_at_end()) {
        if (!result->error.empty()) std::fprintf(stderr, "panelhost serve: %s\n", result->error.c_str());
        if (result->saved) {
            std::printf("panelhost serve: the flight recorded was saved as %s (replay: panelhost script %s)\n",
                        result->saved->script.c_str(), result->saved->script.c_str());
        } else {
            std::fprintf(stderr, "panelhost serve: the flight recorded could not be saved anywhere\n");
            saved = false;
        }
    }
    std::printf("panelhost serve: stopped after %llu updates\n", static_cast<unsigned long long>(session.updates()));
    return served && saved ? 0 : 2;
}

}   // namespace panelhost::serve
