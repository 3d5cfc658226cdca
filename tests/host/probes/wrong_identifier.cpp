// A module whose Linkage carries the wrong module identifier.
#include "frame/gauge.h"

static GaugeDefinition* const no_gauges[] = {nullptr};
extern "C" GAUGE_EXPORT ModuleImports ImportTable = {{import_panels_identifier, nullptr}, {0, nullptr}};
extern "C" GAUGE_EXPORT ModuleLinkage Linkage = {0x12, nullptr, nullptr, 0, 0, 0, no_gauges};
