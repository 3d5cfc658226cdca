// Fuel feed selection. The simulator feeds each engine from the tank its fuel
// selector names and knows nothing of pumps, transfer switches or crossfeed;
// these rules turn the fuel panel's switches into selector settings, move the
// switches when a selector was changed elsewhere, and with the crossfeed open
// share the usable fuel between the two engines.
#include "modules/taliq/fuel/fuel_feed.h"

#include "frame/module.h"
#include "modules/taliq/shared_state.h"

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

// clang-format off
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
// clang-format on

static int other_side(int side) { return 1 - side; }
static std::int32_t selector(const FuelSideState& s) { return s.selector.value.integer; }
static double main_quantity(const FuelSideState& s) { return s.main_quantity.value.number; }
static double external_quantity(const FuelSideState& s) { return s.external_quantity.value.number; }

static void show(const FuelPanelState& panel, int index) { show_element_at(panel.pictures, index); }
static void hide(const FuelPanelState& panel, int index) { hide_element_at(panel.pictures, index); }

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

static void engine_state_cut(const FuelPanelState& panel, int side) {
    if (panel.sides[side].engine_state.value.number == 1.0) trigger_key_event(fuel_engine_state_off_event[side], 0);
}

// Moves a transfer from its own main tank to its own external tank, taking the
// other engine along when it shares that main tank through the crossfeed.
static void transfer_start(const FuelPanelState& panel, int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    if (panel.crossfeed_open && selector(panel.sides[other]) == s.own_main) engine_to(other, s.own_external);
    engine_to(side, s.own_external);
}

// Back from its own external tank to its own main tank, likewise.
static void transfer_stop(const FuelPanelState& panel, int side) {
    const FuelFeedSide& s = feed_sides[side];
    const int other = other_side(side);
    if (panel.crossfeed_open && selector(panel.sides[other]) == s.own_external) engine_to(other, s.own_main);
    engine_to(side, s.own_main);
}

// Below this an external tank counts as run dry for the engine feeding from it.
static constexpr double external_dry_level = 1.0;

static bool transfer_can_start(const FuelPanelState& panel, int side) {
    const FuelSideState& own = panel.sides[side];
    return selector(own) == feed_sides[side].own_main && !own.transfer_inhibit && external_quantity(own) > 0.0;
}

// ---- mouse functions ------------------------------------------------------------

static void boost_pump1_on(FuelPanelState& panel, int side) {
    const FuelFeedSide& s = feed_sides[side];
    FuelSideState& own = panel.sides[side];
    const int other = other_side(side);
    const bool fresh_start = selector(own) == tank_off && !own.transfer_on;
    if (!panel.crossfeed_open) {
        if (fresh_start) {
            engine_to(side, s.own_main);
        } else {
            engine_to(side, external_quantity(own) > 0.0 ? s.own_external : s.own_main);
        }
    } else if (fresh_start) {
        engine_to(side, main_quantity(own) > 0.0 ? s.own_main : s.other_main);
    } else if (external_quantity(own) > 0.0 && own.transfer_on) {
        if (selector(panel.sides[other]) == tank_off) engine_to(other, s.own_external);
        engine_to(side, s.own_external);
    } else if (main_quantity(own) > 0.0) {
        engine_to(side, s.own_main);
    } else if (selector(panel.sides[other]) != tank_off) {
        engine_to(side, tank_all);
    } else {
        engine_to(side, s.other_main);
    }
    own.pump1_on = 1;
}

static void boost_pump1_off(FuelPanelState& panel, int side) {
    const FuelFeedSide& s = feed_sides[side];
    FuelSideState& own = panel.sides[side];
    const FuelSideState& other = panel.sides[other_side(side)];
    if (!panel.crossfeed_open) {
        engine_state_cut(panel, side);
        own.transfer_inhibit = 1;
        engine_to(side, tank_off);
    } else {
        const std::int32_t other_selector = selector(other);
        const bool other_main_feeds = other_selector == tank_off || other_selector == s.other_main ||
                                      (other_selector == s.other_external && external_quantity(other) == 0.0);
        if (other_main_feeds) {
            engine_to(side, s.other_main);
        } else if (other.pump1_on) {
            engine_set(side, s.other_external);
        } else {
            engine_state_cut(panel, side);
            engine_to(side, tank_off);
        }
    }
    own.pump1_on = 0;
}

void feed_boost_pump1_click(FuelPanelState& panel, int side) {
    play_click_sound("sound\\Click4.wav");
    lookup_var(&panel.sides[0].selector);
    lookup_var(&panel.sides[1].selector);
    lookup_var(&panel.sides[side].main_quantity);
    lookup_var(&panel.sides[0].external_quantity);
    lookup_var(&panel.sides[1].external_quantity);
    if (!panel.sides[side].pump1_on) {
        boost_pump1_on(panel, side);
    } else {
        boost_pump1_off(panel, side);
    }
}

void feed_transfer_switch_click(FuelPanelState& panel, int side) {
    FuelSideState& own = panel.sides[side];
    play_click_sound("sound\\Click4.wav");
    lookup_var(&own.engine_state);
    lookup_var(&panel.sides[0].selector);
    lookup_var(&panel.sides[1].selector);
    if (!own.transfer_on) {
        if (own.engine_state.value.number == 0.0 || external_quantity(own) == 0.0) own.transfer_inhibit = 1;
        if (transfer_can_start(panel, side)) transfer_start(panel, side);
        own.transfer_on = 1;
    } else {
        if (selector(own) == feed_sides[side].own_external) transfer_stop(panel, side);
        own.transfer_on = 0;
    }
}

void feed_transfer_test_click(FuelPanelState& panel, int side) {
    FuelSideState& own = panel.sides[side];
    play_click_sound("sound\\Click4.wav");
    own.test_timer = 1;
    lookup_var(&panel.sides[0].selector);
    lookup_var(&panel.sides[1].selector);
    if (external_quantity(own) == 0.0) transfer_flag[side] = 1;
    if (transfer_can_start(panel, side)) {
        transfer_start(panel, side);
    } else {
        own.transfer_on = 0;
    }
}

void feed_crossfeed_click(FuelPanelState& panel) {
    if (!panel.crossfeed_open) {
        panel.crossfeed_open = 1;
    } else {
        // Closing: each engine goes back to its own tanks, or off without pump 1.
        for (int side = 0; side < 2; ++side) {
            const FuelFeedSide& s = feed_sides[side];
            const FuelSideState& own = panel.sides[side];
            if (!own.pump1_on) {
                engine_to(side, tank_off);
            } else if (own.transfer_on && external_quantity(own) > 0.0) {
                engine_to(side, s.own_external);
            } else {
                engine_to(side, s.own_main);
            }
        }
        panel.crossfeed_open = 0;
    }
    play_click_sound("sound\\zolt_rsw_cl1.wav");
}

void feed_test_end(FuelPanelState& panel, int side) {
    FuelSideState& own = panel.sides[side];
    own.transfer_on = 0;
    play_click_sound("sound\\Click4.wav");
    if (selector(own) == tank_all || selector(own) == feed_sides[side].own_external) transfer_stop(panel, side);
}

// ---- per-update rules -------------------------------------------------------------

// The 5-update pause after a TEST before the transfer switch picture follows
// the switch state again.
static void hold_off_advance(FuelSideState& own) {
    std::int8_t& timer = own.test_timer;
    if (timer < -1) {
        ++timer;
    } else if (timer == -1) {
        timer = 0;
    }
}

// Transfer switch shown at OFF with the light dark, unless a TEST or its
// hold-off owns the picture or the tank is inhibited; otherwise the hold-off
// counts on.
static void transfer_pictures_off_or_hold(FuelPanelState& panel, int side) {
    const FuelSidePictures& p = fuel_pictures[side];
    FuelSideState& own = panel.sides[side];
    if (own.test_timer == 0 && !own.transfer_inhibit) {
        show(panel, p.switch_off);
        hide(panel, p.switch_pump_on);
        hide(panel, p.light);
    } else {
        hold_off_advance(own);
    }
}

static void pump1_pictures(const FuelPanelState& panel, int side, bool on) {
    const FuelSidePictures& p = fuel_pictures[side];
    if (on) {
        hide(panel, p.pump1_off);
        show(panel, p.pump1_on);
    } else {
        show(panel, p.pump1_off);
        hide(panel, p.pump1_on);
    }
}

// A selector set to the other side's tank needs the crossfeed.
static bool cross_side_selected(const FuelPanelState& panel, int side) {
    const std::int32_t sel = selector(panel.sides[side]);
    return sel == feed_sides[side].other_main || sel == feed_sides[side].other_external;
}

static void crossfeed_pictures(const FuelPanelState& panel, bool open) {
    if (open) {
        show(panel, fuel_crossfeed_knob_open_picture);
        show(panel, fuel_crossfeed_flag_on_picture);
        hide(panel, fuel_crossfeed_flag_off_picture);
    } else {
        hide(panel, fuel_crossfeed_knob_open_picture);
        hide(panel, fuel_crossfeed_flag_on_picture);
        show(panel, fuel_crossfeed_flag_off_picture);
    }
}

// Crossfeed closed: the panel's switches follow the engine's selector. The
// TEST hold-off counts down whatever the selector reads, so the transfer
// switch picture never stays frozen after a TEST.
static void selector_follow(FuelPanelState& panel, int side) {
    const FuelFeedSide& s = feed_sides[side];
    const FuelSidePictures& p = fuel_pictures[side];
    FuelSideState& own = panel.sides[side];
    const std::int32_t sel = selector(own);
    if (sel == s.own_external) {
        pump1_pictures(panel, side, true);
        if (own.test_timer == 0) {
            hide(panel, p.switch_off);
            show(panel, p.switch_pump_on);
        } else {
            hold_off_advance(own);
        }
        if (own.transfer_light) {
            show(panel, p.light);
        } else {
            hide(panel, p.light);
        }
        own.transfer_on = 1;
        own.pump1_on = 1;
        if (own.test_timer <= 0 && external_quantity(own) < external_dry_level) {
            own.transfer_inhibit = 1;
            engine_to(side, s.own_main);
        }
    } else if (sel == s.own_main) {
        pump1_pictures(panel, side, true);
        transfer_pictures_off_or_hold(panel, side);
        own.pump1_on = 1;
        if (own.transfer_on) {
            if (!own.transfer_inhibit) {
                own.transfer_on = 0;
            } else if (external_quantity(own) >= external_dry_level) {
                // Not below the dry level: the rule above would send the
                // engine straight back, and the selector would flap every update.
                engine_to(side, s.own_external);
            }
        }
    } else if (sel == tank_off) {
        pump1_pictures(panel, side, false);
        transfer_pictures_off_or_hold(panel, side);
        own.pump1_on = 0;
        if (own.transfer_on && !own.transfer_inhibit) own.transfer_on = 0;
    } else if (cross_side_selected(panel, side)) {
        pump1_pictures(panel, side, false);
        transfer_pictures_off_or_hold(panel, side);
        if (own.transfer_on && !own.transfer_inhibit) own.transfer_on = 0;
        panel.crossfeed_open = 1;
    } else if (sel == tank_all) {
        hold_off_advance(own);
        engine_to(side, external_quantity(own) > 0.0 ? s.own_external : s.own_main);
    } else {
        hold_off_advance(own);
        engine_to(side, s.own_main);
    }
}

// Crossfeed open: which tank each engine takes, by pump 1 and transfer
// switches and by which tanks are usable. Rows are tried in order; the first
// whose usable and unusable tanks match gives the (left, right) targets.
enum : std::uint8_t { usable_lm = 1, usable_rm = 2, usable_lx = 4, usable_rx = 8 };
enum : std::uint8_t { switch_none = 0, switch_left = 1, switch_right = 2, switch_both = 3 };

struct FuelAllocationRow {
    std::uint8_t pumps1;      // switch_* of the boost pumps 1 that are on
    std::uint8_t transfers;   // switch_* of the transfer switches at PUMP ON
    std::uint8_t usable;      // these tanks must be usable
    std::uint8_t unusable;    // these must not
    std::int32_t left, right;
};

// clang-format off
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
// clang-format on

static bool usable(const TokenVar& quantity) { return quantity.value.number > 10.0; }

static std::uint8_t usable_tanks(const FuelPanelState& panel) {
    const FuelSideState& left = panel.sides[0];
    const FuelSideState& right = panel.sides[1];
    return (usable(left.main_quantity) ? usable_lm : 0) | (usable(right.main_quantity) ? usable_rm : 0) |
           (usable(left.external_quantity) ? usable_lx : 0) | (usable(right.external_quantity) ? usable_rx : 0);
}

static std::uint8_t switches_on(std::int32_t left_on, std::int32_t right_on) {
    return (left_on ? switch_left : 0) | (right_on ? switch_right : 0);
}

static void both_engines_off(const FuelPanelState& panel) {
    engine_state_cut(panel, 0);
    engine_state_cut(panel, 1);
    if (selector(panel.sides[0]) != tank_off) engine_to(0, tank_off);
    if (selector(panel.sides[1]) != tank_off) engine_to(1, tank_off);
}

static void crossfeed_allocation(FuelPanelState& panel) {
    crossfeed_pictures(panel, true);
    for (FuelSideState& side : panel.sides) {
        lookup_var(&side.main_quantity);
    }
    lookup_var(&panel.sides[0].external_quantity);
    lookup_var(&panel.sides[1].external_quantity);

    const std::uint8_t pumps1 = switches_on(panel.sides[0].pump1_on, panel.sides[1].pump1_on);
    if (pumps1 == switch_none) {
        both_engines_off(panel);
        return;
    }
    const std::uint8_t transfers = switches_on(panel.sides[0].transfer_on, panel.sides[1].transfer_on);
    const std::uint8_t tanks = usable_tanks(panel);
    for (const FuelAllocationRow& row : allocation_rows) {
        if (row.pumps1 != pumps1 || row.transfers != transfers) continue;
        if ((tanks & row.usable) != row.usable || (tanks & row.unusable) != 0) continue;
        if (selector(panel.sides[0]) != row.left) engine_set(0, row.left);
        if (selector(panel.sides[1]) != row.right) engine_set(1, row.right);
        return;
    }
}

void feed_update(FuelPanelState& panel) {
    // An inhibited transfer is released once the engine state is back on and
    // the tank has fuel again.
    for (FuelSideState& side : panel.sides) {
        lookup_var(&side.engine_state);
        if (side.engine_state.value.number == 1.0 && side.transfer_inhibit && external_quantity(side) > 0.0) {
            side.transfer_inhibit = 0;
        }
    }

    lookup_var(&panel.sides[0].selector);
    lookup_var(&panel.sides[1].selector);
    lookup_var(&crossfeed_gate);

    if (panel.crossfeed_open) {
        crossfeed_allocation(panel);
        // The switch pictures must not stay frozen after a TEST just because
        // the crossfeed is open: the hold-off runs out here too.
        hold_off_advance(panel.sides[0]);
        hold_off_advance(panel.sides[1]);
        return;
    }

    if ((cross_side_selected(panel, 0) || cross_side_selected(panel, 1)) && crossfeed_gate.value.integer != 0) {
        crossfeed_pictures(panel, true);
        play_click_sound("sound\\zolt_rsw_cl1.wav");
        panel.crossfeed_open = 1;
    } else {
        crossfeed_pictures(panel, false);
    }
    selector_follow(panel, 0);
    selector_follow(panel, 1);
}
