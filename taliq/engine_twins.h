// What the engine instruments (tachometer, ITT, Ng, fuel flow, torque) have
// in common: the engine numbering of their twin tables, their image flags
// and needle failures, the token lookup they all use and the gauge callback
// of the instruments that need none.
#pragma once

#include <cstdint>

#include "frame/module.h"

// Index into every twin table and into the shared per-engine variables.
constexpr int left_engine = 0;
constexpr int right_engine = 1;

constexpr std::uint32_t engine_dial_flags = image_transparent | image_erase | image_luminous;                     // 0x4003
constexpr std::uint32_t engine_needle_flags = image_transparent | image_erase | image_smoothed | image_luminous;  // 0x4083

// Simulator failures 20 and 2 show the needle at zero (the fuel-flow needle
// has a list of its own).
inline constexpr FailureRecord engine_needle_failures[] = {
    {.failure = 20, .action = FailureAction::zero},
    {.failure = 2, .action = FailureAction::zero},
    {},
};

// Refreshes a token just before its value is used.
inline double looked_up(TokenVar& var) {
    lookup_var(&var);
    return var.value.number;
}

// The tachometer, ITT, fuel-flow and torque gauges do all their work in
// their needle callbacks.
inline void engine_gauge_idle(GaugeDefinition*, std::int32_t, std::uintptr_t) {}
