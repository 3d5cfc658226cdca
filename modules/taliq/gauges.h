// The gauge definitions of taliq.gau, one per gauge, defined in their own
// sources, and the one update callback two of them share.
#pragma once

#include "frame/gauge.h"

extern GaugeDefinition annunciator_gauge;   // annunciator.cpp
extern GaugeDefinition warning_gauge;       // warning.cpp
extern GaugeDefinition l_rpm_gauge;         // rpm_itt.cpp
extern GaugeDefinition r_rpm_gauge;
extern GaugeDefinition l_itt_gauge;
extern GaugeDefinition r_itt_gauge;
extern GaugeDefinition l_ng_gauge;   // ng.cpp
extern GaugeDefinition r_ng_gauge;
extern GaugeDefinition throttle_gauge;        // throttle.cpp
extern GaugeDefinition fuel_panel_gauge;      // fuel_panel.cpp
extern GaugeDefinition starter_panel_gauge;   // starter.cpp
extern GaugeDefinition l_ff_gauge;            // ff_torque.cpp
extern GaugeDefinition r_ff_gauge;
extern GaugeDefinition l_torque_gauge;
extern GaugeDefinition r_torque_gauge;
extern GaugeDefinition flapswitch_gauge;   // flaps_toebrakes.cpp
extern GaugeDefinition flap_position_gauge;
extern GaugeDefinition toebrakes_gauge;
extern GaugeDefinition xml_sounds_gauge;   // sound_events.cpp

// The annunciator's LP COCK RH lamp update, which the fuel panel's right boost
// pump 2 picture runs too (both carry the right LP cock token): the lamp
// follows whichever gauge updates first.
double cock_right_lamp_update(Icon* element);   // annunciator.cpp
