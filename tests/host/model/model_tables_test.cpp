// The parts' tables against the host's reference tables: every key event the
// modules send is answered by exactly one part, every token a part uses is a
// token of the panel, each token has one owner, and the initial state is the
// one a pilot finds on entering a cold aircraft.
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
    for (const model::Part* part : rig.model.parts()) {
        for (const model::EventUse& use : part->event_uses()) ++answered[use.event];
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
    for (const model::Part* part : rig.model.parts()) {
        for (const model::TokenUse& use : part->token_uses()) {
            EXPECT_NE(find_token(use.token), nullptr) << part->name() << std::hex << " 0x" << use.token;
            if (use.access == Access::reads) {
                read.insert(use.token);
            } else {
                owners[use.token].push_back(part->name());
            }
        }
    }
    for (const auto& [token, parts] : owners) EXPECT_EQ(parts.size(), 1u) << std::hex << "0x" << token;
    for (std::uint32_t token : read) EXPECT_TRUE(owners.contains(token)) << std::hex << "0x" << token;
}

// Tokens the model leaves to scripts: the clock is the host's, and the
// radio status display's station capabilities and values.
constexpr std::uint32_t left_to_scripts[] = {0x001, 0x02E, 0x032, 0x035, 0x037, 0x041};

TEST(ModelTables, EveryOtherTokenOfThePanelIsKeptByTheModel) {
    ModelRig rig;
    std::set<std::uint32_t> owned;
    for (const model::Part* part : rig.model.parts()) {
        for (const model::TokenUse& use : part->token_uses()) {
            if (use.access != Access::reads) owned.insert(use.token);
        }
    }
    const std::set<std::uint32_t> scripts(std::begin(left_to_scripts), std::end(left_to_scripts));
    for (const TokenInfo& t : token_table()) {
        EXPECT_NE(owned.contains(t.number), scripts.contains(t.number)) << std::hex << "0x" << t.number << " "
                                                                       << t.meaning;
    }
}

TEST(ModelTables, APartCannotWriteATokenItOnlyReads) {
    struct Reader final : model::Part {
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
    TokenStore before = rig.tokens;
    rig.send(0x10000, 5);
    rig.send(0x1FFFF, 1);
    rig.step();
    for (const TokenInfo& t : token_table()) {
        if (t.number == 0x005) continue;   // the totalizer's clock runs on
        EXPECT_EQ(rig.get(t.number), before.get(t.number)) << std::hex << "0x" << t.number;
    }
    EXPECT_EQ(rig.model.unanswered(), (std::vector<std::uint32_t>{0x10000, 0x1FFFF}));
}

TEST(ModelTables, StartsColdOnTheGroundWithPowerOnAndTanksFull) {
    ModelRig rig;
    const struct {
        std::uint32_t token;
        double value;
        const char* what;
    } initial[] = {
        {0x03C, 1.0, "on the ground"},         {0x03D, 0.0, "airspeed"},
        {0x049, 0.0, "altitude"},              {0x155, 15.0, "outside air temperature"},
        {0x16C, 1.0, "battery on"},            {0x301, 1.0, "instrument power"},
        {0x305, 1.0, "radio power"},           {0x196, 0.0, "left engine stopped"},
        {0x1BD, 0.0, "right engine stopped"},  {0x084, 0.0, "left ignition off"},
        {0x0A7, 0.0, "right ignition off"},    {0x082, 0.0, "left condition lever at cut-off"},
        {0x0A5, 0.0, "right condition lever at cut-off"},
        {0x081, 16384.0, "left propeller lever forward"},
        {0x0A4, 16384.0, "right propeller lever forward"},
        {0x080, 0.0, "left power lever idle"}, {0x0A3, 0.0, "right power lever idle"},
        {0x133, 0.0, "left fuel selector off (boost pumps off)"},
        {0x38A, 0.0, "right fuel selector off"},
        {0x37F, 1.0, "left LP cock open"},     {0x380, 1.0, "right LP cock open"},
        {0x123, 15000.0, "left main full"},    {0x129, 15000.0, "right main full"},
        {0x121, 20972.0, "left external full"}, {0x17F, 23070.0, "right external full"},
        {0x317, 7404.2, "total fuel, pounds"}, {0x234, 1.0, "left engine serviceable"},
        {0x23E, 1.0, "right engine serviceable"},
        {0x236, 0.0, "left generator off line"}, {0x148, 0.0, "flaps up"},
        {0x017, 0x2280, "COMM 1 122.80"},      {0x026, 0x1200, "code 1200"},
        {0x011, 1.0, "ADF tenths in use"},
    };
    for (const auto& i : initial) EXPECT_NEAR(rig.get(i.token), i.value, 1e-9) << i.what;
}

TEST(ModelTables, WithTheModelOffNothingAnswersAndTokensStayZero) {
    Panel panel{PanelOptions{}};
    panel.step(3);
    EXPECT_EQ(panel.get(token::radio_power), 0.0);
    EXPECT_EQ(panel.get(token::left_main_fuel), 0.0);
    EXPECT_EQ(panel.get(token::on_ground), 0.0);
}

}  // namespace
}  // namespace panelhost::testing
