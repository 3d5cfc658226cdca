// The aircraft model's inputs that no gauge controls: the only tokens a
// page may set.
#include "host/serve/model_inputs.h"

#include "frame/sim_ids.h"

namespace panelhost::serve {

const std::vector<ModelInput>& model_inputs() {
    static const std::vector<ModelInput> inputs = {
        {"airspeed", "Airspeed", token::airspeed, 0.0, 400.0, false, "kt", "kt", 1.0},
        {"altitude", "Altitude", token::altitude, -400.0, 12000.0, false, "m", "ft", 1.0 / 0.3048},
        {"heading", "Heading", token::heading, 0.0, 360.0, false, "\xC2\xB0", "\xC2\xB0", 1.0},
        {"battery", "Battery switch", token::battery_switch, 0.0, 1.0, true, "", "", 1.0},
        {"left_engine", "Left engine serviceable", token::left_engine_serviceable, 0.0, 1.0, true, "", "", 1.0},
        {"right_engine", "Right engine serviceable", token::right_engine_serviceable, 0.0, 1.0, true, "", "", 1.0},
    };
    return inputs;
}

}   // namespace panelhost::serve
