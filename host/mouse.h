// Hit testing and tooltips over a gauge's mouse-area list, as the simulator
// walks it: parents nest, boxes are relative to the enclosing parent,
// (0, 0, 0, 0) is the whole enclosing area, the first child that contains
// the point wins, and a box (x, y, w, h) holds x <= px < x + w.
#pragma once

#include <optional>
#include <string>

#include "frame/gauge.h"

namespace panelhost {

struct MouseHit {
    MouseArea* area;   // the child area
    Box box;           // where it lies, in gauge pixels
};

std::optional<MouseHit> hit_child_area(MouseArea* areas, Size gauge, Point point);

// The tooltip of the innermost parent containing the point that has one:
// a simulator string id reads "string 0xAB0C"; a text has its "%N!d!"
// placeholders filled from the argument value callbacks, truncated toward zero.
// `lookup` refreshes an argument's token record first.
std::optional<std::string> tooltip_at(MouseArea* areas, Size gauge, Point point, GaugeDefinition* definition,
                                      void (*lookup)(TokenVar*));

// The cursor shape of the child area at the point, or cursor_none.
std::int32_t cursor_at(MouseArea* areas, Size gauge, Point point);

}   // namespace panelhost
