// panelart: draws every bitmap of the panel's modules, at its size, each
// with a drawing of its own (tools/art/*_art.cpp) fitted to the module's
// element trees, which it reads by loading the module as panelhost does.
//
//     panelart --gauges DIR --out DIR [--resources] [--sheets DIR] MODULE...
#include "tools/art/art_main.h"

namespace panelart {

const DrawingBook& panel_drawings() {
    static const DrawingBook book = [] {
        DrawingBook b;
        add_annunciator_drawings(b["taliq"]);
        add_quadrant_drawings(b["taliq"]);
        add_fuel_drawings(b["taliq"]);
        add_radio_drawings(b["brel_radiostack"]);
        add_rmi_drawings(b["brel_radiostack"]);
        add_stall_oat_drawings(b["taliq.Stallwarning"], b["taliq.OAT"]);
        add_totalizer_drawings(b["taliq.fueltotalizer_FS2K2"]);
        add_wiper_drawings(b["taliq.wiper"]);
        add_standby_attitude_drawings(b["ZOLT_MX4_STBY_AI"]);
        return b;
    }();
    return book;
}

}   // namespace panelart

int main(int argc, char** argv) { return panelart::panelart_main(argc, argv, panelart::panel_drawings()); }
