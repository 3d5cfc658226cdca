// A flight flown in the page, written as a Lua script of the script
// interface: every press, drag, release, model input and failure at the
// update it came in, so that `panelhost script` flies it again the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace panelhost::serve {

// A placed gauge as the script reaches it: by its name, or, when the panel
// has more than one gauge of that name, by its window and its place there.
struct GaugeRef {
    std::string name;
    std::string window;   // panel.cfg section
    int index = 1;        // 1: the window's first gauge
    bool unique = true;
};

class FlightScript {
public:
    // The flight starts on a fresh panel of this panel.cfg, before its first
    // update. The script names the panel so that it travels: from the folder
    // it is saved in (`saved_in`, when the two are near), else as the
    // aircraft folder's name and the file's in the folder it is run from.
    explicit FlightScript(const std::filesystem::path& panel_cfg, const std::filesystem::path& saved_in = {});

    // Each action comes after `update` updates of the flight.
    void press(std::uint64_t update, const GaugeRef& gauge, int x, int y);
    void drag(std::uint64_t update, const GaugeRef& gauge, int x, int y);
    void release(std::uint64_t update);
    void set_token(std::uint64_t update, std::uint32_t token, double value, const std::string& what);
    void set_failure(std::uint64_t update, int failure, bool active);

    // The whole script, flying on to `update` updates.
    std::string text(std::uint64_t update) const;
    int actions() const { return actions_; }

private:
    void at(std::uint64_t update);
    void line(const std::string& code);

    std::string beside_;    // the panel.cfg from the script's folder, "" when far
    std::string by_name_;   // "aircraft/panel.cfg": the folder's name and the file's
    std::string body_;
    std::uint64_t stepped_ = 0;
    int actions_ = 0;
};

}   // namespace panelhost::serve
