// The transfer flags as the annunciator shows them: EXT.TANK TRANS lights
// while a transfer switch is on (or under TEST) with its external tank empty.
#include <gtest/gtest.h>

#include "fuel_fixture.h"

namespace fuel_test {
namespace {

constexpr int annunciator_startup_hold = 90;

class TransferLamp : public FuelPanelTest, public ::testing::WithParamInterface<const FuelSide*> {
protected:
    void SetUp() override {
        FuelPanelTest::SetUp();
        annunciator_ = &place("taliq", "Taliq annunciator");
        step(annunciator_startup_hold + 5);
        drain();
    }

    const FuelSide& side() const { return *GetParam(); }
    // The lamp cover of that side: hidden means lit.
    bool lamp_lit(const FuelSide& s) const { return annunciator_->element(&s == &left_side ? 10 : 9).hidden; }

private:
    panelhost::Gauge* annunciator_ = nullptr;
};

TEST_P(TransferLamp, LitWhileTransferOnWithEmptyTank) {
    ASSERT_FALSE(lamp_lit(side()));
    click(side().transfer);   // tank empty: the transfer is inhibited, the switch stays on
    step(3);
    EXPECT_TRUE(shown(side().switch_pump_on));
    EXPECT_TRUE(lamp_lit(side()));
    EXPECT_FALSE(lamp_lit(other(side())));

    set(side().external_quantity, 500.0);
    step(3);
    EXPECT_FALSE(lamp_lit(side())) << "fuel in the tank: transferring normally";

    set(side().external_quantity, 0.0);
    step(3);
    ASSERT_TRUE(lamp_lit(side()));
    click(side().transfer);
    step(3);
    EXPECT_FALSE(lamp_lit(side()));
}

TEST_P(TransferLamp, TestOfAnEmptyTankLightsTheLampUntilTheTestEnds) {
    click(side().test);
    step(3);
    EXPECT_TRUE(lamp_lit(side()));
    step(14);
    EXPECT_TRUE(lamp_lit(side()));
    step(3);
    EXPECT_FALSE(lamp_lit(side()));
}

TEST_P(TransferLamp, TestOfATankWithFuelLeavesTheLampDark) {
    set(side().external_quantity, 500.0);
    step();
    click(side().test);
    for (int update = 0; update < 20; ++update) {
        step();
        ASSERT_FALSE(lamp_lit(side())) << update;
    }
}

// The right boost pump 2 picture carries the right LP cock token and runs the
// annunciator's own lamp update: with the fuel panel placed first, LP COCK RH
// lights in the update the cock closes, not one later.
TEST_F(FuelPanelTest, RightCockLampFollowsTheFuelPanelPlacedFirst) {
    constexpr int lp_cock_rh_cover = 13;
    panelhost::Gauge& annunciator = place("taliq", "Taliq annunciator");
    step(annunciator_startup_hold + 5);
    ASSERT_FALSE(annunciator.element(lp_cock_rh_cover).hidden);
    set(right_side.cock, 0.0);
    step();
    EXPECT_TRUE(annunciator.element(lp_cock_rh_cover).hidden);
    set(right_side.cock, 1.0);
    step();
    EXPECT_FALSE(annunciator.element(lp_cock_rh_cover).hidden);
}

INSTANTIATE_TEST_SUITE_P(FuelPanelSides, TransferLamp, ::testing::ValuesIn(both_sides),
                         [](const auto& info) { return std::string(info.param->name); });

}   // namespace
}   // namespace fuel_test
