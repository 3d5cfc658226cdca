// A placed gauge's elements in tree order (root first, depth first, children
// in list order) with what each computed and what it shows after the
// failure actions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/gauge.h"
#include "host/token_store.h"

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
    bool updated = false;   // has been through an update
    double value = 0.0;     // the update callback's own result, else the source value
    double x = 0.0, y = 0.0, rotation = 0.0;
    double needle_angle = 0.0;   // unwrapped, after the movement limit
    bool needle_angle_valid = false;
    ShownState shown;

    // A needle's dial as directions from its pivot, worked out once: the
    // direction of the table's first point, then each step to the next
    // point the short way round; without a table, the direction of the
    // reference point. Kept for the table, pivot and reference it was made
    // for, and made again if any changes.
    struct Dial {
        const NonlinearityEntry* table = nullptr;
        std::int32_t size = 0;
        Point pivot{};
        Point reference{};
        double first = 0.0;
        std::vector<double> steps;   // steps[i]: from point i to point i + 1
    } dial;
};

// What the tree needs from the panel while it updates: the tokens its
// source records are refreshed from (as lookup_var does), and the action of
// the first active failure in a list, asked only while any is active.
struct ElementServices {
    TokenStore* tokens;
    const void* context;
    FailureAction (*active_failure)(const void* context, const FailureRecord* list);
    bool any_failure;
};

class ElementTree {
public:
    void build(ElementHeader* root);
    // Refreshes every element's source tokens, calls its update callbacks and
    // applies the failure actions to what it shows.
    void update(const ElementServices& services);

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

}   // namespace panelhost
