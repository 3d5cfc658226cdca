// Every digit cell of every display on the panel shows all of its own
// segments whatever its neighbours show: the cells of a display overlap
// (a 30-pixel cell every 20 pixels on the radio heads), so a cell drawn
// later must not wipe the edge of one drawn before it. Each cell is drawn
// with the digit 0 to 9, once alone and once among its neighbours all
// showing digits too, at 1x and 2x; every pixel of the digit drawn alone
// must be there among the neighbours.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/sim_ids.h"
#include "host/panel_core.h"
#include "host/render/gauge_painter.h"
#include "host/render/picture.h"

using namespace panelhost;
using panelhost::render::ArtShelf;
using panelhost::render::pixel_at;
using panelhost::render::Surface;

namespace {

// The element's text as shown, its digits made `digit`; a cell that shows
// no digit now (a blank field) gets the digit in every character.
std::string with_digit(const ElementSlot& slot, char digit) {
    const auto& e = *reinterpret_cast<const StringElement*>(slot.element);
    std::string text = slot.shown.text.data();
    bool any = false;
    for (char& c : text) {
        if (c >= '0' && c <= '9') {
            c = digit;
            any = true;
        }
    }
    if (!any) text.assign(static_cast<std::size_t>(std::max(e.char_count, 1)), digit);
    return text;
}

// A text, or with none the cell not drawn at all.
void show(ElementSlot& slot, const std::string& text) {
    slot.updated = true;
    slot.shown.drawn = !text.empty();
    slot.shown.text.fill(0);
    text.copy(slot.shown.text.data(), slot.shown.text.size() - 1);
}

Surface draw(const PlacedGauge& gauge, ArtShelf& art, double scale) {
    Surface s =
        render::make_surface(static_cast<int>(gauge.size.width * scale), static_cast<int>(gauge.size.height * scale));
    cairo_t* cr = cairo_create(s.get());
    cairo_scale(cr, scale, scale);
    render::draw_gauge(cr, gauge, art);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return s;
}

int channel_distance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

class DigitCells : public ::testing::Test {
protected:
    void SetUp() override {
        core.open(std::string(PANEL_GAUGE_DIR) + "/aircraft/panel.cfg");
        // Power for the radios, and the ADF's tenths shown, so that every
        // field holds its digits.
        core.set_token(token::radio_power, 1.0);
        core.set_token(token::adf_tenths_in_use, 1.0);
        core.step(3);
    }
    PanelCore core{PanelOptions{.gauge_dir = PANEL_GAUGE_DIR}};
};

TEST_F(DigitCells, EveryDigitOfEveryDisplayShowsAllItsSegmentsAmongItsNeighbours) {
    ArtShelf art{std::string(PANEL_GAUGE_DIR) + "/art"};
    int cells = 0;
    for (const auto& placed : core.placed()) {
        PlacedGauge& gauge = *placed;
        auto& slots = gauge.elements.slots();
        std::vector<std::size_t> strings;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].element->kind == ElementKind::string) strings.push_back(i);
        }
        if (strings.empty()) continue;
        std::vector<std::string> shown_now;
        for (std::size_t i : strings) shown_now.push_back(slots[i].shown.text.data());
        for (double scale : {1.0, 2.0}) {
            for (char digit = '0'; digit <= '9'; ++digit) {
                std::vector<std::string> texts;
                for (std::size_t i : strings) texts.push_back(with_digit(slots[i], digit));
                for (std::size_t i : strings) show(slots[i], "");
                const Surface blank = draw(gauge, art, scale);
                for (std::size_t k = 0; k < strings.size(); ++k) show(slots[strings[k]], texts[k]);
                const Surface full = draw(gauge, art, scale);
                for (std::size_t k = 0; k < strings.size(); ++k) {
                    for (std::size_t i : strings) show(slots[i], "");
                    show(slots[strings[k]], texts[k]);
                    const Surface alone = draw(gauge, art, scale);
                    const auto& e = *reinterpret_cast<const StringElement*>(slots[strings[k]].element);
                    const int x0 = static_cast<int>(e.header.position.x * scale);
                    const int y0 = static_cast<int>(e.header.position.y * scale);
                    const int x1 = static_cast<int>((e.header.position.x + e.box.width) * scale);
                    const int y1 = static_cast<int>((e.header.position.y + e.box.height) * scale);
                    int segments = 0, lost = 0;
                    std::ostringstream where;
                    for (int y = y0; y < y1; ++y) {
                        for (int x = x0; x < x1; ++x) {
                            const std::uint32_t own = pixel_at(alone.get(), x, y);
                            if (channel_distance(own, pixel_at(blank.get(), x, y)) < 80) continue;
                            ++segments;
                            if (channel_distance(own, pixel_at(full.get(), x, y)) > 48) {
                                if (lost++ == 0) where << " first at (" << x << ", " << y << ")";
                            }
                        }
                    }
                    EXPECT_GT(segments, 0) << gauge.module_name << " " << gauge.gauge_name << " element " << strings[k]
                                           << " \"" << texts[k] << "\" draws nothing";
                    EXPECT_EQ(lost, 0) << gauge.module_name << " " << gauge.gauge_name << " element " << strings[k]
                                       << " \"" << texts[k] << "\" at " << scale << "x loses " << lost << " of its "
                                       << segments << " pixels to its neighbours" << where.str();
                    ++cells;
                }
            }
        }
        for (std::size_t k = 0; k < strings.size(); ++k) show(slots[strings[k]], shown_now[k]);
    }
    // The radio heads, the transponder, the status display and the readouts.
    EXPECT_GT(cells, 1000);
}

}   // namespace
