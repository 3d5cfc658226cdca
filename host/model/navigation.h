// Navigation: a small world of made-up VOR and NDB stations around the
// aircraft's starting point, the aircraft's position flown on from its
// heading and airspeed, and what the tuned receivers make of them: the VOR
// radial and signal of NAV 1, the bearing of the ADF receiver, and the
// warning flag sources of the RMI.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/model/model_subsystem.h"

namespace panelhost::model {

struct Station {
    const char* ident;
    enum Kind : std::uint8_t { vor, ndb } kind;
    // VOR: the NAV frequency word (BCD MHz - 100, BCD hundredths);
    // NDB: the frequency in tenths of a kHz.
    std::uint32_t frequency;
    double east_nm, north_nm;   // from the starting point
    double range_nm;
};

// Where the aircraft is, in nautical miles east and north of its starting point.
struct Position {
    double east_nm = 0.0, north_nm = 0.0;
};

class Navigation final : public Subsystem {
public:
    enum Role : std::uint8_t {
        heading,
        airspeed,
        nav1_word,
        adf_word,
        adf_tenths,
        adf_extension,
        radio_power,
        instrument_power,
        vor_radial,
        vor_signal,
        adf_bearing,
        second_bearing,
        nav_flag,
        adf_flag,
        compass_flag,
    };

    static std::span<const Station> stations();
    // The station a receiver hears at `where`: the one of `kind` on
    // `frequency` within its range; nullptr for none.
    static const Station* received(Station::Kind kind, std::uint32_t frequency, Position where);
    // True bearing from `from` to `to`, degrees 0 .. 360 clockwise from north.
    static double bearing(Position from, Position to);
    static double distance_nm(Position from, Position to);
    // The ADF frequency in tenths of a kHz from its word, extension word and tenths flag.
    static std::uint32_t adf_frequency(std::uint32_t word, std::uint32_t extension, bool tenths);

    const char* name() const override { return "navigation"; }
    std::span<const TokenUse> token_uses() const override;
    std::span<const EventUse> event_uses() const override { return {}; }
    void apply(const EventUse&, std::int32_t) override {}
    void advance() override;

    Position position() const { return position_; }
    void move_to(Position where) { position_ = where; }
    // The stations and the aircraft as JSON, for a map:
    // {"stations":[{"ident":..,"kind":"vor"|"ndb","frequency":..,"east":..,"north":..,"range":..,
    //   "received":bool},..],"aircraft":{"east":..,"north":..,"heading":..}}
    std::string map_json() const;

private:
    Position position_;
    const Station* vor_ = nullptr;   // what NAV 1 and the ADF received at the last update
    const Station* ndb_ = nullptr;
};

}   // namespace panelhost::model
