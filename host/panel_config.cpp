#include "host/panel_config.h"

#include <strings.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "host/host_error.h"
#include "host/input_text.h"

namespace panelhost {

namespace {

std::string trim(std::string_view text) {
    // The "\r" matters for files with Windows line ends, where getline leaves it at the end of the
    // line.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Empty fields are kept: "a,,b" gives three parts and an empty text gives one, so fields[0] can be
// read without a check.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(trim(std::string_view(text).substr(start, at - start)));
    }
    parts.push_back(trim(std::string_view(text).substr(start)));
    return parts;
}

std::optional<int> to_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool equals_ignoring_case(std::string_view text, std::string_view other) {
    return text.size() == other.size() && starts_with_ignoring_case(text, other);
}

// The number of "Window07" or "VCockpit01"; none for other names.
std::optional<int> numbered(std::string_view name, std::string_view prefix) {
    if (!starts_with_ignoring_case(name, prefix) || name.size() == prefix.size()) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return to_int(digits);
}

// Sections of the simulator's own that place no gauge: nothing of a panel
// is lost when panelhost passes them by.
constexpr std::string_view simulator_sections[] = {"Views", "Default View", "Color"};

bool simulator_section(std::string_view name) {
    for (std::string_view known : simulator_sections) {
        if (equals_ignoring_case(name, known)) return true;
    }
    return false;
}

// The file's lines, whichever line ends it was saved with (LF, CR LF, CR).
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

class Reader {
public:
    Reader(const std::filesystem::path& file, int line) : file_(file), line_(line) {}
    [[noreturn]] void fail(const std::string& what) const { throw HostError(where() + ": " + what); }
    std::string where() const { return file_.string() + ":" + std::to_string(line_); }

    PanelGaugeEntry gauge(const std::string& value) const {
        PanelGaugeEntry entry;
        entry.line = line_;
        std::string text = value;
        if (const auto comment = text.find("//"); comment != std::string::npos) text = trim(text.substr(0, comment));
        const auto fields = split(text, ',');
        const auto bang = fields[0].find('!');
        if (bang == std::string::npos || bang == 0 || bang + 1 == fields[0].size()) {
            fail("a gauge entry reads module!Gauge Name, x, y, width (found " + quoted_input(value) + ")");
        }
        entry.module = trim(fields[0].substr(0, bang));
        entry.gauge = trim(fields[0].substr(bang + 1));
        // A NUL would end the module's file name early ("libFSSound.so\0!x").
        for (const std::string* name : {&entry.module, &entry.gauge}) {
            if (has_control_character(*name)) {
                fail("the name " + quoted_input(*name) + " holds a control character; names are plain text");
            }
        }
        if (fields.size() < 3 || fields.size() > 5) {
            fail("a gauge entry needs its x and y position and may give width and height (found " +
                 quoted_input(value) + ")");
        }
        static const char* const names[] = {"x position", "y position", "width", "height"};
        std::optional<int> numbers[4];
        for (std::size_t i = 1; i < fields.size(); ++i) {
            numbers[i - 1] = to_int(fields[i]);
            if (!numbers[i - 1]) fail(quoted_input(fields[i]) + " is not a whole number of pixels");
            within_panel(names[i - 1], *numbers[i - 1], i >= 3 ? 1 : 0);
        }
        entry.position = {*numbers[0], *numbers[1]};
        entry.width = numbers[2];
        entry.height = numbers[3];
        return entry;
    }

    Size size(const std::string& value) const {
        const auto fields = split(value, ',');
        if (fields.size() != 2 || !to_int(fields[0]) || !to_int(fields[1])) {
            fail("size_mm reads width,height in whole numbers (found " + quoted_input(value) + ")");
        }
        const Size size{*to_int(fields[0]), *to_int(fields[1])};
        within_panel("size_mm width", size.width, 1);
        within_panel("size_mm height", size.height, 1);
        return size;
    }

private:
    // Beyond these no window is drawn, and the drawing's arithmetic overflows.
    void within_panel(const char* what, int value, int least) const {
        if (value < least || value > panel_coordinate_limit) {
            fail(std::string(what) + " " + std::to_string(value) + " is off any panel (" + std::to_string(least) +
                 " to " + std::to_string(panel_coordinate_limit) + ")");
        }
    }

    // A reference, so the path must outlive the reader.
    const std::filesystem::path& file_;
    int line_;
};

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

}   // namespace

std::size_t PanelConfig::gauge_count() const {
    std::size_t count = 0;
    for (const PanelWindow& window : windows) count += window.gauges.size();
    return count;
}

PanelConfig parse_panel_config(std::string_view text, const std::filesystem::path& file) {
    const std::string name = file.string();
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        throw HostError(name + ": is saved as UTF-16 (Notepad's \"Unicode\"): save it as ANSI or UTF-8");
    }
    if (text.starts_with(utf8_mark)) text.remove_prefix(utf8_mark.size());
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw HostError(name + ": the panel configuration is empty: give it a [Window00] section with gauge lines");
    }
    PanelConfig config;
    config.file = file;
    std::map<int, std::string> window_titles;   // by window number
    enum class In { nothing, titles, window, simulator, unknown } in = In::nothing;
    std::string section;
    PanelWindow* window = nullptr;
    int number = 0;
    for (std::string_view raw : lines_of(text)) {
        const Reader reader(file, ++number);
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line.starts_with("//")) continue;
        if (line.front() == '[') {
            if (line.back() != ']') reader.fail("a section header reads [Name] (found " + quoted_input(line) + ")");
            section = trim(std::string_view(line).substr(1, line.size() - 2));
            window = nullptr;
            const bool cockpit = numbered(section, "Vcockpit").has_value();
            if (numbered(section, "Window") || cockpit) {
                in = In::window;
                config.windows.push_back({.section = section, .virtual_cockpit = cockpit, .line = number});
                window = &config.windows.back();
            } else if (equals_ignoring_case(section, "Window Titles")) {
                in = In::titles;
            } else if (simulator_section(section)) {
                in = In::simulator;
            } else {
                in = In::unknown;
                config.note(reader.where() + ": [" + shown_input(section) +
                            "] is not a section panelhost reads ([Window Titles], [WindowNN], [VcockpitNN]); skipped");
            }
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            reader.fail("cannot read " + quoted_input(line) + ": expected [Section], key=value or a comment");
        }
        if (in == In::nothing) reader.fail(quoted_input(line) + " stands before any [Section]");
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        const bool gauge_key = starts_with_ignoring_case(key, "gauge");
        if (in == In::titles) {
            if (const auto n = numbered(key, "Window")) window_titles[*n] = value;
            continue;
        }
        if (in != In::window) {
            // An unknown section was named once at its header.
            if (gauge_key && in == In::simulator) {
                config.note(reader.where() + ": a gauge line in [" + shown_input(section) +
                            "], which is no window; skipped (gauges go in [WindowNN] or [VcockpitNN])");
            }
            continue;
        }
        if (gauge_key) {
            if (!to_int(key.substr(5))) reader.fail("a gauge key reads gaugeNN (found " + quoted_input(key) + ")");
            window->gauges.push_back(reader.gauge(value));
        } else if (equals_ignoring_case(key, "size_mm")) {
            window->size_mm = reader.size(value);
        } else if (equals_ignoring_case(key, "visible")) {
            window->visible = value != "0";
        } else if (equals_ignoring_case(key, "ident")) {
            window->ident = value;
        }
        // Other window keys (file, window_size, window_pos, texture00, ...) place the
        // window on the simulator's screen; panelhost lays its windows out itself.
    }
    for (PanelWindow& w : config.windows) {
        const auto n = numbered(w.section, "Window");
        if (n && window_titles.contains(*n)) w.title = window_titles[*n];
    }
    if (config.gauge_count() == 0) {
        throw HostError(name +
                        ": places no gauge: a panel needs gaugeNN=module!Gauge Name, x, y, width lines in a "
                        "[WindowNN] section");
    }
    return config;
}

PanelConfig read_panel_config(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (std::filesystem::is_directory(status)) {
        throw HostError(file.string() + ": is a folder: name the panel.cfg file in it");
    }
    // A device or a pipe would never end (/dev/zero) or never come (a FIFO).
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw HostError(file.string() +
                        ": is not a regular file (a device, a pipe or a socket): name a panel.cfg file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError(file.string() + ": cannot open the panel configuration (no such file?)");
    std::string text(panel_config_most_bytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw HostError(file.string() + ": cannot read the panel configuration");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > panel_config_most_bytes) {
        throw HostError(file.string() + ": is larger than a panel configuration can be (" +
                        counted(panel_config_most_bytes >> 20) + " MB)");
    }
    return parse_panel_config(text, file);
}

void PanelConfig::note(std::string line) {
    if (notes.size() < most_notes) {
        notes.push_back(std::move(line));
    } else {
        ++notes_left_out;
    }
}

}   // namespace panelhost
