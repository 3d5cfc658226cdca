#include "host/model/model_subsystem.h"

#include <cstdio>

namespace panelhost::model {

void Subsystem::attach(TokenStore& tokens) {
    tokens_ = &tokens;
    for (const TokenUse& u : token_uses()) {
        if (u.access != Access::reads) tokens.set(u.token, u.initial);
    }
    uses_ = token_uses();
    rows_ = {};
    for (unsigned side = left; side <= right; ++side) {
        for (std::size_t row = uses_.size(); row-- > 0;) {   // backwards: the first matching row is kept
            const TokenUse& u = uses_[row];
            if (u.side == side || u.side == any) rows_[u.role * 2u + side] = static_cast<std::uint16_t>(row + 1);
        }
    }
}

const TokenUse& Subsystem::use(std::uint8_t role, std::uint8_t side) const {
    if (side <= right) {
        if (const std::uint16_t row = rows_[role * 2u + side]; row != 0) return uses_[row - 1u];
    }
    return search(role, side);
}

const TokenUse& Subsystem::search(std::uint8_t role, std::uint8_t side) const {
    for (const TokenUse& u : token_uses()) {
        if (u.role == role && (u.side == side || u.side == any)) return u;
    }
    char text[96];
    std::snprintf(text, sizeof text, "aircraft model subsystem %s has no token for role %u, side %u", name(),
                  static_cast<unsigned>(role), static_cast<unsigned>(side));
    throw std::logic_error(text);
}

std::uint32_t Subsystem::token(std::uint8_t role, std::uint8_t side) const { return use(role, side).token; }

double Subsystem::get(std::uint8_t role, std::uint8_t side) const { return tokens_->get(use(role, side).token); }

void Subsystem::set(std::uint8_t role, std::uint8_t side, double value) {
    const TokenUse& u = use(role, side);
    if (u.access == Access::reads) {
        char text[96];
        std::snprintf(text, sizeof text, "aircraft model subsystem %s may not write token 0x%X", name(),
                      static_cast<unsigned>(u.token));
        throw std::logic_error(text);
    }
    tokens_->set(u.token, value);
}

}   // namespace panelhost::model
