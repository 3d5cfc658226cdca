// A module whose Linkage carries the wrong module identifier.
#include "frame/gauge.h"

static GaugeDefinition* const no_gauges[] = {nullptr};
extern "C" {
GAUGE_EXPORT ModuleImports ImportTable = {.panels = {.id = import_panels_identifier}, .end = {}};
GAUGE_EXPORT ModuleLinkage Linkage = {.id = 0x12, .gauges = no_gauges};
}
