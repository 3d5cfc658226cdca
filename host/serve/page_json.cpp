// The JSON texts the page reads of the panel.
#include "host/serve/page_json.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "frame/sim_ids.h"
#include "host/failure_table.h"
#include "host/panel_core.h"
#include "host/render/picture.h"
#include "host/serve/model_inputs.h"
#include "host/token_table.h"

namespace panelhost::serve {

using Json = nlohmann::ordered_json;

namespace {

std::string hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// Which gauges show a failure: a pilot sees what it will darken.
std::vector<std::string> gauges_showing(const PanelViews& views, int failure) {
    std::vector<std::string> names;
    for (const GaugeView& g : views.gauges) {
        for (const ElementSlot& slot : g.placed->elements.slots()) {
            bool named = false;
            for (const FailureRecord* r = slot.element->failures; r != nullptr && r->failure != 0; ++r) {
                named = named || r->failure == failure;
            }
            if (named) {
                if (std::find(names.begin(), names.end(), g.placed->gauge_name) == names.end()) {
                    names.push_back(g.placed->gauge_name);
                }
                break;
            }
        }
    }
    return names;
}

}   // namespace

std::string layout_json(const PanelViews& views, int updates_per_second) {
    const double s = views.scale;
    Json windows = Json::array();
    for (std::size_t i = 0; i < views.windows.size(); ++i) {
        const WindowView& view = views.windows[i];
        windows.push_back({{"index", i},
                           {"section", view.section},
                           {"title", view.title},
                           {"width", view.pixels_w},
                           {"height", view.pixels_h}});
    }
    Json gauges = Json::array();
    for (std::size_t i = 0; i < views.gauges.size(); ++i) {
        const GaugeView& g = views.gauges[i];
        const WindowView& w = views.windows[static_cast<std::size_t>(g.window)];
        gauges.push_back({{"index", i},
                          {"name", g.placed->gauge_name},
                          {"module", g.placed->module_name},
                          {"window", g.window},
                          {"x", (g.frame.x - w.frame.x) * s},
                          {"y", (g.frame.y - w.frame.y) * s},
                          {"width", g.frame.width * s},
                          {"height", g.frame.height * s},
                          {"pixels", {g.placed->size.width, g.placed->size.height}}});
    }
    Json inputs = Json::array();
    for (const ModelInput& input : model_inputs()) {
        const TokenInfo* token = find_token(input.token);
        inputs.push_back({{"name", input.name},
                          {"label", input.label},
                          {"token", hex(input.token)},
                          {"meaning", token ? token->meaning : ""},
                          {"min", input.min},
                          {"max", input.max},
                          {"switch", input.is_switch},
                          {"unit", input.unit},
                          {"shown_unit", input.shown_unit},
                          {"shown_per_unit", input.shown_per_unit}});
    }
    Json failures = Json::array();
    for (const FailureInfo& f : failure_table()) {
        failures.push_back({{"number", f.number},
                            {"name", f.title},
                            {"meaning", f.meaning},
                            {"gauges", gauges_showing(views, f.number)}});
    }
    return Json{{"scale", s},       {"rate", updates_per_second}, {"windows", windows},
                {"gauges", gauges}, {"inputs", inputs},           {"failures", failures}}
        .dump();
}

std::string status_json(const PanelCore& core, const Controls& controls, const PanelLog& log, LogCursor& cursor) {
    Json inputs = Json::object();
    for (const ModelInput& input : model_inputs()) inputs[input.name] = core.tokens().get(input.token);
    Json json = {{"update", core.updates()},
                 {"inputs", inputs},
                 {"power",
                  {{"instruments", core.tokens().get(token::instrument_power)},
                   {"radios", core.tokens().get(token::radio_power)}}},
                 {"failures", core.failures()},
                 {"held", controls.held ? Json(*controls.held) : Json()},
                 {"looping", log.looping()},
                 {"paused", controls.paused},
                 {"speed", controls.speed},
                 {"recording", controls.recording},
                 {"unsaved", controls.unsaved},
                 {"folder", core.folder().path().string()}};
    Json events = Json::array();
    for (const LoggedEvent& e : log.events()) {
        if (e.seq <= cursor.events) continue;
        const KeyEventInfo* info = find_key_event(e.id);
        events.push_back({{"seq", e.seq},
                          {"id", hex(e.id)},
                          {"value", e.value},
                          {"update", e.update},
                          {"meaning", info ? info->meaning : "a key event this panel's table does not name"}});
    }
    Json sounds = Json::array();
    for (const LoggedSound& s : log.sounds()) {
        if (s.seq <= cursor.sounds) continue;
        sounds.push_back({{"seq", s.seq},
                          {"api", s.api},
                          {"op", s.op},
                          {"file", s.file},
                          {"url", s.url},
                          {"looping", s.looping.value_or(false)},
                          {"failed", s.failed},
                          {"update", s.update}});
    }
    Json messages = Json::array();
    for (const LoggedMessage& m : log.messages()) {
        if (m.seq <= cursor.messages) continue;
        messages.push_back({{"seq", m.seq}, {"caption", m.caption}, {"text", m.text}});
    }
    if (!log.events().empty()) cursor.events = std::max(cursor.events, log.events().back().seq);
    if (!log.sounds().empty()) cursor.sounds = std::max(cursor.sounds, log.sounds().back().seq);
    if (!log.messages().empty()) cursor.messages = std::max(cursor.messages, log.messages().back().seq);
    json["events"] = std::move(events);
    json["sounds"] = std::move(sounds);
    json["messages"] = std::move(messages);
    return json.dump();
}

std::string elements_json(const PanelCore& core, const GaugeView& g) {
    Json elements = Json::array();
    const int count = g.placed->handle->element_count();
    for (int i = 0; i < count; ++i) {
        const ElementView e = g.placed->handle->element(i);
        Json element = {{"kind", e.kind}, {"hidden", e.hidden}, {"drawn", e.drawn}, {"value", e.value}};
        if (e.angle) element["angle"] = *e.angle;
        if (e.text) element["text"] = render::utf8_from_cp1252(*e.text);
        elements.push_back(std::move(element));
    }
    return Json{{"gauge", g.placed->gauge_name}, {"update", core.updates()}, {"elements", elements}}.dump();
}

std::string pointer_json(const PointerAnswer& a) {
    Json json = {{"gauge", a.gauge ? Json(*a.gauge) : Json()}};
    if (a.gauge_x) {
        json["x"] = *a.gauge_x;
        json["y"] = *a.gauge_y;
    }
    json["tooltip"] = a.tooltip ? Json(*a.tooltip) : Json();
    if (a.string_id) json["string"] = *a.string_id;
    json["cursor"] = a.cursor;
    json["update"] = a.update;
    return json.dump();
}

}   // namespace panelhost::serve
