// Integer tokens take every double a script or the model may give them,
// NaN and infinities included, the way the simulator's own conversion does.
#include "host/token_store.h"
#include "frame/sim_ids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace panelhost {
namespace {

constexpr std::uint32_t comm1_word = token::comm1_frequency;   // an integer token
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(TokenStore, IntegerTokensTakeEveryDoubleAsTheX87ConversionDoes) {
    ASSERT_TRUE(TokenStore::is_integer(comm1_word));
    const struct {
        double value;
        std::int32_t stored;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, 2147483647},
        {2147483648.0, INT32_MIN},   // the low 32 bits of a 64-bit whole number
        {4294967297.0, 1},
        {-4294967297.0, -1},
        {9223372036854774784.0, -1024},   // the largest double below 2^63, 0x7FFFFFFFFFFFFC00
        {9223372036854775808.0, 0},       // 2^63 has no 64-bit integer
        {1e300, 0},
        {-1e300, 0},
        {infinity, 0},
        {-infinity, 0},
        {std::nan(""), 0},
    };
    TokenStore tokens;
    for (const auto& c : cases) {
        tokens.set(comm1_word, 12345.0);   // a value the next write must replace
        tokens.set(comm1_word, c.value);
        EXPECT_EQ(tokens.cell(comm1_word).integer, c.stored) << c.value;
        EXPECT_EQ(tokens.cell(comm1_word).bits >> 32, 0u) << c.value << ": the high half stays zero";
        EXPECT_EQ(tokens.get(comm1_word), static_cast<double>(c.stored)) << c.value;
    }
}

TEST(TokenStore, DoubleTokensKeepNaNAndInfinitiesAsTheyAre) {
    constexpr std::uint32_t fuel_quantity = token::total_fuel;
    ASSERT_FALSE(TokenStore::is_integer(fuel_quantity));
    TokenStore tokens;
    tokens.set(fuel_quantity, -infinity);
    EXPECT_EQ(tokens.get(fuel_quantity), -infinity);
    tokens.set(fuel_quantity, std::nan(""));
    EXPECT_TRUE(std::isnan(tokens.get(fuel_quantity)));
}

}   // namespace
}   // namespace panelhost
