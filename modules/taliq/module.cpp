// taliq.gau: the aircraft's engines and systems. The gauge list's order
// matters: the shared routines act for its first entry.
#include "frame/module.h"
#include "modules/taliq/gauges.h"

// clang-format off
static GaugeDefinition* const taliq_gauges[] = {
    &annunciator_gauge,
    &warning_gauge,
    &l_rpm_gauge,
    &r_rpm_gauge,
    &l_itt_gauge,
    &r_itt_gauge,
    &l_ng_gauge,
    &r_ng_gauge,
    &throttle_gauge,
    &fuel_panel_gauge,
    &starter_panel_gauge,
    &l_ff_gauge,
    &r_ff_gauge,
    &l_torque_gauge,
    &r_torque_gauge,
    &flapswitch_gauge,
    &flap_position_gauge,
    &toebrakes_gauge,
    &xml_sounds_gauge,
    nullptr,
};
// clang-format on

GAUGE_MODULE_WITH_LIST(module_version_fs2002, taliq_gauges);
