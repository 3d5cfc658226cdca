// Every bitmap's drawing, by module and id. A bitmap of a module that has no
// drawing here stops panelart (and so the build), naming it.
#pragma once

#include <map>
#include <string>

#include "tools/art/art_kit.h"

namespace panelart {

using Drawing = void (*)(const Job&);
using DrawingTable = std::map<int, Drawing>;
using DrawingBook = std::map<std::string, DrawingTable>;

// The panel's seven modules.
const DrawingBook& panel_drawings();

// Each module's share, one file per group of instruments.
void add_annunciator_drawings(DrawingTable& t);   // annunciator, warning panel, flaps, engine dials
void add_quadrant_drawings(DrawingTable& t);      // throttle quadrant
void add_fuel_drawings(DrawingTable& t);          // fuel and starter panels
void add_radio_drawings(DrawingTable& t);         // radio heads, audio panel, status display
void add_rmi_drawings(DrawingTable& t);
void add_totalizer_drawings(DrawingTable& t);
void add_stall_oat_drawings(DrawingTable& stall, DrawingTable& oat);
void add_wiper_drawings(DrawingTable& t);
void add_standby_attitude_drawings(DrawingTable& t);

}   // namespace panelart
