// The RMI: VOR bearing and pointers, the selector buttons, the ADF tuning
// from the parked frequencies, the flag and the lit and unlit picture sets.
#include "tests/modules/radiostack/radio_fixture.h"
#include "frame/sim_ids.h"

namespace radiostack_testing {
namespace {

using panelhost::testing::id_values;
using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr At selector_a = {180, 176};
constexpr At selector_b = {34, 176};

// List indices.
constexpr int b_pressed = 1;
constexpr int a_pressed = 2;
constexpr int face_lit = 3;
constexpr int face_unlit = 4;
constexpr int a_on_lit = 5;
constexpr int a_on_unlit = 6;
constexpr int a_off_lit = 7;
constexpr int a_off_unlit = 8;
constexpr int b_on_lit = 9;
constexpr int b_on_unlit = 10;
constexpr int b_off_lit = 11;
constexpr int b_off_unlit = 12;
constexpr int card_lit = 13;
constexpr int card_unlit = 14;
constexpr int pointer_1_lit = 15;
constexpr int pointer_1_unlit = 16;
constexpr int pointer_2_lit = 17;
constexpr int pointer_2_unlit = 18;
constexpr int flag_lit = 19;
constexpr int flag_unlit = 20;

class Rmi : public RadioFixture {
protected:
    void SetUp() override {
        RadioFixture::SetUp();
        set(token::vor_signal, 1.0);   // a VOR signal
    }
    Gauge& place_rmi() { return place_radio("rmi"); }
    static double pointer_1(const Gauge& g) { return g.element(pointer_1_lit).value; }
    static double pointer_2(const Gauge& g) { return g.element(pointer_2_lit).value; }
    // Which of the given indices are hidden, as a string of 'h' and '-'.
    static std::string hidden(const Gauge& g, std::initializer_list<int> indices) {
        std::string s;
        for (int i : indices) s += g.element(i).hidden ? 'h' : '-';
        return s;
    }
};

TEST_F(Rmi, Pointer1ShowsTheBearingToTheStation) {
    const struct {
        double heading, radial;
        int bearing;
    } cases[] = {
        {0, 0, 180},         {90, 182 * 90, 180},  {0, 182 * 400, 180},   // held at 360
        {30, 182 * 45, 195}, {270, 182 * 10, 280},
    };
    for (const auto& c : cases) {
        set(token::heading, c.heading);
        set(token::vor_radial, c.radial);
        Gauge& g = place_rmi();
        step();
        EXPECT_EQ(pointer_1(g), c.bearing) << "heading " << c.heading << " radial " << c.radial;
        EXPECT_EQ(g.element(pointer_1_lit).angle, c.bearing);
        EXPECT_EQ(g.element(pointer_1_unlit).value, c.bearing);
        panel().unload(module_name);
    }
}

TEST_F(Rmi, PointersParkAt90WithoutSignalOrPower) {
    set(token::rmi_bearing2, 45.7);
    Gauge& g = place_rmi();
    set(token::vor_signal, 0.0);
    step();
    EXPECT_EQ(pointer_1(g), 90);
    EXPECT_EQ(pointer_2(g), 45);
    set(token::vor_signal, 1.0);
    set(token::radio_power, 0.0);
    step();
    EXPECT_EQ(pointer_1(g), 90);
    EXPECT_EQ(pointer_2(g), 90);
}

TEST_F(Rmi, SelectorAPutsTheSecondBearingOnPointer2AndBOnlyShowsItsImage) {
    set(token::second_bearing, 300.0);
    set(token::rmi_bearing2, 45.0);
    Gauge& g = place_rmi();
    step();
    EXPECT_EQ(pointer_1(g), 180);
    EXPECT_EQ(pointer_2(g), 45);
    EXPECT_EQ(hidden(g, {a_on_unlit, a_off_unlit, b_on_unlit, b_off_unlit}), "h-h-");
    fssound("play");
    click(g, selector_a);
    EXPECT_EQ(fssound("play"), std::vector<std::string>{tiny_click});
    step();
    EXPECT_EQ(pointer_1(g), 180);
    EXPECT_EQ(pointer_2(g), 300);
    EXPECT_FALSE(g.element(a_pressed).hidden);
    EXPECT_EQ(hidden(g, {a_on_unlit, a_off_unlit, b_on_unlit, b_off_unlit}), "-hh-");
    step(9);
    EXPECT_TRUE(g.element(a_pressed).hidden);

    click(g, selector_b);   // A is on: B only shows its pressed image
    step();
    EXPECT_FALSE(g.element(b_pressed).hidden);
    EXPECT_EQ(pointer_1(g), 180);
    EXPECT_EQ(pointer_2(g), 300);
    EXPECT_EQ(hidden(g, {a_on_unlit, a_off_unlit, b_on_unlit, b_off_unlit}), "-hh-");
    step(7);
    EXPECT_FALSE(g.element(b_pressed).hidden) << "shown for 9 ticks";
    step();
    EXPECT_TRUE(g.element(b_pressed).hidden);

    click(g, selector_a);   // A off again, then B takes pointer 1
    click(g, selector_b);
    step();
    EXPECT_EQ(pointer_1(g), 300);
    EXPECT_EQ(pointer_2(g), 45);
    EXPECT_EQ(hidden(g, {a_on_unlit, a_off_unlit, b_on_unlit, b_off_unlit}), "h--h");
}

class RmiTuning : public Rmi {
protected:
    // Both ADF heads on the panel: from their first updates on they park
    // their transfers and the RMI tunes the simulator.
    void SetUp() override {
        Rmi::SetUp();
        adf1 = &place_radio("adf1");
        adf2 = &place_radio("adf2");
        rmi = &place_rmi();
        step();
        events();
    }
    Gauge* adf1 = nullptr;
    Gauge* adf2 = nullptr;
    Gauge* rmi = nullptr;
};

TEST_F(RmiTuning, SelectingAdf1WithNothingParkedSendsNothing) {
    click(*rmi, selector_b);
    step(3);
    EXPECT_TRUE(events().empty());
}

TEST_F(RmiTuning, Adf2ParkedWordIsSentOnceAndAdf1OnSelectorB) {
    click(*adf2, transfer_rocker);   // shipped standby 0415 becomes adf2's active
    EXPECT_TRUE(events().empty()) << "adf2 only parks";
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x415}, {event::adf_extension_set, 0}}));
    step(3);
    EXPECT_TRUE(events().empty());

    click(*adf1, transfer_rocker);   // 0379 parked for ADF 1
    step();
    EXPECT_TRUE(events().empty()) << "ADF 2 is still the one tuned";
    click(*rmi, selector_b);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x379}, {event::adf_extension_set, 0}}));
    click(*rmi, selector_b);   // back to ADF 2
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x415}, {event::adf_extension_set, 0}}));
}

// Two parked frequencies that differ only in their tenths are still two
// frequencies: the extension word goes out when it changes.
TEST_F(Rmi, ParkedFrequenciesDifferingInTenthsOnlyAreBothTuned) {
    set(token::adf_tenths_in_use, 1);
    panel().write_file("twinadf1.dat", "11\n3\n7\n9\n110\n0\n");
    panel().write_file("twinadf2.dat", "11\n3\n7\n9\n110\n5\n");
    Gauge& adf1 = place_radio("adf1");
    Gauge& adf2 = place_radio("adf2");
    Gauge& g = place_rmi();
    step();
    click(adf1, transfer_rocker);
    click(adf2, transfer_rocker);
    events();
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x379}, {event::adf_extension_set, 5}}));
    click(g, selector_b);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0x379}, {event::adf_extension_set, 0}}));
}

// 1000.0 to 1000.9 have the frequency word 0 (the thousands are in the
// extension word): parked, they are tuned like any other frequency, once
// per change.
TEST_F(Rmi, ParkedFrequencyInThe1000sIsTunedOncePerChange) {
    set(token::adf_tenths_in_use, 1);
    panel().write_file("twinadf1.dat", "11\n0\n0\n0\n110\n258\n");                          // 1000.2
    panel().write_file("twinadf2.dat", "11\n0\n0\n0\n110\n261\n10\n0\n0\n0\n100\n263\n");   // 1000.5, ch 1 1000.7
    Gauge& adf1 = place_radio("adf1");
    Gauge& adf2 = place_radio("adf2");
    Gauge& g = place_rmi();
    step();
    events();
    click(adf2, transfer_rocker);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0}, {event::adf_extension_set, 261}}));
    step(6);
    EXPECT_TRUE(events().empty()) << "sent once";

    click(adf2, channel_rocker);   // channel 1, 1000.7, into the standby
    step(91);                      // past the channel display
    click(adf2, transfer_rocker);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0}, {event::adf_extension_set, 263}}));

    click(adf1, transfer_rocker);   // 1000.2 parked for ADF 1
    click(g, selector_b);
    step();
    EXPECT_EQ(id_values(events()), (Events{{event::adf_set, 0}, {event::adf_extension_set, 258}}));
}

TEST_F(Rmi, FlagOutOfViewOnlyWhileAllThreeSourcesAreQuietWithPower) {
    const struct {
        std::uint32_t token;
        double power, lighting;
        const char* flags;   // lit, unlit
    } cases[] = {
        {0, 1.0, 0.0, "hh"},
        {token::rmi_flag_source_2, 1.0, 0.0, "h-"},
        {token::rmi_flag_source_3, 1.0, 1.0, "-h"},
        {token::rmi_flag_source_1, 1.0, 0.0, "h-"},
        {0, 0.0, 1.0, "-h"},
    };
    for (const auto& c : cases) {
        if (c.token != 0) set(c.token, 1);
        set(token::radio_power, c.power);
        set(token::panel_lights, c.lighting);
        Gauge& g = place_rmi();
        step();
        EXPECT_EQ(hidden(g, {flag_lit, flag_unlit}), c.flags) << std::hex << c.token << " power " << c.power;
        if (c.token != 0) set(c.token, 0);
        panel().unload(module_name);
    }
}

TEST_F(Rmi, LightingChangeWhileUnpoweredPlacesOnlyTheSelectorPictures) {
    set(token::radio_power, 0.0);
    Gauge& g = place_rmi();
    step();
    set(token::panel_lights, 1.0);
    step();
    EXPECT_EQ(hidden(g, {a_on_lit, a_off_lit, b_on_lit, b_off_lit}), "h-h-") << "lit selector pictures at once";
    EXPECT_EQ(hidden(g, {face_lit, face_unlit, card_lit, card_unlit, pointer_1_unlit, pointer_2_unlit}), "------")
        << "the rest of the set waits for power";
    set(token::radio_power, 1.0);
    step();
    EXPECT_EQ(hidden(g, {face_lit, card_lit, pointer_1_lit, pointer_2_lit}), "----");
    EXPECT_EQ(hidden(g, {face_unlit, a_on_unlit, a_off_unlit, b_on_unlit, b_off_unlit, card_unlit, pointer_1_unlit,
                         pointer_2_unlit}),
              "hhhhhhhh");
    EXPECT_EQ(hidden(g, {a_off_lit, b_off_lit}), "--");

    set(token::panel_lights, 0.0);   // and back to the unlit set
    step();
    EXPECT_EQ(hidden(g, {face_lit, a_on_lit, a_off_lit, b_on_lit, b_off_lit, card_lit, pointer_1_lit, pointer_2_lit}),
              "hhhhhhhh");
    EXPECT_EQ(hidden(g, {face_unlit, a_off_unlit, b_off_unlit, card_unlit, pointer_1_unlit, pointer_2_unlit}),
              "------");
}

}   // namespace
}   // namespace radiostack_testing
