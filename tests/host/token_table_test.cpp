// Checks of the host's token and key-event reference tables: order (the
// lookups are binary searches), lookups that hit and miss, and the storage
// of tokens whose wrong classification would change what a gauge reads.
#include "host/token_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "frame/sim_ids.h"

namespace panelhost {
namespace {

std::string hex(std::uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", number);
    return text;
}

// The names the modules use (frame/sim_ids.h), read from the header's text:
// "constexpr TokenId <name> = <number>;" per token, KeyEventId per event.
std::map<std::string, std::uint32_t> header_names(const std::string& type) {
    std::ifstream header(std::string(SOURCE_DIR) + "/frame/sim_ids.h");
    EXPECT_TRUE(header) << "cannot read frame/sim_ids.h";
    const std::regex line("constexpr " + type + R"( (\w+) = (0x[0-9A-F]+);)");
    std::map<std::string, std::uint32_t> names;
    std::string text;
    while (std::getline(header, text)) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) continue;
        const auto number = static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16));
        EXPECT_TRUE(names.emplace(match[1], number).second) << "name declared twice: " << match[1];
    }
    return names;
}

// Every name in the header is a table entry of the same name and number, and
// every entry has a name in the header: a name given the wrong number, a
// number the table does not know, or a table entry scripts cannot name.
template <typename Record>
void expect_same_names(std::span<const Record> table, const std::map<std::string, std::uint32_t>& header) {
    ASSERT_FALSE(header.empty());
    std::set<std::string> seen;
    for (const Record& record : table) {
        SCOPED_TRACE(hex(record.number));
        ASSERT_NE(record.name, nullptr);
        EXPECT_TRUE(seen.insert(record.name).second) << "two entries named " << record.name;
        const auto named = header.find(record.name);
        ASSERT_NE(named, header.end()) << record.name << " is not in frame/sim_ids.h";
        EXPECT_EQ(hex(named->second), hex(record.number)) << record.name;
    }
    EXPECT_EQ(seen.size(), header.size()) << "frame/sim_ids.h names numbers the table does not have";
}

TEST(TokenTable, NamesAreThoseOfTheModulesHeader) { expect_same_names(token_table(), header_names("TokenId")); }

TEST(KeyEventTable, NamesAreThoseOfTheModulesHeader) {
    expect_same_names(key_event_table(), header_names("KeyEventId"));
}

// A few names checked against the numbers the aircraft's documents give,
// so that a slip in the header itself shows.
TEST(TokenTable, NamesStandForTheirDocumentedNumbers) {
    EXPECT_EQ(token::tick_count, 0x1u);
    EXPECT_EQ(token::left_running, 0x196u);
    EXPECT_EQ(token::right_running, 0x1BDu);
    EXPECT_EQ(token::radio_power, 0x305u);
    EXPECT_EQ(event::left_starter_on, 0x1018Bu);
    EXPECT_EQ(event::right_engine_failure, 0x1030Au);
    EXPECT_EQ(event::ng_preset, 0x100AAu);
}

TEST(TokenTable, IsStrictlyAscendingSoBinarySearchWorks) {
    const auto table = token_table();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].number, table[i].number)
            << "entry " << i << " (" << hex(table[i].number) << ") after " << hex(table[i - 1].number);
    }
}

TEST(KeyEventTable, IsStrictlyAscendingSoBinarySearchWorks) {
    const auto table = key_event_table();
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].number, table[i].number)
            << "entry " << i << " (" << hex(table[i].number) << ") after " << hex(table[i - 1].number);
    }
}

TEST(TokenTable, EveryEntryIsFoundAtItsOwnRecordAndHasAMeaning) {
    for (const TokenInfo& token : token_table()) {
        SCOPED_TRACE(hex(token.number));
        EXPECT_EQ(find_token(token.number), &token);
        ASSERT_NE(token.meaning, nullptr);
        EXPECT_NE(std::string(token.meaning), "");
    }
}

TEST(KeyEventTable, EveryEntryIsAKeyEventFoundAtItsOwnRecordWithAMeaning) {
    for (const KeyEventInfo& event : key_event_table()) {
        SCOPED_TRACE(hex(event.number));
        EXPECT_GT(event.number, 0x10000u);
        EXPECT_LT(event.number, 0x20000u);
        EXPECT_EQ(find_key_event(event.number), &event);
        ASSERT_NE(event.meaning, nullptr);
        EXPECT_NE(std::string(event.meaning), "");
    }
}

TEST(TokenTable, NumbersNotInTheTableAreNotFound) {
    // Below the first entry, in gaps between neighbours, just past the last
    // entry and far beyond.
    for (std::uint32_t number : {0x0u, 0x2u, 0x95u, 0x1A6u, 0x367u, 0x38Bu, 0x10000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(hex(number));
        EXPECT_EQ(find_token(number), nullptr);
    }
}

TEST(KeyEventTable, NumbersNotInTheTableAreNotFound) {
    // Tokens are not key events, and the event base itself is no event.
    for (std::uint32_t number : {0x0u, 0x17u, 0x10000u, 0x1018Cu, 0x103DCu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(hex(number));
        EXPECT_EQ(find_key_event(number), nullptr);
    }
}

TEST(TokenTable, NamesFindTheirOwnRecordsAndNothingElse) {
    for (const TokenInfo& token : token_table()) EXPECT_EQ(find_token_named(token.name), &token) << token.name;
    // Misspelt, another case, a key event's name, a piece of a name, nothing.
    for (const char* name : {"left_startr", "LEFT_STARTER", "left_starter_on", "left_", "left_starter ", ""}) {
        EXPECT_EQ(find_token_named(name), nullptr) << '"' << name << '"';
    }
}

// What a plot's strip is labelled with.
TEST(TokenTable, LabelsGiveTheNameBesideTheNumber) {
    const struct {
        std::uint32_t number;
        std::string label;
    } cases[] = {
        {0x191, "left_starter 0x191"}, {0x1, "tick_count 0x1"},    {0x38A, "right_fuel_selector 0x38A"}, {0x2, "0x2"},
        {0x12345, "0x12345"},          {0xFFFFFFFF, "0xFFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(token_label(c.number), c.label);
}

struct StorageCase {
    std::uint32_t number;
    TokenStorage storage;
    const char* why;
};

// Integer tokens are the ones gauges take apart bit by bit or compare as
// 32-bit integers; a double in their cell would decode as garbage. Doubles
// stored as integers would lose fractions and read as tiny numbers.
// clang-format off
constexpr StorageCase storage_cases[] = {
    {0x017, TokenStorage::integer, "COMM 1 frequency word, decoded as BCD"},
    {0x366, TokenStorage::integer, "COMM 2 frequency word"},
    {0x018, TokenStorage::integer, "NAV 1 frequency word"},
    {0x01B, TokenStorage::integer, "NAV 2 frequency word"},
    {0x010, TokenStorage::integer, "ADF frequency word, nibbles"},
    {0x011, TokenStorage::integer, "ADF tenths flag read as an integer"},
    {0x026, TokenStorage::integer, "transponder code word, octal nibbles"},
    {0x084, TokenStorage::integer, "left ignition switch, annunciator reads low 32 bits == 4"},
    {0x0A7, TokenStorage::integer, "right ignition switch"},
    {0x133, TokenStorage::integer, "left fuel selector read as a 32-bit integer"},
    {0x134, TokenStorage::integer, "crossfeed gate read as a 32-bit integer"},
    {0x02E, TokenStorage::integer, "NAV 1 capability bit word"},
    {0x117, TokenStorage::integer, "RMI flag source, low 32 bits"},
    {0x001, TokenStorage::floating, "tick counter, compared with 0.0"},
    {0x090, TokenStorage::floating, "left engine temperature value"},
    {0x196, TokenStorage::floating, "running flag compared with 1.0"},
    {0x145, TokenStorage::floating, "beta value, fractions matter"},
    {0x305, TokenStorage::floating, "radio power compared with 1.0"},
    {0x301, TokenStorage::floating, "instrument power compared with 1.0"},
    {0x03D, TokenStorage::floating, "airspeed in knots"},
    {0x080, TokenStorage::floating, "power lever position"},
    {0x155, TokenStorage::floating, "outside air temperature"},
    {0x043, TokenStorage::floating, "stall warning, -0.5 must stay nonzero"},
};
// clang-format on

TEST(TokenTable, KnownTokensHaveTheStorageTheirReadersNeed) {
    for (const StorageCase& c : storage_cases) {
        SCOPED_TRACE(hex(c.number) + " " + c.why);
        const TokenInfo* token = find_token(c.number);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->storage, c.storage);
    }
}

// Left and right twins, and the two radios of a kind, are read by one
// algorithm; a slip in one of them would show as a mismatch here.
// clang-format off
constexpr std::uint32_t twin_tokens[][2] = {
    {0x084, 0x0A7}, {0x133, 0x38A}, {0x017, 0x366}, {0x018, 0x01B}, {0x02E, 0x037},
    {0x080, 0x0A3}, {0x081, 0x0A4}, {0x082, 0x0A5}, {0x083, 0x0A6}, {0x08C, 0x0AF},
    {0x090, 0x0B3}, {0x094, 0x0B7}, {0x121, 0x17F}, {0x123, 0x129}, {0x191, 0x1B8},
    {0x196, 0x1BD}, {0x1A4, 0x1CB}, {0x1A5, 0x1CC}, {0x233, 0x23D}, {0x234, 0x23E},
    {0x236, 0x240}, {0x2BC, 0x2C4}, {0x37B, 0x37C}, {0x37F, 0x380}, {0x140, 0x141},
    {0x111, 0x117}, {0x111, 0x11D},
};
// clang-format on

TEST(TokenTable, TwinTokensShareTheirStorage) {
    for (const auto& pair : twin_tokens) {
        SCOPED_TRACE(hex(pair[0]) + " / " + hex(pair[1]));
        const TokenInfo* first = find_token(pair[0]);
        const TokenInfo* second = find_token(pair[1]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->storage, second->storage);
    }
}

TEST(KeyEventTable, ListsEventsOfEveryKindOfSender) {
    // One or two events from each module and panel that sends any.
    for (std::uint32_t number : {0x1018Bu, 0x10191u,      // starter panel
                                 0x100AAu, 0x101C3u,      // gas-generator gauges
                                 0x10309u, 0x1030Au,      // engine failure (Ng and torque)
                                 0x100FAu, 0x10211u,      // throttle quadrant
                                 0x103BEu, 0x103DBu,      // fuel panel and feed rules
                                 0x100DEu, 0x10354u,      // flaps and toe brakes
                                 0x100ABu, 0x1038Au,      // COMM heads
                                 0x100ACu, 0x1012Du,      // NAV heads
                                 0x100B2u, 0x101FFu,      // ADF heads and RMI
                                 0x100B3u,                // transponder
                                 0x103A2u, 0x103AEu}) {   // audio panel
        SCOPED_TRACE(hex(number));
        EXPECT_NE(find_key_event(number), nullptr);
    }
}

}   // namespace
}   // namespace panelhost
