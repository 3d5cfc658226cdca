// panelhost's panel: loads .gau modules as the simulator does, places their
// gauges, runs the update cycle, dispatches the mouse, and keeps tokens,
// named variables, failures and the record of everything the modules did.
// The Lua script interface and the tests speak this class's vocabulary.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/recorder.h"

namespace panelhost {

class PanelCore;
class PlacedGauge;

struct PanelOptions {
    bool model = false;                   // run the aircraft model
    std::filesystem::path folder;         // working folder; empty: a fresh temporary copy of aircraft/
    std::filesystem::path gauge_dir;      // where the .gau files are; empty: beside panelhost
    std::filesystem::path aircraft_dir;   // the aircraft/ to copy; empty: beside panelhost
};

// What an element shows after the last update (see element(i)).
struct ElementView {
    int kind = 0;                      // ElementKind
    bool hidden = false;               // the hidden image flag
    bool drawn = false;                // would be drawn now
    double value = 0.0;                // the update callback's own result, else the source value
    std::optional<std::string> text;   // strings: the text as shown
    std::optional<double> x, y;        // slider, moving image, sprite: axis values as shown
    std::optional<double> angle;       // needle: degrees clockwise from the top; sprite: rotation × scale
};

// A gauge placed on the panel. Handles stay valid while the panel lives;
// a killed gauge keeps its place and can be installed again. Once its module
// is unloaded the gauge's records are gone with it: element() is an error.
class Gauge {
public:
    const std::string& module() const;
    const std::string& name() const;
    const std::string& window() const;   // the panel.cfg section it was opened in; empty when placed alone
    bool installed() const;
    bool loaded() const;   // false once p:unload took its module

    void click(int x, int y);   // left press and release at root-bitmap pixel (x, y)
    void press(int x, int y);
    void drag(int x, int y);   // move with the button held
    void release();
    std::optional<std::string> tooltip(int x, int y) const;   // the module's own bytes
    ElementView element(int index) const;                     // root first, depth first
    int element_count() const;
    void kill();
    void install();

private:
    friend class PanelCore;
    Gauge(PanelCore& core, PlacedGauge& placed) : core_(&core), placed_(&placed) {}
    PanelCore* core_;
    PlacedGauge* placed_;
};

class Panel {
public:
    explicit Panel(const PanelOptions& options = {});
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Kills every installed gauge, as the simulator does when it closes the
    // panel (and as the panel's end does): the record then holds what the
    // modules did on the way out.
    void close();

    // Loads the module if needed, installs and initializes the gauge.
    Gauge& place(std::string_view module, std::string_view gauge);
    // Places every gauge of a panel configuration, in its order.
    std::vector<std::pair<std::string, Gauge*>> open(const std::filesystem::path& panel_cfg);

    void step(int updates = 1);
    std::uint64_t updates() const;   // updates run so far
    void hold_clock(bool held);      // stop or restart token 0x1

    void set(std::uint32_t token, double value);   // as the token's type
    void set_raw(std::uint32_t token, std::uint64_t bits);
    double get(std::uint32_t token) const;   // as the token's type
    std::uint64_t get_raw(std::uint32_t token) const;

    void set_named(const std::string& name, double value);
    std::optional<double> get_named(const std::string& name) const;
    std::optional<std::uint64_t> get_named_raw(const std::string& name) const;

    void fail(int failure);
    void unfail(int failure);
    void fail_next(const std::string& call);

    // Since the last call of the same function, in order.
    std::vector<KeyEventRecord> events();
    std::vector<SoundRecord> sounds();
    std::vector<MessageRecord> messages();
    const Recorder& recorder() const;

    // Files in the working folder; names are relative, Windows or Unix style.
    std::string read_file(const std::string& name) const;
    void write_file(const std::string& name, const std::string& text);
    bool exists(const std::string& name) const;
    void remove(const std::string& name);
    const std::filesystem::path& folder() const;

    void unload(const std::string& module);   // kill its gauges; the next place loads it fresh

    std::vector<Gauge*> gauges();   // in placement order

    // The machinery under this vocabulary, for what draws or serves the panel
    // (render::write_snapshot).
    const PanelCore& core() const { return *core_; }

private:
    std::unique_ptr<PanelCore> core_;
};

}   // namespace panelhost
