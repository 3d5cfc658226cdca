// "Taliq OAT gauge": one needle on a 14-point scale showing the outside air
// temperature (token 0x155), held at the ends of the dial.
#include "frame/module.h"

static double oat_limit_update(TokenVar* temperature);

// Points on the face bitmap, clockwise from the lower left over the top.
// clang-format off
static const NonlinearityEntry oat_scale[] = {
    {.point = {106, 232}, .value = -57.0},
    {.point = {82, 216}, .value = -50.0},
    {.point = {57, 182}, .value = -40.0},
    {.point = {48, 141}, .value = -30.0},
    {.point = {58, 98}, .value = -20.0},
    {.point = {82, 66}, .value = -10.0},
    {.point = {124, 48}, .value = 0.0},
    {.point = {165, 41}, .value = 10.0},
    {.point = {210, 60}, .value = 20.0},
    {.point = {236, 95}, .value = 30.0},
    {.point = {253, 137}, .value = 40.0},
    {.point = {247, 185}, .value = 50.0},
    {.point = {221, 223}, .value = 60.0},
    {.point = {195, 237}, .value = 66.0},
};
// clang-format on

constexpr double oat_scale_low = -57.0;
constexpr double oat_scale_high = 66.0;

// clang-format off
static Needle oat_needle = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 8192,
               .position = {150, 144},
               .offset = {66, 24},
               .image_flags = image_transparent | image_erase | image_luminous},
    .source = {.token = token::outside_air_temperature},
    .table = oat_scale,
    .table_size = sizeof oat_scale / sizeof oat_scale[0],
    // The drawn needle turns at most this many degrees per update.
    .movement_limit = 32,
    .update = oat_limit_update,
    // On the ray from the pivot through the -57 point.
    .reference = {93, 258},
};

static StaticImage oat_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 4096,
               .position = {0, 0},
               .next = element_list<oat_needle>,
               .image_flags = image_transparent | image_luminous},
};

// Hovering anywhere shows the simulator's own OAT tooltip.
static MouseArea oat_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::outside_air_temperature),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

namespace {
extern const Fs98Gauge oat_fs98;
}

// clang-format off
static GaugeDefinition oat_gauge = {
    .version = header_fs98,
    .name = "Taliq OAT gauge",
    .elements = element_list<oat_face>,
    FS98_ROUTINES(oat_fs98),
    .default_width = 57,
};
// clang-format on

namespace {
const Fs98Gauge oat_fs98 = {.gauge = &oat_gauge, .mouse_areas = oat_mouse_areas};
}

// The limited value is written back into the source record, so it is what
// the record holds until the simulator's next refresh.
static double oat_limit_update(TokenVar* temperature) {
    if (temperature->value.number >= oat_scale_high) temperature->value.number = oat_scale_high;
    if (!(temperature->value.number > oat_scale_low)) temperature->value.number = oat_scale_low;
    return temperature->value.number;
}

GAUGE_MODULE(0, &oat_gauge);
