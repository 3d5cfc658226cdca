#include "host/token_store.h"

#include <cmath>

#include "host/token_table.h"

namespace panelhost {

TokenCell& TokenStore::cell(std::uint32_t token) {
    return token < direct_cells ? cells_[token] : other_cells_[token];
}

const TokenCell& TokenStore::cell(std::uint32_t token) const {
    return token < direct_cells ? cells_[token] : other_cells_[token];
}

bool TokenStore::is_integer(std::uint32_t token) {
    const TokenInfo* info = find_token(token);
    return info != nullptr && info->storage == TokenStorage::integer;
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

double TokenStore::get(std::uint32_t token) const {
    const TokenCell& c = cell(token);
    return is_integer(token) ? static_cast<double>(c.integer) : c.number;
}

}  // namespace panelhost
