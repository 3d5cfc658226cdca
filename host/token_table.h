// The host's reference tables: every token variable and every key event that
// the panel's modules use, with how the simulator keeps each token in its
// 8-byte cell and what it stands for in this aircraft.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
namespace panelhost {
// How the simulator stores a token variable in its 8-byte cell.
enum class TokenStorage : std::uint8_t { floating, integer };   // integer: 32-bit integer in the low half
struct TokenInfo {
    std::uint32_t number;
    const char* name;   // its name in frame/sim_ids.h and in scripts (token.<name>)
    TokenStorage storage;
    const char* meaning;   // short, e.g. "left engine running flag (1.0 while burning fuel)"
};
std::span<const TokenInfo> token_table();                   // sorted by number, unique
const TokenInfo* find_token(std::uint32_t number);          // nullptr when not in the table (binary search)
const TokenInfo* find_token_named(std::string_view name);   // nullptr when no token has that name
// How a person is shown a token: "left_starter 0x191"; the number alone for
// one the table does not name.
std::string token_label(std::uint32_t number);

struct KeyEventInfo {
    std::uint32_t number;   // 0x10000 + index
    const char* name;       // its name in frame/sim_ids.h and in scripts (event.<name>)
    const char* meaning;    // e.g. "left engine starter on (held each update)"
};
std::span<const KeyEventInfo> key_event_table();   // sorted, unique
const KeyEventInfo* find_key_event(std::uint32_t number);
}   // namespace panelhost
