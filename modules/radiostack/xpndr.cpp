// "xpndr": the transponder head. Four octal digits set with two knobs and
// sent only by the ident button, which also starts a 270-tick ident period;
// a preset code kept in memory, programmed and recalled with two buttons;
// and a switch that makes the digits follow the simulator's code.
#include "frame/module.h"
#include "modules/radiostack/presets.h"
#include "modules/radiostack/radiostack.h"

struct XpndrCode {
    int thousands;
    int hundreds;
    int tens;
    int units;
};

struct XpndrState {
    XpndrCode code;
    XpndrCode preset_code;
    XpndrCode saved_code;   // the code shown when programming began
    int power;
    int loaded;         // 1 once the digits have been taken from the simulator
    int switch_state;   // 1: the digits follow the simulator at every update
    int ident_period;
    int ident_image;
    int preset_image;
    int programming;
    int redraw;
    int tick;
    TickDeadline ident_image_deadline;
    TickDeadline ident_end_deadline;
    TickDeadline recall_image_deadline;
};

static XpndrState xpndr = {};

static SoundSlot xpndr_tiny_click = {.file = "Sound\\360tinytog.wav"};
static SoundSlot xpndr_rocker_click = {.file = "Sound\\360smtog.wav"};

static TokenVar xpndr_code_var = {.token = token::transponder_code};

constexpr int index_preset_lamp = 4;
constexpr int index_ident_image = 5;
constexpr int index_switch_on = 6;
constexpr int index_switch_off = 7;

static ElementHeader* xpndr_root() { return gauge_root(&xpndr_gauge); }

static std::uint32_t xpndr_code_word(const XpndrCode& c) {
    return static_cast<std::uint32_t>(4096 * c.thousands + 256 * c.hundreds + 16 * c.tens + c.units);
}

static void xpndr_take_simulator_code() {
    lookup_var(&xpndr_code_var);
    const std::uint32_t word = static_cast<std::uint32_t>(xpndr_code_var.value.integer);
    xpndr.code = {.thousands = static_cast<int>((word >> 12) & 0xF),
                  .hundreds = static_cast<int>((word >> 8) & 0xF),
                  .tens = static_cast<int>((word >> 4) & 0xF),
                  .units = static_cast<int>(word & 0xF)};
}

static void xpndr_show(int index, bool shown) {
    if (shown) {
        show_element_at(xpndr_root(), index);
    } else {
        hide_element_at(xpndr_root(), index);
    }
}

static void xpndr_update() {
    xpndr.power = read_radio_power();
    if (xpndr.redraw == 1) {
        xpndr_show(index_switch_on, xpndr.switch_state == 1);
        xpndr_show(index_switch_off, xpndr.switch_state != 1);
    }
    xpndr.tick = read_tick();
    if (xpndr.ident_period == 1 || xpndr.loaded == 0 || xpndr.switch_state == 1) {
        xpndr.loaded = 1;
        xpndr_take_simulator_code();
    }
    if (deadline_due(xpndr.ident_image_deadline, xpndr.tick)) {
        sound_slot_play(&xpndr_tiny_click);
        xpndr.ident_image = 0;
        hide_element_at(xpndr_root(), index_ident_image);
    } else if (xpndr.redraw == 1) {
        xpndr_show(index_ident_image, xpndr.ident_image == 1);
    }
    if (deadline_due(xpndr.ident_end_deadline, xpndr.tick)) xpndr.ident_period = 0;
    if (deadline_due(xpndr.recall_image_deadline, xpndr.tick)) {
        sound_slot_play(&xpndr_tiny_click);
        xpndr.preset_image = 0;
        hide_element_at(xpndr_root(), index_preset_lamp);
    } else {
        xpndr_show(index_preset_lamp, xpndr.preset_image == 1);
    }
    xpndr.redraw = 0;
}

static void xpndr_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    radio_sounds_service(service, {&xpndr_tiny_click, &xpndr_rocker_click});
    if (is_before_update(service)) xpndr_update();
}

// ---- knobs ---------------------------------------------------------------------------

// One pair of octal digits counts 00 to 77 and wraps.
static void xpndr_step_pair(int* high, int* low, bool up) {
    if (up) {
        if (*low == 7) {
            *low = 0;
            *high = *high == 7 ? 0 : *high + 1;
        } else {
            *low += 1;
        }
    } else {
        if (*low == 0) {
            *low = 7;
            *high = *high == 0 ? 7 : *high - 1;
        } else {
            *low -= 1;
        }
    }
}

// The left pair is thousands and hundreds, the right pair tens and units.
// While programming, the step goes into the preset code as well.
static int xpndr_knob(bool left_pair, bool up) {
    sound_slot_play(&xpndr_tiny_click);
    xpndr.loaded = 1;
    if (xpndr.ident_period == 1) return 0;
    XpndrCode& c = xpndr.code;
    if (left_pair) {
        xpndr_step_pair(&c.thousands, &c.hundreds, up);
        if (xpndr.programming) {
            xpndr.preset_code.thousands = c.thousands;
            xpndr.preset_code.hundreds = c.hundreds;
        }
    } else {
        xpndr_step_pair(&c.tens, &c.units, up);
        if (xpndr.programming) {
            xpndr.preset_code.tens = c.tens;
            xpndr.preset_code.units = c.units;
        }
    }
    return 0;
}

static int xpndr_left_down(ClickContext*, std::uint32_t) { return xpndr_knob(true, false); }
static int xpndr_left_up(ClickContext*, std::uint32_t) { return xpndr_knob(true, true); }
static int xpndr_right_down(ClickContext*, std::uint32_t) { return xpndr_knob(false, false); }
static int xpndr_right_up(ClickContext*, std::uint32_t) { return xpndr_knob(false, true); }

// ---- buttons and switch ------------------------------------------------------------

// Sends the code, with or without power, in any state.
static int xpndr_ident_button(ClickContext*, std::uint32_t) {
    sound_slot_play(&xpndr_tiny_click);
    xpndr.redraw = 1;
    xpndr.tick = read_tick();
    xpndr.ident_image_deadline = deadline_after(xpndr.tick, 9);
    xpndr.ident_end_deadline = deadline_after(xpndr.tick, 270);
    xpndr.ident_image = 1;
    trigger_key_event(event::transponder_set, xpndr_code_word(xpndr.code));
    xpndr.ident_period = 1;
    return 0;
}

// The first press starts programming the preset code with the knobs; the
// second ends it and brings back the code shown before. Nothing is sent.
static int xpndr_preset_button(ClickContext*, std::uint32_t) {
    sound_slot_play(&xpndr_tiny_click);
    if (xpndr.programming == 0) {
        xpndr.saved_code = xpndr.code;
        xpndr.preset_image = 1;
        xpndr.programming = 1;
    } else {
        xpndr.code = xpndr.saved_code;
        xpndr.preset_image = 0;
        xpndr.programming = 0;
    }
    return 0;
}

static int xpndr_recall_button(ClickContext*, std::uint32_t) {
    sound_slot_play(&xpndr_tiny_click);
    xpndr.redraw = 1;
    if (xpndr.programming == 1 || xpndr.ident_period == 1) return 0;
    xpndr.tick = read_tick();
    xpndr.recall_image_deadline = deadline_after(xpndr.tick, 9);
    xpndr.code = xpndr.preset_code;
    xpndr.preset_image = 1;
    return 0;
}

static int xpndr_switch(ClickContext*, std::uint32_t) {
    sound_slot_play(&xpndr_rocker_click);
    xpndr.switch_state = 1 - xpndr.switch_state;
    xpndr.redraw = 1;
    return 0;
}

// ---- displays --------------------------------------------------------------------------

static double xpndr_ident_text(StringElement* e) {
    write_element_text(e, "%4s", xpndr.power == 1 && xpndr.ident_period == 1 ? " id " : "");
    return 1.0;
}

// All four digits always show, with leading zeros.
static double xpndr_code_text(StringElement* e) {
    const XpndrCode& c = xpndr.code;
    const int d = 1000 * c.thousands + 100 * c.hundreds + 10 * c.tens + c.units;
    if (xpndr.power == 0) {
        write_element_text(e, "%4s", "");
    } else if (d == 0) {
        write_element_text(e, "%1c%1c%1c%1c", '0', '0', '0', '0');
    } else if (d <= 9) {
        write_element_text(e, "%1c%1c%1c%1d", '0', '0', '0', d);
    } else if (d <= 99) {
        write_element_text(e, "%1c%1c%2d", '0', '0', d);
    } else if (d <= 999) {
        write_element_text(e, "%1c%3d", '0', d);
    } else {
        write_element_text(e, "%4d", d);
    }
    return 1.0;
}

// ---- element tree ----------------------------------------------------------------------

// clang-format off
static const FailureRecord xpndr_digit_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::zero},
    {.failure = failure::transponder, .action = FailureAction::none},
    {},
};
// clang-format on

static Icon xpndr_switch_off_image = radio_picture(5120, {164, 23}, image_transparent | image_erase, nullptr);

static Icon xpndr_switch_on_image =
    radio_picture(5376, {164, 21}, pressed_image_flags, element_list<xpndr_switch_off_image>);

static Icon xpndr_ident_image =
    radio_picture(5888, {87, 131}, pressed_image_flags, element_list<xpndr_switch_on_image>);

static Icon xpndr_preset_lamp = radio_picture(5888, {140, 188}, pressed_image_flags, element_list<xpndr_ident_image>);

static StringElement xpndr_code = radio_digits({35, 19}, 100, 4, radio_highlight_nav_xpndr, xpndr_digit_failures,
                                               element_list<xpndr_preset_lamp>, xpndr_code_text);

static StringElement xpndr_ident = radio_digits({35, 59}, 100, 4, radio_highlight_nav_xpndr, xpndr_digit_failures,
                                                element_list<xpndr_code>, xpndr_ident_text);

static Icon xpndr_edge_picture =
    radio_picture(8960, {155, 15}, image_transparent | image_erase, element_list<xpndr_ident>);

// clang-format off
static StaticImage xpndr_face = {
    .header = {.kind = ElementKind::static_image,
               .bitmap = 8704,
               .position = {0, 0},
               .next = element_list<xpndr_edge_picture>,
               .image_flags = image_transparent},
};
// clang-format on

constexpr std::uint32_t repeat_while_held = mouse_left_press | mouse_repeat;

// clang-format off
static MouseArea xpndr_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_child({158, 5, 27, 84}, cursor_hand, mouse_left_press, xpndr_switch),
    mouse_child({140, 188, 20, 20}, cursor_hand, mouse_left_press, xpndr_preset_button),
    mouse_child({166, 188, 20, 20}, cursor_up_arrow, mouse_left_press, xpndr_recall_button),
    mouse_child({86, 130, 26, 36}, cursor_hand, mouse_left_press, xpndr_ident_button),
    mouse_child({117, 114, 36, 36}, cursor_down_arrow, repeat_while_held, xpndr_left_down),
    mouse_child({152, 114, 36, 36}, cursor_up_arrow, repeat_while_held, xpndr_left_up),
    mouse_child({117, 149, 36, 36}, cursor_down_arrow, repeat_while_held, xpndr_right_down),
    mouse_child({152, 149, 36, 36}, cursor_up_arrow, repeat_while_held, xpndr_right_up),
    mouse_end_parent(),
    mouse_end(),
};

GaugeDefinition xpndr_gauge = {
    .version = header_fs2000,
    .name = "xpndr",
    .elements = element_list<xpndr_face>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 38,
    .mouse_areas = xpndr_mouse,
    .callback = xpndr_callback,
};
// clang-format on
