// A test gauge with one element of every kind the renderer draws, each at
// a place of its own so that a test can look at it alone.
#include "frame/module.h"

static double text_update(StringElement* text) {
    const double v = text->sources[0].value.number;
    if (v > 0.0)
        write_element_text(text, "%d", static_cast<int>(v));
    else
        write_element_text(text, "%s", "");
    return v;
}

// The header gets this table with no count beside it, so the empty entry has to stay last.
static const FailureRecord lamp_failures[] = {{.failure = 20, .action = FailureAction::no_draw}, {}};

// Texture 40 x 40 seen through a 20 x 20 window at (20, 120); at texture
// scale 0.5 it is drawn 80 x 80.
// clang-format off
static Sprite card = {
    .header = {.kind = ElementKind::sprite, .bitmap = 109, .position = {20, 120}},
    .window_bitmap = 110,
    .texture_scale_x = 0.5,
    .texture_scale_y = 0.5,
    .x_source = {.token = token::left_fuel_flow},
    .x_scale = 1.0,
    .y_scale = 1.0,
    .rotation_source = {.token = token::left_propeller_rpm},
    .rotation_scale = 1.0,
};

// The test's art is black on its left half and magenta on its right. With the transparent flag the
// black is left out: x 144 shows the face, x 155 shows magenta.
static StaticImage half_clear = {
    .header = {.kind = ElementKind::static_image, .bitmap = 108, .position = {140, 150}, .next = element_list<card>,
               .image_flags = image_transparent},
};

// The strip is seen through a 20 x 10 window, so one ten-pixel band fills it. Value 3 shows band
// 3, and the face shows again just below the window, at y 93.
static MovingImage drum = {
    .header = {.kind = ElementKind::moving_image, .bitmap = 105, .position = {170, 80},
               .next = element_list<half_clear>},
    .window_bitmap = 106,
    .y_source = {.token = token::stall_warning},
    .y_from = 0.0,
    .y_to = 10.0,
};

// Drawn like any lamp until failure 20 is set, and again once it is cleared.
static Icon failing_lamp = {
    .header = {.kind = ElementKind::icon, .bitmap = 107, .position = {170, 40}, .next = element_list<drum>,
               .failures = lamp_failures},
    .frame_count = 1,
};

static Icon hidden_lamp = {
    .header = {.kind = ElementKind::icon, .bitmap = 103, .position = {170, 10}, .next = element_list<failing_lamp>,
               .image_flags = image_hidden},
    .frame_count = 1,
};

// Two pixels for each unit of heading: 30 puts the left edge at x 60. With no y source it stays at
// y 180.
static Slider knob = {
    .header = {.kind = ElementKind::slider, .bitmap = 104, .position = {0, 180}, .next = element_list<hidden_lamp>},
    .x_source = {.token = token::heading},
    .x_scale = 2.0,
};

static StringElement readout = {
    .header = {.kind = ElementKind::string, .bitmap = -1, .position = {10, 10}, .next = element_list<knob>},
    .sources = {{.token = token::bank}},
    .box = {80, 20},
    .char_count = 6,
    .text_color = 0x00FFFFFF,
    .font = "Quartz",
    .font_weight = 400,
    .charset = 1,
    .draw_flags = 0x25,
    .update = text_update,
};

// Right at 0, down at 50, left at 100.
static const NonlinearityEntry needle_scale[] = {
    {.point = {150, 100}, .value = 0.0},
    {.point = {100, 150}, .value = 50.0},
    {.point = {50, 100}, .value = 100.0},
};

// The offset puts the pivot at the left end of the 60 x 6 picture, halfway down, so the needle
// reaches out from (100, 100). A value between entries points between them: 25 lies on the
// diagonal through (128, 128). The size must equal the number of entries in needle_scale.
static Needle pointer = {
    .header = {.kind = ElementKind::needle, .bitmap = 102, .position = {100, 100}, .offset = {0, 3},
               .next = element_list<readout>, .image_flags = image_transparent},
    .source = {.token = token::pitch},
    .table = needle_scale,
    .table_size = 3,
};

// Head of the chain that the next fields form. Each element names the one after it, which must
// already be declared, so the chain runs from here back up to the card.
static StaticImage face = {
    .header = {.kind = ElementKind::static_image, .bitmap = 100, .next = element_list<pointer>},
};

static GaugeDefinition render_probe = {
    .version = header_fs2002,
    .name = "Render Probe",
    .elements = element_list<face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 200,
};
// clang-format on

GAUGE_MODULE(module_version_fs2002, &render_probe);
