// The JSON texts the page reads: the panel's layout, its state with the
// log since the page's last look, a gauge's elements, what lies under the
// pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/serve/panel_log.h"
#include "host/serve/panel_views.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

// The layout the page draws and maps its pointer through, with the inputs
// and failures it offers.
std::string layout_json(const PanelViews& views, int updates_per_second);

// The session's controls as the page shows them.
struct Controls {
    bool paused = false;
    int speed = 1;
    bool recording = false;
    std::size_t unsaved = 0;           // flights ended but not saved
    std::optional<std::string> held;   // the gauge pressed
};

// The panel's state and the log after `cursor`, which moves past it.
std::string status_json(const PanelCore& core, const Controls& controls, const PanelLog& log, LogCursor& cursor);

// Elements of one gauge as shown after the last update.
std::string elements_json(const PanelCore& core, const GaugeView& gauge);

struct PointerAnswer {
    std::optional<std::string> gauge;       // the gauge under the pointer (or the one held)
    std::optional<int> gauge_x, gauge_y;    // root-bitmap pixel
    std::optional<std::string> tooltip;     // UTF-8
    std::optional<std::string> string_id;   // the simulator string a tooltip stands for
    std::int32_t cursor = -1;               // the mouse area's cursor shape, -1 none
    std::uint64_t update = 0;               // updates run when it was answered
};
std::string pointer_json(const PointerAnswer& answer);

}   // namespace panelhost::serve
