// An FS98-style test gauge: its own routines, a free-standing token record
// refreshed after the element list, mouse areas installed by its install
// routine. Reports through key events 0x104xx.
#include <cstdio>

#include "frame/module.h"

static TokenVar outside_air = {.token = token::outside_air_temperature};
static TokenVar* const probe98_free_vars[] = {&outside_air, nullptr};

// Sees the free record as the previous update left it.
static double probe98_lamp_update(TokenVar* source) {
    trigger_key_event(0x10400, static_cast<std::uint32_t>(outside_air.value.number));
    return source->value.number;
}

// clang-format off
static Icon probe98_lamp = {
    .header = {.kind = ElementKind::icon, .bitmap = 201, .position = {10, 10}},
    .source = {.token = token::stall_warning},
    .update = probe98_lamp_update,
    .frame_count = 1,
};

static StaticImage probe98_face = {
    .header = {.kind = ElementKind::static_image, .bitmap = 200, .next = element_list<probe98_lamp>},
};
// clang-format on

// Also leaves a file behind, as the gauges that keep state between flights do.
static int probe98_click(ClickContext*, std::uint32_t) {
    trigger_key_event(0x10401, 0);
    if (std::FILE* file = std::fopen("probe98.dat", "w")) {
        std::fputs("clicked\n", file);
        std::fclose(file);
    }
    return 0;
}

// clang-format off
static MouseArea probe98_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xA12F),
        mouse_child({0, 0, 10, 10}, cursor_hand, mouse_left_press, probe98_click),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

namespace {
extern const Fs98Gauge probe98_fs98;
}

// clang-format off
static GaugeDefinition probe98_gauge = {
    .version = header_fs98,
    .name = "Probe98",
    .elements = element_list<probe98_face>,
    FS98_ROUTINES(probe98_fs98),
    .default_width = 30,
};
// clang-format on

namespace {
// clang-format off
const Fs98Gauge probe98_fs98 = {
    .gauge = &probe98_gauge,
    .mouse_areas = probe98_mouse,
    .free_vars = probe98_free_vars,
};
// clang-format on
}   // namespace

GAUGE_MODULE(0, &probe98_gauge);
