#include "host/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/number_text.h"

namespace panelhost::command_line {

namespace {

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// %g keeps six significant digits, so 0.5 stays 0.5 but 1000000 shows as 1e+06.
std::string shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What an option reads when the value was left out and the next option
// taken for it ("--updates --gauges DIR").
std::string option_for_value(const std::string& value) { return "needs a value, not the option " + in_quotes(value); }

}   // namespace

// Reads "0x196" and "406" as the same number. A sign, a space, trailing characters, a bare "0x" or
// a value above 32 bits gives nullopt.
std::optional<std::uint32_t> token_from_text(const std::string& text) {
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    std::uint32_t value = 0;
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (begin == end || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

CLI::Validator whole_number(std::int64_t min, std::int64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            // Only a double dash counts as an option here, so that "-5" still reaches the number
            // test.
            if (text.starts_with("--")) return option_for_value(text);
            const auto value = whole_number_from(text, min, max);
            if (!value) return in_quotes(text) + " is not a whole number from " + range;
            // The text is replaced by plain decimal digits, so the later conversion sees one form
            // however the number was typed.
            text = std::to_string(*value);
            return {};
        },
        range);
}

CLI::Validator decimal_number(double min, double max) {
    const std::string range = shown(min) + " to " + shown(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            if (text.starts_with("--")) return option_for_value(text);
            if (!decimal_number_from(text, min, max)) return in_quotes(text) + " is not a number from " + range;
            return {};
        },
        range);
}

CLI::Validator trimmed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::size_t first = text.find_first_not_of(' ');
            // Strips spaces only, not tabs: "  a b " has first = 2 and last = 4, so three
            // characters, "a b", remain. A text of nothing but spaces becomes empty.
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
            return {};
        },
        "");
}

CLI::Validator token_number(const TokenNames& named) {
    return CLI::Validator(
        [named](std::string& text) -> std::string {
            if (token_from_text(text)) return {};
            const bool a_name = named && !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0]));
            if (!a_name) return in_quotes(text) + " is not a token number of 32 bits (like 0x196)";
            const std::optional<std::uint32_t> number = named(text);
            if (!number) return in_quotes(text) + " names no token (see frame/sim_ids.h, like left_running)";
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", *number);
            text = hex;
            return {};
        },
        "");
}

void add_folders(CLI::App& command, std::string& gauges, std::string& aircraft) {
    command.add_option("--gauges", gauges, "where the .gau modules are (default: beside panelhost)")->type_name("DIR");
    command
        .add_option("--aircraft", aircraft,
                    "the aircraft folder copied into each run's working folder "
                    "(default: aircraft/ beside panelhost)")
        ->type_name("DIR");
}

void set_up(CLI::App& app, const std::string& version) {
    app.set_version_flag("--version", version, "the version and the commit panelhost was built from");
    app.require_subcommand(1);
    // Subcommands take these over when they are added.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.allow_extras();   // what no command takes is named by parse, not by CLI11's own text
    app.get_formatter()->column_width(32);
    app.footer(
        "\"panelhost COMMAND --help\" lists the options of a command. Bad input (an option, a panel.cfg line,\n"
        "a module or gauge that is not there, a script error) prints one line naming the file and exits with\n"
        "status 2.");
}

int usage_error(const CLI::App* command, const std::string& what) {
    // Without a command the message and its help hint name the program alone.
    const std::string name = command != nullptr ? "panelhost " + command->get_name() : "panelhost";
    std::cerr << name << ": " << what << " (see " << name << " --help)\n";
    return 2;
}

namespace {

std::vector<CLI::App*> every_command(CLI::App& app) {
    // With a filter CLI11 returns the defined subcommands; without one it would return only those
    // found on the command line, as chosen_command uses it.
    return app.get_subcommands([](CLI::App*) { return true; });
}

// An option given where its value should be ("--trace --gauges DIR") is a
// value missing, not a file named "--gauges".
void refuse_options_as_values(CLI::App& app) {
    for (CLI::App* command : every_command(app)) {
        for (CLI::Option* option : command->get_options()) {
            // Flags take no value, so there is nothing to mistake for one, and positionals are
            // left alone.
            if (option->get_positional() || option->get_type_size_max() == 0) continue;
            option->check(CLI::Validator(
                [command](std::string& value) -> std::string {
                    // The part before "=" is looked up, so "--gauges=DIR" is recognised as
                    // --gauges. A text that starts with a dash but names no option of this
                    // command, such as a negative number, passes.
                    const bool an_option = value.starts_with("-") &&
                                           command->get_option_no_throw(value.substr(0, value.find('='))) != nullptr;
                    return an_option ? option_for_value(value) : std::string();
                },
                ""));
        }
    }
}

// Commands with a list of arguments of their own take more of them after "--".
bool takes_arguments(const CLI::App& command) {
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional() && option->get_items_expected_max() > 1) return true;
    }
    return false;
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& names, const std::string& last_joint) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last joint goes before the final name and commas before the others in between; a
        // single name gets neither.
        text += (i == 0 ? "" : i + 1 == names.size() ? last_joint : ", ") + names[i];
    }
    return text;
}

std::string command_names(CLI::App& app) {
    std::vector<std::string> names;
    for (CLI::App* c : every_command(app)) names.push_back(c->get_name());
    return listed(names, " or ");
}

// Something no command takes: an option of another command, or one of nobody's.
std::string unexpected(CLI::App& app, const CLI::App* command, const std::string& argument) {
    // Without a command, a leading dash decides whether the text is called an option or a mistyped
    // command.
    if (command == nullptr) {
        const std::string commands = command_names(app);
        if (argument.starts_with("-")) {
            return "unknown option " + in_quotes(argument) + " (options go after the command: " + commands + ")";
        }
        return "unknown command " + in_quotes(argument) + " (commands: " + commands + ")";
    }
    if (!argument.starts_with("-")) return command->get_name() + " takes no argument " + in_quotes(argument);
    const std::string name = argument.substr(0, argument.find('='));
    std::vector<std::string> owners;
    for (CLI::App* c : every_command(app)) {
        // Looks for the option in the other commands, so the message can say where it belongs.
        if (c != command && c->get_option_no_throw(name) != nullptr) owners.push_back(c->get_name());
    }
    std::string what = "unknown option " + in_quotes(argument);
    if (!owners.empty()) {
        what += ": " + name + " is an option of " + listed(owners, " and ") + ", not of " + command->get_name();
    }
    if (takes_arguments(*command)) {
        what += "; the " + command->get_name() + "'s own arguments that start with - go after --";
    }
    return what;
}

// What was left over, given to the command or before it.
std::optional<std::string> first_extra(CLI::App& app, const CLI::App* command) {
    // The command's own leftovers are reported before those of the app, and only the first one is
    // named.
    if (command != nullptr && !command->remaining().empty()) {
        return unexpected(app, command, command->remaining().front());
    }
    if (!app.remaining().empty()) return unexpected(app, nullptr, app.remaining().front());
    return std::nullopt;
}

const CLI::App* chosen_command(const CLI::App& app) {
    const auto chosen = app.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

// The line for a command line CLI11 refused.
std::string explanation(CLI::App& app, const CLI::App* command, const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        // An unknown option explains a missing one best ("--panle x.cfg": "needs --panel").
        if (auto extra = first_extra(app, command)) return *extra;
        if (command == nullptr) return "name a command (" + command_names(app) + ")";
        for (const CLI::Option* option : command->get_options()) {
            if (!option->get_required() || option->count() > 0) continue;
            return command->get_name() + " needs " +
                   (option->get_positional() ? option->get_name() : option->get_name() + " " + option->get_type_name());
        }
    }
    std::string what = error.what();
    // CLI11's "--port: 1 required N missing": the value is not there.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && what.ends_with(" missing")) {
        return what.substr(0, what.find(':')) + " needs a value";
    }
    return what;
}

}   // namespace

Parsed parse(CLI::App& app, const std::vector<std::string>& args) {
    Parsed parsed;
    // Only the first "--" separates; a later one is passed on among the arguments after it.
    const auto separator = std::find(args.begin(), args.end(), "--");
    std::vector<std::string> before(args.begin(), separator);
    if (separator != args.end()) parsed.after_separator.assign(separator + 1, args.end());
    // "help" counts only as the first argument; elsewhere it stays an ordinary word.
    if (!before.empty() && before.front() == "help") before.front() = "--help";
    // The checks must be attached before app.parse, which runs them as it assigns values.
    refuse_options_as_values(app);
    std::reverse(before.begin(), before.end());   // CLI11 takes the arguments last first
    try {
        app.parse(before);
    } catch (const CLI::Success& done) {   // --help, --version
        // CLI::Success derives from ParseError, so it has to be caught first, or a request for
        // help would end as a usage error. app.exit prints the text and gives the status.
        parsed.exit_status = app.exit(done);
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.command = chosen_command(app);
        parsed.exit_status = usage_error(parsed.command, explanation(app, parsed.command, error));
        return parsed;
    }
    parsed.command = chosen_command(app);
    // Extras are allowed in set_up, so CLI11 can succeed with arguments left over; they become a
    // usage error here. With none, exit_status stays as it was initialised and the caller runs the
    // command.
    if (auto extra = first_extra(app, parsed.command)) parsed.exit_status = usage_error(parsed.command, *extra);
    return parsed;
}

}   // namespace panelhost::command_line
