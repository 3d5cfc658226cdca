// panelhost: the simulator's panel system, stood in for on Linux.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/panel.h"
#include "host/trace_file.h"
#include "host/render/plot.h"
#include "host/script/lua_panel.h"
#if PANELHOST_SERVES
#include "host/serve/serve.h"
#endif

namespace {

constexpr const char* usage = R"(usage:
  panelhost script FILE.lua [ARGS...]        run a Lua script against the panel
                [--trace FILE]               (before FILE.lua) and write each panel's record
                                             as JSON lines, a {"panel":N} line before each
                [--script-memory MB]         (before FILE.lua) the most memory the script
                                             may take (default 256)
  panelhost run --panel FILE --updates N     place a panel.cfg's gauges and run N updates
                [--trace FILE]               and write every key event, sound, message box
                                             and file written as JSON lines
                [--plot FILE.png]            and draw the followed values over the updates:
                [--plot-tokens T,...]        tokens (0x196,0x90,...) and
                [--plot-elements G#I,...]    element values by gauge name and index
                                             ("Taliq L-RPM#1")
  panelhost snapshot --out FILE.png          a picture of the panel as drawn:
                --panel FILE --updates N     a panel.cfg's gauges after N updates, or
                --script FILE.lua            the panel at the script's p:snapshot() call
                [--scale S]                  picture pixels per panel unit (default 1)
  panelhost serve --panel FILE               the panel live in a web page, with the aircraft model on
                [--port N]                   on http://127.0.0.1:N/ (default 8018; 0 takes a free port)
                [--listen ADDRESS]           another address than 127.0.0.1 (with a warning)
                [--scale S] [--web DIR]      picture scale; the page's files (default: web/ beside panelhost)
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
    std::size_t script_memory = panelhost::script::default_script_memory;
    std::string plot;
    std::string plot_tokens;
    std::string plot_elements;
    std::string out;
    double scale = 1.0;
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
        } else if (a == "--plot") {
            options.plot = value();
        } else if (a == "--plot-tokens") {
            options.plot_tokens = value();
        } else if (a == "--plot-elements") {
            options.plot_elements = value();
        } else if (a == "--out") {
            options.out = value();
        } else if (a == "--script-memory" && options.command == "script") {
            const std::string& n = value();
            char* end = nullptr;
            const unsigned long long mb = std::strtoull(n.c_str(), &end, 10);
            if (end == n.c_str() || *end != '\0' || n[0] == '-' || mb == 0 || mb > (SIZE_MAX >> 20)) {
                bad_usage("--script-memory takes a number of megabytes from 1 to " + std::to_string(SIZE_MAX >> 20) + ", not \"" + n + "\"");
            }
            options.script_memory = static_cast<std::size_t>(mb) << 20;
        } else if (a == "--script" && options.command == "snapshot") {
            options.script = value();
        } else if (a == "--scale") {
            const std::string& n = value();
            char* end = nullptr;
            options.scale = std::strtod(n.c_str(), &end);
            if (end == n.c_str() || *end != '\0' || !(options.scale > 0.0)) bad_usage("--scale takes a number above 0, not \"" + n + "\"");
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

// What --plot follows: tokens, and element values by "gauge name#index".
struct Followed {
    std::string name;
    std::uint32_t token = 0;
    panelhost::Gauge* gauge = nullptr;
    int index = 0;
};

std::vector<std::string> comma_list(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, end - start);
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

std::vector<Followed> followed_values(const Options& options, panelhost::Panel& panel) {
    std::vector<Followed> followed;
    for (const std::string& t : comma_list(options.plot_tokens)) {
        char* end = nullptr;
        const unsigned long token = std::strtoul(t.c_str(), &end, 0);
        if (end == t.c_str() || *end != '\0') bad_usage("--plot-tokens takes token numbers like 0x196, not \"" + t + "\"");
        panel.get(static_cast<std::uint32_t>(token));   // an unknown token is an error now, not after the run
        followed.push_back({.name = t, .token = static_cast<std::uint32_t>(token)});
    }
    for (const std::string& e : comma_list(options.plot_elements)) {
        const std::size_t hash = e.rfind('#');
        char* end = nullptr;
        const long index = hash == std::string::npos ? -1 : std::strtol(e.c_str() + hash + 1, &end, 10);
        if (hash == std::string::npos || end == e.c_str() + hash + 1 || *end != '\0' || index < 0) {
            bad_usage("--plot-elements takes GAUGE NAME#INDEX, not \"" + e + "\"");
        }
        const std::string name = e.substr(0, hash);
        panelhost::Gauge* found = nullptr;
        std::string names;
        for (panelhost::Gauge* g : panel.gauges()) {
            if (g->name() == name) found = g;
            names += (names.empty() ? "\"" : ", \"") + g->name() + "\"";
        }
        if (found == nullptr) {
            throw panelhost::HostError("--plot-elements: no gauge \"" + name + "\" on the panel (it has " + names + ")");
        }
        found->element(static_cast<int>(index));   // throws for an index the gauge does not have
        followed.push_back({.name = e, .gauge = found, .index = static_cast<int>(index)});
    }
    if (followed.empty()) bad_usage("--plot needs --plot-tokens or --plot-elements");
    return followed;
}

panelhost::PanelOptions panel_options(const Options& options) {
    panelhost::PanelOptions panel_options;
    panel_options.folder = options.folder;
    panel_options.gauge_dir = options.gauges;
    panel_options.aircraft_dir = options.aircraft;
    return panel_options;
}

int run_panel(const Options& options) {
    if (options.panel.empty()) bad_usage("run needs --panel FILE");
    if (options.updates < 0) bad_usage("run needs --updates N");
    panelhost::Panel panel(panel_options(options));
    const auto gauges = panel.open(options.panel);
    if (options.plot.empty()) {
        panel.step(static_cast<int>(options.updates));
    } else {
        const std::vector<Followed> followed = followed_values(options, panel);
        std::vector<panelhost::render::Series> series;
        for (const Followed& f : followed) series.push_back({.name = f.name, .values = {}});
        const std::uint64_t first = panel.updates() + 1;
        for (long n = 0; n < options.updates; ++n) {
            panel.step(1);
            for (std::size_t k = 0; k < followed.size(); ++k) {
                const Followed& f = followed[k];
                series[k].values.push_back(f.gauge ? f.gauge->element(f.index).value : panel.get(f.token));
            }
        }
        panelhost::render::write_plot(series, first, options.plot);
    }
    panel.close();   // the modules' own ends are part of the record
    const auto& recorder = panel.recorder();
    std::printf("%zu gauges from %s, %ld updates: %zu key events, %zu sounds, %zu message boxes\n", gauges.size(),
                options.panel.c_str(), options.updates, recorder.key_events().size(), recorder.sounds().size(),
                recorder.messages().size());
    if (!options.trace.empty()) {
        std::ostringstream lines;
        recorder.write_json_lines(lines);
        panelhost::write_trace_file(options.trace, lines.str());
    }
    return 0;
}

void set_environment(const char* name, const std::string& value) {
#if defined(_WIN32)
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

int snapshot(const Options& options) {
    if (options.out.empty()) bad_usage("snapshot needs --out FILE.png");
    if (!options.script.empty()) {
        if (!options.panel.empty()) bad_usage("snapshot takes --panel or --script, not both");
        // The script's p:snapshot() without a file writes --out.
        namespace fs = std::filesystem;
        std::error_code error;
        const auto before = fs::exists(options.out, error) ? fs::last_write_time(options.out, error)
                                                            : fs::file_time_type::min();
        set_environment("PANELHOST_SNAPSHOT", options.out);
        set_environment("PANELHOST_SNAPSHOT_SCALE", std::to_string(options.scale));
        const int code = panelhost::script::run_script(options.script, options.script_args,
                                                       {.gauge_dir = options.gauges, .aircraft_dir = options.aircraft});
        if (code != 0) return code;
        if (!fs::exists(options.out, error) || fs::last_write_time(options.out, error) == before) {
            throw panelhost::HostError(options.script + " made no snapshot: call p:snapshot() where the panel is to be drawn");
        }
        return 0;
    }
    if (options.panel.empty()) bad_usage("snapshot needs --panel FILE or --script FILE.lua");
    if (options.updates < 0) bad_usage("snapshot needs --updates N");
    panelhost::Panel panel(panel_options(options));
    const auto gauges = panel.open(options.panel);
    panel.step(static_cast<int>(options.updates));
    panel.snapshot(options.out, options.scale);
    std::printf("%zu gauges from %s after %ld updates drawn in %s\n", gauges.size(), options.panel.c_str(),
                options.updates, options.out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "help") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
#if PANELHOST_SERVES
        try {
            return panelhost::serve::serve_command(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& error) {
            std::cerr << "panelhost: " << error.what() << '\n';
            return 2;
        }
#else
        std::cerr << "panelhost: this panelhost serves no web page (it is built without cpp-httplib); "
                     "use the Linux panelhost\n";
        return 2;
#endif
    }
    const Options options = parse(argc, argv);
    try {
        if (options.command == "run") return run_panel(options);
        if (options.command == "snapshot") return snapshot(options);
        if (options.command == "script") {
            if (options.script.empty()) bad_usage("script needs a FILE.lua");
            return panelhost::script::run_script(
                options.script, options.script_args,
                {.gauge_dir = options.gauges, .aircraft_dir = options.aircraft, .trace = options.trace,
                 .memory_limit = options.script_memory});
        }
        bad_usage("unknown command \"" + options.command + "\"");
    } catch (const std::exception& error) {
        std::cerr << "panelhost: " << error.what() << '\n';
        return 2;
    }
}
