// The transponder head: octal knobs, ident, preset programming and recall,
// the follow switch and a deadline across a counter that comes back to 1.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr At follow_switch = {170, 40};
constexpr At preset_button = {150, 198};
constexpr At recall_button = {175, 198};
constexpr At ident_button = {98, 145};
constexpr At left_down = {125, 120};
constexpr At left_up = {160, 120};
constexpr At right_down = {125, 155};
constexpr At right_up = {160, 155};

// Element list indices.
constexpr int ident_text = 2;
constexpr int code_text = 3;
constexpr int preset_lamp = 4;
constexpr int ident_image = 5;
constexpr int switch_on_image = 6;
constexpr int switch_off_image = 7;

class Xpndr : public RadioFixture {
protected:
    // The head with the simulator's code taken in at its first update.
    Gauge& xpndr_with_code(std::uint32_t word) {
        set(token::transponder_code, word);
        Gauge& g = place_radio("xpndr");
        step();
        return g;
    }
    static std::string code(const Gauge& g) { return text(g, code_text); }
};

TEST_F(Xpndr, PairsCountInOctalWithCarry) {
    const struct {
        std::uint32_t word;
        At knob;
        const char* shown;
    } cases[] = {
        {0x0007, right_up, "0010"},   {0x0077, right_up, "0000"}, {0x0000, right_down, "0077"},
        {0x0010, right_down, "0007"}, {0x0700, left_up, "1000"},  {0x7700, left_up, "0000"},
        {0x0000, left_down, "7700"},  {0x1234, left_up, "1334"},  {0x7654, right_down, "7653"},
    };
    Gauge& g = xpndr_with_code(0);
    for (const auto& c : cases) {
        click(g, follow_switch);   // follow the simulator for one update to take the case's code
        set(token::transponder_code, c.word);
        step();
        click(g, follow_switch);
        step();
        ASSERT_EQ(code(g).size(), 4u);
        click(g, c.knob);
        step();
        EXPECT_EQ(code(g), c.shown) << "from " << std::hex << c.word;
    }
    EXPECT_TRUE(events().empty()) << "knobs send nothing";
}

TEST_F(Xpndr, HeldKnobKeepsStepping) {
    Gauge& g = xpndr_with_code(0x1200);
    g.press(right_up.x, right_up.y);
    step(2);
    g.release();
    step();
    EXPECT_EQ(code(g), "1203");
}

TEST_F(Xpndr, CodeShowsFourDigitsAndNothingWithoutPower) {
    for (const auto& [word, shown] : std::vector<std::pair<std::uint32_t, const char*>>{
             {0x0000, "0000"}, {0x0005, "0005"}, {0x0042, "0042"}, {0x0700, "0700"}, {0x1200, "1200"}}) {
        set(token::transponder_code, word);
        Gauge& g = place_radio("xpndr");
        step();
        EXPECT_EQ(code(g), shown);
        set(token::radio_power, 0.0);
        step();
        EXPECT_EQ(code(g), "    ");
        set(token::radio_power, 1.0);
        panel().unload(module_name);
    }
}

TEST_F(Xpndr, IdentSendsTheCodeAndShowsIdFor270Ticks) {
    Gauge& g = xpndr_with_code(0x1200);   // tick 1
    events();
    click(g, ident_button);
    EXPECT_EQ(id_values(events()), (Events{{event::transponder_set, 0x1200}}));
    step();
    EXPECT_EQ(text(g, ident_text), " id ");
    EXPECT_FALSE(g.element(ident_image).hidden);
    fssound("play");
    step(8);   // tick 10
    EXPECT_TRUE(g.element(ident_image).hidden);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});

    click(g, left_up);   // knobs are dead during the ident period
    step();
    EXPECT_EQ(code(g), "1200");
    step(259);   // tick 270
    EXPECT_EQ(text(g, ident_text), " id ");
    step();   // tick 271: 270 after the press
    EXPECT_EQ(text(g, ident_text), "    ");
    click(g, left_up);
    step();
    EXPECT_EQ(code(g), "1300");
}

TEST_F(Xpndr, IdentWithoutPowerStillSendsButShowsNothing) {
    Gauge& g = xpndr_with_code(0x7000);
    set(token::radio_power, 0.0);
    events();
    click(g, ident_button);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::transponder_set, 0x7000}}));
    EXPECT_EQ(text(g, ident_text), "    ");
}

TEST_F(Xpndr, FollowSwitchUndoesKnobStepsAtTheNextUpdate) {
    Gauge& g = xpndr_with_code(0x1200);
    click(g, follow_switch);
    step();
    EXPECT_FALSE(g.element(switch_on_image).hidden);
    EXPECT_TRUE(g.element(switch_off_image).hidden);
    click(g, right_up);
    step();
    EXPECT_EQ(code(g), "1200");
    click(g, follow_switch);
    step();
    EXPECT_TRUE(g.element(switch_on_image).hidden);
    EXPECT_FALSE(g.element(switch_off_image).hidden);
    click(g, right_up);
    step();
    EXPECT_EQ(code(g), "1201");
}

TEST_F(Xpndr, PresetProgrammingKeepsTheShownCodeAndRecallBringsThePreset) {
    Gauge& g = xpndr_with_code(0x1200);
    click(g, preset_button);
    step();
    EXPECT_FALSE(g.element(preset_lamp).hidden);
    click(g, left_up);
    step();
    EXPECT_EQ(code(g), "1300");
    click(g, recall_button);   // ignored while programming
    step();
    EXPECT_EQ(code(g), "1300");
    click(g, preset_button);
    step();
    EXPECT_EQ(code(g), "1200");
    EXPECT_TRUE(g.element(preset_lamp).hidden);

    click(g, right_up);
    click(g, recall_button);
    step();
    EXPECT_EQ(code(g), "1300");   // the left pair programmed, the right pair 00
    EXPECT_FALSE(g.element(preset_lamp).hidden);
    step(8);
    EXPECT_TRUE(g.element(preset_lamp).hidden);
    EXPECT_TRUE(events().empty());
}

TEST_F(Xpndr, RecallIsIgnoredDuringTheIdentPeriod) {
    Gauge& g = xpndr_with_code(0x4521);
    click(g, ident_button);
    click(g, recall_button);
    step();
    EXPECT_EQ(code(g), "4521");
    EXPECT_TRUE(g.element(preset_lamp).hidden);
}

TEST_F(Xpndr, DeadlinesPast65532FoldToTheStart) {
    Gauge& g = xpndr_with_code(0x1200);
    set(token::tick_count, 65529);
    step();                   // tick 65530
    click(g, ident_button);   // image due 9 ticks on: at 7 once the counter came round
    step(2);
    EXPECT_FALSE(g.element(ident_image).hidden);
    set(token::tick_count, 5);
    step();   // tick 6
    EXPECT_FALSE(g.element(ident_image).hidden);
    fssound("play");
    step();   // tick 7
    EXPECT_TRUE(g.element(ident_image).hidden);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});
}

}   // namespace
}   // namespace radiostack_testing
