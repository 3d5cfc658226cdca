// panelhost: the simulator's panel system, stood in for on Linux.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel.h"
#include "host/script/lua_panel.h"

namespace {

constexpr const char* usage = R"(usage:
  panelhost script FILE.lua [ARGS...]        run a Lua script against the panel
  panelhost run --panel FILE --updates N     place a panel.cfg's gauges and run N updates
                [--trace FILE]               and write every key event, sound and message box
                                             as JSON lines
  panelhost --help

options for every command:
  --gauges DIR     where the .gau modules are (default: beside panelhost)
  --aircraft DIR   the aircraft folder copied into each run's working folder
                   (default: aircraft/ beside panelhost)
  --folder DIR     run in this working folder instead of a fresh copy (run only)

Bad input (a panel.cfg line, a module or gauge that is not there, a script
error) prints one line naming the file and exits with status 2.
)";

struct Options {
    std::string command;
    std::string panel;
    std::string trace;
    std::string folder;
    std::string gauges;
    std::string aircraft;
    long updates = -1;
    std::string script;
    std::vector<std::string> script_args;
};

[[noreturn]] void bad_usage(const std::string& what) {
    std::cerr << "panelhost: " << what << " (see panelhost --help)\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) bad_usage("name a command");
    options.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) bad_usage(a + " needs a value");
            return args[++i];
        };
        if (options.command == "script" && options.script.empty() && !a.starts_with("--")) {
            options.script = a;
        } else if (options.command == "script" && !options.script.empty()) {
            options.script_args.push_back(a);   // everything after the script is its own
        } else if (a == "--panel") {
            options.panel = value();
        } else if (a == "--trace") {
            options.trace = value();
        } else if (a == "--folder") {
            options.folder = value();
        } else if (a == "--gauges") {
            options.gauges = value();
        } else if (a == "--aircraft") {
            options.aircraft = value();
        } else if (a == "--updates") {
            const std::string& n = value();
            char* end = nullptr;
            options.updates = std::strtol(n.c_str(), &end, 10);
            if (end == n.c_str() || *end != '\0' || options.updates < 0) bad_usage("--updates takes a whole number, not \"" + n + "\"");
        } else {
            bad_usage("unknown option \"" + a + "\"");
        }
    }
    return options;
}

int run_panel(const Options& options) {
    if (options.panel.empty()) bad_usage("run needs --panel FILE");
    if (options.updates < 0) bad_usage("run needs --updates N");
    panelhost::PanelOptions panel_options;
    panel_options.folder = options.folder;
    panel_options.gauge_dir = options.gauges;
    panel_options.aircraft_dir = options.aircraft;
    panelhost::Panel panel(panel_options);
    const auto gauges = panel.open(options.panel);
    panel.step(static_cast<int>(options.updates));
    const auto& recorder = panel.recorder();
    std::printf("%zu gauges from %s, %ld updates: %zu key events, %zu sounds, %zu message boxes\n", gauges.size(),
                options.panel.c_str(), options.updates, recorder.key_events().size(), recorder.sounds().size(),
                recorder.messages().size());
    if (!options.trace.empty()) {
        // Written whole or not at all.
        const std::string part = options.trace + ".part";
        {
            std::ofstream out(part, std::ios::trunc);
            recorder.write_json_lines(out);
            if (!out) throw panelhost::HostError(options.trace + ": cannot write the trace");
        }
        if (std::rename(part.c_str(), options.trace.c_str()) != 0) {
            std::remove(part.c_str());
            throw panelhost::HostError(options.trace + ": cannot write the trace");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "help") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    const Options options = parse(argc, argv);
    try {
        if (options.command == "run") return run_panel(options);
        if (options.command == "script") {
            if (options.script.empty()) bad_usage("script needs a FILE.lua");
            return panelhost::script::run_script(options.script, options.script_args,
                                                 {.gauge_dir = options.gauges, .aircraft_dir = options.aircraft});
        }
        bad_usage("unknown command \"" + options.command + "\"");
    } catch (const std::exception& error) {
        std::cerr << "panelhost: " << error.what() << '\n';
        return 2;
    }
}
