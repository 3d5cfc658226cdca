// Any bytes as a panel.cfg and as a module's .bitmaps list, read from
// memory: the readers give either a configuration or a HostError naming the
// file and line, never a crash or another exception. Their file paths are
// the host tests' own.
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

#include "host/bitmap_catalog.h"
#include "host/host_error.h"
#include "host/input_text.h"
#include "host/panel_config.h"
#include "tests/fuzz/fuzz_support.h"

// Lines as the reader counts them: LF, CR LF and a lone CR each end one.
static int line_count(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

// A message quotes the input bounded, its control characters escaped.
static void expect_said_safely(const std::string& line) {
    FUZZ_CHECK(!panelhost::has_control_character(line));
    FUZZ_CHECK(line.size() < 4 * panelhost::quoted_input_length + 400);
}

static void expect_error_names_the_file(const panelhost::HostError& error, const std::string& file) {
    const std::string what = error.what();
    FUZZ_CHECK(what.rfind(file + ":", 0) == 0);
    expect_said_safely(what);
}

static void read_panel_cfg(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = "fuzz/panel.cfg";
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const panelhost::PanelConfig config = panelhost::parse_panel_config(text, file);
        const int lines = line_count(text);
        FUZZ_CHECK(config.notes.size() <= panelhost::PanelConfig::most_notes);
        for (const std::string& note : config.notes) expect_said_safely(note);
        for (const panelhost::PanelWindow& window : config.windows) {
            FUZZ_CHECK(window.section.size() > 6);
            for (const panelhost::PanelGaugeEntry& entry : window.gauges) {
                FUZZ_CHECK(!entry.module.empty() && !entry.gauge.empty());
                FUZZ_CHECK(!panelhost::has_control_character(entry.module + entry.gauge));
                FUZZ_CHECK(entry.line >= 1 && entry.line <= lines);
            }
        }
    } catch (const panelhost::HostError& error) {
        expect_error_names_the_file(error, file.string());
    }
}

// The input as a stream in place, without a copy of it per input.
class InputBuffer : public std::streambuf {
public:
    InputBuffer(const std::uint8_t* data, std::size_t size) {
        char* begin = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
        setg(begin, begin, begin + size);
    }
};

static void read_bitmaps(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = "fuzz/fuzz.bitmaps";
    try {
        InputBuffer buffer(data, size);
        std::istream text(&buffer);
        const panelhost::BitmapCatalog catalog = panelhost::BitmapCatalog::read(text, file);
        (void)catalog.find(0);
    } catch (const panelhost::HostError& error) {
        expect_error_names_the_file(error, file.string());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_panel_cfg(data, size);
    read_bitmaps(data, size);
    return 0;
}
