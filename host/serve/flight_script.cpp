// A flight flown in the page, written as a Lua script of the script interface.
#include "host/serve/flight_script.h"

#include <cstdio>

namespace panelhost::serve {

namespace {

// A Lua string literal that stands for exactly these bytes.
std::string lua_string(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Always three digits: a newline becomes \010, so a digit that follows in the text
            // cannot be read as part of the escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03u", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string gauge_ref(const GaugeRef& gauge) {
    if (gauge.unique) return "g[" + lua_string(gauge.name) + "]";
    return "at[" + lua_string(gauge.window) + "][" + std::to_string(gauge.index) + "]";
}

// What a line pressing a gauge by its placement presses, for a reader.
std::string named(const GaugeRef& gauge) { return gauge.unique ? "" : "   -- " + gauge.name; }

}   // namespace

// A recording and its panel are near when the way from one to the other
// climbs at most this many folders.
constexpr int nearby_levels = 2;

FlightScript::FlightScript(const std::filesystem::path& panel_cfg, const std::filesystem::path& saved_in)
    : by_name_((panel_cfg.parent_path().filename() / panel_cfg.filename()).generic_string()) {
    if (saved_in.empty()) return;
    const std::filesystem::path way = panel_cfg.lexically_relative(saved_in);
    int climbs = 0;
    for (const auto& part : way) climbs += part == "..";
    if (!way.empty() && climbs <= nearby_levels) beside_ = way.generic_string();
}

void FlightScript::at(std::uint64_t update) {
    // With 10 updates written, an action at 25 adds p:step(15) and the next one at 25 adds no
    // step. Actions have to arrive in update order, since the script cannot step back.
    if (update > stepped_) {
        line("p:step(" + std::to_string(update - stepped_) + ")");
        stepped_ = update;
    }
    ++actions_;
}

void FlightScript::line(const std::string& code) { body_ += code + "\n"; }

void FlightScript::press(std::uint64_t update, const GaugeRef& gauge, int x, int y) {
    at(update);
    line("held = " + gauge_ref(gauge) + named(gauge));
    line("held:press(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void FlightScript::drag(std::uint64_t update, const GaugeRef& gauge, int x, int y) {
    at(update);
    line(gauge_ref(gauge) + ":drag(" + std::to_string(x) + ", " + std::to_string(y) + ")" + named(gauge));
}

void FlightScript::release(std::uint64_t update) {
    at(update);
    // The test lets a release that comes before any press pass without an error.
    line("if held then held:release() end");
}

void FlightScript::set_token(std::uint64_t update, std::uint32_t token, double value, const std::string& what) {
    at(update);
    char text[96];
    // Seventeen significant digits are enough to read back exactly the same double.
    std::snprintf(text, sizeof text, "p:set(0x%X, %.17g)", token, value);
    line(std::string(text) + "   -- " + what);
}

void FlightScript::set_failure(std::uint64_t update, int failure, bool active) {
    at(update);
    line(std::string(active ? "p:fail(" : "p:unfail(") + std::to_string(failure) + ")");
}

std::string FlightScript::text(std::uint64_t update) const {
    std::string script =
        "-- A flight recorded by `panelhost serve`; `panelhost script` flies it again.\n"
        "local p = panel.new{model = true}\n"
        "-- Its panel: where it lay from this script's folder, else the aircraft\n"
        "-- folder of that name in the folder the script is run from.\n"
        "local found = panel.is_file\n"
        "local here = arg[0]:match(\"^(.*)[/\\\\]\") or \".\"\n"
        "local panel_cfg = " +
        lua_string(by_name_) + "\n";
    if (!beside_.empty()) {
        script += "if found(here .. \"/\" .. " + lua_string(beside_) + ") then panel_cfg = here .. \"/\" .. " +
                  lua_string(beside_) + " end\n";
    }
    script +=
        "if not found(panel_cfg) then error(\"no \" .. panel_cfg .. \" here: run the flight in the folder that "
        "holds the aircraft folder\") end\n"
        "local g, at = p:open(panel_cfg)\n"
        "local held   -- the gauge pressed last: a release lets it go\n";
    script += body_;
    if (update > stepped_) script += "p:step(" + std::to_string(update - stepped_) + ")\n";
    return script;
}

}   // namespace panelhost::serve
