#include "host/mouse.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace panelhost {

namespace {

// A list that never ends is a module fault; stop walking after this many records.
constexpr int max_records = 4096;

bool contains(const Box& box, Point p) {
    return p.x >= box.x && p.x < box.x + box.width && p.y >= box.y && p.y < box.y + box.height;
}

Box resolve(const Box& relative, const Box& enclosing) {
    if (relative.x == 0 && relative.y == 0 && relative.width == 0 && relative.height == 0) return enclosing;
    return {enclosing.x + relative.x, enclosing.y + relative.y, relative.width, relative.height};
}

struct OpenParent {
    Box box;
    bool holds_point;   // this parent and all enclosing ones contain the point
    int depth;
    const MouseArea* tooltip;   // the parent record itself or a tooltip record inside it
};

// Walks the list, calling on_child for every child area inside parents that
// hold the point, until it returns true. Returns the parents seen, in order.
template <class OnChild>
std::vector<OpenParent> walk(MouseArea* areas, Size gauge, Point point, OnChild on_child) {
    std::vector<OpenParent> seen;
    std::vector<std::size_t> open;   // indices into seen
    const Box whole{0, 0, gauge.width, gauge.height};
    for (int i = 0; areas != nullptr && i < max_records; ++i) {
        MouseArea& area = areas[i];
        const Box& enclosing = open.empty() ? whole : seen[open.back()].box;
        const bool enclosing_holds = open.empty() ? contains(whole, point) : seen[open.back()].holds_point;
        switch (area.kind) {
            case MouseKind::end: return seen;
            case MouseKind::parent: {
                const Box box = resolve(area.box, enclosing);
                const MouseArea* tooltip = area.tooltip_id != 0 ? &area : nullptr;
                seen.push_back({box, enclosing_holds && contains(box, point), static_cast<int>(open.size()), tooltip});
                open.push_back(seen.size() - 1);
                break;
            }
            case MouseKind::child: {
                const Box box = resolve(area.box, enclosing);
                if (enclosing_holds && contains(box, point) && on_child(area, box)) return seen;
                break;
            }
            case MouseKind::end_parent:
                if (!open.empty()) open.pop_back();
                break;
            case MouseKind::tooltip:
                if (!open.empty()) seen[open.back()].tooltip = &area;
                break;
        }
    }
    return seen;
}

std::string format_tooltip(const MouseArea& record, GaugeDefinition* definition, void (*lookup)(TokenVar*)) {
    if (record.tooltip_id != tooltip_text_marker || record.tooltip_text == nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "string 0x%04X", static_cast<unsigned>(record.tooltip_id));
        return text;
    }
    std::vector<long long> arguments;
    for (TooltipArg* arg = record.tooltip_args; arg != nullptr && arg->value != nullptr; ++arg) {
        if (arg->source.token != 0 && lookup != nullptr) lookup(&arg->source);
        const double value = arg->value(arg->source.value.number, 0, record.tooltip_text, &arg->source, definition);
        arguments.push_back(static_cast<long long>(std::trunc(value)));
    }
    std::string out;
    for (const char* c = record.tooltip_text; *c != '\0'; ++c) {
        // "%N!d!": the N-th argument as a whole number.
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '9' && c[2] == '!' && c[3] == 'd' && c[4] == '!') {
            const std::size_t n = static_cast<std::size_t>(c[1] - '1');
            if (n < arguments.size()) {
                out += std::to_string(arguments[n]);
                c += 4;
                continue;
            }
        }
        out += *c;
    }
    return out;
}

}   // namespace

std::optional<MouseHit> hit_child_area(MouseArea* areas, Size gauge, Point point) {
    std::optional<MouseHit> hit;
    walk(areas, gauge, point, [&](MouseArea& area, const Box& box) {
        hit = MouseHit{&area, box};
        return true;
    });
    return hit;
}

std::optional<std::string> tooltip_at(MouseArea* areas, Size gauge, Point point, GaugeDefinition* definition,
                                      void (*lookup)(TokenVar*)) {
    const auto parents = walk(areas, gauge, point, [](MouseArea&, const Box&) { return false; });
    const OpenParent* innermost = nullptr;
    for (const OpenParent& parent : parents) {
        if (parent.holds_point && parent.tooltip != nullptr &&
            (innermost == nullptr || parent.depth >= innermost->depth)) {
            innermost = &parent;
        }
    }
    if (innermost == nullptr) return std::nullopt;
    return format_tooltip(*innermost->tooltip, definition, lookup);
}

std::int32_t cursor_at(MouseArea* areas, Size gauge, Point point) {
    const auto hit = hit_child_area(areas, gauge, point);
    return hit ? hit->area->cursor : cursor_none;
}

}   // namespace panelhost
