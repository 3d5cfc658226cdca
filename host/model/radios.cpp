// Radio events set their token to the word they carry, as the simulator's
// receivers take any word the heads send.
#include "host/model/radios.h"
#include "frame/sim_ids.h"

namespace panelhost::model {
namespace {

using R = Radios::Role;
using A = Radios::Action;

// Start-up frequencies: COMM 1 122.80, COMM 2 121.50, NAV 1 110.50,
// NAV 2 113.90, ADF 350.0 kHz with the tenths digit in use, code 1200.
// clang-format off
constexpr TokenUse tokens[] = {
    {token::comm1_frequency, any, R::comm1, st, 0x2280},
    {token::comm2_frequency, any, R::comm2, st, 0x2150},
    {token::nav1_frequency, any, R::nav1, st, 0x1050},
    {token::nav2_frequency, any, R::nav2, st, 0x1390},
    {token::adf_frequency, any, R::adf, st, 0x0350},
    {token::adf_tenths_in_use, any, R::adf_tenths, st, 1},
    {token::adf_extension, any, R::adf_extension, st, 0},
    {token::transponder_code, any, R::transponder, st, 0x1200},
};

constexpr EventUse events[] = {
    {event::comm1_set, any, A::set_word, R::comm1},
    {event::comm2_set, any, A::set_word, R::comm2},
    {event::nav1_set, any, A::set_word, R::nav1},
    {event::nav2_set, any, A::set_word, R::nav2},
    {event::adf_set, any, A::set_word, R::adf},
    {event::adf_extension_set, any, A::set_word, R::adf_extension},
    {event::transponder_set, any, A::set_word, R::transponder},
    {event::nav1_mode_0, Radios::nav1_knob, A::mode_knob, 0},
    {event::nav2_mode_0, Radios::nav2_knob, A::mode_knob, 0},
    {event::nav1_mode_1, Radios::nav1_knob, A::mode_knob, 1},
    {event::nav2_mode_1, Radios::nav2_knob, A::mode_knob, 1},
    {event::adf_mode_0, Radios::adf_knob, A::mode_knob, 0},
    {event::adf_mode_1, Radios::adf_knob, A::mode_knob, 1},
    {event::audio_switch_1, 1, A::audio_select, 0},
    {event::audio_switch_2, 2, A::audio_select, 0},
    {event::audio_switch_3, 3, A::audio_select, 0},
    {event::audio_switch_4, 4, A::audio_select, 0},
    {event::audio_switch_5, 5, A::audio_select, 0},
    {event::audio_switch_6, 6, A::audio_select, 0},
    {event::audio_switch_7, 7, A::audio_select, 0},
    {event::audio_switch_8, 8, A::audio_select, 0},
    {event::audio_switch_9, 9, A::audio_select, 0},
};
// clang-format on

}   // namespace

std::span<const TokenUse> Radios::token_uses() const { return tokens; }
std::span<const EventUse> Radios::event_uses() const { return events; }

void Radios::apply(const EventUse& use, std::int32_t value) {
    switch (static_cast<Action>(use.action)) {
        case set_word: set(static_cast<std::uint8_t>(use.argument), value); break;
        case mode_knob: modes_[use.side] = use.argument; break;
        case audio_select: audio_[use.side - 1u] = value != 0; break;
    }
}

}   // namespace panelhost::model
