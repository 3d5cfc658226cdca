// The simulator's scales of the engine levers, as their tokens read and
// their key events take them, each written once beside its name.
#pragma once

#include <cstdint>

namespace lever {

// Power and propeller levers run from full reverse to full forward; the
// condition lever from 0 (cut-off) to full forward.
constexpr std::int32_t full_forward = 16384;
constexpr std::int32_t full_reverse = -4096;
// The condition lever's IDLE gate: from here up the fuel is on.
constexpr std::int32_t idle_gate = 6300;

}   // namespace lever
