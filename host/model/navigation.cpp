// The stations are fixed and made up; the world is flat (nautical miles east
// and north of the start), true north is magnetic north, there is no wind
// (the airspeed is the speed over the ground), and a station is heard out to
// its range whatever the altitude.
#include "host/model/navigation.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "host/json_text.h"
#include "frame/sim_ids.h"

namespace panelhost::model {
namespace {

using R = Navigation::Role;

// clang-format off
constexpr TokenUse tokens[] = {
    {token::heading, any, R::heading, rd, 0.0},
    {token::airspeed, any, R::airspeed, rd, 0.0},
    {token::nav1_frequency, any, R::nav1_word, rd, 0.0},
    {token::adf_frequency, any, R::adf_word, rd, 0.0},
    {token::adf_tenths_in_use, any, R::adf_tenths, rd, 0.0},
    {token::adf_extension, any, R::adf_extension, rd, 0.0},
    {token::radio_power, any, R::radio_power, rd, 0.0},
    {token::instrument_power, any, R::instrument_power, rd, 0.0},
    {token::vor_radial, any, R::vor_radial, wr, 0.0},
    {token::vor_signal, any, R::vor_signal, wr, 0.0},
    {token::rmi_bearing2, any, R::adf_bearing, wr, 90.0},
    {token::second_bearing, any, R::second_bearing, wr, 90.0},
    {token::rmi_flag_source_1, any, R::nav_flag, wr, 0.0},
    {token::rmi_flag_source_2, any, R::adf_flag, wr, 0.0},
    {token::rmi_flag_source_3, any, R::compass_flag, wr, 0.0},
};

// Around the start: the VORs on the NAV receivers' start-up frequencies
// (110.50, 113.90) and a third, the NDBs on the ADF's 350.0 and two more.
constexpr Station world[] = {
    {"TLQ", Station::vor, 0x1050, 6.0, 14.0, 60.0},
    {"ZLT", Station::vor, 0x1390, -22.0, -9.0, 80.0},
    {"BRL", Station::vor, 0x1630, 35.0, -28.0, 60.0},
    {"TQ", Station::ndb, 3500, -3.0, 5.0, 25.0},
    {"MX", Station::ndb, 4795, 18.0, 10.0, 30.0},
    {"ZO", Station::ndb, 10155, -12.0, -15.0, 40.0},
};
// clang-format on

constexpr double radial_units = 182.0;   // 0x19 counts 1/182 degree
constexpr double parked = 90.0;          // where a bearing pointer rests without a station

double wrap_degrees(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

Position at(const Station& s) { return {s.east_nm, s.north_nm}; }

// 1.0 at the station down to 0.1 at the edge of its range.
double signal_strength(const Station& s, Position where) {
    return 1.0 - 0.9 * Navigation::distance_nm(where, at(s)) / s.range_nm;
}

// The word in an integer token's cell: the frequency tokens hold 32-bit
// integers, whatever a script wrote (a negative one too).
std::uint32_t low_bits(double v) {
    if (!(v >= -2147483648.0 && v <= 4294967295.0)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

}   // namespace

std::span<const TokenUse> Navigation::token_uses() const { return tokens; }
std::span<const Station> Navigation::stations() { return world; }

double Navigation::bearing(Position from, Position to) {
    return wrap_degrees(std::atan2(to.east_nm - from.east_nm, to.north_nm - from.north_nm) * 180.0 / std::numbers::pi);
}

double Navigation::distance_nm(Position from, Position to) {
    return std::hypot(to.east_nm - from.east_nm, to.north_nm - from.north_nm);
}

std::uint32_t Navigation::adf_frequency(std::uint32_t word, std::uint32_t extension, bool tenths) {
    const std::uint32_t kilohertz = 100 * ((word >> 8) & 0xF) + 10 * ((word >> 4) & 0xF) + (word & 0xF);
    if (!tenths) return 10 * kilohertz;
    return 10 * (kilohertz + 1000 * (extension >= 256 ? 1 : 0)) + (extension >= 256 ? extension - 256 : extension);
}

const Station* Navigation::received(Station::Kind kind, std::uint32_t frequency, Position where) {
    for (const Station& s : world) {
        if (s.kind == kind && s.frequency == frequency && distance_nm(where, at(s)) <= s.range_nm) return &s;
    }
    return nullptr;
}

void Navigation::advance() {
    const double heading_deg = std::isfinite(get(heading)) ? get(heading) : 0.0;
    const double track = heading_deg * std::numbers::pi / 180.0;
    const double nm = get(airspeed) / 3600.0 * update_seconds;
    // A script may write anything into the flown state; the position stays a place.
    const double east = position_.east_nm + nm * std::sin(track), north = position_.north_nm + nm * std::cos(track);
    if (std::isfinite(east) && std::isfinite(north)) position_ = {east, north};

    const bool radios = get(radio_power) == 1.0;
    const auto word = [&](Role r) { return low_bits(get(r)) & 0xFFFFu; };
    vor_ = radios ? received(Station::vor, word(nav1_word), position_) : nullptr;
    const std::uint32_t adf = adf_frequency(word(adf_word), word(adf_extension), get(adf_tenths) == 1.0);
    ndb_ = radios ? received(Station::ndb, adf, position_) : nullptr;

    // The radial is where the aircraft stands as seen from the station.
    set(vor_radial, vor_ ? wrap_degrees(bearing(at(*vor_), position_)) * radial_units : 0.0);
    set(vor_signal, vor_ ? signal_strength(*vor_, position_) : 0.0);
    // The ADF points at its station relative to the nose.
    const double relative = ndb_ ? wrap_degrees(bearing(position_, at(*ndb_)) - heading_deg) : parked;
    set(adf_bearing, relative);
    set(second_bearing, relative);
    set(nav_flag, vor_ ? 0.0 : 1.0);
    set(adf_flag, ndb_ ? 0.0 : 1.0);
    set(compass_flag, get(instrument_power) == 1.0 ? 0.0 : 1.0);
}

std::string Navigation::map_json() const {
    std::string json = "{\"stations\":[";
    bool first = true;
    for (const Station& s : world) {
        const bool heard = &s == vor_ || &s == ndb_;
        char frequency[16];
        if (s.kind == Station::vor) {
            std::snprintf(frequency, sizeof frequency, "%X.%02X", 0x100 + (s.frequency >> 8), s.frequency & 0xFF);
        } else {
            std::snprintf(frequency, sizeof frequency, "%u.%u", s.frequency / 10, s.frequency % 10);
        }
        json += std::string(first ? "" : ",") + "{\"ident\":" + json_string(s.ident) + ",\"kind\":\"" +
                (s.kind == Station::vor ? "vor" : "ndb") + "\",\"frequency\":" + json_string(frequency) +
                ",\"east\":" + number(s.east_nm) + ",\"north\":" + number(s.north_nm) +
                ",\"range\":" + number(s.range_nm) + ",\"received\":" + (heard ? "true" : "false") + "}";
        first = false;
    }
    json += "],\"aircraft\":{\"east\":" + number(position_.east_nm) + ",\"north\":" + number(position_.north_nm) +
            ",\"heading\":" + number(get(heading)) + "}}";
    return json;
}

}   // namespace panelhost::model
