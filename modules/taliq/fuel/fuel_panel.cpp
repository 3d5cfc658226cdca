// "Taliq Fuel Panel": per side a main tank with two boost-pump switches, a
// guarded LP cock and an external tank with a PUMP ON / OFF / TEST transfer
// switch and a press-to-test transfer light; in the middle the crossfeed knob.
// The LP cocks and boost pumps 2 act on simulator controls directly; pump 1,
// transfer and crossfeed become fuel-selector settings through the feed rules
// of fuel_feed.cpp, which work on the panel's state record that this file
// owns and hands them.
#include "frame/module.h"
#include "modules/taliq/fuel/fuel_feed.h"
#include "modules/taliq/gauges.h"
#include "modules/taliq/shared_state.h"

// ---- state ---------------------------------------------------------------------

static std::int32_t guard_open[2] = {0, 0};
static std::int32_t cock_open[2] = {1, 1};     // mirror of the LP cock tokens
static std::uint8_t flash_count[2] = {0, 0};   // phase of the transfer light's flashing
static std::uint8_t press_timer[2] = {0, 0};   // 0 idle; 1 to 19 press-to-test
static std::int32_t press_click_latch[2] = {0, 0};
static std::int32_t light_enable = 0;   // press-to-test lights only while the tick counter runs

static TokenVar boost_pump2_state[2] = {{.token = token::left_boost_pump2}, {.token = token::right_boost_pump2}};

// What differs between the sides on the panel itself.
struct FuelPanelSide {
    const char* guard_open_sound;
    const char* guard_close_sound;
    std::uint32_t cock_toggle_event;
    std::uint32_t pump2_toggle_event;
    double full_level;           // external tank full: light steady
    std::uint8_t flash_length;   // flash period is one longer: dark 1, lit flash_length
};

// clang-format off
static const FuelPanelSide panel_sides[2] = {
    {.guard_open_sound = "Sound\\Click3.wav", .guard_close_sound = "Sound\\Click3.wav",
     .cock_toggle_event = event::left_lp_cock_toggle, .pump2_toggle_event = event::left_boost_pump2_toggle, .full_level = 20972.0, .flash_length = 4},
    {.guard_open_sound = "sound\\Click3.wav", .guard_close_sound = "Sound\\Click3.wav",
     .cock_toggle_event = event::right_lp_cock_toggle, .pump2_toggle_event = event::right_boost_pump2_toggle, .full_level = 23070.0, .flash_length = 6},
};
// clang-format on

// The update callbacks of the pictures that watch a token (below the elements).
static double left_cock_mirror(Icon* lever);
static double right_cock_mirror(Icon* lever);
static double left_light_update(Icon* light);
static double right_light_update(Icon* light);

// ---- elements (list index in the comment; leaves first) --------------------------

static constexpr std::uint32_t lit = image_transparent | image_erase | image_luminous;
static constexpr std::uint32_t lamp = image_transparent | image_erase | image_bright | image_hidden;
static constexpr std::int32_t frames = 11;

// clang-format off
static const FailureRecord lamp_failures[] = {
    {.failure = failure::electrical_panel, .action = FailureAction::no_draw},
    {},
};
// clang-format on

// Every picture of the panel is an icon of eleven frames; `token` and
// `update` only where the picture also watches a token.
static constexpr Icon panel_icon(std::int32_t bitmap, Point position, std::uint32_t image_flags,
                                 ElementHeader* const* next, std::int32_t token = 0,
                                 double (*update)(Icon*) = nullptr) {
    return {
        .header = {.kind = ElementKind::icon,
                   .bitmap = bitmap,
                   .position = position,
                   .next = next,
                   .image_flags = image_flags},
        .source = {.token = token},
        .update = update,
        .frame_count = frames,
    };
}

// A transfer light, lit or pressed; it is not drawn on the electrical panel failure.
static constexpr Icon transfer_light(Point position, ElementHeader* const* next, std::int32_t token = 0,
                                     double (*update)(Icon*) = nullptr) {
    return {
        .header = {.kind = ElementKind::icon,
                   .bitmap = 2080,
                   .position = position,
                   .next = next,
                   .failures = lamp_failures,
                   .image_flags = lamp},
        .source = {.token = token},
        .update = update,
        .frame_count = frames,
    };
}

static Icon crossfeed_flag_on = panel_icon(2074, {199, 132}, lit | image_hidden, nullptr);             // 27
static Icon crossfeed_flag_off = panel_icon(2068, {199, 132}, lit, element_list<crossfeed_flag_on>);   // 26
static Icon crossfeed_knob_open =                                                                      // 25
    panel_icon(2062, {191, 174}, lit | image_hidden, element_list<crossfeed_flag_off>);
static Icon left_pump2_on = panel_icon(2056, {34, 59}, lit | image_hidden, element_list<crossfeed_knob_open>);   // 24
static Icon left_pump2_off = panel_icon(2044, {34, 59}, lit, element_list<left_pump2_on>);                       // 23
static Icon left_pump1_on = panel_icon(2056, {94, 60}, lit | image_hidden, element_list<left_pump2_off>);        // 22
static Icon left_pump1_off = panel_icon(2044, {94, 60}, lit, element_list<left_pump1_on>);                       // 21
static Icon right_pump1_on = panel_icon(2056, {299, 64}, lit | image_hidden, element_list<left_pump1_off>);      // 20
static Icon right_pump1_off = panel_icon(2044, {299, 64}, lit | image_hidden, element_list<right_pump1_on>);     // 19
static Icon right_pump2_on = panel_icon(2056, {357, 65}, lit | image_hidden, element_list<right_pump1_off>);     // 18
// It carries the right LP cock token and runs the annunciator's LP COCK RH
// lamp update, so the lamp follows whichever gauge updates first.
static Icon right_pump2_off =   // 17
    panel_icon(2044, {357, 65}, lit | image_hidden, element_list<right_pump2_on>, token::right_lp_cock,
               cock_right_lamp_update);
static Icon left_switch_pump_on =   // 16
    panel_icon(2056, {149, 224}, lit | image_hidden, element_list<right_pump2_off>);
static Icon left_switch_off = panel_icon(2050, {149, 224}, lit, element_list<left_switch_pump_on>);               // 15
static Icon left_switch_test = panel_icon(2044, {149, 224}, lit | image_hidden, element_list<left_switch_off>);   // 14
static Icon left_light_pressed = transfer_light({93, 250}, element_list<left_switch_test>);                       // 13
static Icon left_light =
    transfer_light({92, 251}, element_list<left_light_pressed>, token::tick_count, left_light_update);           // 12
static Icon right_switch_pump_on = panel_icon(2056, {237, 225}, lit | image_hidden, element_list<left_light>);   // 11
static Icon right_switch_off = panel_icon(2050, {237, 225}, lit, element_list<right_switch_pump_on>);            // 10
static Icon right_switch_test = panel_icon(2044, {237, 225}, lit | image_hidden, element_list<right_switch_off>);   // 9
static Icon right_light_pressed = transfer_light({297, 253}, element_list<right_switch_test>);                      // 8
static Icon right_light =
    transfer_light({298, 254}, element_list<right_light_pressed>, token::tick_count, right_light_update);   // 7
static Icon left_guard = panel_icon(2038, {158, 17}, lit, element_list<right_light>);                       // 6
static Icon left_cock_up = panel_icon(9012, {165, 26}, lit, element_list<left_guard>);                      // 5
static Icon left_cock_down =                                                                                // 4
    panel_icon(9006, {165, 25}, lit | image_hidden, element_list<left_cock_up>, token::left_lp_cock, left_cock_mirror);
static Icon right_guard = panel_icon(2038, {240, 18}, lit, element_list<left_cock_down>);   // 3
static Icon right_cock_up = panel_icon(9012, {245, 27}, lit, element_list<right_guard>);    // 2
static Icon right_cock_down =                                                               // 1
    panel_icon(9006, {245, 26}, lit | image_hidden, element_list<right_cock_up>, token::right_lp_cock,
               right_cock_mirror);
// clang-format off
static StaticImage panel_background = {   // 0
    .header = {.kind = ElementKind::static_image, .bitmap = 2032, .position = {0, 0},
               .next = element_list<right_cock_down>, .image_flags = lit},
};

// The panel's state, which the feed rules read and move: at load every
// switch off, the crossfeed closed, the lights dark and the timers idle.
static FuelPanelState fuel_panel = {
    .pictures = &panel_background.header,
    .sides = {
        {.selector = {.token = token::left_fuel_selector}, .main_quantity = {.token = token::left_main_fuel},
         .external_quantity = {.token = token::left_external_fuel}, .engine_state = {.token = token::left_fuel_supply}},
        {.selector = {.token = token::right_fuel_selector}, .main_quantity = {.token = token::right_main_fuel},
         .external_quantity = {.token = token::right_external_fuel}, .engine_state = {.token = token::right_fuel_supply}},
    },
    .crossfeed_open = 0,
};
// clang-format on

static void show(int index) { show_element_at(fuel_panel.pictures, index); }
static void hide(int index) { hide_element_at(fuel_panel.pictures, index); }
static void show_if(bool shown, int index) { shown ? show(index) : hide(index); }

// ---- update callbacks ----------------------------------------------------------

static double cock_mirror(int side, const Icon* lever) {
    cock_open[side] = lever->source.value.number != 0.0 ? 1 : 0;
    return 0.0;
}

static double left_cock_mirror(Icon* lever) { return cock_mirror(0, lever); }
static double right_cock_mirror(Icon* lever) { return cock_mirror(1, lever); }

// Full tank: steady; part full: flashing unless a TEST runs; empty: dark, and
// no transfer may start until it has fuel again.
static void transfer_light_flash(int side) {
    FuelSideState& own = fuel_panel.sides[side];
    TokenVar& quantity = own.external_quantity;
    lookup_var(&quantity);
    const FuelPanelSide& s = panel_sides[side];
    std::int32_t& light = own.transfer_light;
    std::uint8_t& count = flash_count[side];
    const bool test_running = own.test_timer > 0;
    if (quantity.value.number >= s.full_level) {
        light = 1;
        count = 0;
    } else if (quantity.value.number > 0.0) {
        if (!test_running) {
            if (count < s.flash_length) {
                ++count;
                if (count >= 2) {
                    light = 1;
                } else if (count == 1) {
                    light = 0;
                }
            } else {
                count = 0;
            }
        } else if (light) {
            count = s.flash_length;
            light = 0;
        }
    } else {
        own.transfer_inhibit = 1;
        if ((light || count != 0) && !test_running) light = 0;
    }
}

static double left_light_update(Icon* light) {
    light_enable = light->source.value.number != 0.0 ? 1 : 0;
    transfer_light_flash(0);
    return 0.0;
}

static double right_light_update(Icon* light) {
    (void)light;
    transfer_light_flash(1);
    return 0.0;
}

// ---- mouse functions -------------------------------------------------------------

// The guard closes only over an open cock.
static void guard_click(int side) {
    if (!guard_open[side]) {
        play_click_sound(panel_sides[side].guard_open_sound);
        guard_open[side] = 1;
    } else if (cock_open[side]) {
        play_click_sound(panel_sides[side].guard_close_sound);
        guard_open[side] = 0;
    }
}

// Under a closed guard the switch cannot be reached. Closing a cock also
// switches the engine state off.
static void cock_click(int side) {
    if (!guard_open[side]) return;
    play_click_sound("sound\\Click4.wav");
    if (cock_open[side]) trigger_key_event(fuel_engine_state_off_event[side], 0);
    trigger_key_event(panel_sides[side].cock_toggle_event, 0);
}

static void pump2_click(int side) {
    play_click_sound("sound\\Click4.wav");
    trigger_key_event(panel_sides[side].pump2_toggle_event, 0);
}

static void press_to_test_click(int side) {
    if (!press_click_latch[side]) {
        play_click_sound("sound\\ZOLT_Click3.wav");
        press_click_latch[side] = 1;
    }
    press_timer[side] = 1;
}

// The feed rules' switches, on the panel's state.
static void boost_pump1_click(int side) { feed_boost_pump1_click(fuel_panel, side); }
static void transfer_switch_click(int side) { feed_transfer_switch_click(fuel_panel, side); }
static void transfer_test_click(int side) { feed_transfer_test_click(fuel_panel, side); }

// A side's switch as a mouse function: its action on that side, and what the
// area returns (the left and right guards return 0 and 1).
template <void (*action)(int side), int side, int result>
static int side_click(ClickContext*, std::uint32_t) {
    action(side);
    return result;
}

static int crossfeed_click(ClickContext*, std::uint32_t) {
    feed_crossfeed_click(fuel_panel);
    return 0;
}

// clang-format off
static MouseArea fuel_panel_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
        mouse_parent({145, 0, 135, 130}, tooltip_string::lp_cocks),
            mouse_child({0, 78, 56, 40}, cursor_hand, mouse_left_press, side_click<guard_click, 0, 0>),
            mouse_child({80, 78, 56, 40}, cursor_hand, mouse_left_press, side_click<guard_click, 1, 1>),
            mouse_child({0, 0, 56, 70}, cursor_hand, mouse_left_press, side_click<cock_click, 0, 1>),
            mouse_child({80, 0, 56, 70}, cursor_hand, mouse_left_press, side_click<cock_click, 1, 1>),
        mouse_end_parent(),
        mouse_parent({23, 42, 114, 109}, tooltip_string::main_tank_boost_pumps),
            mouse_child({57, 0, 57, 109}, cursor_hand, mouse_left_press, side_click<boost_pump1_click, 0, 1>),
            mouse_child({0, 0, 56, 109}, cursor_hand, mouse_left_press, side_click<pump2_click, 0, 1>),
        mouse_end_parent(),
        mouse_parent({286, 45, 114, 109}, tooltip_string::main_tank_boost_pumps),
            mouse_child({0, 0, 56, 109}, cursor_hand, mouse_left_press, side_click<boost_pump1_click, 1, 1>),
            mouse_child({57, 0, 56, 109}, cursor_hand, mouse_left_press, side_click<pump2_click, 1, 1>),
        mouse_end_parent(),
        mouse_parent({133, 221, 63, 88}, tooltip_string::transfer_pump),
            mouse_child({0, 0, 63, 54}, cursor_hand, mouse_left_press, side_click<transfer_switch_click, 0, 1>),
            mouse_child({0, 55, 63, 34}, cursor_down_arrow, mouse_left_press, side_click<transfer_test_click, 0, 0>),
        mouse_end_parent(),
        mouse_child({92, 251, 30, 29}, cursor_down_arrow, mouse_left_press, side_click<press_to_test_click, 0, 0>),
        mouse_parent({220, 221, 63, 88}, tooltip_string::transfer_pump),
            mouse_child({0, 0, 63, 54}, cursor_hand, mouse_left_press, side_click<transfer_switch_click, 1, 1>),
            mouse_child({0, 55, 63, 34}, cursor_down_arrow, mouse_left_press, side_click<transfer_test_click, 1, 0>),
        mouse_end_parent(),
        mouse_child({298, 254, 30, 29}, cursor_down_arrow, mouse_left_press, side_click<press_to_test_click, 1, 0>),
        mouse_parent({176, 160, 69, 60}, tooltip_string::crossfeed),
            mouse_child({0, 0, 69, 60}, cursor_hand, mouse_left_press, crossfeed_click),
        mouse_end_parent(),
    mouse_end_parent(),
    mouse_end(),
};
// clang-format on

// ---- gauge callback steps ----------------------------------------------------------

static void pump2_pictures(int side) {
    lookup_var(&boost_pump2_state[side]);
    const bool on = boost_pump2_state[side].value.number != 0.0;
    show_if(!on, fuel_pictures[side].pump2_off);
    show_if(on, fuel_pictures[side].pump2_on);
}

static void pump1_pictures(int side) {
    const bool on = fuel_panel.sides[side].pump1_on != 0;
    show_if(!on, fuel_pictures[side].pump1_off);
    show_if(on, fuel_pictures[side].pump1_on);
}

// Transfer switch back at OFF with the light dark.
static void transfer_switch_off_pictures(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    show(p.switch_off);
    hide(p.switch_pump_on);
    hide(p.switch_test);
    hide(p.light);
}

// The switch shows TEST for 17 updates, then springs back to OFF with a click.
static void transfer_test_step(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    FuelSideState& own = fuel_panel.sides[side];
    std::int8_t& timer = own.test_timer;
    if (timer <= 0) return;
    ++timer;
    if (timer <= 18) {
        hide(p.switch_off);
        hide(p.switch_pump_on);
        show(p.switch_test);
        if (press_timer[side] > 0) {
            play_click_sound("sound\\ZOLT_Click3.wav");
            hide(p.light_pressed);
            press_click_latch[side] = 0;
            press_timer[side] = 0;
        }
        if (own.transfer_light) show(p.light);
    } else {
        transfer_switch_off_pictures(side);
        transfer_flag[side] = 0;
        feed_test_end(fuel_panel, side);
        timer = -5;
    }
}

// The pressed light shows for 17 updates and is let go with a click in the 18th.
static void press_to_test_step(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    const FuelSideState& own = fuel_panel.sides[side];
    std::uint8_t& timer = press_timer[side];
    if (timer == 0) return;
    ++timer;
    if (timer <= 18) {
        if (own.test_timer > 0) hide(p.light);
        if (light_enable == 1) show(p.light_pressed);
    } else {
        play_click_sound("sound\\ZOLT_Click3.wav");
        hide(p.light_pressed);
        if (press_click_latch[side]) {
            if (own.transfer_light) show(p.light);
            press_click_latch[side] = 0;
        }
        timer = 0;
    }
}

static void guard_and_cock_pictures(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    show_if(!guard_open[side], p.guard);
    show_if(!cock_open[side], p.cock_down);
    show_if(cock_open[side], p.cock_up);
}

// Not while a TEST or its hold-off owns the switch picture.
static void transfer_switch_pictures(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    const FuelSideState& own = fuel_panel.sides[side];
    if (own.test_timer != 0) return;
    if (!own.transfer_on) {
        transfer_switch_off_pictures(side);
        transfer_flag[side] = 0;
        return;
    }
    hide(p.switch_off);
    show(p.switch_pump_on);
    hide(p.switch_test);
    show_if(own.transfer_light, p.light);
    transfer_flag[side] = own.external_quantity.value.number <= 0.0 ? 1 : 0;
}

static void fuel_panel_callback(GaugeDefinition*, std::int32_t service, std::uintptr_t) {
    if (service != static_cast<std::int32_t>(GaugeService::before_update)) return;
    pump2_pictures(0);
    pump2_pictures(1);
    feed_update(fuel_panel);
    pump1_pictures(0);
    pump1_pictures(1);
    transfer_test_step(0);
    transfer_test_step(1);
    press_to_test_step(0);
    press_to_test_step(1);
    for (int side = 0; side < 2; ++side) guard_and_cock_pictures(side);
    transfer_switch_pictures(0);
    transfer_switch_pictures(1);
}

// clang-format off
GaugeDefinition fuel_panel_gauge = {
    .version = header_fs2002,
    .name = "Taliq Fuel Panel",
    .elements = element_list<panel_background>,
    SHARED_GAUGE_ROUTINES,
    .default_width = 138,
    .mouse_areas = fuel_panel_mouse,
    .callback = fuel_panel_callback,
};
// clang-format on
