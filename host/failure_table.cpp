#include "host/failure_table.h"

#include <algorithm>

namespace panelhost {
namespace {

// clang-format off
constexpr FailureInfo failures[] = {
    {.number = failure::stall_warning, .name = "stall_warning", .title = "Stall warning", .meaning = "the stall warning light"},
    {.number = failure::engine_instruments, .name = "engine_instruments", .title = "Engine instruments", .meaning = "propeller rpm, ITT, Ng and torque needles and the rpm readouts"},
    {.number = failure::adf, .name = "adf", .title = "ADF", .meaning = "the ADF displays and the RMI's ADF pointer"},
    {.number = failure::attitude_indicator, .name = "attitude_indicator", .title = "Attitude indicator", .meaning = "the standby attitude indicator (shown as it is)"},
    {.number = failure::comm_radios, .name = "comm_radios", .title = "COMM radios", .meaning = "the COMM frequency displays"},
    {.number = failure::fuel_flow, .name = "fuel_flow", .title = "Fuel flow", .meaning = "the fuel-flow needles"},
    {.number = failure::compass, .name = "compass", .title = "Compass", .meaning = "the RMI's compass card (frozen)"},
    {.number = failure::nav1, .name = "nav1", .title = "NAV 1", .meaning = "the NAV 1 displays"},
    {.number = failure::nav2, .name = "nav2", .title = "NAV 2", .meaning = "the NAV 2 displays and the RMI's NAV pointer"},
    {.number = failure::transponder, .name = "transponder", .title = "Transponder", .meaning = "the transponder (its code stays shown)"},
    {.number = failure::electrical_panel, .name = "electrical_panel", .title = "Electrical panel", .meaning = "most lamps, readouts and needles of the panel"},
};
// clang-format on

constexpr bool strictly_ascending() {
    for (std::size_t i = 1; i < std::size(failures); ++i) {
        if (failures[i - 1].number >= failures[i].number) return false;
    }
    return true;
}
static_assert(strictly_ascending(), "failure table must be sorted by number without repeats");

}   // namespace

std::span<const FailureInfo> failure_table() { return failures; }

const FailureInfo* find_failure(FailureId number) {
    const auto it = std::ranges::lower_bound(failures, number, {}, &FailureInfo::number);
    return it != std::end(failures) && it->number == number ? &*it : nullptr;
}

}   // namespace panelhost
