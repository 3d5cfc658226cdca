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
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03u", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string gauge_ref(const std::string& gauge) { return "g[" + lua_string(gauge) + "]"; }

}  // namespace

FlightScript::FlightScript(std::filesystem::path panel_cfg) : panel_cfg_(std::move(panel_cfg)) {}

void FlightScript::at(std::uint64_t update) {
    if (update > stepped_) {
        line("p:step(" + std::to_string(update - stepped_) + ")");
        stepped_ = update;
    }
    ++actions_;
}

void FlightScript::line(const std::string& code) { body_ += code + "\n"; }

void FlightScript::press(std::uint64_t update, const std::string& gauge, int x, int y) {
    at(update);
    line("held = " + gauge_ref(gauge));
    line("held:press(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void FlightScript::drag(std::uint64_t update, const std::string& gauge, int x, int y) {
    at(update);
    line(gauge_ref(gauge) + ":drag(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void FlightScript::release(std::uint64_t update) {
    at(update);
    line("if held then held:release() end");
}

void FlightScript::set_token(std::uint64_t update, std::uint32_t token, double value, const std::string& what) {
    at(update);
    char text[96];
    std::snprintf(text, sizeof text, "p:set(0x%X, %.17g)", token, value);
    line(std::string(text) + "   -- " + what);
}

void FlightScript::set_failure(std::uint64_t update, int failure, bool active) {
    at(update);
    line(std::string(active ? "p:fail(" : "p:unfail(") + std::to_string(failure) + ")");
}

std::string FlightScript::text(std::uint64_t update) const {
    std::string script = "-- A flight recorded by `panelhost serve`; `panelhost script` flies it again.\n"
                         "local p = panel.new{model = true}\n"
                         "local g = p:open(" +
                         lua_string(panel_cfg_.string()) +
                         ")\n"
                         "local held   -- the gauge pressed last: a release lets it go\n";
    script += body_;
    if (update > stepped_) script += "p:step(" + std::to_string(update - stepped_) + ")\n";
    return script;
}

}  // namespace panelhost::serve
