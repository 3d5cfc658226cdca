// Test gauges of the FS2002 style that report what the panel does to them as
// key events: 0x10100 + service id from the gauge callback, 0x10200 from the
// needle's update, 0x103xx from mouse functions.
#include "frame/module.h"
#include "platform/win32.h"

// Defines two gauges whose update, callback and mouse functions send key events, so that a test
// can see which of them ran, in what order and with what value. The first gauge's elements form a
// list from the face through needle, text, lamp and slider to the drum. They are defined in
// reverse, since each names the next. The needle's update also stores the value that the tooltip
// shows.
static std::uint32_t click_count = 0;   // module state: fresh at every load
// Written by the needle's update and read by probe_units, so the tooltip is only as recent as the
// last needle update.
static double shown_units = 0.0;

static double probe_needle_update(Needle* needle) {
    trigger_key_event(0x10200, 1);
    shown_units = needle->source.value.number;
    return needle->source.value.number;
}

// Both reads of two cells: an integer token and a double token.
static double probe_text_update(StringElement* text) {
    write_element_text(text, "%d/%g|%d/%g", text->sources[0].value.integer, text->sources[0].value.number,
                       text->sources[1].value.integer, text->sources[1].value.number);
    return 0.0;
}

// A fixed y, whatever the tokens hold, while the slider's x follows its source.
static double probe_slider_y(Slider*) { return 7.0; }

// clang-format off
static const FailureRecord needle_failures[] = {
    {.failure = 2, .action = FailureAction::zero},
    {.failure = 5, .action = FailureAction::freeze},
    {},
};
// clang-format on
static const FailureRecord text_failures[] = {{.failure = 20, .action = FailureAction::no_draw}, {}};

// clang-format off
static MovingImage probe_drum = {
    .header = {.kind = ElementKind::moving_image, .bitmap = 105, .position = {0, 60}},
    .window_bitmap = 106,
    .y_source = {.token = token::stall_warning},
    .y_from = 0.0,
    .y_to = 10.0,
};

static Slider probe_slider = {
    .header = {.kind = ElementKind::slider, .bitmap = 104, .position = {0, 0}, .next = element_list<probe_drum>},
    .x_source = {.token = token::stall_warning},
    .x_scale = 2.0,
    .y_scale = 1.0,
    .y_update = probe_slider_y,
};

// Of the probe's elements, only this one carries image_hidden. Following next from the face three
// times leads here, and probe_count_click passes that face and a 3 to show_element_at.
static Icon probe_lamp = {
    .header = {.kind = ElementKind::icon,
               .bitmap = 103,
               .position = {150, 10},
               .next = element_list<probe_slider>,
               .image_flags = image_hidden},
    .source = {.token = token::stall_warning},
    .frame_count = 2,
};

// The order of the sources matters to probe_text_update: the first is the integer token and the
// second the double.
static StringElement probe_text = {
    .header = {.kind = ElementKind::string,
               .bitmap = -1,
               .position = {10, 80},
               .next = element_list<probe_lamp>,
               .failures = text_failures},
    .sources = {{.token = token::comm1_frequency}, {.token = token::stall_warning}},
    .box = {100, 20},
    .char_count = 24,
    .font = "ARIAL",
    .font_weight = 400,
    .charset = 1,
    .draw_flags = 0x25,
    .update = probe_text_update,
};

// 0 points straight up from the pivot, 100 to the right.
static const NonlinearityEntry probe_scale[] = {
    {.point = {100, 0}, .value = 0.0},
    {.point = {200, 100}, .value = 100.0},
};

// The table size is given by hand and must match the number of entries in probe_scale.
static Needle probe_needle = {
    .header = {.kind = ElementKind::needle,
               .bitmap = 102,
               .position = {100, 100},
               .offset = {5, 5},
               .next = element_list<probe_text>,
               .failures = needle_failures},
    .source = {.token = token::stall_warning},
    .table = probe_scale,
    .table_size = 2,
    .update = probe_needle_update,
};

static StaticImage probe_face = {
    .header = {.kind = ElementKind::static_image, .bitmap = 100, .next = element_list<probe_needle>},
};
// clang-format on

static int probe_count_click(ClickContext*, std::uint32_t) {
    // Counted before it is sent, so the first click after a load reports 1.
    ++click_count;
    play_click_sound("sound\\Click4.wav");
    show_element_at(&probe_face.header, 3);
    trigger_key_event(0x10300, click_count);
    return 0;
}

static int probe_overlap_click(ClickContext*, std::uint32_t) {
    // The event goes out before the message box, so it is recorded whatever becomes of the box.
    trigger_key_event(0x10301, 0);
    MessageBoxA(GetActiveWindow(), "two areas overlap here", "Probe", MB_OK);
    return 0;
}

static int probe_hold(ClickContext* context, std::uint32_t) {
    // Packs the position into one number, so (9, 3) is sent as 9003. This can be undone only while
    // y stays from 0 to 999.
    trigger_key_event(0x10302, static_cast<std::uint32_t>(context->position.x * 1000 + context->position.y));
    return 1;
}

static int probe_drag(ClickContext* context, std::uint32_t) {
    // A drag may leave the area, so x and y can be negative and are sent apart. A -10 wraps in the
    // unsigned value and comes back as -10 when the fixture casts it to a signed one.
    trigger_key_event(0x10303, static_cast<std::uint32_t>(context->position.x));
    trigger_key_event(0x10304, static_cast<std::uint32_t>(context->position.y));
    return 0;
}

static double probe_units(double, std::int32_t, const char*, TokenVar*, GaugeDefinition*) { return shown_units; }

static TooltipArg probe_units_args[] = {{.value = probe_units}, {}};

// clang-format off
static MouseArea probe_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB0C),
        mouse_child({0, 0, 20, 20}, cursor_hand, mouse_left_press, probe_count_click),
        mouse_child({10, 10, 20, 20}, cursor_hand, mouse_left_press, probe_overlap_click),
        mouse_parent({100, 50, 50, 40}),
            mouse_tooltip("Probe (%1!d! units)", probe_units_args),
            mouse_child({10, 10, 10, 10}, cursor_hand, mouse_left_press | mouse_repeat, probe_hold),
            mouse_child({0, 20, 50, 20}, cursor_up_arrow, mouse_left_drag, probe_drag),
        mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

static void probe_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    // Service 6 is sent as 0x10106. Ids from 0x10200 on belong to the element updates.
    trigger_key_event(0x10100 + static_cast<std::uint32_t>(service), 0);
}

// clang-format off
static GaugeDefinition probe_gauge = {
    .version = header_fs2002,
    .name = "Probe",
    .elements = element_list<probe_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 50,
    .mouse_areas = probe_mouse,
    .callback = probe_callback,
};
// clang-format on

// A second gauge on the module's shared routines: the panel must update its
// own elements, not the first gauge's.
static double twin_lamp_update(Icon*) {
    // An id of its own, so that a test can tell this update from the first gauge's needle.
    trigger_key_event(0x10210, 1);
    return 0.0;
}

// clang-format off
static Icon twin_lamp = {
    .header = {.kind = ElementKind::icon, .bitmap = 111, .position = {5, 5}},
    .update = twin_lamp_update,
    .frame_count = 1,
};

static StaticImage twin_face = {
    .header = {.kind = ElementKind::static_image, .bitmap = 110, .next = element_list<twin_lamp>},
};

// It has no mouse areas and no callback, so clicks on it do nothing and it reports only through
// its lamp.
static GaugeDefinition twin_gauge = {
    .version = header_fs2002,
    .name = "Probe Twin",
    .elements = element_list<twin_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 20,
};
// clang-format on

GAUGE_MODULE(module_version_fs2002, &probe_gauge, &twin_gauge);
