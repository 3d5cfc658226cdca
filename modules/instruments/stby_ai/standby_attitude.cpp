// "ZOLT_MX4_STBY_AI": the standby attitude indicator. Pitch (token 0x4E) and
// bank (token 0x50) come straight from the simulator; the ball stops at its
// pitch limit and a flag shows while the gyro supply (token 0x88) is short or
// the pitch is beyond the instrument's range.
#include "frame/module.h"

constexpr double ball_pitch_limit = 43.0;
constexpr double flag_pitch_limit = 50.0;
constexpr double gyro_supply_minimum = 100.0;
constexpr double flag_in_view = 1.0;
constexpr double flag_out_of_view = -1.0;   // an icon with a negative value draws nothing

// Refreshed after the elements, so the flag sees the previous update's supply.
static TokenVar gyro_supply = {.token = token::standby_gyro_supply};

static double pitch_limit_update(TokenVar* pitch);
static double bank_pointer_update(TokenVar* bank);
static double warning_flag_update(TokenVar* pitch);

// clang-format off
static const FailureRecord attitude_failures[] = {
    {.failure = failure::attitude_indicator, .action = FailureAction::none},
    {},
};

static Icon warning_flag = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 4128,
               .position = {74, 116},
               .failures = attitude_failures,
               .image_flags = image_transparent | image_erase | image_bright},
    .source = {.token = token::pitch},
    .update = warning_flag_update,
    .frame_count = 1,
};

// No table: the value is an angle, 0 pointing left toward the reference.
static Needle bank_pointer = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 4112,
               .position = {165, 167},
               .offset = {-66, 16},   // drawn 66 to 98 pixels out from the pivot
               .next = element_list<warning_flag>,
               .failures = attitude_failures,
               .image_flags = image_transparent | image_erase},
    .source = {.token = token::bank},
    .update = bank_pointer_update,
    .reference = {30, 167},
};

static Sprite attitude_ball = {
    .header = {.kind = ElementKind::sprite,
               .bitmap = 4096,
               .position = {47, 68},
               .offset = {166, 167},
               .next = element_list<bank_pointer>,
               .failures = attitude_failures,
               .image_flags = image_transparent | image_no_static_blending},
    .window_bitmap = 4099,
    .texture_scale_x = 0.65,
    .texture_scale_y = 0.65,
    .x_scale = 1.0,
    .y_source = {.token = token::pitch},
    .y_scale = 2.8,
    .y_update = pitch_limit_update,
    .rotation_source = {.token = token::bank},
    .rotation_scale = -1.0,
    .further_values = {74, 86},
};

static StaticImage attitude_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 255,
               .position = {0, 0},
               .next = element_list<attitude_ball>,
               .failures = attitude_failures,
               .image_flags = image_transparent | image_no_static_blending},
};

static MouseArea attitude_mouse_areas[] = {
    mouse_parent({0, 0, 0, 0}, tooltip_string::standby_attitude_indicator),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

namespace {
extern const Fs98Gauge attitude_fs98;
}

// clang-format off
static GaugeDefinition attitude_gauge = {
    .version = header_fs98,
    .name = "ZOLT_MX4_STBY_AI",
    .elements = element_list<attitude_face>,
    FS98_ROUTINES(attitude_fs98),
    .default_width = 100,
};
// clang-format on

static TokenVar* const attitude_free_vars[] = {&gyro_supply, nullptr};

namespace {
// clang-format off
const Fs98Gauge attitude_fs98 = {
    .gauge = &attitude_gauge,
    .mouse_areas = attitude_mouse_areas,
    .free_vars = attitude_free_vars,
};
// clang-format on
}   // namespace

static double pitch_limit_update(TokenVar* pitch) {
    const double value = pitch->value.number;
    if (value > ball_pitch_limit) return ball_pitch_limit;
    if (value < -ball_pitch_limit) return -ball_pitch_limit;
    return value;
}

// Wings level puts the pointer at the top of the dial.
static double bank_pointer_update(TokenVar* bank) { return bank->value.number + 90.0; }

// Exactly +-50 degrees of pitch does not show the flag.
static double warning_flag_update(TokenVar* pitch) {
    const double value = pitch->value.number;
    if (value > flag_pitch_limit) return flag_in_view;
    if (gyro_supply.value.number < gyro_supply_minimum) return flag_in_view;
    if (value < -flag_pitch_limit) return flag_in_view;
    return flag_out_of_view;
}

GAUGE_MODULE(0, &attitude_gauge);
