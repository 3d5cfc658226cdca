// The pictures at each size the pages ask for: per scale, the windows'
// views and a feed of changed boxes with its own art, drawn only for the
// windows a page watches at that scale.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/serve/panel_views.h"
#include "host/serve/picture_feed.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

class ScaledFeeds {
public:
    // The scales a page may ask for: multiples of `step` from `smallest` to
    // `largest` picture pixels per panel unit (and the panel's own).
    static constexpr double step = 0.25, smallest = 0.25, largest = 4.0;
    static bool takes(double scale);

    // A page starts or stops watching `window` (-1: every window) at `scale`.
    void watch(const PanelCore& core, double scale, int window, bool start);
    bool watched() const;
    // A fresh panel of the same panel.cfg: every feed draws afresh.
    void rebind(const PanelCore& core);

    // Draws what changed at every scale watched; stops when `epoch` moves
    // while the lock is given up (the panel is then a fresh one).
    void draw_changes(const PanelCore& core, std::unique_lock<std::mutex>& lock, const std::uint64_t& epoch);
    // A page's pictures at its scale (see PictureFeed): its windows whole,
    // or what changed since `had`.
    std::string whole_windows(const PanelCore& core, double scale, int window, std::unique_lock<std::mutex>& lock,
                              std::vector<std::uint64_t>& had);
    std::string changes(double scale, int window, std::vector<std::uint64_t>& had);

private:
    struct Scaled {
        PanelViews views;
        PictureFeed feed;
        std::vector<int> watchers;   // per window
    };
    static int key(double scale);
    Scaled& at(const PanelCore& core, double scale);

    std::map<int, std::unique_ptr<Scaled>> feeds_;   // by scale in millionths
};

}   // namespace panelhost::serve
