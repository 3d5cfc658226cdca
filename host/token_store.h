// The simulator's token variables: one 8-byte cell per token number.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "frame/gauge.h"

namespace panelhost {

class TokenStore {
public:
    // The cell of a token; unknown numbers get a zero cell of their own.
    TokenCell& cell(std::uint32_t token) { return token < direct_cells ? cells_[token] : other_cells_[token]; }
    const TokenCell& cell(std::uint32_t token) const {
        return token < direct_cells ? cells_[token] : other_cells_[token];
    }

    // What lookup_var does to a token variable record: the previous value
    // kept, the value read again from the named variable the record is
    // bound to (which the gauge may also write through), else the token's
    // cell. Inline: the update loop calls it for every source record.
    void refresh(TokenVar& var) {
        var.previous = var.value;
        var.value = var.binding != nullptr ? *static_cast<TokenCell*>(var.binding)
                                           : cell(static_cast<std::uint32_t>(var.token));
    }

    // Write and read as the token's type: integer tokens keep a 32-bit
    // integer in the low half (high half zero), all others a double.
    void set(std::uint32_t token, double value);
    // What an integer token holds when set to `value`, for every double.
    static std::int32_t simulator_integer(double value);
    double get(std::uint32_t token) const {
        const TokenCell& c = cell(token);
        return is_integer(token) ? static_cast<double>(c.integer) : c.number;
    }

    // Inline, with the table's answer for every direct cell worked out
    // once: the model reads and writes tokens as their type many times an
    // update.
    static bool is_integer(std::uint32_t token) {
        static const std::array<bool, direct_cells> integer = integer_cells();
        return token < direct_cells ? integer[token] : integer_in_table(token);
    }
    static bool is_known(std::uint32_t token);

private:
    static constexpr std::uint32_t direct_cells = 0x400;   // every token the panel uses is below this
    static std::array<bool, direct_cells> integer_cells();
    static bool integer_in_table(std::uint32_t token);
    std::array<TokenCell, direct_cells> cells_{};
    mutable std::unordered_map<std::uint32_t, TokenCell> other_cells_;
};

}   // namespace panelhost
