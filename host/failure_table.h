// The host's reference table of the simulator failures that the modules'
// failure lists name, with what each one darkens in this aircraft.
#pragma once

#include <span>

#include "frame/sim_ids.h"

namespace panelhost {

struct FailureInfo {
    FailureId number;
    const char* name;      // its name in frame/sim_ids.h and in scripts (failure.<name>)
    const char* title;     // short, for a person: "Electrical panel"
    const char* meaning;   // what it darkens here
};
std::span<const FailureInfo> failure_table();        // sorted by number, unique
const FailureInfo* find_failure(FailureId number);   // nullptr when not in the table

}   // namespace panelhost
