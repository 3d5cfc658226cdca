// How every radio gauge times its deadlines in the simulator's tick counter
// (token 0x1): the rocker lock, the channel display, the store, the pressed
// images, the NAV and COMM save, the transponder's ident and recall, the
// RMI's button images.
#pragma once

// Some simulators' counters grow without end, others come back to 1 after
// 65532. A reading below the one a deadline was set at has come round once.
constexpr int tick_counter_round = 65532;

// Due once, at the first update `ticks` or more after the tick it was set
// at: the counter may grow or come round, and the gauge may have been off
// the panel for any number of ticks meanwhile (only a counter that comes
// round cannot tell whole rounds missed while the gauge was away). A
// deadline that is not pending is never due.
struct TickDeadline {
    int pending;   // 0: none
    int set_at;    // the tick counter when it was set
    int ticks;
};

constexpr TickDeadline deadline_none = {};

constexpr TickDeadline deadline_after(int tick, int ticks) { return {.pending = 1, .set_at = tick, .ticks = ticks}; }

constexpr long long ticks_between(int from, int now) {
    const long long elapsed = static_cast<long long>(now) - from;
    return elapsed >= 0 ? elapsed : elapsed + tick_counter_round;
}

// True at the update the deadline falls due, which ends it.
constexpr bool deadline_due(TickDeadline& deadline, int now) {
    if (deadline.pending == 0 || ticks_between(deadline.set_at, now) < deadline.ticks) return false;
    deadline = deadline_none;
    return true;
}
