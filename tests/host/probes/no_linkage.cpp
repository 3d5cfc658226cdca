// A library that looks like a module but exports only ImportTable.
#include "frame/gauge.h"

extern "C" {
GAUGE_EXPORT ModuleImports ImportTable = {.panels = {.id = import_panels_identifier}, .end = {}};
}
