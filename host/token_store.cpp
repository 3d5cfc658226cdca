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

void TokenStore::set(std::uint32_t token, double value) {
    TokenCell& c = cell(token);
    if (is_integer(token)) {
        c.bits = 0;
        // Whole numbers as the simulator keeps them: truncated, wrapped to 32 bits.
        c.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(
            static_cast<std::int64_t>(std::trunc(value))));
    } else {
        c.number = value;
    }
}

}  // namespace panelhost
