// The update loop allocates nothing once the panel is running: every global
// operator new in this program is counted, and updates after the first must
// leave the count where it was. One update at 18 Hz leaves no room for the
// heap, and a long fast-time run must not grow the process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/panel.h"

namespace {

std::atomic<long> allocations{0};

void* counted(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* counted_aligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}   // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) { return counted_aligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return counted_aligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace panelhost {
namespace {

struct Window {
    long allocations;
    long sounds;
    long key_events;
};

// What `run` allocated, and the sounds and key events it recorded.
template <class Run>
Window measured(Panel& panel, Run run) {
    const Recorder& r = panel.recorder();
    const long sounds = static_cast<long>(r.sound_count()), events = static_cast<long>(r.key_events().size());
    const long before = allocations.load();
    run();
    return {allocations.load() - before, static_cast<long>(r.sound_count()) - sounds,
            static_cast<long>(r.key_events().size()) - events};
}

TEST(CountingAllocator, SeesTheHostAllocate) {
    // Guards the test itself: an operator new that counted nothing would let
    // every other case pass.
    const long before = allocations.load();
    Panel panel{PanelOptions{}};
    EXPECT_GT(allocations.load(), before);
}

struct Case {
    const char* name;
    bool model;
    bool sweep_power_levers;   // a lever dragged every update: a key event each time
};

class SteadyUpdates : public ::testing::TestWithParam<Case> {};

TEST_P(SteadyUpdates, WholePanelAllocatesNothingAfterTheFirstUpdate) {
    const Case& c = GetParam();
    constexpr int updates = 3000;   // past the start-up holds and the first warnings
    Panel panel{PanelOptions{.model = c.model}};
    const auto gauges = panel.open(panel.folder() / "panel.cfg");
    ASSERT_GT(gauges.size(), 30u);
    Gauge* throttle = nullptr;
    for (const auto& [name, gauge] : gauges) {
        if (name == "Taliq Throttle") throttle = gauge;
    }
    ASSERT_NE(throttle, nullptr);
    panel.step();
    if (c.sweep_power_levers) throttle->press(100, 100);

    const Window w = measured(panel, [&] {
        for (int i = 0; i < updates; ++i) {
            if (c.sweep_power_levers) throttle->drag(100, 100 + i % 200);
            panel.step();
        }
    });
    // Sounds are reported by view all the way into the recorder: none of
    // them may allocate either.
    EXPECT_EQ(w.allocations, 0) << c.name << ": " << w.sounds << " sounds, " << w.key_events << " key events";
    EXPECT_GT(w.sounds, 0) << c.name << ": the window must see sounds reported, or it proves nothing of them";
    if (c.sweep_power_levers) {
        EXPECT_GE(w.key_events, updates / 2) << "the sweep sent the levers' events";
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, SteadyUpdates,
                         ::testing::Values(Case{"model_off", false, false}, Case{"model_on", true, false},
                                           Case{"model_off_levers_swept", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}   // namespace
}   // namespace panelhost
