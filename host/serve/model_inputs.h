// The aircraft model's inputs that no gauge controls: the only tokens a
// page may set.
#pragma once

#include <cstdint>
#include <vector>

namespace panelhost::serve {

struct ModelInput {
    const char* name;   // as the page sends it
    const char* label;
    std::uint32_t token;
    double min, max;
    bool is_switch;           // 0 or 1
    const char* unit;         // the token's own unit
    const char* shown_unit;   // what the page shows it in
    double shown_per_unit;    // shown value = token value × this
};
const std::vector<ModelInput>& model_inputs();

}   // namespace panelhost::serve
