// The throttle quadrant: lever drags, knob positions, and the ground-range
// logic through whole lever movements. With the aircraft model off, the
// fixture answers the quadrant's key events the way the simulator would, so
// that each update sees the levers where the last events put them.
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/panel_fixture.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t left_power = token::left_power_lever, right_power = token::right_power_lever;
constexpr std::uint32_t left_prop = token::left_propeller_lever, right_prop = token::right_propeller_lever;
constexpr std::uint32_t left_condition = token::left_condition_lever, right_condition = token::right_condition_lever;
constexpr std::uint32_t beta_value = token::beta_value, airspeed = token::airspeed;

constexpr std::uint32_t both_power_event = event::power_levers_set, both_prop_event = event::propeller_levers_set;
constexpr std::uint32_t beta_event = event::beta_value_set, leave_ground_event = event::leave_ground_range;

// Key event values are 32-bit words; negative values travel as two's complement.
constexpr std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// List indexes of the knobs.
enum Knob {
    right_condition_knob = 1,
    left_condition_knob = 2,
    right_prop_knob = 3,
    left_prop_knob = 4,
    right_reverse_knob = 5,
    left_reverse_knob = 6,
    right_beta_knob = 7,
    left_beta_knob = 8,
    right_forward_knob = 9,
    left_forward_knob = 10,
};

class ThrottleTest : public PanelFixture {
protected:
    void SetUp() override { gauge = &place("taliq", "Taliq Throttle"); }

    // The simulator's side: levers and the beta value follow the events;
    // taking the levers out of the ground range clears the beta value.
    Events answer(Events sent) {
        for (const auto& [id, raw] : sent) {
            const double v = static_cast<std::int32_t>(raw);
            switch (id) {
                case both_power_event:
                    set(left_power, v);
                    set(right_power, v);
                    break;
                case event::left_power_lever_set: set(left_power, v); break;
                case event::right_power_lever_set: set(right_power, v); break;
                case both_prop_event:
                    set(left_prop, v);
                    set(right_prop, v);
                    break;
                case event::left_propeller_lever_set: set(left_prop, v); break;
                case event::right_propeller_lever_set: set(right_prop, v); break;
                case event::left_condition_lever_set: set(left_condition, v); break;
                case event::right_condition_lever_set: set(right_condition, v); break;
                case beta_event: set(beta_value, v); break;
                case leave_ground_event: set(beta_value, 0); break;
                default: break;
            }
        }
        return sent;
    }

    Events update() {
        step();
        return answer(id_values(events()));
    }

    void update(int count) {
        for (int i = 0; i < count; ++i) update();
    }

    // Left press and release at (x, y): what it sent.
    Events click(int x, int y) {
        events();
        gauge->click(x, y);
        return answer(id_values(events()));
    }

    // Press at (x, y0), drag to y, release: what the press and the drag sent.
    Events drag(int x, int y0, int y) {
        events();
        gauge->press(x, y0);
        gauge->drag(x, y);
        gauge->release();
        return answer(id_values(events()));
    }

    // Which power lever pictures are up: forward, beta, reverse, for both levers alike.
    struct Pictures {
        bool forward, beta, reverse;
        bool operator==(const Pictures&) const = default;
    };
    Pictures pictures() const {
        const auto shown = [&](int left, int right) {
            const bool l = !gauge->element(left).hidden;
            EXPECT_EQ(l, !gauge->element(right).hidden) << "left and right pictures differ at " << left;
            return l;
        };
        return {shown(left_forward_knob, right_forward_knob), shown(left_beta_knob, right_beta_knob),
                shown(left_reverse_knob, right_reverse_knob)};
    }

    // Forward at idle, then dragged into the beta range at beta value 344.
    void into_beta() {
        set(left_prop, 16384);
        set(right_prop, 16384);
        ASSERT_EQ(drag(100, 250, 277), (Events{{beta_event, 344}, {both_prop_event, 16384}}));
        ASSERT_EQ(update(), Events{});
    }

    // From idle into the reverse area, half way down (levers -2048).
    void into_reverse() {
        ASSERT_EQ(drag(100, 312, 376), (Events{{beta_event, 701}, {both_power_event, word(-2048)}}));
        update();
        ASSERT_EQ(update(), Events{}) << "reverse should settle after one update";
    }

    static constexpr Pictures forward_up{true, false, false};
    static constexpr Pictures beta_up{false, true, false};
    static constexpr Pictures reverse_up{false, false, true};

    Gauge* gauge = nullptr;
};

// ---- drags ------------------------------------------------------------------------

struct DragCase {
    const char* what;
    int x, y0, y;      // press at (x, y0), drag to (x, y), gauge pixels
    Events expected;   // what the drag sends (the press is not counted)
};

void PrintTo(const DragCase& c, std::ostream* out) { *out << c.what; }

class ThrottleDrag : public ThrottleTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ThrottleDrag, SendsTheLeverValue) {
    const DragCase& c = GetParam();
    gauge->press(c.x, c.y0);
    events();
    gauge->drag(c.x, c.y);
    EXPECT_EQ(id_values(events()), c.expected) << c.what;
}

// Areas: both power levers x 92..126, left 24..90, right 128..193, all y 0..242;
// beta y 244..310, reverse y 312..439; propellers y 50..369; condition y 130..299.
INSTANTIATE_TEST_SUITE_P(
    Areas, ThrottleDrag,
    ::testing::Values(
        DragCase{"both power levers, top edge: limited to 16384", 100, 100, 0, {{both_power_event, 16384}}},
        DragCase{"both power levers, truncated", 100, 0, 100, {{both_power_event, 11759}}},
        DragCase{"both power levers, bottom edge: just below idle", 100, 100, 243, {{both_power_event, word(-10)}}},
        DragCase{"both power levers, below the area: idle", 100, 100, 300, {{both_power_event, 0}}},
        DragCase{"left power lever, top edge: 20000", 50, 100, 0, {{event::left_power_lever_set, 20000}}},
        DragCase{
            "left power lever, above the area: no upper limit", 50, 100, -50, {{event::left_power_lever_set, 24115}}},
        DragCase{"left power lever, below the area", 50, 100, 300, {{event::left_power_lever_set, 0}}},
        DragCase{"right power lever, top edge: 20000", 150, 100, 0, {{event::right_power_lever_set, 20000}}},
        DragCase{"right power lever, truncated", 150, 0, 100, {{event::right_power_lever_set, 11769}}},
        DragCase{"beta range, top edge", 100, 250, 244, {{beta_event, 0}, {both_prop_event, 16384}}},
        DragCase{"beta range, part way", 100, 250, 277, {{beta_event, 344}, {both_prop_event, 16384}}},
        DragCase{"beta range, bottom edge", 100, 250, 311, {{beta_event, 700}, {both_prop_event, 16384}}},
        DragCase{"beta range, far below: held at 700", 100, 250, 450, {{beta_event, 700}, {both_prop_event, 16384}}},
        DragCase{"beta range, above: held at 0", 100, 250, 100, {{beta_event, 0}, {both_prop_event, 16384}}},
        DragCase{"reverse range, top edge: -1", 100, 312, 312, {{beta_event, 701}, {both_power_event, word(-1)}}},
        DragCase{"reverse range, half way: truncated toward zero",
                 100,
                 312,
                 376,
                 {{beta_event, 701}, {both_power_event, word(-2048)}}},
        DragCase{
            "reverse range, bottom edge: -4096", 100, 312, 440, {{beta_event, 701}, {both_power_event, word(-4096)}}},
        DragCase{"reverse range, far below: held at -4096",
                 100,
                 312,
                 600,
                 {{beta_event, 701}, {both_power_event, word(-4096)}}},
        DragCase{"reverse range, above: held at -1", 100, 312, 250, {{beta_event, 701}, {both_power_event, word(-1)}}},
        DragCase{"both propellers, top edge: 16385", 250, 100, 50, {{both_prop_event, 16385}}},
        DragCase{"both propellers, bottom edge", 250, 100, 370, {{both_prop_event, word(-4096)}}},
        DragCase{"both propellers, below: not limited", 250, 100, 450, {{both_prop_event, word(-9216)}}},
        DragCase{"left propeller", 210, 100, 210, {{event::left_propeller_lever_set, 6144}}},
        DragCase{"right propeller", 290, 100, 210, {{event::right_propeller_lever_set, 6144}}},
        DragCase{
            "left condition, top edge: held at the gate", 350, 200, 130, {{event::left_condition_lever_set, 6300}}},
        DragCase{"left condition, half way", 350, 200, 215, {{event::left_condition_lever_set, 3190}}},
        DragCase{"left condition, bottom edge: held at 0", 350, 200, 300, {{event::left_condition_lever_set, 0}}},
        DragCase{"right condition", 420, 200, 230, {{event::right_condition_lever_set, 2625}}}),
    [](const ::testing::TestParamInfo<DragCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name;
    });

TEST_F(ThrottleTest, ReverseAreaAnnouncesReverseOnlyOnItsFirstDrag) {
    gauge->press(100, 312);
    gauge->drag(100, 312);
    gauge->drag(100, 440);
    gauge->drag(100, 376);
    EXPECT_EQ(id_values(events()), (Events{{beta_event, 701},
                                           {both_power_event, word(-1)},
                                           {both_power_event, word(-4096)},
                                           {both_power_event, word(-2048)}}));
}

TEST_F(ThrottleTest, BetaAndReverseAreasAnswerOnlyToDragging) {
    gauge->click(100, 277);
    gauge->click(100, 376);
    EXPECT_TRUE(events().empty());
}

// ---- knob positions ----------------------------------------------------------------------

TEST_F(ThrottleTest, ConditionKnobsStepIntoTheIdleGateAt6300) {
    struct Case {
        double lever;
        double gate;   // times the x scale: 12 px right (left knob), 10 px left (right knob)
        double y;
    };
    for (const Case c : {Case{6299, 0.0, 6299}, Case{6300, 1.0, 6300}, Case{9000, 1.0, 6300}}) {
        set(left_condition, c.lever);
        set(right_condition, c.lever);
        step();
        for (int knob : {left_condition_knob, right_condition_knob}) {
            SCOPED_TRACE(::testing::Message() << "lever " << c.lever << ", knob " << knob);
            EXPECT_EQ(gauge->element(knob).x, c.gate);
            EXPECT_EQ(gauge->element(knob).y, c.y);
        }
    }
}

TEST_F(ThrottleTest, KnobsFollowTheirLeversWithinTheirRanges) {
    set(left_power, -300);
    set(right_power, 9000);
    set(left_prop, -4096);
    set(right_prop, 16384);
    set(beta_value, 900);
    step();
    EXPECT_EQ(gauge->element(left_forward_knob).y, 0.0) << "the forward knob stops at idle";
    EXPECT_EQ(gauge->element(right_forward_knob).y, 9000.0);
    EXPECT_EQ(gauge->element(left_prop_knob).y, 0.0);
    EXPECT_EQ(gauge->element(right_prop_knob).y, 20480.0);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 700.0) << "the beta knob stops at the bottom of BETA";
    EXPECT_EQ(gauge->element(left_reverse_knob).y, -300.0);
    // A lever at or above 0 parks its (hidden) reverse knob at the top of the slot.
    EXPECT_EQ(gauge->element(right_reverse_knob).y, 0.0);
}

// ---- ground range ---------------------------------------------------------------------------

TEST_F(ThrottleTest, ForwardBetaReverseAndForwardAgain) {
    set(left_power, 8000);
    set(right_power, 8000);
    set(left_prop, 16384);
    set(right_prop, 16384);
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(pictures(), forward_up);

    // Power levers back to idle: dragging past the bottom of the area gives 0.
    EXPECT_EQ(drag(100, 100, 300), (Events{{both_power_event, 11759}, {both_power_event, 0}}));
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(pictures(), forward_up);

    // Into beta: propellers stay at full, their knobs at the top.
    EXPECT_EQ(drag(100, 250, 277), (Events{{beta_event, 344}, {both_prop_event, 16384}}));
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(pictures(), beta_up);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 344.0);
    EXPECT_EQ(gauge->element(left_prop_knob).y, 20481.0);

    // On into reverse: propellers to reverse, beta value from the left lever.
    EXPECT_EQ(drag(100, 312, 376), (Events{{beta_event, 701}, {both_power_event, word(-2048)}}));
    EXPECT_EQ(update(), (Events{{both_prop_event, word(-4096)}, {beta_event, 8539}}));
    EXPECT_EQ(pictures(), reverse_up);
    EXPECT_EQ(gauge->element(left_reverse_knob).y, -2048.0);
    EXPECT_EQ(gauge->element(right_prop_knob).y, 20481.0) << "propeller knobs stay at the top in reverse";
    EXPECT_EQ(update(), Events{});

    // Pushed forward again: out of the ground range, propellers back to full,
    // then the forward pictures with the levers at idle.
    EXPECT_EQ(click(100, 100), (Events{{both_power_event, 11759}}));
    EXPECT_EQ(update(), (Events{{both_prop_event, 16384}, {leave_ground_event, 0}}));
    EXPECT_EQ(update(), (Events{{leave_ground_event, 0}}));
    EXPECT_EQ(pictures(), reverse_up);
    EXPECT_EQ(update(), (Events{{both_power_event, 0}}));
    EXPECT_EQ(pictures(), forward_up);
    EXPECT_EQ(gauge->element(left_prop_knob).y, 20480.0);
    EXPECT_EQ(update(), Events{});
}

TEST_F(ThrottleTest, LeverBroughtToZeroFromReverseLandsAtTheBottomOfBeta) {
    into_reverse();
    set(left_power, 0);   // the left lever alone at 0 is enough
    EXPECT_EQ(update(), (Events{{both_power_event, 0}, {both_prop_event, 0}, {beta_event, 700}}));
    update();
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(get(beta_value), 700.0);
    EXPECT_EQ(pictures(), beta_up);
}

TEST_F(ThrottleTest, ReverseSelectedOutsideTheGaugeIsTakenUp) {
    set(left_power, -2000);
    set(right_power, -2000);
    EXPECT_EQ(update(), (Events{{both_prop_event, word(-4096)}, {beta_event, 701}}));
    EXPECT_EQ(gauge->element(left_prop_knob).y, 20481.0) << "ground range from the first update";
    for (int i = 0; i < 10 && !update().empty(); ++i) {}
    EXPECT_EQ(update(), Events{}) << "does not settle";
    EXPECT_EQ(pictures(), reverse_up);
    EXPECT_EQ(get(beta_value), 8355.0);
    EXPECT_EQ(get(left_prop), -4096.0);
}

// The beta value of full reverse shrinks with airspeed from 13 knots on. The
// airspeed is read once in the ground range and used from the next update.
TEST_F(ThrottleTest, FullReverseBetaValueScalesWithAirspeed) {
    struct Case {
        double knots;
        double beta;
    };
    for (const Case c :
         {Case{0, 16382}, Case{12.9, 16382}, Case{13, 16382}, Case{39, 7828}, Case{65, 3837}, Case{80, 2836}}) {
        SCOPED_TRACE(::testing::Message() << c.knots << " knots");
        set(airspeed, c.knots);
        drag(100, 312, 440);
        update(3);
        EXPECT_EQ(get(beta_value), c.beta);
    }
}

TEST_F(ThrottleTest, NoSpeedLockoutAtExactly100Knots) {
    into_beta();
    set(airspeed, 100.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(update(), Events{});
    EXPECT_EQ(pictures(), beta_up);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 344.0);
}

TEST_F(ThrottleTest, SpeedLockoutAbove100KnotsGivesTheBetaValueBackWhenSlow) {
    into_beta();
    set(airspeed, 100.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(update(), (Events{{leave_ground_event, 0}})) << "update " << i;
    }
    EXPECT_EQ(get(beta_value), 0.0);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 344.0) << "the knob shows the saved value";

    set(airspeed, 100.0);
    EXPECT_EQ(update(), (Events{{beta_event, 344}}));
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(pictures(), beta_up);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 344.0);
}

// Pushed forward while locked out (a go-around, say), then back into beta
// after slowing down: the beta value is the one dragged, not the old one.
TEST_F(ThrottleTest, LeavingTheGroundRangeEndsTheSpeedLockout) {
    into_beta();
    set(airspeed, 120);
    update(3);
    click(100, 100);
    update(5);
    ASSERT_EQ(pictures(), forward_up);

    set(airspeed, 80);
    EXPECT_EQ(drag(100, 250, 300), (Events{{beta_event, 585}, {both_prop_event, 16384}}));
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(update(), Events{});
    EXPECT_EQ(get(beta_value), 585.0);
    EXPECT_EQ(gauge->element(left_beta_knob).y, 585.0);
}

TEST_F(ThrottleTest, SpeedLockoutInReverseParksTheReverseKnobsAtFullReverse) {
    into_reverse();
    set(airspeed, 120);
    EXPECT_EQ(update(), (Events{{leave_ground_event, 0}}));
    EXPECT_EQ(gauge->element(left_reverse_knob).y, -4096.0);
    EXPECT_EQ(gauge->element(right_reverse_knob).y, -4096.0);
}

}   // namespace
}   // namespace panelhost::testing
