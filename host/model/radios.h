// Radios: the simulator's COMM, NAV and ADF receivers and the transponder
// keep the frequency and code words their events set; the mode knobs and the
// audio selections are kept as positions no token shows.
#pragma once

#include <array>
#include <cstdint>

#include "host/model/model_subsystem.h"

namespace panelhost::model {

class Radios final : public Subsystem {
public:
    enum Role : std::uint8_t {
        comm1,
        comm2,
        nav1,
        nav2,
        adf,
        adf_tenths,
        adf_extension,
        transponder,
    };
    enum Action : std::uint8_t { set_word, mode_knob, audio_select };
    // Mode knobs, as the side of their events.
    static constexpr std::uint8_t nav1_knob = 0, nav2_knob = 1, adf_knob = 2;
    static constexpr int audio_switches = 9;

    const char* name() const override { return "radios"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override;
    void apply(const EventUse& use, std::int32_t value) override;
    void advance() override {}

    int mode(std::uint8_t knob) const { return modes_[knob]; }
    bool audio(int switch_number) const { return audio_[static_cast<std::size_t>(switch_number - 1)]; }   // 1 .. 9

private:
    std::array<int, 3> modes_{};
    std::array<bool, audio_switches> audio_{};
};

}   // namespace panelhost::model
