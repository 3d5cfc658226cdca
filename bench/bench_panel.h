// What the benchmarks share: a host with the whole panel placed, the names
// the ratio table looks results up by, and the length of one frame.
#pragma once

#include <memory>

#include "host/panel_core.h"

namespace panel_bench {

// The simulator updates the panel 18 times a second.
constexpr int updates_per_second = 18;
constexpr double frame_seconds = 1.0 / updates_per_second;

// Updates run before any timing: past the gauges' start-up holds, the first
// warnings and every file read once after load.
constexpr int warm_up_updates = 300;

// A host with every gauge of aircraft/panel.cfg placed `copies` times, in
// its own fresh working folder, warmed up.
std::unique_ptr<panelhost::PanelCore> whole_panel(bool model, int copies = 1);

// Installed gauges on the panel.
int installed_gauges(const panelhost::PanelCore& core);

}   // namespace panel_bench
