// The flags the quadrant and the starter panel keep for the annunciator, seen
// on its lamps: BETA from the beta flag while the beta value is 0, IGN START
// from the ignition flag of a lever at MAN. IGNITION.
#include <cstdint>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

enum AnnunciatorLamp { ign_start_rh = 7, ign_start_lh = 8, beta_rh = 21, beta_lh = 22 };

class AnnunciatorFlags : public PanelFixture {
protected:
    void SetUp() override {
        annunciator = &place("taliq", "Taliq annunciator");
        set(token::left_running, 1.0);   // both engines running, so BETA can light
        set(token::right_running, 1.0);
    }

    // Past the annunciator's start-up hold.
    void warm_up() { step(91); }

    // A lamp is lit when its cover is hidden.
    bool lit(int lamp) const { return annunciator->element(lamp).hidden; }

    Gauge* annunciator = nullptr;
};

// In the speed lockout the simulator has cleared the beta value, so only the
// beta flag decides the lamp.
TEST_F(AnnunciatorFlags, SpeedLockoutPutsBetaOutAndGivesItBackWhenSlow) {
    Gauge& throttle = place("taliq", "Taliq Throttle");
    warm_up();
    ASSERT_FALSE(lit(beta_lh));

    set(token::left_propeller_lever, 16384);
    set(token::right_propeller_lever, 16384);
    throttle.press(100, 250);
    throttle.drag(100, 277);
    throttle.release();
    set(token::beta_value, 344);   // as the simulator answers the drag
    step(2);
    ASSERT_TRUE(lit(beta_lh));

    set(token::airspeed, 120);
    step();
    set(token::beta_value, 0);   // as the simulator answers the lockout
    step(3);
    EXPECT_FALSE(lit(beta_lh));
    EXPECT_FALSE(lit(beta_rh));

    set(token::airspeed, 90);
    step(2);
    EXPECT_TRUE(lit(beta_lh)) << "the flag is raised again before the beta value comes back";
    EXPECT_TRUE(lit(beta_rh));
}

TEST_F(AnnunciatorFlags, IgnitionFlagFollowsManualIgnitionUntilTheLeverIsCentred) {
    Gauge& starter = place("taliq", "Taliq Starter Panel");
    warm_up();
    ASSERT_FALSE(lit(ign_start_lh));

    starter.click(10, 60);    // left guard
    starter.click(40, 100);   // left lever down: MAN. IGNITION
    step(2);
    EXPECT_TRUE(lit(ign_start_lh));
    EXPECT_FALSE(lit(ign_start_rh));

    starter.click(40, 20);   // straight up to START: the flag stays
    step(2);
    EXPECT_TRUE(lit(ign_start_lh));

    starter.click(40, 70);   // centre
    step(2);
    EXPECT_FALSE(lit(ign_start_lh));

    starter.click(215, 60);    // right guard
    starter.click(150, 100);   // right lever down
    step(2);
    EXPECT_TRUE(lit(ign_start_rh));
    EXPECT_FALSE(lit(ign_start_lh));
}

}   // namespace
}   // namespace panelhost::testing
