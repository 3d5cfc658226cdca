// brel_radiostack: the radio stack of two ADF, two NAV and two COMM heads,
// the transponder, the RMI, the audio panel and the status display. The shared gauge routines act for the first gauge
// of this list, adf1.
#include "frame/module.h"
#include "modules/radiostack/radiostack.h"

// clang-format off
static GaugeDefinition* const radiostack_gauges[] = {
    &adf1_gauge,
    &adf2_gauge,
    &nav1_gauge,
    &nav2_gauge,
    &xpndr_gauge,
    &comm1_gauge,
    &comm2_gauge,
    &rmi_gauge,
    &audio_gauge,
    &strings_gauge,
    nullptr,
};
// clang-format on

GAUGE_MODULE_ONE_INIT_WITH_LIST(0, radiostack_gauges);
