// The standby attitude indicator: the ball's pitch limit, the bank pointer
// and the warning flag from pitch and the gyro supply.
#include <cmath>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::testing::PanelFixture;

constexpr std::uint32_t pitch = token::pitch;
constexpr std::uint32_t bank = token::bank;
constexpr std::uint32_t gyro_supply = token::standby_gyro_supply;

constexpr int ball = 1;
constexpr int bank_pointer = 2;
constexpr int warning_flag = 3;

class StandbyAttitudeTest : public PanelFixture {
protected:
    panelhost::Gauge& place_indicator() { return place("ZOLT_MX4_STBY_AI", "ZOLT_MX4_STBY_AI"); }

    // The flag reads the supply of the update before, so give it two.
    void fly(double pitch_degrees, double supply) {
        set(pitch, pitch_degrees);
        set(gyro_supply, supply);
        step(2);
    }
};

struct AttitudeCase {
    double pitch;
    double supply;
    double ball_y;   // the ball's y value; 2.8 pixels per unit
    bool flag;
};

TEST_F(StandbyAttitudeTest, BallStopsAtItsPitchLimitAndTheFlagShowsBeyondRangeOrWithoutSupply) {
    auto& g = place_indicator();
    const AttitudeCase cases[] = {
        {60.0, 100.0, 43.0, true},    {50.0, 100.0, 43.0, false},   {43.0, 100.0, 43.0, false},
        {20.0, 150.0, 20.0, false},   {0.0, 99.9, 0.0, true},       {0.0, 100.0, 0.0, false},
        {-43.0, 100.0, -43.0, false}, {-50.0, 100.0, -43.0, false}, {-50.5, 100.0, -43.0, true},
        {-80.0, 0.0, -43.0, true},
    };
    for (const AttitudeCase& c : cases) {
        fly(c.pitch, c.supply);
        EXPECT_DOUBLE_EQ(*g.element(ball).y, c.ball_y) << "pitch " << c.pitch << ", supply " << c.supply;
        EXPECT_EQ(g.element(warning_flag).drawn, c.flag) << "pitch " << c.pitch << ", supply " << c.supply;
        EXPECT_FALSE(g.element(warning_flag).hidden) << "the flag is shown by its value alone";
    }
}

struct BankCase {
    double bank;
    double pointer_value;
    double pointer_angle;   // degrees clockwise from the top
};

TEST_F(StandbyAttitudeTest, BankPointerStandsAtTheTopWithWingsLevelAndTheBallTurnsAgainstTheBank) {
    auto& g = place_indicator();
    const BankCase cases[] = {{0.0, 90.0, 0.0}, {30.0, 120.0, 30.0}, {-45.0, 45.0, 315.0}};
    for (const BankCase& c : cases) {
        set(bank, c.bank);
        step();
        EXPECT_DOUBLE_EQ(g.element(bank_pointer).value, c.pointer_value) << "bank " << c.bank;
        EXPECT_NEAR(std::remainder(*g.element(bank_pointer).angle - c.pointer_angle, 360.0), 0.0, 1e-6)
            << "bank " << c.bank;
        EXPECT_DOUBLE_EQ(*g.element(ball).angle, -c.bank) << "bank " << c.bank;
    }
}

TEST_F(StandbyAttitudeTest, FlagFollowsTheSupplyOneUpdateLate) {
    set(gyro_supply, 120.0);
    auto& g = place_indicator();
    step();
    EXPECT_FALSE(g.element(warning_flag).drawn) << "the first update uses the supply read at initialization";

    set(gyro_supply, 40.0);
    step();
    EXPECT_FALSE(g.element(warning_flag).drawn) << "still the previous update's supply";
    step();
    EXPECT_TRUE(g.element(warning_flag).drawn);

    set(gyro_supply, 100.0);
    step();
    EXPECT_TRUE(g.element(warning_flag).drawn);
    step();
    EXPECT_FALSE(g.element(warning_flag).drawn);
}

TEST_F(StandbyAttitudeTest, FlagIsInViewAtTheFirstUpdateWithoutSupply) {
    auto& g = place_indicator();
    set(gyro_supply, 120.0);   // arrives after initialization
    step();
    EXPECT_TRUE(g.element(warning_flag).drawn);
    step();
    EXPECT_FALSE(g.element(warning_flag).drawn);
}

TEST_F(StandbyAttitudeTest, HoverShowsTheSimulatorsTooltip) {
    auto& g = place_indicator();
    EXPECT_EQ(g.tooltip(180, 180), "string 0xA004");
}

}   // namespace
