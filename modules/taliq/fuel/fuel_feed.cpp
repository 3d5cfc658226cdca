// Fuel feed selection. The simulator feeds each engine from the tank its fuel
// selector names and knows nothing of pumps, transfer switches or crossfeed;
// these rules turn the fuel panel's switches into selector settings, move the
// switches when a selector was changed elsewhere, and with the crossfeed open
// share the usable fuel between the two engines.
#include "modules/taliq/fuel/fuel_feed.h"

#include "frame/module.h"
#include "modules/taliq/shared_state.h"

std::int32_t feed_pump1_on[2] = {0, 0};
std::int32_t feed_transfer_on[2] = {0, 0};
std::int32_t feed_crossfeed_open = 0;
std::int32_t feed_transfer_inhibit[2] = {0, 0};

TokenVar feed_selector[2] = {{.token = token::left_fuel_selector}, {.token = token::right_fuel_selector}};
TokenVar feed_main_quantity[2] = {{.token = token::left_main_fuel}, {.token = token::right_main_fuel}};
TokenVar feed_external_quantity[2] = {{.token = token::left_external_fuel}, {.token = token::right_external_fuel}};
TokenVar feed_engine_state[2] = {{.token = token::left_fuel_supply}, {.token = token::right_fuel_supply}};

static TokenVar crossfeed_gate = {.token = token::crossfeed_gate};

// Selector values.
enum : std::int32_t {
    tank_off = 0,
    tank_all = 1,
    tank_left_main = 2,
    tank_right_main = 3,
    tank_left_external = 6,
    tank_right_external = 7,
};

// What differs between the engines: their selector events and which tanks
// are their own.
struct FuelFeedSide {
    std::uint32_t to_off, to_all, to_left_main, to_right_main, to_left_external;
    std::uint32_t to_tank;   // the tank given as value; the only way to the right external
    std::int32_t own_main, other_main, own_external, other_external;
};

static constexpr FuelFeedSide feed_sides[2] = {
    {.to_off = event::left_selector_off, .to_all = event::left_selector_all, .to_left_main = event::left_selector_left_main, .to_right_main = event::left_selector_right_main,
     .to_left_external = event::left_selector_left_external, .to_tank = event::left_selector_set,
     .own_main = tank_left_main, .other_main = tank_right_main,
     .own_external = tank_left_external, .other_external = tank_right_external},
    {.to_off = event::right_selector_off, .to_all = event::right_selector_all, .to_left_main = event::right_selector_left_main, .to_right_main = event::right_selector_right_main,
     .to_left_external = event::right_selector_left_external, .to_tank = event::right_selector_set,
     .own_main = tank_right_main, .other_main = tank_left_main,
     .own_external = tank_right_external, .other_external = tank_left_external},
};

static int other_side(int side) { return 1 - side; }
static std::int32_t selector(int side) { return feed_selector[side].value.integer; }
static double main_quantity(int side) { return feed_main_quantity[side].value.number; }
static double external_quantity(int side) { return feed_external_quantity[side].value.number; }

static void show(int index) { show_element_at(fuel_panel_root(), index); }
static void hide(int index) { hide_element_at(fuel_panel_root(), index); }

// "Engine to tank": the tank's own event where the engine has one, else the
// event that takes the tank as its value.
static void engine_to(int side, std::int32_t tank) {
    const FuelFeedSide& s = feed_sides[side];
    switch (tank) {
        case tank_off: trigger_key_event(s.to_off, 0); break;
        case tank_all: trigger_key_event(s.to_all, 0); break;
        case tank_left_main: trigger_key_event(s.to_left_main, 0); break;
        case tank_right_main: trigger_key_event(s.to_right_main, 0); break;
        case tank_left_external: trigger_key_event(s.to_left_external, 0); break;
        default: trigger_key_event(s.to_tank, static_cast<std::uint32_t>(tank)); break;
    }
}

// "Set engine to tank": always the event with the tank as its value.
static void engine_set(int side, std::int32_t tank) {
    trigger_key_event(feed_sides[side].to_tank, static_cast<std::uint32_t>(tank));
}

static void engine_state_cut(int side) {
    if (feed_engine_state[side].value.number == 1.0) trigger_key_event(fuel_engine_state_off_event[side], 0);
}

// Moves a transfer from its own main tank to its own external tank, taking the
// other engine along when it shares that main tank through the crossfeed.
static void transfer_start(int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    if (feed_crossfeed_open && selector(other) == s.own_main) engine_to(other, s.own_external);
    engine_to(side, s.own_external);
}

// Back from its own external tank to its own main tank, likewise.
static void transfer_stop(int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    if (feed_crossfeed_open && selector(other) == s.own_external) engine_to(other, s.own_main);
    engine_to(side, s.own_main);
}

// Below this an external tank counts as run dry for the engine feeding from it.
static constexpr double external_dry_level = 1.0;

static bool transfer_can_start(int side) {
    return selector(side) == feed_sides[side].own_main && !feed_transfer_inhibit[side] &&
           external_quantity(side) > 0.0;
}

// ---- mouse functions ------------------------------------------------------------

static void boost_pump1_on(int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    const bool fresh_start = selector(side) == tank_off && !feed_transfer_on[side];
    if (!feed_crossfeed_open) {
        if (fresh_start) {
            engine_to(side, s.own_main);
        } else {
            engine_to(side, external_quantity(side) > 0.0 ? s.own_external : s.own_main);
        }
    } else if (fresh_start) {
        engine_to(side, main_quantity(side) > 0.0 ? s.own_main : s.other_main);
    } else if (external_quantity(side) > 0.0 && feed_transfer_on[side]) {
        if (selector(other) == tank_off) engine_to(other, s.own_external);
        engine_to(side, s.own_external);
    } else if (main_quantity(side) > 0.0) {
        engine_to(side, s.own_main);
    } else if (selector(other) != tank_off) {
        engine_to(side, tank_all);
    } else {
        engine_to(side, s.other_main);
    }
    feed_pump1_on[side] = 1;
}

static void boost_pump1_off(int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    if (!feed_crossfeed_open) {
        engine_state_cut(side);
        feed_transfer_inhibit[side] = 1;
        engine_to(side, tank_off);
    } else {
        const std::int32_t other_selector = selector(other);
        const bool other_main_feeds = other_selector == tank_off || other_selector == s.other_main ||
                                      (other_selector == s.other_external && external_quantity(other) == 0.0);
        if (other_main_feeds) {
            engine_to(side, s.other_main);
        } else if (feed_pump1_on[other]) {
            engine_set(side, s.other_external);
        } else {
            engine_state_cut(side);
            engine_to(side, tank_off);
        }
    }
    feed_pump1_on[side] = 0;
}

void feed_boost_pump1_click(int side) {
    play_click_sound("sound\\Click4.wav");
    lookup_var(&feed_selector[0]);
    lookup_var(&feed_selector[1]);
    lookup_var(&feed_main_quantity[side]);
    lookup_var(&feed_external_quantity[0]);
    lookup_var(&feed_external_quantity[1]);
    if (!feed_pump1_on[side]) {
        boost_pump1_on(side);
    } else {
        boost_pump1_off(side);
    }
}

void feed_transfer_switch_click(int side) {
    play_click_sound("sound\\Click4.wav");
    lookup_var(&feed_engine_state[side]);
    lookup_var(&feed_selector[0]);
    lookup_var(&feed_selector[1]);
    if (!feed_transfer_on[side]) {
        if (feed_engine_state[side].value.number == 0.0 || external_quantity(side) == 0.0) {
            feed_transfer_inhibit[side] = 1;
        }
        if (transfer_can_start(side)) transfer_start(side);
        feed_transfer_on[side] = 1;
    } else {
        if (selector(side) == feed_sides[side].own_external) transfer_stop(side);
        feed_transfer_on[side] = 0;
    }
}

void feed_transfer_test_click(int side) {
    play_click_sound("sound\\Click4.wav");
    fuel_test_timer[side] = 1;
    lookup_var(&feed_selector[0]);
    lookup_var(&feed_selector[1]);
    if (external_quantity(side) == 0.0) transfer_flag[side] = 1;
    if (transfer_can_start(side)) {
        transfer_start(side);
    } else {
        feed_transfer_on[side] = 0;
    }
}

void feed_crossfeed_click() {
    if (!feed_crossfeed_open) {
        feed_crossfeed_open = 1;
    } else {
        // Closing: each engine goes back to its own tanks, or off without pump 1.
        for (int side = 0; side < 2; ++side) {
            const FuelFeedSide& s = feed_sides[side];
            if (!feed_pump1_on[side]) {
                engine_to(side, tank_off);
            } else if (feed_transfer_on[side] && external_quantity(side) > 0.0) {
                engine_to(side, s.own_external);
            } else {
                engine_to(side, s.own_main);
            }
        }
        feed_crossfeed_open = 0;
    }
    play_click_sound("sound\\zolt_rsw_cl1.wav");
}

void feed_test_end(int side) {
    feed_transfer_on[side] = 0;
    play_click_sound("sound\\Click4.wav");
    if (selector(side) == tank_all || selector(side) == feed_sides[side].own_external) transfer_stop(side);
}

// ---- per-update rules -------------------------------------------------------------

// The 5-update pause after a TEST before the transfer switch picture follows
// the switch state again.
static void hold_off_advance(int side) {
    std::int8_t& timer = fuel_test_timer[side];
    if (timer < -1) {
        ++timer;
    } else if (timer == -1) {
        timer = 0;
    }
}

// Transfer switch shown at OFF with the light dark, unless a TEST or its
// hold-off owns the picture or the tank is inhibited; otherwise the hold-off
// counts on.
static void transfer_pictures_off_or_hold(int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    if (fuel_test_timer[side] == 0 && !feed_transfer_inhibit[side]) {
        show(p.switch_off);
        hide(p.switch_pump_on);
        hide(p.light);
    } else {
        hold_off_advance(side);
    }
}

static void pump1_pictures(int side, bool on) {
    const FuelSidePictures& p = fuel_pictures[side];
    if (on) {
        hide(p.pump1_off);
        show(p.pump1_on);
    } else {
        show(p.pump1_off);
        hide(p.pump1_on);
    }
}

// A selector set to the other side's tank needs the crossfeed.
static bool cross_side_selected(int side) {
    const std::int32_t sel = selector(side);
    return sel == feed_sides[side].other_main || sel == feed_sides[side].other_external;
}

static void crossfeed_pictures(bool open) {
    if (open) {
        show(fuel_crossfeed_knob_open_picture);
        show(fuel_crossfeed_flag_on_picture);
        hide(fuel_crossfeed_flag_off_picture);
    } else {
        hide(fuel_crossfeed_knob_open_picture);
        hide(fuel_crossfeed_flag_on_picture);
        show(fuel_crossfeed_flag_off_picture);
    }
}

// Crossfeed closed: the panel's switches follow the engine's selector. The
// TEST hold-off counts down whatever the selector reads, so the transfer
// switch picture never stays frozen after a TEST.
static void selector_follow(int side) {
    const FuelFeedSide& s = feed_sides[side];
    const FuelSidePictures& p = fuel_pictures[side];
    const std::int32_t sel = selector(side);
    if (sel == s.own_external) {
        pump1_pictures(side, true);
        if (fuel_test_timer[side] == 0) {
            hide(p.switch_off);
            show(p.switch_pump_on);
        } else {
            hold_off_advance(side);
        }
        if (fuel_transfer_light[side]) {
            show(p.light);
        } else {
            hide(p.light);
        }
        feed_transfer_on[side] = 1;
        feed_pump1_on[side] = 1;
        if (fuel_test_timer[side] <= 0 && external_quantity(side) < external_dry_level) {
            feed_transfer_inhibit[side] = 1;
            engine_to(side, s.own_main);
        }
    } else if (sel == s.own_main) {
        pump1_pictures(side, true);
        transfer_pictures_off_or_hold(side);
        feed_pump1_on[side] = 1;
        if (feed_transfer_on[side]) {
            if (!feed_transfer_inhibit[side]) {
                feed_transfer_on[side] = 0;
            } else if (external_quantity(side) >= external_dry_level) {
                // Not below the dry level: the rule above would send the
                // engine straight back, and the selector would flap every update.
                engine_to(side, s.own_external);
            }
        }
    } else if (sel == tank_off) {
        pump1_pictures(side, false);
        transfer_pictures_off_or_hold(side);
        feed_pump1_on[side] = 0;
        if (feed_transfer_on[side] && !feed_transfer_inhibit[side]) feed_transfer_on[side] = 0;
    } else if (cross_side_selected(side)) {
        pump1_pictures(side, false);
        transfer_pictures_off_or_hold(side);
        if (feed_transfer_on[side] && !feed_transfer_inhibit[side]) feed_transfer_on[side] = 0;
        feed_crossfeed_open = 1;
    } else if (sel == tank_all) {
        hold_off_advance(side);
        engine_to(side, external_quantity(side) > 0.0 ? s.own_external : s.own_main);
    } else {
        hold_off_advance(side);
        engine_to(side, s.own_main);
    }
}

// Crossfeed open: which tank each engine takes, by pump 1 and transfer
// switches and by which tanks are usable. Rows are tried in order; the first
// whose usable and unusable tanks match gives the (left, right) targets.
enum : std::uint8_t { usable_lm = 1, usable_rm = 2, usable_lx = 4, usable_rx = 8 };
enum : std::uint8_t { switch_none = 0, switch_left = 1, switch_right = 2, switch_both = 3 };

struct FuelAllocationRow {
    std::uint8_t pumps1;       // switch_* of the boost pumps 1 that are on
    std::uint8_t transfers;    // switch_* of the transfer switches at PUMP ON
    std::uint8_t usable;       // these tanks must be usable
    std::uint8_t unusable;     // these must not
    std::int32_t left, right;
};

static constexpr FuelAllocationRow allocation_rows[] = {
    {switch_both, switch_both, usable_lx | usable_rx, 0, 6, 7},
    {switch_both, switch_both, usable_lm | usable_rm, usable_lx | usable_rx, 2, 3},
    {switch_both, switch_both, usable_rx, usable_lm | usable_lx, 7, 7},
    {switch_both, switch_both, usable_lx, usable_rm | usable_rx, 6, 6},
    {switch_both, switch_both, 0, usable_lx | usable_rm | usable_rx, 2, 2},
    {switch_both, switch_both, 0, usable_lm | usable_lx | usable_rx, 3, 3},
    {switch_both, switch_both, usable_lx | usable_rm, usable_rx, 6, 3},
    {switch_both, switch_both, usable_lm | usable_rx, usable_lx, 2, 7},

    {switch_both, switch_none, usable_lm | usable_rm, 0, 2, 3},
    {switch_both, switch_none, usable_lm, usable_rm, 2, 2},
    {switch_both, switch_none, 0, 0, 3, 3},

    {switch_both, switch_left, usable_lx | usable_rm, 0, 6, 3},
    {switch_both, switch_left, usable_lx, usable_rm, 6, 6},
    {switch_both, switch_left, 0, usable_lx | usable_rm, 2, 2},
    {switch_both, switch_left, usable_rm, usable_lm | usable_lx, 3, 3},
    {switch_both, switch_left, usable_lm | usable_rm, usable_lx, 2, 3},

    {switch_both, switch_right, usable_lm | usable_rx, 0, 2, 7},
    {switch_both, switch_right, usable_rx, usable_lm, 7, 7},
    {switch_both, switch_right, 0, usable_rm | usable_rx, 2, 2},
    {switch_both, switch_right, usable_rm, usable_lm | usable_rx, 3, 3},
    {switch_both, switch_right, usable_lm | usable_rm, usable_rx, 2, 3},

    {switch_left, switch_left, usable_lx, 0, 6, 6},
    {switch_left, switch_left, 0, 0, 2, 2},
    {switch_right, switch_right, usable_rx, 0, 7, 7},
    {switch_right, switch_right, 0, 0, 3, 3},
    {switch_left, switch_none, 0, 0, 2, 2},
    {switch_right, switch_none, 0, 0, 3, 3},
};

static bool usable(const TokenVar& quantity) { return quantity.value.number > 10.0; }

static std::uint8_t usable_tanks() {
    return (usable(feed_main_quantity[0]) ? usable_lm : 0) | (usable(feed_main_quantity[1]) ? usable_rm : 0) |
           (usable(feed_external_quantity[0]) ? usable_lx : 0) |
           (usable(feed_external_quantity[1]) ? usable_rx : 0);
}

static std::uint8_t switches_on(const std::int32_t (&on)[2]) {
    return (on[0] ? switch_left : 0) | (on[1] ? switch_right : 0);
}

static void both_engines_off() {
    engine_state_cut(0);
    engine_state_cut(1);
    if (selector(0) != tank_off) engine_to(0, tank_off);
    if (selector(1) != tank_off) engine_to(1, tank_off);
}

static void crossfeed_allocation() {
    crossfeed_pictures(true);
    for (int side = 0; side < 2; ++side) {
        lookup_var(&feed_main_quantity[side]);
    }
    lookup_var(&feed_external_quantity[0]);
    lookup_var(&feed_external_quantity[1]);

    const std::uint8_t pumps1 = switches_on(feed_pump1_on);
    if (pumps1 == switch_none) {
        both_engines_off();
        return;
    }
    const std::uint8_t transfers = switches_on(feed_transfer_on);
    const std::uint8_t tanks = usable_tanks();
    for (const FuelAllocationRow& row : allocation_rows) {
        if (row.pumps1 != pumps1 || row.transfers != transfers) continue;
        if ((tanks & row.usable) != row.usable || (tanks & row.unusable) != 0) continue;
        if (selector(0) != row.left) engine_set(0, row.left);
        if (selector(1) != row.right) engine_set(1, row.right);
        return;
    }
}

void feed_update() {
    // An inhibited transfer is released once the engine state is back on and
    // the tank has fuel again.
    for (int side = 0; side < 2; ++side) {
        lookup_var(&feed_engine_state[side]);
        if (feed_engine_state[side].value.number == 1.0 && feed_transfer_inhibit[side] &&
            external_quantity(side) > 0.0) {
            feed_transfer_inhibit[side] = 0;
        }
    }

    lookup_var(&feed_selector[0]);
    lookup_var(&feed_selector[1]);
    lookup_var(&crossfeed_gate);

    if (feed_crossfeed_open) {
        crossfeed_allocation();
        // The switch pictures must not stay frozen after a TEST just because
        // the crossfeed is open: the hold-off runs out here too.
        hold_off_advance(0);
        hold_off_advance(1);
        return;
    }

    if ((cross_side_selected(0) || cross_side_selected(1)) && crossfeed_gate.value.integer != 0) {
        crossfeed_pictures(true);
        play_click_sound("sound\\zolt_rsw_cl1.wav");
        feed_crossfeed_open = 1;
    } else {
        crossfeed_pictures(false);
    }
    selector_follow(0);
    selector_follow(1);
}
