#include "host/token_store.h"

#include <cmath>

#include "host/token_table.h"

namespace panelhost {

bool TokenStore::integer_in_table(std::uint32_t token) {
    const TokenInfo* info = find_token(token);
    return info != nullptr && info->storage == TokenStorage::integer;
}

std::array<bool, TokenStore::direct_cells> TokenStore::integer_cells() {
    std::array<bool, direct_cells> integer{};
    for (std::uint32_t t = 0; t < direct_cells; ++t) integer[t] = integer_in_table(t);
    return integer;
}

bool TokenStore::is_known(std::uint32_t token) { return find_token(token) != nullptr; }

std::int32_t TokenStore::simulator_integer(double value) {
    // The x87 conversion the simulator's compiler uses: truncated toward zero
    // to 64 bits, the low 32 kept. A value without a 64-bit integer (NaN, an
    // infinity, 1e300) becomes the x87's "integer indefinite", 0x8000000000000000,
    // whose low half is 0.
    constexpr double two_to_63 = 9223372036854775808.0;
    const double whole = std::trunc(value);
    if (!(whole >= -two_to_63 && whole < two_to_63)) return 0;
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

void TokenStore::set(std::uint32_t token, double value) {
    TokenCell& c = cell(token);
    if (is_integer(token)) {
        c.bits = 0;
        c.integer = simulator_integer(value);
    } else {
        c.number = value;
    }
}

}   // namespace panelhost
