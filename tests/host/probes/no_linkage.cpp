// A library that looks like a module but exports only ImportTable.
#include "frame/gauge.h"

extern "C" GAUGE_EXPORT ModuleImports ImportTable = {{import_panels_identifier, nullptr}, {0, nullptr}};
