// The update cycle: one update of the whole panel through the host, its
// growth with the number of placed gauges, the same gauges' callbacks called
// directly as the floor the host is measured against, and an hour's flight
// in fast time.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/bench_panel.h"
#include "frame/sim_ids.h"

namespace panel_bench {

using namespace panelhost;

std::unique_ptr<PanelCore> whole_panel(bool model, int copies) {
    auto core = std::make_unique<PanelCore>(PanelOptions{.model = model});
    for (int i = 0; i < copies; ++i) core->open(core->folder().path() / "panel.cfg");
    core->step(warm_up_updates);
    return core;
}

int installed_gauges(const PanelCore& core) {
    int count = 0;
    for (const auto& g : core.placed()) count += g->installed ? 1 : 0;
    return count;
}

namespace {

void count_gauges(benchmark::State& state, const PanelCore& core) {
    state.counters["gauges"] = installed_gauges(core);
    std::size_t elements = 0;
    for (const auto& g : core.placed()) elements += g->installed ? g->elements.slots().size() : 0;
    state.counters["elements"] = static_cast<double>(elements);
}

// One update of the whole panel. Each iteration is one simulated second,
// 18 updates run by one step call as a script or `panelhost run` runs them;
// the table divides by 18.
void BM_PanelUpdate(benchmark::State& state) {
    auto core = whole_panel(state.range(0) != 0);
    for (auto _ : state) core->step(updates_per_second);
    count_gauges(state, *core);
}
BENCHMARK(BM_PanelUpdate)->ArgName("model")->Arg(0)->Arg(1);

// One update per step call: the host enters the working folder (the process's
// current folder and the file watch) around every call.
void BM_PanelStepCall(benchmark::State& state) {
    auto core = whole_panel(false);
    for (auto _ : state) core->step(1);
    count_gauges(state, *core);
}
BENCHMARK(BM_PanelStepCall);

// The panel placed 1, 2, 4 and 8 times in one host, the model off.
void BM_PanelUpdateCopies(benchmark::State& state) {
    auto core = whole_panel(false, static_cast<int>(state.range(0)));
    for (auto _ : state) core->step(updates_per_second);
    count_gauges(state, *core);
}
BENCHMARK(BM_PanelUpdateCopies)->ArgName("copies")->Arg(1)->Arg(2)->Arg(4)->Arg(8);

// ---- the direct-call floor -------------------------------------------------------

// The same gauges without the host: the gauge callback's before-update
// service, then every element's update callback in tree order, each with its
// source records refreshed from a plain array of cells.
struct DirectGauge {
    GaugeDefinition* definition;
    std::vector<ElementHeader*> elements;
};

constexpr std::uint32_t plain_cells = 0x400;
using PlainCells = std::array<TokenCell, plain_cells>;

inline void refresh(TokenVar& var, const PlainCells& cells) {
    if (var.token == 0 && var.binding == nullptr) return;
    var.previous = var.value;
    if (var.binding != nullptr) {
        var.value = *static_cast<const TokenCell*>(var.binding);
    } else {
        const auto token = static_cast<std::uint32_t>(var.token);
        var.value = token < plain_cells ? cells[token] : TokenCell{};
    }
}

template <class Element>
inline double call(const UpdateCallback<Element>& callback, Element* element, TokenVar& source) {
    using Takes = typename UpdateCallback<Element>::Takes;
    switch (callback.takes) {
        case Takes::element: return callback.on_element(element);
        case Takes::source: return callback.on_source(&source);
        case Takes::nothing: break;
    }
    return source.value.number;
}

template <class Element>
inline double axes(Element* e, const PlainCells& cells) {
    refresh(e->x_source, cells);
    refresh(e->y_source, cells);
    const double x = call(e->x_update, e, e->x_source);
    return x + call(e->y_update, e, e->y_source);
}

double direct_update(const std::vector<DirectGauge>& gauges, const PlainCells& cells) {
    double sum = 0.0;   // kept, so that no call is optimised away
    for (const DirectGauge& g : gauges) {
        GaugeDefinition* d = g.definition;
        if (d->version != header_fs98 && d->callback != nullptr) {
            d->callback(d, static_cast<std::int32_t>(GaugeService::before_update), 0);
        }
        for (ElementHeader* header : g.elements) {
            switch (header->kind) {
                case ElementKind::static_image: break;
                case ElementKind::needle: {
                    auto* e = reinterpret_cast<Needle*>(header);
                    refresh(e->source, cells);
                    sum += call(e->update, e, e->source);
                    break;
                }
                case ElementKind::string: {
                    auto* e = reinterpret_cast<StringElement*>(header);
                    for (TokenVar& source : e->sources) refresh(source, cells);
                    sum += call(e->update, e, e->sources[0]);
                    break;
                }
                case ElementKind::icon: {
                    auto* e = reinterpret_cast<Icon*>(header);
                    refresh(e->source, cells);
                    sum += call(e->update, e, e->source);
                    break;
                }
                case ElementKind::slider: sum += axes(reinterpret_cast<Slider*>(header), cells); break;
                case ElementKind::moving_image: sum += axes(reinterpret_cast<MovingImage*>(header), cells); break;
                case ElementKind::sprite: {
                    auto* e = reinterpret_cast<Sprite*>(header);
                    refresh(e->rotation_source, cells);
                    sum += axes(e, cells);
                    sum += call(e->rotation_update, e, e->rotation_source);
                    break;
                }
            }
        }
    }
    return sum;
}

// A placed panel's gauges, driven without the host.
class DirectPanel {
public:
    explicit DirectPanel(PanelCore& core) : core_(core) {
        for (const auto& placed : core.placed()) {
            if (!placed->installed) continue;
            DirectGauge g{placed->definition, {}};
            for (const ElementSlot& slot : placed->elements.slots()) g.elements.push_back(slot.element);
            gauges_.push_back(std::move(g));
        }
        for (std::uint32_t t = 0; t < plain_cells; ++t) cells_[t] = core.tokens().cell(t);
    }

    // Module code still reaches the services it calls itself (lookup_var,
    // trigger_key_event): they are its own cost, not the host's cycle, so
    // the caller holds the panel's scope.
    void run(int updates) {
        for (int update = 0; update < updates; ++update) {
            cells_[1].number += 1.0;
            core_.set_token_bits(1, cells_[1].bits);
            benchmark::DoNotOptimize(direct_update(gauges_, cells_));
        }
    }

private:
    PanelCore& core_;
    std::vector<DirectGauge> gauges_;
    PlainCells cells_{};
};

void BM_DirectCallFloor(benchmark::State& state) {
    auto core = whole_panel(false);
    DirectPanel direct(*core);
    PanelCore::Scope scope(*core);
    for (auto _ : state) direct.run(updates_per_second);
    count_gauges(state, *core);
}
BENCHMARK(BM_DirectCallFloor);

// The host and the floor, each on a panel of its own, taking turns a
// simulated second at a time: whatever else the machine is doing weighs on
// both alike, so their ratio holds better than two separate figures.
void BM_HostOverFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto host = whole_panel(false);
    auto floor_core = whole_panel(false);
    DirectPanel direct(*floor_core);
    Clock::duration host_time{}, floor_time{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        host->step(updates_per_second);
        host_time += Clock::now() - t0;
        PanelCore::Scope scope(*floor_core);
        const auto t1 = Clock::now();
        direct.run(updates_per_second);
        floor_time += Clock::now() - t1;
    }
    state.counters["host_over_floor"] =
        std::chrono::duration<double>(host_time).count() / std::chrono::duration<double>(floor_time).count();
}
BENCHMARK(BM_HostOverFloor);

// ---- an hour in fast time ---------------------------------------------------------

constexpr int updates_per_hour = 18 * 3600;

// Both engines started on the ground, then cruise: levers and flight state
// written as a script would, the start switches held through their events.
void fly_one_hour(PanelCore& core) {
    constexpr std::uint32_t left_start = event::left_starter_on, right_start = event::right_starter_on;
    constexpr int start_updates = 400;              // about 22 s of holding the start switches
    core.set_token(token::left_fuel_selector, 1);   // fuel selectors: all tanks
    core.set_token(token::right_fuel_selector, 1);
    core.set_token(token::left_condition_lever, 16384);   // condition levers forward
    core.set_token(token::right_condition_lever, 16384);
    for (int update = 0; update < start_updates; ++update) {
        core.key_event(left_start, 0);
        core.key_event(right_start, 0);
        core.step(1);
    }
    core.step(200);
    core.set_token(token::left_power_lever, 12000);   // power levers
    core.set_token(token::right_power_lever, 12000);
    core.set_token(token::airspeed, 180);    // knots
    core.set_token(token::altitude, 2000);   // metres
    core.step(updates_per_hour - start_updates - 200);
}

void BM_FastTimeFlightHour(benchmark::State& state) {
    double running = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto core = whole_panel(true);
        state.ResumeTiming();
        fly_one_hour(*core);
        state.PauseTiming();
        running = core->tokens().get(token::left_running) + core->tokens().get(token::right_running);
        core.reset();
        state.ResumeTiming();
    }
    state.counters["updates"] = updates_per_hour;
    state.counters["engines_running"] = running;   // 2 when both ran to the end
}
BENCHMARK(BM_FastTimeFlightHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}   // namespace
}   // namespace panel_bench
