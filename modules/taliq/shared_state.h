// Module variables that gauges of taliq share. Each has one writer, named
// beside it; indices are engines: 0 left, 1 right.
#pragma once

#include <cstdint>

// Set to 1 by the annunciator when a lamp of its group comes on anew (and
// cleared by it when the group is dark again); counted up while flashing and
// cleared by the acknowledge click of the warning panel.
extern std::int32_t master_warning_counter;
extern std::int32_t master_caution_counter;

// Written by the gas-generator gauges (set to 1 when an engine is destroyed;
// nothing clears them); read by the annunciator.
extern std::int32_t fire_flag[2];

// Start peak temperature in degrees C the ITT climbs to after light-off:
// raised by the gas-generator gauges, reset to 605 by the ITT gauges.
extern std::uint32_t start_peak_temperature[2];

// Written by the fuel panel (1: the external tank of that side is transferring).
extern std::int32_t transfer_flag[2];

// Written by the starter panel (nonzero: that engine's ignition/start is active).
extern std::int32_t ignition_flag[2];

// Written by the throttle quadrant (1: the power levers are in the beta range).
extern std::int32_t beta_flag;
