// The two file paths gauges take at a click: a preset store rewriting
// comm1.dat (the click, the rewrite through the temporary file, and the
// host seeing both files written), and the wave sound library opening and
// closing the aircraft's tone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_panel.h"
#include "platform/standin/sink.h"
#include "modules/taliq/annunciator/soundlib/soundlib.h"
#include "frame/sim_ids.h"

namespace panel_bench {
namespace {

using namespace panelhost;

void BM_PresetRewrite(benchmark::State& state) {
    auto core = std::make_unique<PanelCore>(PanelOptions{});
    Gauge& comm1 = core->place("brel_radiostack", "comm1");
    core->set_token(token::comm1_frequency, 0x2155);
    core->step(1);
    comm1.click(170, 60);   // the channel rocker picks channel 1
    comm1.click(95, 130);   // the store button arms; each press after stores
    const std::size_t files_before = core->recorder().files().size();
    for (auto _ : state) comm1.click(95, 130);
    state.counters["files_written_per_store"] =
        static_cast<double>(core->recorder().files().size() - files_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PresetRewrite)->Unit(benchmark::kMicrosecond);

// Calls succeed and go nowhere: only the library and the file are timed.
class QuietSink final : public standin::Sink {
public:
    bool take_failure(const char*) override { return false; }
    void sound(const standin::SoundCall&) override {}
    void message_box(const standin::MessageBoxCall&) override {}
    void file_written(const std::string&) override {}
    std::uintptr_t active_window() override { return 0x1000; }
};

void BM_WaveFileOpen(benchmark::State& state) {
    auto core = std::make_unique<PanelCore>(PanelOptions{});
    CurrentFolder here(core->folder().path());
    QuietSink quiet;
    standin::Sink* previous = standin::sink();
    standin::set_sink(&quiet);
    const HWND owner = reinterpret_cast<HWND>(std::uintptr_t{0x1000});
    // One sound stays open so that the device is not made and released each time.
    const std::int32_t held = soundlib_open(owner, ".\\Sound\\1000Hz.wav");
    if (held == 0) state.SkipWithError("the tone did not open");
    for (auto _ : state) {
        const std::int32_t sound = soundlib_open(owner, ".\\Sound\\1000Hz.wav");
        benchmark::DoNotOptimize(sound);
        soundlib_close(sound);
    }
    soundlib_close(held);
    standin::set_sink(previous);
}
BENCHMARK(BM_WaveFileOpen)->Unit(benchmark::kMicrosecond);

}   // namespace
}   // namespace panel_bench
