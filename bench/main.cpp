// Runs every benchmark, then prints the ratios the panel is held to: the
// host's update against the direct-call floor, the update and the drawing
// against one 18 Hz frame, an hour in fast time, and the cost per gauge as
// the panel is placed more times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_panel.h"

namespace {

// Keeps each benchmark's wall time per iteration, in seconds, and its counters.
class KeepingReporter final : public benchmark::ConsoleReporter {
public:
    // Wall time of one iteration, not of one update: what an iteration covers differs between
    // benchmarks, so print_ratios scales each figure itself.
    struct Result {
        double seconds;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A run that failed leaves no entry, so the table treats it like a benchmark that was
            // filtered out.
            if (run.error_occurred) continue;
            // With repetitions the median stands for the benchmark.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.str();
            // The run name is the same for a repetition and its median, so both share one key;
            // once a median is stored, a single repetition may not replace it.
            if (!median && medians_.contains(name)) continue;
            if (median) medians_.insert(name);
            // The adjusted time is in the run's own unit and the multiplier is units per second,
            // so 2.5 ms becomes 2.5 / 1000 = 0.0025 s.
            Result r{run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), {}};
            for (const auto& [counter_name, counter] : run.counters) r.counters[counter_name] = counter.value;
            results[name] = r;
        }
        // The base class still prints the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }

    // Null when the benchmark has no stored result; callers test it before use. The pointer refers
    // into the results map.
    const Result* find(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }

private:
    std::set<std::string> medians_;
};

// The goal is only text: the caller tests the limit and passes the outcome, so a changed limit has
// to be changed in both.
void line(const char* what, double value, const char* unit, const char* goal, bool met) {
    std::printf("  %-52s %10.3f %-3s  %-18s %s\n", what, value, unit, goal, met ? "met" : "MISSED");
}

void not_taken(const char* what) { std::printf("  %-52s %s\n", what, "not measured in this run"); }

void print_ratios(const KeepingReporter& k) {
    using panel_bench::frame_seconds;
    using panel_bench::updates_per_second;
    std::printf("\nRatios (frame = 1/18 s = %.2f ms)\n", frame_seconds * 1e3);
    const auto* host = k.find("BM_PanelUpdate/model:0");
    const auto* host_model = k.find("BM_PanelUpdate/model:1");
    const auto* step_call = k.find("BM_PanelStepCall");
    const auto* floor = k.find("BM_DirectCallFloor");
    const auto* paired = k.find("BM_HostOverFloor");
    const auto* flight = k.find("BM_FastTimeFlightHour/iterations:3");
    const auto* draw = k.find("BM_DrawFrame/own_size:0");
    const auto* draw_own = k.find("BM_DrawFrame/own_size:1");
    const auto* snapshot = k.find("BM_SnapshotPng");
    // Per update: the update benchmarks run one simulated second per iteration.
    auto per_update = [&](const KeepingReporter::Result* r) { return r->seconds / updates_per_second; };
    if (paired) {
        const double ratio = paired->counters.at("host_over_floor");
        line("host update / direct-call floor (model off, taking turns)", ratio, "x", "at most 1.3", ratio <= 1.3);
    } else {
        not_taken("host update / direct-call floor (model off, taking turns)");
    }
    if (host && floor) {
        std::printf("  %-52s %10.3f %-3s  (%.2f us / %.2f us per update, measured apart)\n",
                    "host update / direct-call floor, separate runs", host->seconds / floor->seconds, "x",
                    per_update(host) * 1e6, per_update(floor) * 1e6);
    }
    if (step_call && floor) {
        std::printf("  %-52s %10.3f %-3s  (one update per step call, entering the folder each time)\n",
                    "step(1) call / direct-call floor", step_call->seconds / per_update(floor), "x");
    }
    if (host_model) {
        const double share = 100.0 * per_update(host_model) / frame_seconds;
        line("whole-panel update, model on / frame", share, "%", "under 1 %", share < 1.0);
    } else {
        not_taken("whole-panel update, model on / frame");
    }
    if (flight) {
        line("one simulated hour (64,800 updates), model on", flight->seconds, "s", "well under 1 s",
             flight->seconds < 1.0);
    } else {
        not_taken("one simulated hour (64,800 updates), model on");
    }
    if (draw) {
        const double share = 100.0 * draw->seconds / frame_seconds;
        line("drawing one full-panel frame / frame", share, "%", "under 10 %", share < 10.0);
    } else {
        not_taken("drawing one full-panel frame / frame");
    }
    if (draw_own) {
        std::printf("  %-52s %10.3f %-3s  (every gauge at its bitmap's own size, no scaling)\n",
                    "drawing the same gauges unscaled / frame", 100.0 * draw_own->seconds / frame_seconds, "%");
    }
    if (snapshot) std::printf("  %-52s %10.3f %-3s\n", "snapshot to PNG", snapshot->seconds * 1e3, "ms");
    const auto* one = k.find("BM_PanelUpdateCopies/copies:1");
    if (one) {
        std::printf("\nGrowth with the panel placed n times (model off)\n");
        std::printf("  %6s %8s %14s %16s %14s\n", "copies", "gauges", "update (us)", "per gauge (ns)", "vs 1 copy");
        for (int copies : {1, 2, 4, 8}) {
            const auto* r = k.find("BM_PanelUpdateCopies/copies:" + std::to_string(copies));
            if (!r) continue;
            const double gauges = r->counters.at("gauges");
            std::printf("  %6d %8.0f %14.2f %16.1f %13.2fx\n", copies, gauges, per_update(r) * 1e6,
                        per_update(r) / gauges * 1e9, r->seconds / one->seconds);
        }
    }
}

}   // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left over ends the run before
    // measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A missed goal shows only in the printed table; the exit code stays 0.
    print_ratios(reporter);
    return 0;
}
