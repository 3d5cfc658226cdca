#include "tools/art/panel_states.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "frame/sim_ids.h"
#include "host/element_tree.h"
#include "host/host_error.h"
#include "host/panel_core.h"
#include "host/render/gauge_painter.h"

namespace fs = std::filesystem;

namespace panelart {

using panelhost::PanelCore;
using panelhost::PanelOptions;
using panelhost::PlacedGauge;
using panelhost::render::Context;
using panelhost::render::make_surface;
using panelhost::render::Surface;

namespace {

// A state being set up: a fresh panel with the gauge placed (and any other
// gauge it needs), and what to show in place of what the gauge's logic
// computed, for states no flight reaches (every display cell at one digit).
class Stage {
public:
    Stage(const fs::path& gauge_dir, const std::string& module, const std::string& gauge)
        : core_(PanelOptions{.gauge_dir = gauge_dir}) {
        gauge_ = &core_.place(module, gauge);
        placed_ = core_.placed().back().get();
    }

    Stage& token(std::uint32_t id, double value) {
        core_.set_token(id, value);
        return *this;
    }
    Stage& step(int updates = 1) {
        core_.step(updates);
        return *this;
    }
    Stage& click(int x, int y) {
        gauge_->click(x, y);
        return *this;
    }
    Stage& fail(int failure) {
        core_.fail(failure);
        return *this;
    }
    // Another gauge on the same panel, and a click on the last one placed.
    Stage& place(const std::string& module, const std::string& gauge) {
        other_ = &core_.place(module, gauge);
        return *this;
    }
    Stage& click_other(int x, int y) {
        other_->click(x, y);
        return *this;
    }
    // Every string shows its text with each digit made `digit` (a blank one
    // the digit in every character); every moving image (a drum) the digit.
    Stage& digits(int digit) {
        digit_ = digit;
        return *this;
    }
    // The needle at list index `element` shows `value`; a string, `text`.
    Stage& needle(int element, double value) {
        needles_[element] = value;
        return *this;
    }
    Stage& text(int element, const std::string& shown) {
        texts_[element] = shown;
        return *this;
    }

    Surface draw(panelhost::render::ArtShelf& art) {
        apply_overrides();
        const int w = placed_->size.width, h = placed_->size.height;
        Surface s = make_surface(w, h);
        Context cr(cairo_create(s.get()));
        // The panel's own background where the gauge is clear.
        cairo_set_source_rgb(cr.get(), 56 / 255.0, 61 / 255.0, 66 / 255.0);
        cairo_paint(cr.get());
        panelhost::render::draw_gauge(cr.get(), *placed_, art);
        cairo_surface_flush(s.get());
        return s;
    }

private:
    void apply_overrides() {
        auto& slots = placed_->elements.slots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            panelhost::ElementSlot& slot = slots[i];
            const int index = static_cast<int>(i);
            if (slot.element->kind == ElementKind::needle && needles_.count(index)) {
                slot.shown.angle =
                    panelhost::needle_angle_for(*reinterpret_cast<const Needle*>(slot.element), needles_[index]);
            }
            if (slot.element->kind == ElementKind::string && (digit_ >= 0 || texts_.count(index))) {
                std::string shown = slot.shown.text.data();
                if (texts_.count(index)) shown = texts_[index];
                if (digit_ >= 0) shown = with_digit(*reinterpret_cast<const StringElement*>(slot.element), shown);
                slot.shown.text.fill(0);
                shown.copy(slot.shown.text.data(), slot.shown.text.size() - 1);
            }
            if (slot.element->kind == ElementKind::moving_image && digit_ >= 0) slot.shown.y = digit_;
        }
    }
    std::string with_digit(const StringElement& e, std::string text) const {
        // A field of words (a title, a format letter) keeps them; in a field
        // of digits a blank is a digit's place too ("  0").
        const bool digits = text.find_first_of("0123456789") != std::string::npos;
        for (char& c : text) {
            if ((c >= '0' && c <= '9') || (digits && c == ' ')) c = static_cast<char>('0' + digit_);
        }
        if (text.find_first_not_of(' ') == std::string::npos) {
            text.assign(static_cast<std::size_t>(std::max(e.char_count, 1)), static_cast<char>('0' + digit_));
        }
        return text;
    }

    PanelCore core_;
    panelhost::Gauge* gauge_ = nullptr;
    panelhost::Gauge* other_ = nullptr;
    PlacedGauge* placed_ = nullptr;
    int digit_ = -1;
    std::map<int, double> needles_;
    std::map<int, std::string> texts_;
};

using Setup = std::function<void(Stage&)>;
struct State {
    std::string name;
    Setup setup;
};
struct GaugeStates {
    const char* module;
    const char* gauge;
    std::vector<State> states;
};

// Each digit 0 to 9 in every cell, with the radios powered.
std::vector<State> digit_states(const Setup& before = {}) {
    std::vector<State> out;
    for (int d = 0; d <= 9; ++d) {
        out.push_back({"digits-" + std::to_string(d), [d, before](Stage& s) {
                           s.token(token::radio_power, 1.0).token(token::adf_tenths_in_use, 1.0);
                           if (before) before(s);
                           s.step(3).digits(d);
                       }});
    }
    return out;
}

std::vector<State> with(std::vector<State> a, const std::vector<State>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A needle (list index 1 or 2) at each of the values, the state named for it.
std::vector<State> needle_states(int element, const std::vector<std::pair<std::string, double>>& values,
                                 int readout = -1) {
    std::vector<State> out;
    for (const auto& named : values) {
        const double v = named.second;
        out.push_back({"needle-" + named.first, [element, v, readout](Stage& s) {
                           s.step(2).needle(element, v);
                           if (readout >= 0) s.text(readout, std::to_string(static_cast<int>(v)));
                       }});
    }
    return out;
}

std::string number_name(double v) {
    const long n = std::lround(v);
    return n < 0 ? "minus-" + std::to_string(-n) : std::to_string(n);
}

std::vector<State> attitude_grid() {
    std::vector<State> out;
    for (double pitch : {-43.0, 0.0, 43.0}) {
        for (double bank : {-90.0, -30.0, 0.0, 30.0, 60.0}) {
            out.push_back(
                {"pitch-" + number_name(pitch) + "-bank-" + number_name(bank), [pitch, bank](Stage& s) {
                     s.token(token::standby_gyro_supply, 120).token(token::pitch, pitch).token(token::bank, bank);
                     s.step(2);
                 }});
        }
    }
    out.push_back({"flag-no-supply", [](Stage& s) { s.token(token::bank, 10).step(2); }});
    out.push_back({"flag-pitch-beyond-50",
                   [](Stage& s) { s.token(token::standby_gyro_supply, 120).token(token::pitch, 60).step(2); }});
    return out;
}

const std::vector<GaugeStates>& panel_states() {
    static const std::vector<GaugeStates> all = {
        {"taliq",
         "Taliq annunciator",
         {
             {"start-up-hold", [](Stage& s) { s.step(10); }},
             {"cold-panel", [](Stage& s) { s.step(140); }},
             {"lamp-test", [](Stage& s) { s.step(140).click(78, 30).step(5); }},
         }},
        {"taliq",
         "Taliq warning",
         {
             {"dark", [](Stage& s) { s.step(5); }},
             {"warning-and-caution-lit", [](Stage& s) { s.place("taliq", "Taliq annunciator").step(148); }},
         }},
        {"taliq", "Taliq L-Torque",
         with(needle_states(1, {{"rest", -100}, {"zero", 0}, {"mid", 900}, {"caution", 1400}, {"limit", 1800}}),
              {{"failed", [](Stage& s) { s.fail(20).step(2); }}})},
        {"taliq", "Taliq L-ITT", needle_states(1, {{"cold", 0}, {"idle", 540}, {"start-limit", 700}, {"end", 1200}})},
        {"taliq", "Taliq L-RPM",
         with(needle_states(2, {{"rest", 0}, {"idle", 1090}, {"governed", 1900}, {"end", 2200}}, 1), digit_states())},
        {"taliq", "Taliq L-NG",
         with(needle_states(1, {{"rest", -20}, {"idle", 515}, {"hundred", 1000}, {"end", 1100}}),
              {{"failed", [](Stage& s) { s.fail(20).step(2); }}})},
        {"taliq", "Taliq L-FF", needle_states(1, {{"zero", 0}, {"idle", 95}, {"full", 400}, {"end", 500}})},
        {"taliq",
         "Taliq Throttle",
         {
             {"idle-full-rpm-cut-off",
              [](Stage& s) {
                  s.token(token::left_propeller_lever, 16384).token(token::right_propeller_lever, 16384).step(2);
              }},
             {"max-feathered-idle-gate",
              [](Stage& s) {
                  s.token(token::left_power_lever, 16384).token(token::right_power_lever, 16384);
                  s.token(token::left_propeller_lever, -4096).token(token::right_propeller_lever, -4096);
                  s.token(token::left_condition_lever, 16384).token(token::right_condition_lever, 16384).step(2);
              }},
             {"beta-and-reverse",
              [](Stage& s) {
                  s.token(token::left_power_lever, -1000).token(token::right_power_lever, -4096);
                  s.token(token::beta_value, 1000).step(2);
              }},
         }},
        {"taliq",
         "Taliq Fuel Panel",
         {
             {"at-load", [](Stage& s) { s.step(2); }},
             {"pumps-on-crossfeed-open",
              [](Stage& s) {
                  s.step(2).click(50, 92).click(100, 92).click(306, 95).click(365, 95).click(210, 190).step(2);
              }},
             {"left-guard-open-cock-closed", [](Stage& s) { s.step(2).click(173, 98).step(1).click(173, 40).step(2); }},
             {"transfer-on-and-test", [](Stage& s) { s.step(2).click(164, 240).click(252, 300).step(3); }},
             {"transfer-lights-pressed",
              [](Stage& s) { s.token(1, 100).step(2).click(107, 265).click(313, 268).step(3); }},
         }},
        {"taliq",
         "Taliq Starter Panel",
         {
             {"guards-closed", [](Stage& s) { s.token(1, 100).step(2); }},
             {"left-guard-open", [](Stage& s) { s.token(1, 100).step(2).click(10, 60).step(2); }},
             {"left-at-start-right-man-ignition",
              [](Stage& s) {
                  s.token(1, 100).step(2).click(10, 60).click(55, 20).click(217, 60).click(157, 110).step(2);
              }},
         }},
        {"taliq",
         "Taliq Flapswitch",
         {
             {"up", [](Stage& s) { s.token(token::flap_handle, 0).step(2); }},
             {"approach", [](Stage& s) { s.token(token::flap_handle, 8192).step(2); }},
             {"down", [](Stage& s) { s.token(token::flap_handle, 16383).step(2); }},
         }},
        {"taliq",
         "Taliq Flap Position Indicator",
         {
             {"up", [](Stage& s) { s.token(token::flap_position, 0).step(3); }},
             {"approach", [](Stage& s) { s.token(token::flap_position, 9500).step(3); }},
             {"down", [](Stage& s) { s.token(token::flap_position, 16383).step(3); }},
             {"travelling", [](Stage& s) { s.token(token::flap_position, 4000).step(2); }},
         }},
        {"brel_radiostack", "comm1", with({{"no-power", [](Stage& s) { s.step(3); }}}, digit_states())},
        {"brel_radiostack", "nav1", with({{"no-power", [](Stage& s) { s.step(3); }}}, digit_states())},
        {"brel_radiostack", "adf1",
         with({{"no-power", [](Stage& s) { s.step(3); }},
               {"failed-5", [](Stage& s) { s.token(token::radio_power, 1.0).fail(5).step(3); }}},
              digit_states())},
        {"brel_radiostack", "xpndr", with({{"no-power", [](Stage& s) { s.step(3); }}}, digit_states())},
        {"brel_radiostack",
         "rmi",
         {
             {"no-power", [](Stage& s) { s.step(3); }},
             {"heading-0", [](Stage& s) { s.token(token::radio_power, 1.0).step(3); }},
             {"heading-90", [](Stage& s) { s.token(token::radio_power, 1.0).token(token::heading, 90).step(3); }},
             {"heading-225", [](Stage& s) { s.token(token::radio_power, 1.0).token(token::heading, 225).step(3); }},
         }},
        {"brel_radiostack",
         "audio",
         {
             {"all-off", [](Stage& s) { s.token(token::radio_power, 1.0).step(2); }},
         }},
        {"brel_radiostack", "strings", with({{"at-load", [](Stage& s) { s.step(3); }}}, digit_states())},
        {"taliq.Stallwarning",
         "Taliq Stall Warning Light",
         {
             {"dark", [](Stage& s) { s.step(2); }},
             {"lit", [](Stage& s) { s.token(token::stall_warning, 1).step(2); }},
         }},
        {"taliq.OAT",
         "Taliq OAT gauge",
         {
             {"minus-57", [](Stage& s) { s.token(token::outside_air_temperature, -57).step(2); }},
             {"zero", [](Stage& s) { s.token(token::outside_air_temperature, 0).step(2); }},
             {"66", [](Stage& s) { s.token(token::outside_air_temperature, 66).step(2); }},
         }},
        {"taliq.fueltotalizer_FS2K2", "Taliq fuel totalizer for FS2K2",
         with({{"guard-open", [](Stage& s) { s.step(2).click(150, 200).step(40); }}},
              [] {
                  std::vector<State> out;
                  for (int d = 0; d <= 9; ++d) {
                      out.push_back({"drums-" + std::to_string(d), [d](Stage& s) { s.step(2).digits(d); }});
                  }
                  return out;
              }())},
        {"taliq.wiper",
         "Taliq wiper",
         {
             {"parked", [](Stage& s) { s.step(2); }},
             {"mid-sweep",
              [](Stage& s) { s.place("taliq.wiper", "Taliq wiper switch").step(1).click_other(30, 10).step(12); }},
             {"far-end",
              [](Stage& s) { s.place("taliq.wiper", "Taliq wiper switch").step(1).click_other(30, 10).step(25); }},
         }},
        {"taliq.wiper",
         "Taliq wiper switch",
         {
             {"off", [](Stage& s) { s.step(2); }},
             {"on", [](Stage& s) { s.step(1).click(30, 10).step(2); }},
             {"park", [](Stage& s) { s.step(1).click(30, 95).step(2); }},
         }},
        {"taliq.wiper",
         "Taliq wiper speed knob",
         {
             {"slowest", [](Stage& s) { s.step(2); }},
             {"fastest", [](Stage& s) { s.step(1).click(92, 92).step(2); }},
         }},
        {"ZOLT_MX4_STBY_AI", "ZOLT_MX4_STBY_AI", attitude_grid()},
    };
    return all;
}

std::string slug(const std::string& name) {
    std::string out;
    for (char c : name) out += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}   // namespace

fs::path StatePicture::file() const { return fs::path(module) / (slug(gauge) + "." + state + ".png"); }

std::vector<StatePicture> draw_states(const fs::path& gauge_dir) {
    panelhost::render::ArtShelf art(gauge_dir / "art");
    std::vector<StatePicture> out;
    for (const GaugeStates& g : panel_states()) {
        for (const State& st : g.states) {
            Stage stage(gauge_dir, g.module, g.gauge);
            st.setup(stage);
            out.push_back({g.module, g.gauge, st.name, stage.draw(art)});
        }
    }
    return out;
}

Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) {
        d.size_differs = true;
        return d;
    }
    d.x0 = w;
    d.y0 = h;
    d.x1 = d.y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t pa = panelhost::render::pixel_at(a, x, y), pb = panelhost::render::pixel_at(b, x, y);
            bool differs = false;
            for (int shift : {0, 8, 16}) {
                differs =
                    differs || std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)) > channel_tolerance;
            }
            if (!differs) continue;
            ++d.pixels;
            d.x0 = std::min(d.x0, x);
            d.y0 = std::min(d.y0, y);
            d.x1 = std::max(d.x1, x);
            d.y1 = std::max(d.y1, y);
        }
    }
    return d;
}

namespace {

// One sheet per module: each gauge's states in a row under the gauge's name,
// at half size, each named below.
void write_sheet(const std::string& module, const std::vector<const StatePicture*>& pictures, const fs::path& file) {
    constexpr double scale = 0.5, gap = 12, label = 11, margin = 16, width = 1600;
    struct Placed {
        const StatePicture* picture;
        double x, y;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, double>> titles;
    double x = margin, y = margin, row_height = 0;
    std::string gauge;
    for (const StatePicture* p : pictures) {
        const double w = cairo_image_surface_get_width(p->picture.get()) * scale;
        const double h = cairo_image_surface_get_height(p->picture.get()) * scale;
        const double tile_w = std::max(w, 90.0);
        if (p->gauge != gauge) {
            if (!gauge.empty()) y += row_height + gap * 2;
            x = margin;
            row_height = 0;
            titles.push_back({p->gauge, y});
            y += label + 6;
            gauge = p->gauge;
        } else if (x + tile_w > width - margin) {
            y += row_height + gap;
            x = margin;
            row_height = 0;
        }
        placed.push_back({p, x, y});
        x += tile_w + gap;
        row_height = std::max(row_height, h + label + 4);
    }
    y += row_height + margin;
    Surface s = make_surface(static_cast<int>(width), static_cast<int>(std::ceil(y)));
    Context cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 0.13, 0.14, 0.15);
    cairo_paint(cr.get());
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr.get(), 0.95, 0.95, 0.93);
    cairo_set_font_size(cr.get(), label + 2);
    for (const auto& [name, ty] : titles) {
        cairo_move_to(cr.get(), margin, ty + label);
        std::string title = module;
        title += " / ";
        title += name;
        cairo_show_text(cr.get(), title.c_str());
    }
    cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr.get(), label);
    for (const Placed& p : placed) {
        cairo_surface_t* pic = p.picture->picture.get();
        const double h = cairo_image_surface_get_height(pic) * scale;
        cairo_save(cr.get());
        cairo_translate(cr.get(), p.x, p.y);
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_surface(cr.get(), pic, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        cairo_restore(cr.get());
        cairo_set_source_rgb(cr.get(), 0.8, 0.8, 0.78);
        cairo_move_to(cr.get(), p.x, p.y + h + label + 1);
        cairo_show_text(cr.get(), p.picture->state.c_str());
    }
    cairo_surface_flush(s.get());
    panelhost::render::write_png(s.get(), file);
}

}   // namespace

void write_states(const std::vector<StatePicture>& states, const fs::path& folder) {
    std::map<std::string, std::vector<const StatePicture*>> by_module;
    std::set<fs::path> written;
    for (const StatePicture& p : states) {
        const fs::path file = folder / p.file();
        fs::create_directories(file.parent_path());
        panelhost::render::write_png(p.picture.get(), file);
        written.insert(file);
        by_module[p.module].push_back(&p);
    }
    // Pictures of states that are no more.
    for (const auto& [module, pictures] : by_module) {
        for (const auto& entry : fs::directory_iterator(folder / module)) {
            if (entry.path().extension() == ".png" && !written.count(entry.path())) fs::remove(entry.path());
        }
        write_sheet(module, pictures, folder / (module + ".png"));
    }
}

}   // namespace panelart
