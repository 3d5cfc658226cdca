// What the engine instruments (tachometer, ITT, Ng, fuel flow, torque) have
// in common: the engine numbering of their twin tables, their image flags
// and needle failures, the token lookup they all use, the gauge callback
// of the instruments that need none and the builders of the records each
// twin is made of.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/module.h"

// Index into every twin table and into the shared per-engine variables.
constexpr int left_engine = 0;
constexpr int right_engine = 1;

constexpr std::uint32_t engine_dial_flags = image_transparent | image_erase | image_luminous;   // 0x4003
constexpr std::uint32_t engine_needle_flags =
    image_transparent | image_erase | image_smoothed | image_luminous;   // 0x4083

// The electrical panel and engine instruments failures show the needle at
// zero (the fuel-flow needle has a list of its own).
// clang-format off
inline constexpr FailureRecord engine_needle_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = failure::engine_instruments, .action = FailureAction::zero},
    {},
};
// clang-format on

// Refreshes a token just before its value is used.
inline double looked_up(TokenVar& var) {
    lookup_var(&var);
    return var.value.number;
}

// The tachometer, ITT, fuel-flow and torque gauges do all their work in
// their needle callbacks.
inline void engine_gauge_idle(GaugeDefinition*, std::int32_t, std::uintptr_t) {}

// ---- the records of one engine instrument ----------------------------------------

// The needle bitmap turns about its centre (7, 7) at `pivot` on the dial; the
// table's size is its entry count.
template <std::size_t entries>
constexpr Needle engine_needle(Point pivot, std::int32_t token, const NonlinearityEntry (&table)[entries],
                               double (*update)(Needle*), const FailureRecord* failures = engine_needle_failures) {
    return {
        .header = {.kind = ElementKind::needle,
                   .bitmap = 9000,
                   .position = pivot,
                   .offset = {7, 7},
                   .failures = failures,
                   .image_flags = engine_needle_flags},
        .source = {.token = token},
        .table = table,
        .table_size = static_cast<std::int32_t>(entries),
        .update = update,
    };
}

constexpr StaticImage engine_dial(std::int32_t bitmap, ElementHeader* const* next) {
    return {
        .header = {.kind = ElementKind::static_image,
                   .bitmap = bitmap,
                   .position = {0, 0},
                   .next = next,
                   .image_flags = engine_dial_flags},
    };
}

// A tooltip's argument list holding one value; every token and value function
// has a list of its own, as every element has its own element_list.
template <std::int32_t token, TooltipValue value>
// clang-format off
inline TooltipArg tooltip_args[] = {
    {.source = {.token = token}, .value = value},
    {},
};
// clang-format on

// The mouse list of a gauge whose whole area shows one tooltip and takes no clicks.
struct TooltipMouseList {
    MouseArea areas[4];
};

constexpr TooltipMouseList tooltip_mouse_list(const char* text, TooltipArg* args) {
    return {.areas = {mouse_parent({0, 0, 0, 0}), mouse_tooltip(text, args), mouse_end_parent(), mouse_end()}};
}

constexpr GaugeDefinition engine_gauge(const char* name, ElementHeader* const* elements, TooltipMouseList& mouse,
                                       GaugeCallback callback = engine_gauge_idle) {
    return {
        .version = header_fs2002,
        .name = name,
        .elements = elements,
        SHARED_GAUGE_ROUTINES,
        .default_width = 57,
        .mouse_areas = mouse.areas,
        .callback = callback,
    };
}
