// panelart's command line, drawing the modules named with a book of drawings.
#pragma once

#include "tools/art/drawings.h"

namespace panelart {

int panelart_main(int argc, char** argv, const DrawingBook& book);

}   // namespace panelart
