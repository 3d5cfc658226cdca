// The pictures that follow an element tree and are generated from it: a dial
// with the ticks and numbers of its needle's table, a digit strip with each
// digit where its moving image puts it, the attitude ball at its sprite's
// pixels per degree, and the compass card. Also the two shapes the drawings
// share with them: a needle's pointer from its pivot and a window's opening.
#pragma once

#include <string>
#include <vector>

#include "tools/art/art_kit.h"

namespace panelart {

// What a dial marks besides its table's ticks, in the needle table's units.
struct DialBand {
    double from, to;
    Rgb colour;
};
struct DialMarks {
    std::vector<double> labels;      // values that carry a number
    double label_factor = 1.0;       // a number shows value / factor
    std::vector<DialBand> bands;     // normal and caution ranges
    std::vector<double> red_lines;   // limits
    std::vector<double> rests;       // where the needle rests besides the scale's start
    bool rests_at_start = true;      // false: the needle always shows a reading (a thermometer)
    std::string name, units;         // the caption's two lines
    bool from_line = false;          // take labels, red line and caption from the .bitmaps line
};

// A dial marked from its .bitmaps line ("labels 0 10 30", "red line at
// 700", the quoted caption), or with the marks given.
void dial(const Job& j);
void marked_dial(const Job& j, const DialMarks& marks);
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

}   // namespace panelart
