#include "host/element_tree.h"

#include <algorithm>
#include <cmath>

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

void refresh(const ElementServices& services, TokenVar& var) {
    if (var.token != 0 || var.binding != nullptr) services.tokens->refresh(var);
}

bool same_point(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// The reference direction a needle without a table turns from.
double reference_direction(const Needle& needle) {
    const bool has_reference = needle.reference.x != 0 || needle.reference.y != 0;
    return has_reference ? direction(needle.header.position, needle.reference) : 0.0;
}

// Makes the slot's dial for the needle's table, pivot and reference.
[[gnu::noinline]] const ElementSlot::Dial& make_dial(ElementSlot& slot, const Needle& needle) {
    ElementSlot::Dial& dial = slot.dial;
    const Point pivot = needle.header.position;
    dial.table = needle.table;
    dial.size = needle.table_size;
    dial.pivot = pivot;
    dial.reference = needle.reference;
    dial.steps.clear();
    if (needle.table == nullptr || needle.table_size <= 0) {
        dial.first = reference_direction(needle);
        return dial;
    }
    dial.first = direction(pivot, needle.table[0].point);
    for (int i = 1; i < needle.table_size; ++i) {
        const double step = direction(pivot, needle.table[i].point) - direction(pivot, needle.table[i - 1].point);
        dial.steps.push_back(std::remainder(step, 360.0));
    }
    return dial;
}

// The dial of the slot's needle, made again only when its table, pivot or
// reference changed; the check is inline, it runs for every needle update.
inline const ElementSlot::Dial& dial_of(ElementSlot& slot, const Needle& needle) {
    const ElementSlot::Dial& dial = slot.dial;
    if (dial.table == needle.table && dial.size == needle.table_size &&
        same_point(dial.pivot, needle.header.position) && same_point(dial.reference, needle.reference)) {
        return dial;
    }
    return make_dial(slot, needle);
}

// needle_angle_for on the slot's dial: the same walk, without the atan2 calls.
double dial_angle(ElementSlot& slot, const Needle& needle, double value) {
    const ElementSlot::Dial& dial = dial_of(slot, needle);
    if (needle.table == nullptr || needle.table_size <= 0) return dial.first + value;
    const NonlinearityEntry* table = needle.table;
    double angle = dial.first;
    if (value <= table[0].value) return angle;
    for (int i = 1; i < needle.table_size; ++i) {
        const double step = dial.steps[static_cast<std::size_t>(i - 1)];
        if (value <= table[i].value) {
            const double span = table[i].value - table[i - 1].value;
            const double t = span > 0.0 ? (value - table[i - 1].value) / span : 1.0;
            return angle + t * step;
        }
        angle += step;
    }
    return angle;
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
void run_axes(ElementSlot& slot, Element* e, const ElementServices& lookup) {
    refresh(lookup, e->x_source);
    refresh(lookup, e->y_source);
    slot.x = call_update(e->x_update, e, e->x_source);
    slot.y = call_update(e->y_update, e, e->y_source);
    slot.value = slot.y;
}

// Runs the element's callbacks; fills value, x, y and rotation.
template <ElementKind kind>
void run_callbacks(ElementSlot& slot, const ElementServices& lookup) {
    ElementHeader* header = slot.element;
    if constexpr (kind == ElementKind::needle) {
        auto* e = reinterpret_cast<Needle*>(header);
        refresh(lookup, e->source);
        slot.value = call_update(e->update, e, e->source);
        apply_movement_limit(*e, slot, dial_angle(slot, *e, slot.value));
    } else if constexpr (kind == ElementKind::string) {
        auto* e = reinterpret_cast<StringElement*>(header);
        for (TokenVar& source : e->sources) refresh(lookup, source);
        slot.value = call_update(e->update, e, e->sources[0]);
    } else if constexpr (kind == ElementKind::slider) {
        run_axes(slot, reinterpret_cast<Slider*>(header), lookup);
    } else if constexpr (kind == ElementKind::icon) {
        auto* e = reinterpret_cast<Icon*>(header);
        refresh(lookup, e->source);
        slot.value = call_update(e->update, e, e->source);
    } else if constexpr (kind == ElementKind::moving_image) {
        run_axes(slot, reinterpret_cast<MovingImage*>(header), lookup);
    } else if constexpr (kind == ElementKind::sprite) {
        auto* e = reinterpret_cast<Sprite*>(header);
        refresh(lookup, e->rotation_source);
        run_axes(slot, e, lookup);
        slot.rotation = call_update(e->rotation_update, e, e->rotation_source);
        slot.value = slot.y;
    }
}

double clamp_between(double value, double a, double b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

// What the element shows for the given computed values, written in place:
// each kind writes the same fields every time, so the others keep their
// zero from the slot's start.
template <ElementKind kind>
void show_as(const ElementSlot& slot, ShownState& shown, double value, double x, double y, double rotation,
             double angle) {
    const ElementHeader* header = slot.element;
    shown.value = value;
    shown.drawn = (header->image_flags & image_hidden) == 0;
    if constexpr (kind == ElementKind::needle) {
        shown.angle = normalized_angle(angle);
    } else if constexpr (kind == ElementKind::string) {
        const auto* e = reinterpret_cast<const StringElement*>(header);
        // Copied as it is measured: the texts are short, and one pass
        // beats a library call for the length and another for the bytes.
        std::size_t length = 0;
        if (const char* text = e->text) {
            for (; length < shown.text.size() - 1 && text[length] != '\0'; ++length) shown.text[length] = text[length];
        }
        shown.text[length] = '\0';
    } else if constexpr (kind == ElementKind::icon) {
        shown.drawn = shown.drawn && value >= 0.0;
    } else if constexpr (kind == ElementKind::slider) {
        shown.x = x;
        shown.y = y;
    } else if constexpr (kind == ElementKind::moving_image) {
        const auto* e = reinterpret_cast<const MovingImage*>(header);
        shown.x = clamp_between(x, e->x_from, e->x_to);
        shown.y = clamp_between(y, e->y_from, e->y_to);
    } else if constexpr (kind == ElementKind::sprite) {
        const auto* e = reinterpret_cast<const Sprite*>(header);
        shown.x = x;
        shown.y = y;
        shown.angle = rotation * e->rotation_scale;
    }
}

// One element's update: its callbacks, then what it shows after the
// failure action.
template <ElementKind kind>
void update_slot(ElementSlot& slot, const ElementServices& services) {
    run_callbacks<kind>(slot, services);
    const FailureAction action = services.any_failure && slot.element->failures
                                     ? services.active_failure(services.context, slot.element->failures)
                                     : FailureAction::none;
    switch (action) {
        case FailureAction::freeze:
            if (slot.updated) break;   // keeps the state from the update before the failure
            [[fallthrough]];
        case FailureAction::none:
            show_as<kind>(slot, slot.shown, slot.value, slot.x, slot.y, slot.rotation, slot.needle_angle);
            break;
        case FailureAction::zero: {
            double zero_angle = 0.0;
            if constexpr (kind == ElementKind::needle) {
                zero_angle = dial_angle(slot, *reinterpret_cast<const Needle*>(slot.element), 0.0);
            }
            show_as<kind>(slot, slot.shown, 0.0, 0.0, 0.0, 0.0, zero_angle);
            break;
        }
        case FailureAction::no_draw:
            show_as<kind>(slot, slot.shown, slot.value, slot.x, slot.y, slot.rotation, slot.needle_angle);
            slot.shown.drawn = false;
            break;
    }
    slot.updated = true;
}

}   // namespace

double normalized_angle(double degrees) {
    if (degrees >= 0.0 && degrees < 360.0) return degrees;   // most needles, and what fmod gives them
    // One turn either side, which the rest of the needles are in, without
    // fmod: both sums are exact, so they are what fmod and the turn give.
    if (degrees < 0.0 && degrees > -360.0) return degrees + 360.0;
    if (degrees >= 360.0 && degrees < 720.0) return degrees - 360.0;
    double a = std::fmod(degrees, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

double needle_angle_for(const Needle& needle, double value) {
    const Point pivot = needle.header.position;
    if (needle.table == nullptr || needle.table_size <= 0) return reference_direction(needle) + value;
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
    // The dials are made here, at install, so that updates find them ready.
    for (ElementSlot& slot : slots_) {
        if (slot.element->kind == ElementKind::needle) dial_of(slot, *reinterpret_cast<const Needle*>(slot.element));
    }
}

void ElementTree::update(const ElementServices& services) {
    // One dispatch on the kind per element; the rest is that kind's own code.
    for (ElementSlot& slot : slots_) {
        switch (slot.element->kind) {
            case ElementKind::needle: update_slot<ElementKind::needle>(slot, services); break;
            case ElementKind::string: update_slot<ElementKind::string>(slot, services); break;
            case ElementKind::slider: update_slot<ElementKind::slider>(slot, services); break;
            case ElementKind::icon: update_slot<ElementKind::icon>(slot, services); break;
            case ElementKind::moving_image: update_slot<ElementKind::moving_image>(slot, services); break;
            case ElementKind::sprite: update_slot<ElementKind::sprite>(slot, services); break;
            case ElementKind::static_image:
            default:   // a kind the frame does not know shows as a plain picture
                update_slot<ElementKind::static_image>(slot, services);
                break;
        }
    }
}

}   // namespace panelhost
