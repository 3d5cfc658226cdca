// panelhost's command line: every command is a CLI11 subcommand set up the
// same way, so that adding an option is one add_option line, and every bad
// command line is answered alike: one line saying what is wrong and where
// to look, exit status 2.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace panelhost::command_line {

// A simulator token number, decimal or 0x hex, that fits 32 bits.
std::optional<std::uint32_t> token_from_text(const std::string& text);

// Whole decimal numbers from `min` to `max` ("010" is ten, never octal
// eight; no hex, no plus sign). The text is rewritten to its plain decimal
// form before CLI11 converts it, so that nothing can wrap on the way.
CLI::Validator whole_number(std::int64_t min, std::int64_t max);

// Finite decimal numbers from `min` to `max` (no "nan", "inf" or hex).
CLI::Validator decimal_number(double min, double max);

// Items of a comma list, spaces around them dropped: a transform to put
// before the check of each item.
CLI::Validator trimmed();

// Token numbers as token_from_text reads them and, where `named` knows a
// name, that name, rewritten to its number ("left_starter" -> "0x191").
using TokenNames = std::function<std::optional<std::uint32_t>(const std::string& name)>;
CLI::Validator token_number(const TokenNames& named = {});

// --gauges and --aircraft, which every command takes (empty: beside panelhost).
void add_folders(CLI::App& command, std::string& gauges, std::string& aircraft);

// panelhost itself: --help, --version, and one command of those added to it.
void set_up(CLI::App& app, const std::string& version);

struct Parsed {
    // Set when panelhost is done: after --help or --version (0), or after a
    // bad command line (2, its line printed).
    std::optional<int> exit_status;
    const CLI::App* command = nullptr;          // the command given
    std::vector<std::string> after_separator;   // what followed the first "--"
};

// Parses the arguments after the program's name, once every command and
// option has been added. Everything after the first "--" is left for the
// command (a script's own arguments), never read as options.
Parsed parse(CLI::App& app, const std::vector<std::string>& args);

// One line on standard error, "panelhost COMMAND: what (see panelhost
// COMMAND --help)"; returns the exit status 2.
int usage_error(const CLI::App* command, const std::string& what);

}   // namespace panelhost::command_line
