// A placed gauge's elements in tree order (root first, depth first, children
// in list order) with what each computed and what it shows after the
// failure actions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/gauge.h"

namespace panelhost {

struct ShownState {
    double value = 0.0;
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;   // needle: degrees clockwise from the top; sprite: rotation × scale
    bool drawn = false;
    std::array<char, 96> text{};
};

struct ElementSlot {
    ElementHeader* element = nullptr;
    bool updated = false;          // has been through an update
    double value = 0.0;            // the update callback's own result, else the source value
    double x = 0.0, y = 0.0, rotation = 0.0;
    double needle_angle = 0.0;     // unwrapped, after the movement limit
    bool needle_angle_valid = false;
    ShownState shown;
};

class ElementTree {
public:
    using Lookup = std::function<void(TokenVar*)>;
    using ActiveFailure = std::function<FailureAction(const FailureRecord*)>;

    void build(ElementHeader* root);
    // Refreshes every element's source tokens, calls its update callbacks and
    // applies the failure actions to what it shows.
    void update(const Lookup& lookup, const ActiveFailure& active_failure);

    std::vector<ElementSlot>& slots() { return slots_; }
    const std::vector<ElementSlot>& slots() const { return slots_; }

private:
    std::vector<ElementSlot> slots_;
};

// The angle (degrees clockwise from the top, unwrapped along the dial) at
// which a needle shows `value`: linear between the table's neighbouring
// points and held at its ends; without a table the value is an angle from
// the reference direction.
double needle_angle_for(const Needle& needle, double value);

// Degrees in [0, 360).
double normalized_angle(double degrees);

}  // namespace panelhost
