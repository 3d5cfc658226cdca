// The gauges of brel_radiostack, in the order of the module's Linkage list.
#pragma once

#include "frame/gauge.h"

extern GaugeDefinition adf1_gauge;
extern GaugeDefinition adf2_gauge;
extern GaugeDefinition nav1_gauge;
extern GaugeDefinition nav2_gauge;
extern GaugeDefinition xpndr_gauge;
extern GaugeDefinition comm1_gauge;
extern GaugeDefinition comm2_gauge;
extern GaugeDefinition rmi_gauge;
extern GaugeDefinition audio_gauge;
extern GaugeDefinition strings_gauge;
