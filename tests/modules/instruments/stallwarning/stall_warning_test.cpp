// The stall warning lamp follows token::stall_warning: only exactly zero darkens it.
#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

constexpr int lamp_face = 1;

class StallWarningTest : public PanelFixture {
protected:
    Gauge& light = place("taliq.Stallwarning", "Taliq Stall Warning Light");
};

TEST_F(StallWarningTest, IsDarkUntilTheFirstUpdate) {
    EXPECT_TRUE(light.element(lamp_face).hidden);
    EXPECT_FALSE(light.element(lamp_face).drawn);
}

TEST_F(StallWarningTest, LightsForAnyNonzeroStateAtTheSameUpdate) {
    const struct {
        double state;
        bool lit;
    } cases[] = {{0.0, false}, {1.0, true}, {0.0, false}, {-0.5, true}, {0.001, true}, {-0.0, false}, {1e-300, true}};
    for (const auto& c : cases) {
        set(token::stall_warning, c.state);
        step();
        EXPECT_EQ(light.element(lamp_face).drawn, c.lit) << c.state;
        EXPECT_EQ(light.element(lamp_face).hidden, !c.lit) << c.state;
        EXPECT_EQ(light.element(lamp_face).value, 1.0);
    }
}

TEST_F(StallWarningTest, HasNoControlsSoundsOrEvents) {
    set(token::stall_warning, 1.0);
    step(3);
    light.click(75, 75);
    EXPECT_EQ(light.tooltip(75, 75), std::nullopt);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(sounds().empty());
}

}   // namespace
}   // namespace panelhost::testing
