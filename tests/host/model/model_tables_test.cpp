// The subsystems' tables against the host's reference tables: every key event
// the modules send is answered by exactly one subsystem, every token a
// subsystem uses is a token of the panel, each token has one owner, and the
// initial state is the one a pilot finds on entering a cold aircraft.
#include <map>
#include <set>

#include "host/token_table.h"
#include "tests/host/model/model_rig.h"
#include "frame/sim_ids.h"

namespace panelhost::testing {
namespace {

using model::Access;

TEST(ModelTables, EveryKeyEventOfThePanelIsAnsweredByExactlyOnePart) {
    ModelRig rig;
    std::map<std::uint32_t, int> answered;
    for (const model::Subsystem* subsystem : rig.model.subsystems()) {
        for (const model::EventUse& use : subsystem->event_uses()) ++answered[use.event];
    }
    for (const KeyEventInfo& e : key_event_table()) {
        EXPECT_EQ(answered[e.number], 1) << std::hex << "0x" << e.number << " " << e.meaning;
    }
    for (const auto& [event, count] : answered) {
        EXPECT_NE(find_key_event(event), nullptr) << std::hex << "0x" << event << " is not a key event of the panel";
    }
}

TEST(ModelTables, EveryTokenHasOneOwnerAndEveryReadTokenHasAWriter) {
    ModelRig rig;
    std::map<std::uint32_t, std::vector<std::string>> owners;
    std::set<std::uint32_t> read;
    for (const model::Subsystem* subsystem : rig.model.subsystems()) {
        for (const model::TokenUse& use : subsystem->token_uses()) {
            EXPECT_NE(find_token(use.token), nullptr) << subsystem->name() << std::hex << " 0x" << use.token;
            if (use.access == Access::reads) {
                read.insert(use.token);
            } else {
                owners[use.token].push_back(subsystem->name());
            }
        }
    }
    for (const auto& [token, subsystems] : owners) EXPECT_EQ(subsystems.size(), 1u) << std::hex << "0x" << token;
    for (std::uint32_t token : read) EXPECT_TRUE(owners.contains(token)) << std::hex << "0x" << token;
}

// Tokens the model leaves to scripts: the clock is the host's, and the
// radio status display's station capabilities and values.
constexpr std::uint32_t left_to_scripts[] = {token::tick_count,        token::nav1_capability,
                                             token::status_row7_value, token::status_row6_value,
                                             token::nav2_capability,   token::status_row4_value};

TEST(ModelTables, EveryOtherTokenOfThePanelIsKeptByTheModel) {
    ModelRig rig;
    std::set<std::uint32_t> owned;
    for (const model::Subsystem* subsystem : rig.model.subsystems()) {
        for (const model::TokenUse& use : subsystem->token_uses()) {
            if (use.access != Access::reads) owned.insert(use.token);
        }
    }
    const std::set<std::uint32_t> scripts(std::begin(left_to_scripts), std::end(left_to_scripts));
    for (const TokenInfo& t : token_table()) {
        EXPECT_NE(owned.contains(t.number), scripts.contains(t.number))
            << std::hex << "0x" << t.number << " " << t.meaning;
    }
}

TEST(ModelTables, APartCannotWriteATokenItOnlyReads) {
    struct Reader final : model::Subsystem {
        const char* name() const override { return "reader"; }
        std::span<const model::TokenUse> token_uses() const override { return uses; }
        std::span<const model::EventUse> event_uses() const override { return {}; }
        void apply(const model::EventUse&, std::int32_t) override {}
        void advance() override { set(0, 1.0); }
        model::TokenUse uses[1] = {{token::radio_power, model::any, 0, Access::reads, 0.0}};
    };
    TokenStore tokens;
    Reader reader;
    reader.attach(tokens);
    EXPECT_THROW(reader.advance(), std::logic_error);
    EXPECT_EQ(tokens.get(token::radio_power), 0.0);
}

TEST(ModelTables, EventsOutsideTheTablesChangeNothingAndAreKept) {
    ModelRig rig;
    rig.step(100);   // the standby gyro spun up
    // A copy, not a reference: the rig's own store goes on changing, and comparing it with itself
    // would prove nothing.
    TokenStore before = rig.tokens;
    rig.send(0x10000, 5);
    rig.send(0x1FFFF, 1);
    // Both events are still queued here; this one step takes them both.
    rig.step();
    for (const TokenInfo& t : token_table()) {
        if (t.number == token::fuel_integration_tick) continue;   // the totalizer's clock runs on
        EXPECT_EQ(rig.get(t.number), before.get(t.number)) << std::hex << "0x" << t.number;
    }
    // Comparing whole vectors also fixes the order, as sent, and shows that nothing else went
    // unanswered.
    EXPECT_EQ(rig.model.unanswered(), (std::vector<std::uint32_t>{0x10000, 0x1FFFF}));
}

TEST(ModelTables, StartsColdOnTheGroundWithPowerOnAndTanksFull) {
    ModelRig rig;
    const struct {
        std::uint32_t token;
        double value;
        const char* what;
    } initial[] = {
        {token::on_ground, 1.0, "on the ground"},
        {token::airspeed, 0.0, "airspeed"},
        {token::altitude, 0.0, "altitude"},
        {token::outside_air_temperature, 15.0, "outside air temperature"},
        {token::battery_switch, 1.0, "battery on"},
        {token::instrument_power, 1.0, "instrument power"},
        {token::radio_power, 1.0, "radio power"},
        {token::left_running, 0.0, "left engine stopped"},
        {token::right_running, 0.0, "right engine stopped"},
        {token::left_start_switch, 0.0, "left ignition off"},
        {token::right_start_switch, 0.0, "right ignition off"},
        {token::left_condition_lever, 0.0, "left condition lever at cut-off"},
        {token::right_condition_lever, 0.0, "right condition lever at cut-off"},
        {token::left_propeller_lever, 16384.0, "left propeller lever forward"},
        {token::right_propeller_lever, 16384.0, "right propeller lever forward"},
        {token::left_power_lever, 0.0, "left power lever idle"},
        {token::right_power_lever, 0.0, "right power lever idle"},
        {token::left_fuel_selector, 0.0, "left fuel selector off (boost pumps off)"},
        {token::right_fuel_selector, 0.0, "right fuel selector off"},
        {token::left_lp_cock, 1.0, "left LP cock open"},
        {token::right_lp_cock, 1.0, "right LP cock open"},
        {token::left_main_fuel, 15000.0, "left main full"},
        {token::right_main_fuel, 15000.0, "right main full"},
        {token::left_external_fuel, 20972.0, "left external full"},
        {token::right_external_fuel, 23070.0, "right external full"},
        {token::total_fuel, 7404.2, "total fuel, pounds"},
        {token::left_engine_serviceable, 1.0, "left engine serviceable"},
        {token::right_engine_serviceable, 1.0, "right engine serviceable"},
        {token::left_generator, 0.0, "left generator off line"},
        {token::flap_handle, 0.0, "flaps up"},
        {token::comm1_frequency, 0x2280, "COMM 1 122.80"},
        {token::transponder_code, 0x1200, "code 1200"},
        {token::adf_tenths_in_use, 1.0, "ADF tenths in use"},
    };
    for (const auto& i : initial) EXPECT_NEAR(rig.get(i.token), i.value, 1e-9) << i.what;
}

TEST(ModelTables, WithTheModelOffNothingAnswersAndTokensStayZero) {
    // Default options leave the model off. The same tokens read 1, 15000 and 1 in a fresh model,
    // so a zero after three steps shows that nothing filled them.
    Panel panel{PanelOptions{}};
    panel.step(3);
    EXPECT_EQ(panel.get(token::radio_power), 0.0);
    EXPECT_EQ(panel.get(token::left_main_fuel), 0.0);
    EXPECT_EQ(panel.get(token::on_ground), 0.0);
}

}   // namespace
}   // namespace panelhost::testing
