// The pictures that follow an element tree and are generated from it: a dial
// with the ticks and numbers of its needle's table, a digit strip with each
// digit where its moving image puts it, the attitude ball at its sprite's
// pixels per degree, and the compass card. Also the two shapes the drawings
// share with them: a needle's pointer from its pivot and a window's opening.
#pragma once

#include "tools/art/art_kit.h"

namespace panelart {

void dial(const Job& j);
void digit_strip(const Job& j);
void attitude_ball(const Job& j);
void compass_card(const Job& j);

// The rung spacing of the attitude ball, texture pixels per degree.
double ball_pixels_per_degree(const Job& j);

// A pointer from the needle's pivot (its header offset) to the right edge,
// tapering to the tip, with a hub at the pivot.
void pointer_from_pivot(const Job& j, Rgb c, double half_width, bool hub);

// A window: white where the strip or texture shows, black (clear) elsewhere.
void opening(const Job& j, bool round);

}  // namespace panelart
