#include "host/run_stop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>

namespace panelhost {

namespace {

std::atomic<int> noted{static_cast<int>(StopReason::none)};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// The steady clock's count at which the time limit passes; 0: no limit.
std::atomic<std::int64_t> deadline{0};

std::int64_t now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

extern "C" void note_signal(int signal) {
    request_stop(signal == SIGINT ? StopReason::interrupt : StopReason::terminate);
#if defined(_WIN32)
    std::signal(signal, note_signal);   // Windows takes the handler back at every signal
#endif
}

const char* describe(StopReason reason) {
    switch (reason) {
        case StopReason::interrupt: return "stopped by Ctrl-C (SIGINT)";
        case StopReason::terminate: return "stopped by SIGTERM";
        case StopReason::time_limit: return "stopped: the script ran out of its --script-time";
        case StopReason::none: break;
    }
    return "not stopped";
}

}   // namespace

StopReason stop_reason() {
    const std::int64_t limit = deadline.load(std::memory_order_relaxed);
    if (limit != 0 && now() >= limit) request_stop(StopReason::time_limit);
    return static_cast<StopReason>(noted.load(std::memory_order_relaxed));
}

void request_stop(StopReason reason) {
    int none = static_cast<int>(StopReason::none);
    noted.compare_exchange_strong(none, static_cast<int>(reason));
}

void stop_on_signals() {
#if defined(_WIN32)
    std::signal(SIGINT, note_signal);
    std::signal(SIGTERM, note_signal);
#else
    // No SA_RESTART: a script waiting on a read gets it back and stops.
    struct sigaction action = {};
    action.sa_handler = note_signal;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int stop_status(StopReason reason) {
    switch (reason) {
        case StopReason::interrupt: return 128 + SIGINT;
        case StopReason::terminate: return 128 + SIGTERM;
        default: return 2;
    }
}

Stopped::Stopped(StopReason reason) : HostError(describe(reason)), reason_(reason) {}

void throw_if_stopped() {
    if (const StopReason reason = stop_reason(); reason != StopReason::none) throw Stopped(reason);
}

TimeLimit::TimeLimit(double seconds) {
    const auto span =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    deadline.store(now() + span.count());
}

TimeLimit::~TimeLimit() {
    deadline.store(0);
    // The limit belongs to one script; the next starts without it.
    int limit = static_cast<int>(StopReason::time_limit);
    noted.compare_exchange_strong(limit, static_cast<int>(StopReason::none));
}

}   // namespace panelhost
