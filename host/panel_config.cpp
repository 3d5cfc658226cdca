/*
 * Reads a panel configuration line by line into windows and their gauge entries. Each section
 * header decides which window, if any, collects the keys that follow, and keys of other sections
 * are skipped. A Reader made for each line carries the file and line number, so every parse error
 * can name its place. The first bad line throws, so the caller gets a whole configuration or none.
 */
#include "host/panel_config.h"

#include <strings.h>

#include <charconv>
#include <fstream>

#include "host/host_error.h"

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

// The whole text must be the number: "57px", "+5", an empty text and a value too large for int all
// give nothing. A minus sign is accepted.
std::optional<int> to_int(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool starts_with_ignoring_case(const std::string& text, const char* prefix) {
    return ::strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

class Reader {
public:
    Reader(const std::filesystem::path& file, int line) : file_(file), line_(line) {}
    [[noreturn]] void fail(const std::string& what) const {
        throw HostError(file_.string() + ":" + std::to_string(line_) + ": " + what);
    }

    PanelGaugeEntry gauge(const std::string& value) const {
        PanelGaugeEntry entry;
        entry.line = line_;
        std::string text = value;
        // The trailing comment is cut before the split, so commas inside it add no fields.
        if (const auto comment = text.find("//"); comment != std::string::npos) text = trim(text.substr(0, comment));
        const auto fields = split(text, ',');
        // The first "!" divides module from gauge; later ones belong to the gauge name.
        const auto bang = fields[0].find('!');
        if (bang == std::string::npos || bang == 0 || bang + 1 == fields[0].size()) {
            fail("a gauge entry reads module!Gauge Name, x, y, width (found \"" + value + "\")");
        }
        entry.module = trim(fields[0].substr(0, bang));
        entry.gauge = trim(fields[0].substr(bang + 1));
        if (fields.size() < 3 || fields.size() > 5) {
            fail("a gauge entry needs its x and y position and may give width and height (found \"" + value + "\")");
        }
        // Fields 1 to 4 land in numbers 0 to 3: "m!G, 10, 20, 57" gives x 10, y 20, width 57 and
        // no height. The field count check above keeps the index in range and ensures that x and y
        // are there to dereference.
        std::optional<int> numbers[4];
        for (std::size_t i = 1; i < fields.size(); ++i) {
            numbers[i - 1] = to_int(fields[i]);
            if (!numbers[i - 1]) fail("\"" + fields[i] + "\" is not a whole number of pixels");
        }
        entry.position = {*numbers[0], *numbers[1]};
        entry.width = numbers[2];
        entry.height = numbers[3];
        return entry;
    }

    Size size(const std::string& value) const {
        const auto fields = split(value, ',');
        if (fields.size() != 2 || !to_int(fields[0]) || !to_int(fields[1])) {
            fail("size_mm reads width,height in whole numbers (found \"" + value + "\")");
        }
        return {*to_int(fields[0]), *to_int(fields[1])};
    }

private:
    // A reference, so the path must outlive the reader.
    const std::filesystem::path& file_;
    int line_;
};

}  // namespace

PanelConfig read_panel_config(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw HostError(file.string() + ": cannot open the panel configuration (no such file?)");
    return read_panel_config(in, file);
}

PanelConfig read_panel_config(std::istream& in, const std::filesystem::path& file) {
    PanelConfig config;
    config.file = file;
    PanelWindow* window = nullptr;
    bool in_other_section = false;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const Reader reader(file, number);
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line.starts_with("//")) continue;
        if (line.front() == '[') {
            if (line.back() != ']') reader.fail("a section header reads [Name] (found \"" + line + "\")");
            const std::string section = trim(std::string_view(line).substr(1, line.size() - 2));
            window = nullptr;
            in_other_section = true;
            // "Window00" leaves "00", a number, and opens a window; "Window" and "Window Titles"
            // count as other sections.
            if (starts_with_ignoring_case(section, "Window") && section.size() > 6 &&
                to_int(section.substr(6))) {
                config.windows.push_back({.section = section});
                // Taken after the push, which may move the windows, and reset at the next header
                // before another push.
                window = &config.windows.back();
                in_other_section = false;
            }
            continue;
        }
        // Checked ahead of the section tests, so a line without "=" is an error even in a section
        // that is otherwise skipped.
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            reader.fail("cannot read \"" + line + "\": expected [Section], key=value or a comment");
        }
        if (window == nullptr && !in_other_section) reader.fail("\"" + line + "\" stands before any [Section]");
        if (window == nullptr) continue;   // sections other than windows are the simulator's
        const std::string key = trim(std::string_view(line).substr(0, equals));
        const std::string value = trim(std::string_view(line).substr(equals + 1));
        if (starts_with_ignoring_case(key, "gauge")) {
            // The number is only checked, not used for sorting: gauges keep the order of their
            // lines.
            if (!to_int(key.substr(5))) reader.fail("a gauge key reads gaugeNN (found \"" + key + "\")");
            window->gauges.push_back(reader.gauge(value));
        } else if (::strcasecmp(key.c_str(), "size_mm") == 0) {
            window->size_mm = reader.size(value);
        } else if (::strcasecmp(key.c_str(), "visible") == 0) {
            window->visible = value != "0";
        }
        // Other window keys (position, ident, window_size, ...) are the simulator's.
    }
    return config;
}

}  // namespace panelhost
