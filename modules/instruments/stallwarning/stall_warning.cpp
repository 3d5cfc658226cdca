// "Taliq Stall Warning Light": a lamp lit while the simulator reports a stall
// warning (token 0x43 nonzero) and dark otherwise.
#include "frame/module.h"

static double stall_lamp_update(TokenVar* stall_warning);

// clang-format off
static const FailureRecord lamp_face_failures[] = {
    {.failure = failure::stall_warning, .action = FailureAction::zero},
    {},
};

static Icon lamp_face = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 8192,
               .position = {21, 28},
               .failures = lamp_face_failures,
               .image_flags = image_transparent | image_erase | image_bright | image_hidden},
    .source = {.token = token::stall_warning},
    .update = stall_lamp_update,
    .frame_count = 1,
};

static StaticImage lamp_body = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 4096,
               .position = {0, 0},
               .next = element_list<lamp_face>,
               .image_flags = image_transparent},
};
// clang-format on

namespace {
extern const Fs98Gauge stall_fs98;
}

// clang-format off
static GaugeDefinition stall_gauge = {
    .version = header_fs98,
    .name = "Taliq Stall Warning Light",
    .elements = element_list<lamp_body>,
    FS98_ROUTINES(stall_fs98),
    .default_width = 57,
};
// clang-format on

namespace {
const Fs98Gauge stall_fs98 = {.gauge = &stall_gauge};
}

// Only exactly zero darkens the lamp; the single frame is drawn whenever the
// face is not hidden.
static double stall_lamp_update(TokenVar* stall_warning) {
    if (stall_warning->value.number == 0.0) {
        lamp_face.header.image_flags |= image_hidden;
    } else {
        lamp_face.header.image_flags &= ~image_hidden;
    }
    return 1.0;
}

GAUGE_MODULE(0, &stall_gauge);
