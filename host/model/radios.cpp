// Radio events set their token to the word they carry, as the simulator's
// receivers take any word the heads send.
#include "host/model/radios.h"

namespace panelhost::model {
namespace {

using R = Radios::Role;
using A = Radios::Action;

// Start-up frequencies: COMM 1 122.80, COMM 2 121.50, NAV 1 110.50,
// NAV 2 113.90, ADF 350.0 kHz with the tenths digit in use, code 1200.
constexpr TokenUse tokens[] = {
    {0x017, any, R::comm1, st, 0x2280},
    {0x366, any, R::comm2, st, 0x2150},
    {0x018, any, R::nav1, st, 0x1050},
    {0x01B, any, R::nav2, st, 0x1390},
    {0x010, any, R::adf, st, 0x0350},
    {0x011, any, R::adf_tenths, st, 1},
    {0x012, any, R::adf_extension, st, 0},
    {0x026, any, R::transponder, st, 0x1200},
};

constexpr EventUse events[] = {
    {0x100AB, any, A::set_word, R::comm1},
    {0x1038A, any, A::set_word, R::comm2},
    {0x100AC, any, A::set_word, R::nav1},
    {0x100AD, any, A::set_word, R::nav2},
    {0x100B2, any, A::set_word, R::adf},
    {0x101FF, any, A::set_word, R::adf_extension},
    {0x100B3, any, A::set_word, R::transponder},
    {0x10128, Radios::nav1_knob, A::mode_knob, 0},
    {0x10129, Radios::nav2_knob, A::mode_knob, 0},
    {0x1012D, Radios::nav1_knob, A::mode_knob, 1},
    {0x1012E, Radios::nav2_knob, A::mode_knob, 1},
    {0x1012C, Radios::adf_knob, A::mode_knob, 0},
    {0x10131, Radios::adf_knob, A::mode_knob, 1},
    {0x1039F, 1, A::audio_select, 0},
    {0x103A0, 2, A::audio_select, 0},
    {0x103A2, 3, A::audio_select, 0},
    {0x103A4, 4, A::audio_select, 0},
    {0x103A8, 5, A::audio_select, 0},
    {0x103AE, 6, A::audio_select, 0},
    {0x10139, 7, A::audio_select, 0},
    {0x1013A, 8, A::audio_select, 0},
    {0x103AC, 9, A::audio_select, 0},
};

}  // namespace

std::span<const TokenUse> Radios::token_uses() const { return tokens; }
std::span<const EventUse> Radios::event_uses() const { return events; }

void Radios::apply(const EventUse& use, std::int32_t value) {
    switch (static_cast<Action>(use.action)) {
    case set_word: set(static_cast<std::uint8_t>(use.argument), value); break;
    case mode_knob: modes_[use.side] = use.argument; break;
    case audio_select: audio_[use.side - 1u] = value != 0; break;
    }
}

}  // namespace panelhost::model
