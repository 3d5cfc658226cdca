// Navigation: the stations the tuned receivers hear, the bearings, radial,
// signal and flag sources they give, and the position flown on from the
// heading and airspeed.
#include <cmath>

#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Navigation;
using model::Position;

constexpr std::uint32_t radial = token::vor_radial, signal = token::vor_signal, bearing = token::rmi_bearing2,
                        second_bearing = token::second_bearing;
constexpr std::uint32_t nav_flag = token::rmi_flag_source_1, adf_flag = token::rmi_flag_source_2,
                        compass_flag = token::rmi_flag_source_3;

// Tunes the receivers as their events do and sets where the aircraft is.
void tune(ModelRig& rig, Position where, double heading, std::uint32_t nav1, std::uint32_t adf, std::uint32_t extension,
          bool tenths) {
    rig.model.navigation().move_to(where);
    rig.set(token::heading, heading);
    rig.set(token::adf_tenths_in_use, tenths ? 1.0 : 0.0);
    rig.send(event::nav1_set, static_cast<std::int32_t>(nav1));
    rig.send(event::adf_set, static_cast<std::int32_t>(adf));
    rig.send(event::adf_extension_set, static_cast<std::int32_t>(extension));
    rig.step();
}

TEST(Navigation, TunedReceiversGiveTheRadialAndBearingsOfTheStationsInRange) {
    // Stations: VOR TLQ 110.50 at (6 E, 14 N), ZLT 113.90 at (-22, -9); NDB
    // TQ 350.0 at (-3, 5), MX 479.5 at (18, 10), ZO 1015.5 at (-12, -15).
    // Radials are from the station, ADF bearings relative to the nose; no
    // station gives no signal, a parked bearing (90) and a flag.
    const struct {
        const char* what;
        Position where;
        double heading;
        std::uint32_t nav1, adf, extension;
        bool tenths;
        double radial_deg;     // -1: no VOR received
        double adf_relative;   // 90 with no NDB received
        double nav_flag, adf_flag;
    } cases[] = {
        {"at the start, heading north", {0, 0}, 0, 0x1050, 0x350, 0, true, 203.199, 329.036, 0, 0},
        {"at the start, heading east", {0, 0}, 90, 0x1050, 0x350, 0, true, 203.199, 239.036, 0, 0},
        {"the other VOR, an NDB with tenths", {0, 0}, 0, 0x1390, 0x479, 5, true, 67.751, 60.945, 0, 0},
        {"an NDB above 1000 kHz", {0, 0}, 180, 0x1050, 0x015, 256 + 5, true, 203.199, 38.660, 0, 0},
        {"the tenths digit unused", {0, 0}, 0, 0x1050, 0x350, 5, false, 203.199, 329.036, 0, 0},
        {"tenths off cannot reach 479.5", {0, 0}, 0, 0x1050, 0x479, 5, false, 203.199, 90.0, 0, 1},
        {"north of TLQ", {6, 44}, 0, 0x1050, 0x350, 0, true, 0.0, 90.0, 0, 1},
        {"beyond every range", {100, 0}, 0, 0x1050, 0x350, 0, true, -1, 90.0, 1, 1},
        {"frequencies without a station", {0, 0}, 0, 0x0800, 0x200, 0, true, -1, 90.0, 1, 1},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        tune(rig, c.where, c.heading, c.nav1, c.adf, c.extension, c.tenths);
        if (c.radial_deg < 0) {
            EXPECT_EQ(rig.get(signal), 0.0) << c.what;
        } else {
            EXPECT_NEAR(rig.get(radial), c.radial_deg * 182.0, 0.01 * 182.0) << c.what;
            EXPECT_GT(rig.get(signal), 0.0) << c.what;
        }
        EXPECT_NEAR(rig.get(bearing), c.adf_relative, 0.01) << c.what;
        EXPECT_EQ(rig.get(second_bearing), rig.get(bearing)) << c.what;
        EXPECT_EQ(rig.get(nav_flag), c.nav_flag) << c.what;
        EXPECT_EQ(rig.get(adf_flag), c.adf_flag) << c.what;
        EXPECT_EQ(rig.get(compass_flag), 0.0) << c.what;
    }
}

TEST(Navigation, TheSignalFadesTowardTheEdgeOfTheRangeAndEndsThere) {
    // TLQ has a 60 NM range: 1.0 overhead, 0.1 at 60 NM, nothing beyond.
    const struct { double north_of_tlq, signal; } cases[] = {{0.0, 1.0}, {30.0, 0.55}, {59.9, 0.1015}, {60.1, 0.0}};
    for (const auto& c : cases) {
        ModelRig rig;
        tune(rig, {6, 14 + c.north_of_tlq}, 0, 0x1050, 0x350, 0, true);
        EXPECT_NEAR(rig.get(signal), c.signal, 1e-3) << c.north_of_tlq << " NM";
        EXPECT_EQ(rig.get(nav_flag), c.signal > 0.0 ? 0.0 : 1.0) << c.north_of_tlq << " NM";
    }
}

// Eighteen updates make one second, so 18 * 60 of them at 120 knots cover 2 NM. East takes the
// sine of the heading and north the cosine: on 225 the same 2 NM split into -1.414 each way.
TEST(Navigation, TheAircraftFliesOnAlongItsHeadingAtItsAirspeed) {
    const struct {
        double heading, knots;
        int updates;
        double east, north;
    } cases[] = {
        {0, 120, 18 * 60, 0.0, 2.0},
        {90, 120, 18 * 60, 2.0, 0.0},
        {225, 240, 18 * 30, -std::sqrt(2.0), -std::sqrt(2.0)},
        {270, 0, 18 * 60, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        rig.set(token::heading, c.heading);
        rig.set(token::airspeed, c.knots);
        rig.step(c.updates);
        EXPECT_NEAR(rig.model.navigation().position().east_nm, c.east, 1e-6) << c.heading;
        EXPECT_NEAR(rig.model.navigation().position().north_nm, c.north, 1e-6) << c.heading;
    }
}

// The receivers are not tuned here. The first radial of 203.2 shows that a new rig already listens
// to TLQ.
TEST(Navigation, FlyingPastAVorTurnsItsBearingAndLeavingAnNdbsRangeLosesIt) {
    // Heading 030 at 180 knots from the start passes TLQ on the left.
    ModelRig rig;
    rig.set(token::heading, 30);
    rig.set(token::airspeed, 180);
    rig.step();
    const double radial_before = rig.get(radial) / 182.0;
    EXPECT_NEAR(radial_before, 203.2, 0.1);
    // Ten minutes at 180 knots are 30 NM, ending near (15, 26). That is 9 east and 12 north of
    // TLQ, a radial of about 37 degrees, and still well inside its 60 NM.
    rig.step(18 * 60 * 10);
    // Past it the aircraft is north-east of the station.
    const double radial_after = rig.get(radial) / 182.0;
    EXPECT_GT(radial_after, 30.0);
    EXPECT_LT(radial_after, 45.0);
    EXPECT_EQ(rig.get(nav_flag), 0.0);
    // TQ (25 NM) is 30 NM behind by now.
    EXPECT_EQ(rig.get(adf_flag), 1.0);
    EXPECT_EQ(rig.get(bearing), 90.0);
}

TEST(Navigation, WithoutRadioPowerTheReceiversHearNothing) {
    ModelRig rig;
    rig.step();
    // Without this starting point, the raised flags below could not be put down to the battery
    // switch.
    ASSERT_EQ(rig.get(nav_flag), 0.0);
    rig.set(token::battery_switch, 0.0);
    rig.step();
    EXPECT_EQ(rig.get(signal), 0.0);
    EXPECT_EQ(rig.get(bearing), 90.0);
    EXPECT_EQ(rig.get(nav_flag), 1.0);
    EXPECT_EQ(rig.get(adf_flag), 1.0);
    EXPECT_EQ(rig.get(compass_flag), 1.0);
    rig.set(token::battery_switch, 1.0);
    rig.step();
    // Each flag reads 0 or 1, so a zero sum means that all three cleared once power returned.
    EXPECT_EQ(rig.get(nav_flag) + rig.get(adf_flag) + rig.get(compass_flag), 0.0);
}

// The map is matched in pieces, so other stations may be added without breaking the test. ZLT is
// within its 80 NM range but not tuned, so it must read as not received.
TEST(Navigation, TheMapListsTheStationsWhatIsHeardAndTheAircraft) {
    ModelRig rig;
    rig.set(token::heading, 45);
    rig.step();
    const std::string json = rig.model.navigation().map_json();
    EXPECT_NE(json.find(R"({"ident":"TLQ","kind":"vor","frequency":"110.50","east":6.000,"north":14.000,)"
                        R"("range":60.000,"received":true})"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"({"ident":"ZO","kind":"ndb","frequency":"1015.5",)"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("ident":"ZLT","kind":"vor","frequency":"113.90","east":-22.000,"north":-9.000,)"
                        R"("range":80.000,"received":false})"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("aircraft":{"east":0.000,"north":0.000,"heading":45.000}})"), std::string::npos) << json;
}

TEST(Navigation, NonsenseAScriptWritesLeavesThePositionAPlaceAndTheReceiversQuiet) {
    const struct {
        const char* what;
        std::uint32_t token;
        double value;
    } cases[] = {
        {"a negative NAV word", token::nav1_frequency, -1975490000.0},
        {"a negative ADF word", token::adf_frequency, -5.0},
        {"an infinite airspeed", token::airspeed, INFINITY},
        {"a heading that is not a number", token::heading, NAN},
    };
    for (const auto& c : cases) {
        ModelRig rig;
        // A real airspeed goes in first so that a bad heading or frequency is tried on a moving
        // aircraft. The infinite airspeed case then overwrites it.
        rig.set(token::airspeed, 120);
        rig.set(c.token, c.value);
        rig.step(18);
        const Position at = rig.model.navigation().position();
        EXPECT_TRUE(std::isfinite(at.east_nm) && std::isfinite(at.north_nm)) << c.what;
        EXPECT_TRUE(std::isfinite(rig.get(bearing))) << c.what;
        EXPECT_TRUE(std::isfinite(rig.get(radial))) << c.what;
        // JSON has no way to write a NaN, so one reaching the map would make the whole text
        // unreadable to a parser.
        EXPECT_EQ(rig.model.navigation().map_json().find("nan"), std::string::npos) << c.what;
    }
}

}   // namespace
}   // namespace panelhost::testing
