#include "host/element_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace panelhost {

namespace {

constexpr double pi = 3.14159265358979323846;

void collect(ElementHeader* element, std::vector<ElementSlot>& slots, int depth) {
    if (element == nullptr || depth > 256) return;
    slots.push_back({.element = element});
    if (element->next == nullptr) return;
    for (ElementHeader* const* child = element->next; *child != nullptr; ++child) collect(*child, slots, depth + 1);
}

// Direction from `from` to `to`, degrees clockwise from the top.
double direction(Point from, Point to) {
    return std::atan2(static_cast<double>(to.x - from.x), static_cast<double>(from.y - to.y)) * 180.0 / pi;
}

template <class Element>
double call_update(const UpdateCallback<Element>& callback, Element* element, TokenVar& source) {
    using Takes = typename UpdateCallback<Element>::Takes;
    switch (callback.takes) {
        case Takes::element: return callback.on_element(element);
        case Takes::source: return callback.on_source(&source);
        case Takes::nothing: break;
    }
    return source.value.number;
}

void refresh(const ElementTree::Lookup& lookup, TokenVar& var) {
    if (var.token != 0 || var.binding != nullptr) lookup(&var);
}

void apply_movement_limit(const Needle& needle, ElementSlot& slot, double target) {
    const double limit = static_cast<double>(needle.movement_limit);
    if (limit <= 0.0 || !slot.needle_angle_valid) {
        slot.needle_angle = target;
    } else {
        slot.needle_angle += std::clamp(target - slot.needle_angle, -limit, limit);
    }
    slot.needle_angle_valid = true;
}

// Elements that move along x and y: their value is the y axis value.
template <class Element>
void run_axes(ElementSlot& slot, Element* e, const ElementTree::Lookup& lookup) {
    refresh(lookup, e->x_source);
    refresh(lookup, e->y_source);
    slot.x = call_update(e->x_update, e, e->x_source);
    slot.y = call_update(e->y_update, e, e->y_source);
    slot.value = slot.y;
}

// Runs the element's callbacks; fills value, x, y and rotation.
void run_callbacks(ElementSlot& slot, const ElementTree::Lookup& lookup) {
    ElementHeader* header = slot.element;
    switch (header->kind) {
        case ElementKind::static_image:
            break;
        case ElementKind::needle: {
            auto* e = reinterpret_cast<Needle*>(header);
            refresh(lookup, e->source);
            slot.value = call_update(e->update, e, e->source);
            apply_movement_limit(*e, slot, needle_angle_for(*e, slot.value));
            break;
        }
        case ElementKind::string: {
            auto* e = reinterpret_cast<StringElement*>(header);
            for (TokenVar& source : e->sources) refresh(lookup, source);
            slot.value = call_update(e->update, e, e->sources[0]);
            break;
        }
        case ElementKind::slider:
            run_axes(slot, reinterpret_cast<Slider*>(header), lookup);
            break;
        case ElementKind::icon: {
            auto* e = reinterpret_cast<Icon*>(header);
            refresh(lookup, e->source);
            slot.value = call_update(e->update, e, e->source);
            break;
        }
        case ElementKind::moving_image:
            run_axes(slot, reinterpret_cast<MovingImage*>(header), lookup);
            break;
        case ElementKind::sprite: {
            auto* e = reinterpret_cast<Sprite*>(header);
            refresh(lookup, e->rotation_source);
            run_axes(slot, e, lookup);
            slot.rotation = call_update(e->rotation_update, e, e->rotation_source);
            slot.value = slot.y;
            break;
        }
    }
}

double clamp_between(double value, double a, double b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

// What the element shows for the given computed values.
ShownState shown_for(const ElementSlot& slot, double value, double x, double y, double rotation, double angle) {
    ShownState shown;
    const ElementHeader* header = slot.element;
    shown.value = value;
    shown.drawn = (header->image_flags & image_hidden) == 0;
    switch (header->kind) {
        case ElementKind::needle:
            shown.angle = normalized_angle(angle);
            break;
        case ElementKind::string: {
            const auto* e = reinterpret_cast<const StringElement*>(header);
            if (e->text != nullptr) std::strncpy(shown.text.data(), e->text, shown.text.size() - 1);
            break;
        }
        case ElementKind::icon:
            shown.drawn = shown.drawn && value >= 0.0;
            break;
        case ElementKind::slider:
            shown.x = x;
            shown.y = y;
            break;
        case ElementKind::moving_image: {
            const auto* e = reinterpret_cast<const MovingImage*>(header);
            shown.x = clamp_between(x, e->x_from, e->x_to);
            shown.y = clamp_between(y, e->y_from, e->y_to);
            break;
        }
        case ElementKind::sprite: {
            const auto* e = reinterpret_cast<const Sprite*>(header);
            shown.x = x;
            shown.y = y;
            shown.angle = rotation * e->rotation_scale;
            break;
        }
        case ElementKind::static_image:
            break;
    }
    return shown;
}

}  // namespace

double normalized_angle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

double needle_angle_for(const Needle& needle, double value) {
    const Point pivot = needle.header.position;
    if (needle.table == nullptr || needle.table_size <= 0) {
        const bool has_reference = needle.reference.x != 0 || needle.reference.y != 0;
        return (has_reference ? direction(pivot, needle.reference) : 0.0) + value;
    }
    const NonlinearityEntry* table = needle.table;
    const int count = needle.table_size;
    // Walk the dial from its first point, each step the short way round.
    double angle = direction(pivot, table[0].point);
    if (value <= table[0].value) return angle;
    for (int i = 1; i < count; ++i) {
        double step = direction(pivot, table[i].point) - direction(pivot, table[i - 1].point);
        step = std::remainder(step, 360.0);
        if (value <= table[i].value) {
            const double span = table[i].value - table[i - 1].value;
            const double t = span > 0.0 ? (value - table[i - 1].value) / span : 1.0;
            return angle + t * step;
        }
        angle += step;
    }
    return angle;
}

void ElementTree::build(ElementHeader* root) {
    slots_.clear();
    collect(root, slots_, 0);
}

void ElementTree::update(const Lookup& lookup, const ActiveFailure& active_failure) {
    for (ElementSlot& slot : slots_) {
        run_callbacks(slot, lookup);
        const FailureAction action =
            slot.element->failures ? active_failure(slot.element->failures) : FailureAction::none;
        switch (action) {
            case FailureAction::freeze:
                if (slot.updated) break;   // keeps the state from the update before the failure
                [[fallthrough]];
            case FailureAction::none:
                slot.shown = shown_for(slot, slot.value, slot.x, slot.y, slot.rotation, slot.needle_angle);
                break;
            case FailureAction::zero: {
                double zero_angle = 0.0;
                if (slot.element->kind == ElementKind::needle) {
                    zero_angle = needle_angle_for(*reinterpret_cast<const Needle*>(slot.element), 0.0);
                }
                slot.shown = shown_for(slot, 0.0, 0.0, 0.0, 0.0, zero_angle);
                break;
            }
            case FailureAction::no_draw:
                slot.shown = shown_for(slot, slot.value, slot.x, slot.y, slot.rotation, slot.needle_angle);
                slot.shown.drawn = false;
                break;
        }
        slot.updated = true;
    }
}

}  // namespace panelhost
