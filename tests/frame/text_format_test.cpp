// The string callbacks' own formatter against the C library's snprintf: the
// same bytes in the buffer and the same return value for every format the
// modules use, over many values (negatives, halves in the last place,
// exact binary ties, the largest magnitudes it takes, subnormals), cut to
// small buffers too; and formats it does not know left to the library.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/module.h"
#include "frame/text_format.h"

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

namespace {

constexpr std::size_t room = 64;

struct Result {
    int returned;
    std::string bytes;   // the whole buffer, terminator and untouched filler included
};

Result ours(std::size_t size, const char* format, ...) {
    char buffer[room];
    std::memset(buffer, '#', sizeof buffer);
    va_list args;
    va_start(args, format);
    const int n = format_text(size == 0 ? nullptr : buffer, size, format, args);
    va_end(args);
    return {n, std::string(buffer, sizeof buffer)};
}

template <class... Args>
Result library(std::size_t size, const char* format, Args... args) {
    char buffer[room];
    std::memset(buffer, '#', sizeof buffer);
    const int n = std::snprintf(size == 0 ? nullptr : buffer, size, format, args...);
    return {n, std::string(buffer, sizeof buffer)};
}

// Formats `value` both ways; adds a failure naming the format and value when they differ.
template <class T>
bool same(const char* format, T value, std::size_t size = room) {
    const Result a = ours(size, format, value);
    const Result b = library(size, format, value);
    if (a.returned == b.returned && a.bytes == b.bytes) return true;
    ADD_FAILURE() << "format \"" << format << "\", value " << value << ", size " << size << ": ours returned "
                  << a.returned << " \"" << a.bytes.c_str() << "\", snprintf " << b.returned << " \"" << b.bytes.c_str()
                  << "\"";
    return false;
}

std::vector<int> integers() {
    std::vector<int> v = {0,     1,      -1,      7,         -7,        9,       10,      -10,
                          99,    100,    999,     1000,      -1000,     9999,    10000,   65535,
                          99999, 123456, -123456, 100000000, 999999999, INT_MAX, INT_MIN, INT_MIN + 1};
    for (int i = -2000; i <= 2000; i += 13) v.push_back(i);
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) v.push_back(static_cast<int>(random()));
    return v;
}

TEST(TextFormat, IntegersMatchTheLibrary) {
    const char* const formats[] = {"%d",   "%i",   "%1d",  "%2d",   "%3d",   "%4d",  "%8d",   "%0004d",
                                   "%05d", "%02d", "%-4d", "%-06d", "%012d", "x%dy", "%%%d%%"};
    for (const char* format : formats) {
        int failures = 0;
        for (int v : integers()) failures += same(format, v) ? 0 : 1;
        EXPECT_EQ(failures, 0) << format;
    }
}

std::vector<double> reals() {
    std::vector<double> v = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.125,
                             0.375,
                             -0.625,
                             0.0625,
                             0.0005,
                             0.0015,
                             0.0025,
                             -0.0035,
                             1.0005,
                             2.0005,
                             0.9995,
                             9.9995,
                             99.95,
                             999.5,
                             -999.5,
                             123456.789,
                             108.95,
                             118.975,
                             1e-5,
                             -1e-5,
                             4.9e-324,
                             -4.9e-324,
                             2.2250738585072014e-308,
                             1e15,
                             4503599627370495.5,
                             -4503599627370495.5,
                             4503599627370495.0};
    for (int k = -3000; k <= 3000; ++k) {
        v.push_back((k + 0.5) / 1000.0);   // about a half in the last place of %.3f
        v.push_back((k + 0.5) / 10.0);
        v.push_back(k / 8.0);   // exact binary ties for %.0f to %.2f
        v.push_back(k / 16.0);
    }
    // Random doubles of every magnitude the formatter takes, either sign.
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> exponent(-1074, 51);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 40000; ++i) {
        const double x = std::ldexp(mantissa(random), exponent(random));
        v.push_back(random() & 1 ? -x : x);
    }
    return v;
}

TEST(TextFormat, FixedPointMatchesTheLibraryIncludingItsRounding) {
    const char* const formats[] = {"%.0f",   "%.1f",   "%.2f",  "%.3f", "%4.3f",   "%8.2f",
                                   "%08.3f", "%-9.1f", "%1.0f", "%.f",  "%012.3f", "%3.1f MHz"};
    const std::vector<double> values = reals();
    for (const char* format : formats) {
        int failures = 0;
        for (double v : values) {
            failures += same(format, v) ? 0 : 1;
            if (failures > 10) break;
        }
        EXPECT_EQ(failures, 0) << format;
    }
}

TEST(TextFormat, StringsAndCharactersMatchTheLibrary) {
    const char* const strings[] = {"",
                                   "h",
                                   ".0",
                                   "Ch.",
                                   " id ",
                                   "n/a",
                                   "Nav1",
                                   "Normal",
                                   "DME @ GS",
                                   "Ext.gauge",
                                   ("\xB0"
                                    "C"),
                                   "a text longer than any field here"};
    for (const char* format : {"%s", "%1s", "%2s", "%3s", "%4s", "%6s", "%9s", "%-6s", "%.2s", "%4.1s", "[%s]"}) {
        for (const char* s : strings) EXPECT_TRUE(same(format, s));
    }
    for (const char* format : {"%c", "%1c", "%3c", "%-3c"}) {
        for (int c : {int{'0'}, int{'.'}, int{' '}, int{'h'}, 0xB0, 0x141}) EXPECT_TRUE(same(format, c));
    }
}

TEST(TextFormat, TheRadiosMixedFieldsMatchTheLibrary) {
    for (int d : {0, 7, 42, 377, 1200, 7777, -5}) {
        const Result a = ours(room, "%1c%1c%2d|%1c%3d|%1c%1d|%1d%1d", '0', '0', d, '0', d, '.', d, d, d);
        const Result b = library(room, "%1c%1c%2d|%1c%3d|%1c%1d|%1d%1d", '0', '0', d, '0', d, '.', d, d, d);
        EXPECT_EQ(a.returned, b.returned) << d;
        EXPECT_EQ(a.bytes, b.bytes) << d;
    }
}

TEST(TextFormat, IsCutToTheBufferAsTheLibraryCutsIt) {
    for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 8u}) {
        EXPECT_TRUE(same("%0004d", 123456, size));
        EXPECT_TRUE(same("%8d", -42, size));
        EXPECT_TRUE(same("%4.3f", 118.975, size));
        EXPECT_TRUE(same("%9s", "Ext.gauge", size));
        EXPECT_TRUE(same("%-4c", 'x', size));
    }
}

// What the formatter does not know, it says so, and the element still gets
// the library's text.
TEST(TextFormat, LeavesOtherFormatsToTheLibrary) {
    struct Case {
        const char* format;
        double real;
        int integer;
        bool takes_real;
    };
    const Case cases[] = {
        {"%f", 1.5, 0, true},
        {"%.4f", 1.23456, 0, true},
        {"%g", 0.1, 0, true},
        {"%e", 2.5, 0, true},
        {"%.3f", 1e300, 0, true},
        {"%.3f", 4503599627370496.0, 0, true},
        {"%5.1f", std::numeric_limits<double>::infinity(), 0, true},
        {"%.2f", std::numeric_limits<double>::quiet_NaN(), 0, true},
        {"%+d", 0, 5, false},
        {"% d", 0, 5, false},
        {"%x", 0, 255, false},
        {"%.3d", 0, 7, false},
        {"%ld", 0, 7, false},
        {"%#o", 0, 8, false},
        {"%05c", 0, 'a', false},
        {"%u", 0, 3, false},
        {"%5%", 0, 0, false},
    };
    for (const Case& c : cases) {
        const Result a = c.takes_real ? ours(room, c.format, c.real) : ours(room, c.format, c.integer);
        EXPECT_EQ(a.returned, -1) << c.format;

        char buffer[16] = {};
        StringElement e{};
        e.text = buffer;
        e.text_size = sizeof buffer;
        char expected[16] = {};
        if (c.takes_real) {
            write_element_text(&e, c.format, c.real);
            std::snprintf(expected, sizeof expected, c.format, c.real);
        } else {
            write_element_text(&e, c.format, c.integer);
            std::snprintf(expected, sizeof expected, c.format, c.integer);
        }
        EXPECT_STREQ(buffer, expected) << c.format;
    }
    EXPECT_EQ(ours(room, "%s", static_cast<const char*>(nullptr)).returned, -1);
    EXPECT_EQ(ours(room, "%*d", 3, 1).returned, -1);
    EXPECT_EQ(ours(room, "100%").returned, -1);
}

}   // namespace
