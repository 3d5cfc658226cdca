// One subsystem of the aircraft model (engines, fuel, electrics, radios,
// flight): a static table of the tokens it reads and writes, a static table
// of the key events it answers, and its dynamics for one update.
//
// The tables are what the code runs on: the model routes each key event by
// the subsystem's event table, gives every token the subsystem owns its
// initial value from the token table, and a subsystem can only write the
// tokens its table says it writes (a write to any other token is a
// programming error and throws).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/token_store.h"

namespace panelhost::model {

constexpr double updates_per_second = 18.0;
constexpr double update_seconds = 1.0 / updates_per_second;

enum class Access : std::uint8_t {
    // The token is the subsystem's state: it starts at `initial`, the subsystem's
    // events change it, and a value a script writes is taken up as it stands.
    state,
    // The subsystem computes the token anew every update from its state.
    writes,
    // Another subsystem's token that this subsystem reads.
    reads,
};

// Short names for the tables' access column.
constexpr Access st = Access::state;
constexpr Access wr = Access::writes;
constexpr Access rd = Access::reads;

// Which engine a row belongs to; `any` for a token both sides share.
constexpr std::uint8_t left = 0;
constexpr std::uint8_t right = 1;
constexpr std::uint8_t any = 0xFF;

struct TokenUse {
    std::uint32_t token;
    std::uint8_t side;   // left, right or any (radios and audio use it as a unit number)
    std::uint8_t role;   // the subsystem's own enum
    Access access;
    double initial;   // state and writes: the value the model starts with
};

struct EventUse {
    std::uint32_t event;
    std::uint8_t side;       // left, right, any, or the subsystem's unit number
    std::uint8_t action;     // the subsystem's own enum
    std::int32_t argument;   // a fixed value the action needs (a tank, a position)
};

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* name() const = 0;
    virtual std::span<const TokenUse> token_uses() const = 0;
    virtual std::span<const EventUse> event_uses() const = 0;
    // A key event of this subsystem's table, with the value it was sent with
    // (read as a signed 32-bit number, as the levers' negative values are).
    virtual void apply(const EventUse& use, std::int32_t value) = 0;
    // One update's dynamics, after the update's events.
    virtual void advance() = 0;

    // Binds the subsystem to the panel's tokens and writes its initial values.
    void attach(TokenStore& tokens);

protected:
    // The token of a role of this subsystem (side left or right; `any` rows answer both).
    std::uint32_t token(std::uint8_t role, std::uint8_t side = left) const;
    double get(std::uint8_t role, std::uint8_t side = left) const;
    void set(std::uint8_t role, std::uint8_t side, double value);
    void set(std::uint8_t role, double value) { set(role, left, value); }

private:
    const TokenUse& use(std::uint8_t role, std::uint8_t side) const;
    const TokenUse& search(std::uint8_t role, std::uint8_t side) const;
    TokenStore* tokens_ = nullptr;
    // The table's row for each role on the left and the right, found once
    // at attach: the dynamics ask for dozens of rows every update. 0 for
    // none (searched, to report it), else the row's index plus one.
    std::array<std::uint16_t, std::size_t{256} * 2> rows_{};
    std::span<const TokenUse> uses_;
};

}   // namespace panelhost::model
