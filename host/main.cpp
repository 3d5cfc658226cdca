// panelhost: the simulator's panel system, stood in for on Linux.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/host_error.h"
#include "host/number_text.h"
#include "host/output_file.h"
#include "host/panel.h"
#include "host/panelhost_commit.h"   // made at build time
#include "host/run_stop.h"
#include "host/token_table.h"
#include "host/trace_file.h"
#include "host/render/plot.h"
#include "host/render/snapshot_file.h"
#include "host/script/lua_panel.h"
#if PANELHOST_SERVES
#include "host/serve/serve.h"
#endif

namespace {

namespace cl = panelhost::command_line;

// Panel::step counts in an int.
constexpr std::int64_t most_updates = INT_MAX;
// A script's memory limit in MB, as a byte count the address space can hold.
constexpr std::int64_t most_script_memory_mb = std::min<std::uint64_t>(65536, SIZE_MAX >> 20);

struct RunOptions {
    std::string panel;
    int updates = 0;
    std::string trace;
    bool model = false;
    std::string plot;
    std::vector<std::string> plot_tokens;
    std::vector<std::string> plot_elements;
    std::string folder, gauges, aircraft;
};

struct ScriptOptions {
    std::string script;
    std::vector<std::string> args;
    std::string trace;
    int memory_mb = static_cast<int>(panelhost::script::default_script_memory >> 20);
    double time_limit = 0;
    bool replay = false;
    std::string gauges, aircraft;
};

// Serves both forms of the command: panel with updates, model and folder, or script. The parser
// keeps the two apart, and snapshot picks the form by whether script is empty.
struct SnapshotOptions {
    std::string out;
    std::string panel;
    int updates = 0;
    std::string script;
    double scale = 1.0;
    bool model = true;   // a blank panel helps nobody: radios dark, the attitude flag out
    std::string folder, gauges, aircraft;
};

// "Gauge Name#INDEX": an element of a gauge by its index.
CLI::Validator element_reference() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::size_t hash = text.rfind('#');
            if (hash == std::string::npos || hash == 0 ||
                !panelhost::whole_number_from(text.substr(hash + 1), 0, INT_MAX)) {
                return "\"" + text + "\" is not GAUGE NAME#INDEX (like \"Taliq L-RPM#1\")";
            }
            return {};
        },
        "");
}

// A picture is a PNG, and its name must not say otherwise.
CLI::Validator picture_name() {
    return CLI::Validator([](std::string& text) { return panelhost::picture_name_problem(text); }, "");
}

// An output's folder is there before the run, not found missing after it.
CLI::Validator output_folder() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::filesystem::path folder = std::filesystem::path(text).parent_path();
            std::error_code error;
            if (text == "-" || folder.empty() || std::filesystem::is_directory(folder, error)) return {};
            return "there is no folder " + folder.string() + " (make it first)";
        },
        "");
}

void add_run(CLI::App& app, RunOptions& o) {
    CLI::App* run = app.add_subcommand("run", "place a panel.cfg's gauges and run N updates");
    run->add_option("--panel", o.panel, "the panel.cfg whose gauges are placed")->required()->type_name("FILE");
    run->add_option("--updates", o.updates, "how many panel updates to run")
        ->required()
        ->type_name("N")
        ->transform(cl::whole_number(0, most_updates));
    run->add_option("--trace", o.trace, "write every key event, sound, message box and file written as JSON lines")
        ->type_name("FILE")
        ->check(output_folder());
    run->add_flag("--model", o.model, "run the aircraft model (off by default: every token starts at 0)");
    CLI::Option* plot = run->add_option("--plot", o.plot, "draw the followed values over the updates")
                            ->type_name("FILE.png")
                            ->check(picture_name())
                            ->check(output_folder());
    const cl::TokenNames token_named = [](const std::string& name) -> std::optional<std::uint32_t> {
        const panelhost::TokenInfo* token = panelhost::find_token_named(name);
        return token != nullptr ? std::optional(token->number) : std::nullopt;
    };
    // CLI11 runs the transform added last first: trimmed, then names made numbers.
    run->add_option("--plot-tokens", o.plot_tokens, "tokens to follow by name or number (left_running,0x90,...)")
        ->type_name("T,...")
        ->delimiter(',')
        ->transform(cl::token_number(token_named))
        ->transform(cl::trimmed())
        ->needs(plot);
    run->add_option("--plot-elements", o.plot_elements,
                    "element values to follow by gauge name and index (\"Taliq L-RPM#1\")")
        ->type_name("G#I,...")
        ->delimiter(',')
        ->transform(cl::trimmed())
        ->check(element_reference())
        ->needs(plot);
    run->add_option("--folder", o.folder, "run in this working folder instead of a fresh copy of the aircraft folder")
        ->type_name("DIR");
    cl::add_folders(*run, o.gauges, o.aircraft);
}

void add_script(CLI::App& app, ScriptOptions& o) {
    CLI::App* script = app.add_subcommand("script", "run a Lua script against the panel");
    script->add_option("FILE.lua", o.script, "the script")->required()->type_name("");
    script->add_option("ARGS", o.args, "the script's own arguments (arg[1], ...); those that start with - go after --")
        ->type_name("");
    script->add_option("--trace", o.trace, "write each panel's record as JSON lines, a {\"panel\":N} line before each")
        ->type_name("FILE")
        ->check(output_folder());
    script->add_option("--script-memory", o.memory_mb, "the most memory the script may take (default 256)")
        ->type_name("MB")
        ->transform(cl::whole_number(1, most_script_memory_mb));
    script->add_option("--script-time", o.time_limit, "end the script after this long (default: no limit)")
        ->type_name("SECONDS")
        ->check(cl::decimal_number(0.001, 1e9));
    script->add_flag("--replay", o.replay,
                     "run it as a recorded flight, without os, io and require (a recording's first line says so too)");
    cl::add_folders(*script, o.gauges, o.aircraft);
    script->footer(
        "Options of panelhost may stand before or after the script; the script's own arguments that\n"
        "start with - go after --:  panelhost script story.lua --trace t.jsonl -- --fast");
}

void add_snapshot(CLI::App& app, SnapshotOptions& o) {
    CLI::App* snapshot = app.add_subcommand("snapshot", "a picture of the panel as drawn");
    snapshot->add_option("--out", o.out, "the picture to write (- for standard output)")
        ->required()
        ->type_name("FILE.png")
        ->check(picture_name())
        ->check(output_folder());
    CLI::Option* panel =
        snapshot->add_option("--panel", o.panel, "a panel.cfg's gauges after --updates N updates")->type_name("FILE");
    snapshot->add_option("--updates", o.updates, "how many panel updates to run first (with --panel)")
        ->type_name("N")
        ->transform(cl::whole_number(0, most_updates))
        ->needs(panel);
    snapshot
        ->add_option("--script", o.script,
                     "or the panel at the script's p:snapshot() call (the script's own arguments after --)")
        ->type_name("FILE.lua")
        ->excludes(panel);
    snapshot->add_option("--scale", o.scale, "picture pixels per panel unit (default 1)")
        ->type_name("S")
        ->check(cl::decimal_number(0.1, 10));
    CLI::Option* model =
        snapshot->add_flag("--model", o.model, "run the aircraft model (the default, with --panel)")->needs(panel);
    snapshot
        ->add_flag_callback(
            "--no-model", [&o] { o.model = false; }, "without the aircraft model: every token starts at 0")
        ->needs(panel)
        ->excludes(model);
    snapshot->add_option("--folder", o.folder, "with --panel: this working folder instead of a fresh copy")
        ->type_name("DIR")
        ->needs(panel);
    cl::add_folders(*snapshot, o.gauges, o.aircraft);
}

// What --plot follows: tokens, and element values by "gauge name#index".
struct Followed {
    std::string name;
    std::uint32_t token = 0;
    // Tells the two kinds apart: null means token is followed, otherwise element index of this
    // gauge. The pointer comes from the panel and must not outlive it.
    panelhost::Gauge* gauge = nullptr;
    int index = 0;
};

std::vector<Followed> followed_values(const RunOptions& options, panelhost::Panel& panel) {
    std::vector<Followed> followed;
    for (const std::string& t : options.plot_tokens) {
        const std::uint32_t token = *cl::token_from_text(t);   // checked, and names made numbers, by the parser
        panel.get(token);                                      // an unknown token is an error now, not after the run
        followed.push_back({.name = panelhost::token_label(token), .token = token});
    }
    for (const std::string& e : options.plot_elements) {
        const std::size_t hash = e.rfind('#');
        const int index = static_cast<int>(*panelhost::whole_number_from(e.substr(hash + 1), 0, INT_MAX));
        const std::string name = e.substr(0, hash);
        panelhost::Gauge* found = nullptr;
        std::string names;
        for (panelhost::Gauge* g : panel.gauges()) {
            if (g->name() == name) found = g;
            names += (names.empty() ? "\"" : ", \"") + g->name() + "\"";
        }
        if (found == nullptr) {
            std::string message = "--plot-elements: no gauge \"" + name + "\" on the panel (it has ";
            message += names;
            message += ')';
            throw panelhost::HostError(message);
        }
        found->element(index);   // throws for an index the gauge does not have
        followed.push_back({.name = e, .gauge = found, .index = index});
    }
    return followed;
}

// A run's closing line goes to standard error when an output takes standard output.
std::FILE* summary_stream(std::initializer_list<std::string> outputs) {
    for (const std::string& output : outputs) {
        if (output == "-") return stderr;
    }
    return stdout;
}

int run_panel(const RunOptions& options, const CLI::App* command) {
    if (!options.plot.empty() && options.plot_tokens.empty() && options.plot_elements.empty()) {
        return cl::usage_error(command, "--plot needs --plot-tokens or --plot-elements");
    }
    panelhost::Panel panel({.model = options.model,
                            .folder = options.folder,
                            .gauge_dir = options.gauges,
                            .aircraft_dir = options.aircraft});
    const auto gauges = panel.open(options.panel);
    if (options.plot.empty()) {
        panel.step(options.updates);
    } else {
        const std::vector<Followed> followed = followed_values(options, panel);
        std::vector<panelhost::render::Series> series;
        series.reserve(followed.size());
        for (const Followed& f : followed) series.push_back({.name = f.name, .values = {}});
        const std::uint64_t first = panel.updates() + 1;
        for (int n = 0; n < options.updates; ++n) {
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
    std::fprintf(summary_stream({options.trace, options.plot}),
                 "%zu gauges from %s, %d updates: %zu key events, %zu sounds, %zu message boxes\n", gauges.size(),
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

int snapshot_of_script(const SnapshotOptions& options, const std::vector<std::string>& script_args) {
    // The script's p:snapshot() without a file writes --out.
    namespace fs = std::filesystem;
    std::error_code error;
    const auto before =
        fs::exists(options.out, error) ? fs::last_write_time(options.out, error) : fs::file_time_type::min();
    set_environment("PANELHOST_SNAPSHOT", options.out);
    set_environment("PANELHOST_SNAPSHOT_SCALE", std::to_string(options.scale));
    const int code = panelhost::script::run_script(options.script, script_args,
                                                   {.gauge_dir = options.gauges, .aircraft_dir = options.aircraft});
    if (code != 0) return code;
    // A device or standard output keeps no time of writing to compare.
    const bool regular =
        options.out != "-" && (fs::is_regular_file(options.out, error) || !fs::exists(options.out, error));
    if (regular && (!fs::exists(options.out, error) || fs::last_write_time(options.out, error) == before)) {
        throw panelhost::HostError(options.script +
                                   " made no snapshot: call p:snapshot() where the panel is to be drawn");
    }
    return 0;
}

int snapshot(const SnapshotOptions& options, const cl::Parsed& parsed) {
    if (!options.script.empty()) return snapshot_of_script(options, parsed.after_separator);
    if (options.panel.empty()) {
        return cl::usage_error(parsed.command, "snapshot needs --panel FILE or --script FILE.lua");
    }
    if (parsed.command->get_option("--updates")->count() == 0) {
        return cl::usage_error(parsed.command, "snapshot needs --updates N with --panel");
    }
    panelhost::Panel panel({.model = options.model,
                            .folder = options.folder,
                            .gauge_dir = options.gauges,
                            .aircraft_dir = options.aircraft});
    const auto gauges = panel.open(options.panel);
    panel.step(options.updates);
    panelhost::render::write_snapshot(panel, options.out, {.scale = options.scale});
    std::fprintf(summary_stream({options.out}), "%zu gauges from %s after %d updates drawn in %s\n", gauges.size(),
                 options.panel.c_str(), options.updates, options.out.c_str());
    return 0;
}

int run_script(const ScriptOptions& options, const std::vector<std::string>& after_separator) {
    std::vector<std::string> args = options.args;
    args.insert(args.end(), after_separator.begin(), after_separator.end());
    return panelhost::script::run_script(options.script, args,
                                         {.gauge_dir = options.gauges,
                                          .aircraft_dir = options.aircraft,
                                          .trace = options.trace,
                                          .memory_limit = static_cast<std::size_t>(options.memory_mb) << 20,
                                          .time_limit = options.time_limit,
                                          .replay = options.replay});
}

#if !PANELHOST_SERVES
constexpr const char* no_serve =
    "this panelhost serves no web page (it is built without cpp-httplib); use the Linux panelhost";
#endif

}   // namespace

// An exception from setting up the options is panelhost's own fault: it ends
// the program loudly rather than as a user's error.
int main(int argc, char** argv) {   // NOLINT(bugprone-exception-escape)
    CLI::App app("panelhost: the simulator's panel system, stood in for, running the panel's gauge modules",
                 "panelhost");
    cl::set_up(app, "panelhost " PANELHOST_VERSION " (commit " PANELHOST_COMMIT ")");
    RunOptions run;
    ScriptOptions script;
    SnapshotOptions snapshot_options;
    add_run(app, run);
    add_script(app, script);
    add_snapshot(app, snapshot_options);
#if PANELHOST_SERVES
    panelhost::serve::ServeOptions serve;
    panelhost::serve::add_serve_command(app, serve);
#else
    // Listed, but whatever follows it gets the same answer.
    app.add_subcommand("serve", "the panel live in a web page: only the Linux panelhost serves it");
    if (argc >= 2 && std::string(argv[1]) == "serve") {
        std::cerr << "panelhost serve: " << no_serve << '\n';
        return 2;
    }
#endif
    const cl::Parsed parsed = cl::parse(app, std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.exit_status) return *parsed.exit_status;
    const std::string& command = parsed.command->get_name();
    const bool takes_separated = command == "script" || (command == "snapshot" && !snapshot_options.script.empty());
    if (!parsed.after_separator.empty() && !takes_separated) {
        return cl::usage_error(parsed.command, "nothing goes after -- here (it comes before a script's own arguments)");
    }
    // Ctrl-C and SIGTERM unwind a run, a script or a snapshot, so that its
    // temporary working folder goes with it (serve takes them itself).
    if (command != "serve") panelhost::stop_on_signals();
    try {
        if (command == "run") return run_panel(run, parsed.command);
        if (command == "script") return run_script(script, parsed.after_separator);
        if (command == "snapshot") return snapshot(snapshot_options, parsed);
#if PANELHOST_SERVES
        return panelhost::serve::serve_command(serve);
#else
        return 2;   // not reached: answered before parsing
#endif
    } catch (const panelhost::Stopped& stopped) {
        std::cerr << "panelhost: " << stopped.what() << '\n';
        return panelhost::stop_status(stopped.reason());
    } catch (const std::exception& error) {
        std::cerr << "panelhost: " << error.what() << '\n';
        return 2;
    }
}
