// What ends a run or a script before its end: Ctrl-C (SIGINT), SIGTERM, or
// a script's time running out. A signal handler or a timer only notes it;
// the panel's update loop and the script's instruction count look at the
// note and unwind, so that every panel closes and every temporary working
// folder is removed before panelhost exits.
#pragma once

#include "host/host_error.h"

namespace panelhost {

enum class StopReason { none, interrupt, terminate, time_limit };

// The first reason noted since the start; none while nothing asks to stop.
// A time limit that has passed is noted here, when it is asked.
StopReason stop_reason();
void request_stop(StopReason reason);

// SIGINT and SIGTERM from now on ask the run to stop. A second one asks
// again (a tool such as timeout may send it twice), so that the panel still
// closes; SIGKILL ends a process stuck in module code.
void stop_on_signals();

// 130 and 143 (128 + the signal) for the signals, 2 for the time limit.
int stop_status(StopReason reason);

class Stopped : public HostError {
public:
    explicit Stopped(StopReason reason);
    StopReason reason() const { return reason_; }

private:
    StopReason reason_;
};

// Throws Stopped when a stop has been asked for; cheap enough for every update.
void throw_if_stopped();

// A stop with the time limit is asked for once `seconds` have passed (seen
// when stop_reason is next asked), unless destroyed first; a stop it asked
// for ends with it.
class TimeLimit {
public:
    explicit TimeLimit(double seconds);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

}   // namespace panelhost
