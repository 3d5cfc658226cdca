// Checks of the host's failure table against the names the modules use
// (frame/sim_ids.h), and of its lookup.
#include "host/failure_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace panelhost {
namespace {

// "constexpr FailureId <name> = <number>;" per failure, read from the header's text.
std::map<std::string, int> header_failures() {
    std::ifstream header(std::string(SOURCE_DIR) + "/frame/sim_ids.h");
    EXPECT_TRUE(header) << "cannot read frame/sim_ids.h";
    const std::regex line(R"(constexpr FailureId (\w+) = (\d+);)");
    std::map<std::string, int> names;
    std::string text;
    while (std::getline(header, text)) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) continue;
        EXPECT_TRUE(names.emplace(match[1], std::stoi(match[2])).second) << "name declared twice: " << match[1];
    }
    return names;
}

// A failure the modules name that the host cannot name or explain, a name
// given another number than the header's, or an entry scripts cannot name.
TEST(FailureTable, NamesAreThoseOfTheModulesHeader) {
    const std::map<std::string, int> header = header_failures();
    ASSERT_FALSE(header.empty());
    std::set<std::string> seen;
    for (const FailureInfo& f : failure_table()) {
        SCOPED_TRACE(f.number);
        ASSERT_NE(f.name, nullptr);
        EXPECT_TRUE(seen.insert(f.name).second) << "two entries named " << f.name;
        const auto named = header.find(f.name);
        ASSERT_NE(named, header.end()) << f.name << " is not in frame/sim_ids.h";
        EXPECT_EQ(named->second, f.number) << f.name;
        ASSERT_NE(f.title, nullptr);
        ASSERT_NE(f.meaning, nullptr);
        EXPECT_NE(std::string(f.title), "");
        EXPECT_NE(std::string(f.meaning), "");
    }
    EXPECT_EQ(seen.size(), header.size()) << "frame/sim_ids.h names failures the table does not have";
}

// A slip in the header itself: the numbers the aircraft's documents give.
TEST(FailureTable, NamesStandForTheirDocumentedNumbers) {
    EXPECT_EQ(failure::stall_warning, 1);
    EXPECT_EQ(failure::engine_instruments, 2);
    EXPECT_EQ(failure::nav1, 14);
    EXPECT_EQ(failure::nav2, 15);
    EXPECT_EQ(failure::electrical_panel, 20);
}

TEST(FailureTable, FindsEveryEntryAndNothingBetween) {
    for (const FailureInfo& f : failure_table()) EXPECT_EQ(find_failure(f.number), &f) << f.name;
    // Below the first, in gaps, past the last, and the list end marker 0.
    for (FailureId number : {-1, 0, 3, 12, 16, 19, 21, 1000}) EXPECT_EQ(find_failure(number), nullptr) << number;
}

}   // namespace
}   // namespace panelhost
