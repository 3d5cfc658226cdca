// The OAT gauge: the temperature needle's limits, its dial points and the
// per-update turn limit of the drawn needle.
#include <cmath>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace {

using panelhost::testing::PanelFixture;

constexpr std::uint32_t outside_air_temperature = token::outside_air_temperature;
constexpr int needle = 1;

// Degrees clockwise from the top, from the needle's pivot (150, 144) to a
// point on the face.
double dial_direction(int x, int y) {
    double degrees = std::atan2(x - 150.0, 144.0 - y) * 180.0 / 3.14159265358979323846;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// Shortest signed turn from a to b, in degrees.
double turn(double a, double b) { return std::remainder(b - a, 360.0); }

class OatTest : public PanelFixture {
protected:
    panelhost::Gauge& gauge = place("taliq.OAT", "Taliq OAT gauge");

    // Lets the drawn needle finish any turn toward the value.
    void show(double temperature) {
        set(outside_air_temperature, temperature);
        step(12);
    }
};

struct Reading {
    double temperature;
    double shown;
};

TEST_F(OatTest, TemperatureIsHeldAtTheEndsOfTheScale) {
    const Reading readings[] = {
        {70.0, 66.0}, {66.0, 66.0}, {65.9, 65.9}, {-60.0, -57.0}, {-57.0, -57.0}, {-56.9, -56.9}, {0.0, 0.0},
    };
    for (const Reading& r : readings) {
        show(r.temperature);
        EXPECT_DOUBLE_EQ(gauge.element(needle).value, r.shown) << "temperature " << r.temperature;
    }
}

struct DialPoint {
    double temperature;
    int x, y;
};

TEST_F(OatTest, NeedlePointsAtTheDialMarks) {
    const DialPoint points[] = {
        {70.0, 195, 237}, {-60.0, 106, 232}, {0.0, 124, 48}, {-30.0, 48, 141}, {40.0, 253, 137},
    };
    for (const DialPoint& p : points) {
        show(p.temperature);
        EXPECT_NEAR(turn(*gauge.element(needle).angle, dial_direction(p.x, p.y)), 0.0, 1e-6)
            << "temperature " << p.temperature;
    }
    show(10.0);
    EXPECT_LT(std::abs(turn(*gauge.element(needle).angle, 0.0)), 10.0) << "10 stands nearly straight up";
}

// The drawn needle turns at most 32 degrees per update, the long way round
// the dial (over the top), so a jump across the scale takes ten updates.
TEST_F(OatTest, DrawnNeedleTurnsAtMost32DegreesPerUpdate) {
    set(outside_air_temperature, -57.0);
    step();
    const double low_end = dial_direction(106, 232);
    const double high_end = dial_direction(195, 237);
    EXPECT_NEAR(turn(*gauge.element(needle).angle, low_end), 0.0, 1e-6) << "the first update places the needle";

    set(outside_air_temperature, 66.0);
    const double sweep = 360.0 + turn(low_end, high_end);   // clockwise, about 307 degrees
    const int updates_needed = static_cast<int>(std::ceil(sweep / 32.0));
    ASSERT_EQ(updates_needed, 10);
    for (int update = 1; update < updates_needed; ++update) {
        step();
        EXPECT_NEAR(turn(*gauge.element(needle).angle, low_end + 32.0 * update), 0.0, 1e-6) << "update " << update;
        EXPECT_DOUBLE_EQ(gauge.element(needle).value, 66.0) << "the value itself does not lag";
    }
    step();
    EXPECT_NEAR(turn(*gauge.element(needle).angle, high_end), 0.0, 1e-6);
    step();
    EXPECT_NEAR(turn(*gauge.element(needle).angle, high_end), 0.0, 1e-6) << "it stays once arrived";

    // A small change is followed at once.
    set(outside_air_temperature, 60.0);
    step();
    EXPECT_NEAR(turn(*gauge.element(needle).angle, dial_direction(221, 223)), 0.0, 1e-6);
}

TEST_F(OatTest, HoverShowsTheSimulatorsTooltip) {
    EXPECT_EQ(gauge.tooltip(150, 150), "string 0xA12F");
    EXPECT_EQ(gauge.tooltip(5, 290), "string 0xA12F");
}

}   // namespace
