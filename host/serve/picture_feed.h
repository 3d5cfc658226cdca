// The panel's pictures for the pages, as PNG of only what changed: a gauge
// is drawn again only when its drawing changed (a digest of its elements'
// shown state); a page gets only the part that changed since the version
// it has.
//
// Everything here runs under the session's lock; the slow parts (comparing
// pixels, encoding) give the lock up meanwhile, so the panel runs on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/render/gauge_painter.h"
#include "host/serve/panel_views.h"

namespace panelhost {
class PanelCore;
}

namespace panelhost::serve {

class PictureFeed {
public:
    // The gauges' boxes, fixed with the layout.
    void place(const PanelViews& views);
    // A fresh panel: new art, and every gauge drawn afresh.
    void restart();

    // Draws the gauges whose drawing changed and keeps the changed parts for
    // the pages. `epoch` is the session's, read again after the lock was
    // given up: when it moved (a fresh panel) the drawing is dropped. With
    // `watched` (pages per window), only the gauges of windows watched.
    void draw_changes(const PanelCore& core, const PanelViews& views, std::unique_lock<std::mutex>& lock,
                      const std::uint64_t& epoch, const std::vector<int>* watched = nullptr);

    // Picture records for a page's message ({"window","gauge","x","y","png"},
    // comma-separated): every window whole, for a new page or a fresh panel;
    // `had` is set so that each gauge's next picture comes whole. With
    // `only_window`, that window alone.
    std::string whole_windows(const PanelCore& core, const PanelViews& views, std::unique_lock<std::mutex>& lock,
                              std::vector<std::uint64_t>& had, int only_window = -1);
    // The gauges changed since the versions in `had`, which moves on.
    std::string changes(std::vector<std::uint64_t>& had, int only_window = -1);

    // One window as drawn after the last update, as PNG bytes; `generation`
    // counts mouse actions, which change a picture without an update.
    std::string window_png(const PanelCore& core, const PanelViews& views, std::unique_lock<std::mutex>& lock,
                           int window, std::uint64_t generation);

private:
    // A gauge's picture as the streams know it: the pixels last drawn and
    // the part that changed with the last version. A page one version behind
    // takes the changed part; one further behind, the whole box.
    struct GaugePicture {
        PictureBox box;
        std::uint64_t digest = 0;   // 0: never drawn
        std::uint64_t version = 0;
        std::vector<std::uint32_t> pixels;                // w × h, as drawn last
        int changed_x = 0, changed_y = 0;                 // the changed part, in the window picture
        std::shared_ptr<const std::string> changed_png;   // base64
        std::uint64_t whole_version = 0;
        std::shared_ptr<const std::string> whole_png;   // base64, made when a page needs it
    };
    struct CachedPicture {
        std::uint64_t drawn_at = ~0ull;   // update count, mouse generation
        std::uint64_t generation = ~0ull;
        std::string png;
    };

    std::vector<GaugePicture> gauges_;
    render::ArtShelf art_;
    std::map<int, CachedPicture> windows_;
};

}   // namespace panelhost::serve
