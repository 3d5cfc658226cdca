// The pictures at each size the pages ask for.
#include "host/serve/scaled_feeds.h"

#include <cmath>

#include "host/host_error.h"

namespace panelhost::serve {

bool ScaledFeeds::takes(double scale) {
    return scale >= smallest && scale <= largest && std::abs(scale / step - std::round(scale / step)) < 1e-9;
}

// The panel's own scale (--scale) may lie between the steps.
int ScaledFeeds::key(double scale) { return static_cast<int>(std::lround(scale * 1e6)); }

ScaledFeeds::Scaled& ScaledFeeds::at(const PanelCore& core, double scale) {
    if (!(scale > 0.0 && scale <= largest)) throw HostError("pictures are drawn at scales up to 4");
    auto& scaled = feeds_[key(scale)];
    if (!scaled) {
        scaled = std::make_unique<Scaled>();
        scaled->views = panel_views(core, scale);
        scaled->feed.place(scaled->views);
        scaled->feed.restart();
        scaled->watchers.assign(scaled->views.windows.size(), 0);
    }
    return *scaled;
}

void ScaledFeeds::watch(const PanelCore& core, double scale, int window, bool start) {
    Scaled& s = at(core, scale);
    for (std::size_t w = 0; w < s.watchers.size(); ++w) {
        if (window < 0 || static_cast<std::size_t>(window) == w) s.watchers[w] += start ? 1 : -1;
    }
}

bool ScaledFeeds::watched() const {
    for (const auto& [k, s] : feeds_) {
        for (int n : s->watchers) {
            if (n > 0) return true;
        }
    }
    return false;
}

void ScaledFeeds::rebind(const PanelCore& core) {
    for (auto& [k, s] : feeds_) {
        serve::rebind(s->views, core);
        s->feed.restart();
    }
}

void ScaledFeeds::draw_changes(const PanelCore& core, std::unique_lock<std::mutex>& lock, const std::uint64_t& epoch) {
    const std::uint64_t drawing_in = epoch;
    // Feeds are only ever added, and a map's iterators outlive that: a feed
    // added while the lock is given up is drawn now or on the next update.
    for (auto& [k, s] : feeds_) {
        bool any = false;
        for (int n : s->watchers) any = any || n > 0;
        if (!any) continue;
        s->feed.draw_changes(core, s->views, lock, epoch, &s->watchers);
        if (epoch != drawing_in) return;
    }
}

std::string ScaledFeeds::whole_windows(const PanelCore& core, double scale, int window,
                                       std::unique_lock<std::mutex>& lock, std::vector<std::uint64_t>& had) {
    Scaled& s = at(core, scale);
    return s.feed.whole_windows(core, s.views, lock, had, window);
}

std::string ScaledFeeds::changes(double scale, int window, std::vector<std::uint64_t>& had) {
    return feeds_.at(key(scale))->feed.changes(had, window);
}

}   // namespace panelhost::serve
