// Bus logic: powered while the battery switch is on or a generator is on
// line. Both power flags read exactly 1.0 or 0.0, as the gauges compare them.
#include "host/model/electrics.h"

#include <algorithm>

namespace panelhost::model {
namespace {

using R = Electrics::Role;

constexpr TokenUse tokens[] = {
    {0x16C, any, R::battery, st, 1.0},
    {0x236, left, R::generator, rd, 0.0},
    {0x240, right, R::generator, rd, 0.0},
    {0x301, any, R::instrument_power, wr, 1.0},
    {0x305, any, R::radio_power, wr, 1.0},
    {0x088, any, R::gyro_supply, wr, 0.0},
    {0x00A, any, R::panel_lighting, st, 0.0},
    {0x00D, any, R::pitot_heat, st, 0.0},
    // Switches only the sound-event gauge watches; a script flips them.
    {0x00B, 0, R::switch_position, st, 0.0},
    {0x00E, 1, R::switch_position, st, 0.0},
    {0x170, 2, R::switch_position, st, 0.0},
    {0x235, 3, R::switch_position, st, 0.0},
    {0x23F, 4, R::switch_position, st, 0.0},
    {0x26B, 5, R::switch_position, st, 0.0},
    {0x2E4, 6, R::switch_position, st, 0.0},
};

}  // namespace

std::span<const TokenUse> Electrics::token_uses() const { return tokens; }

void Electrics::advance() {
    const bool bus = get(battery) != 0.0 || get(generator, left) == 1.0 || get(generator, right) == 1.0;
    set(instrument_power, bus ? 1.0 : 0.0);
    set(radio_power, bus ? 1.0 : 0.0);
    if (get(panel_lighting) != lighting_shown_) lighting_switch_ = get(panel_lighting);
    lighting_shown_ = bus ? lighting_switch_ : 0.0;
    set(panel_lighting, lighting_shown_);
    const double gyro = get(gyro_supply);
    set(gyro_supply, bus ? std::min(gyro_full, gyro + gyro_spin_up) : std::max(0.0, gyro - gyro_run_down));
}

}  // namespace panelhost::model
