// The simulator's panel configuration file (panel.cfg): windows with their
// titles and sizes, and the gauges placed in them.
//     [Window Titles]
//     Window00=Main Panel
//     [Window00]
//     size_mm=875,400
//     gauge00=taliq.Stallwarning!Taliq Stall Warning Light, 10, 10, 57
// Files as pilots write them are read too: CR LF line ends, a UTF-8
// byte-order mark, [VcockpitNN] sections (their gauges are drawn on a
// texture; panelhost places them like any other).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/gauge.h"

namespace panelhost {

// What a panel can hold: positions and sizes from 0 (sizes from 1) to this.
constexpr int panel_coordinate_limit = 32767;

struct PanelGaugeEntry {
    std::string module;
    std::string gauge;
    Point position{};
    std::optional<int> width;   // panel pixels; the gauge's default width when absent
    std::optional<int> height;
    int line = 0;
};

struct PanelWindow {
    std::string section;   // "Window00", "Vcockpit01"
    std::string title;     // [Window Titles]' line for it, the file's bytes; empty when none
    bool virtual_cockpit = false;
    std::optional<Size> size_mm;
    bool visible = true;
    std::string ident;   // "MAIN_PANEL", "10001", ...; empty when none
    int line = 0;        // of the section header
    std::vector<PanelGaugeEntry> gauges;
};

struct PanelConfig {
    std::filesystem::path file;
    std::vector<PanelWindow> windows;   // in file order, virtual cockpits among them
    // One line each, "FILE:LINE: ...", for what the file holds that no
    // panel of panelhost shows (a section it does not know, a gauge outside
    // a window); the caller says them.
    // The first `most_notes` are kept; of the rest only their number.
    std::vector<std::string> notes;
    std::size_t notes_left_out = 0;
    static constexpr std::size_t most_notes = 10;
    void note(std::string line);
    std::size_t gauge_count() const;
};

// Nothing larger is a panel configuration: a file beyond it is refused
// before it is read whole.
constexpr std::size_t panel_config_most_bytes = std::size_t{16} << 20;

// Throws HostError "FILE:LINE: what is wrong" for a line that cannot be read
// (a module or gauge name with a control character among them), and
// "FILE: ..." for a file that is missing, a folder, no regular file, larger
// than panel_config_most_bytes, empty, or places no gauge. Every message
// quotes the file's text as `quoted` does.
PanelConfig read_panel_config(const std::filesystem::path& file);

// The same from the file's bytes in memory; `file` names it in the messages.
PanelConfig parse_panel_config(std::string_view text, const std::filesystem::path& file);

}   // namespace panelhost
