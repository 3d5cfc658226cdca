// The two records a module's frame code refers to, for fuzz targets that
// link module sources directly; the readers under test call no service.
#include "frame/module.h"

static GaugeDefinition* const no_gauges[] = {nullptr};
GAUGE_MODULE_LINKAGE(nullptr, nullptr, 0, no_gauges);
