// JSON text as panelhost writes it for the trace and the served page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "host/json_text.h"

namespace {

using panelhost::json_line;
using panelhost::json_number;

// Compares the exact text produced for numbers and strings with what JSON allows. Numbers without
// a JSON form become null, and whole ones lose their fraction, so 2.0 reads 2. Strings take one of
// two paths, depending on whether the text came from a module, and each result is also given to a
// parser.
TEST(JsonTextTest, NumbersAreJsonEvenWhenNotFinite) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {NAN, "null"},
        {INFINITY, "null"},
        {-INFINITY, "null"},
        {2.0, "2"},
        {-600.0, "-600"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {9007199254740993.0, "9.007199254740992e+15"},   // from 2^53 on: kept a double
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_line(json_number(c.value)), c.text) << c.value;
}

TEST(JsonTextTest, StringsAreEscapedAndAlwaysUtf8) {
    const struct {
        std::string text;
        bool from_module;
        std::string json;
    } cases[] = {
        {"plain", false, R"("plain")"},
        {"a \"b\" \\ c\n\t\x1f", false, R"("a \"b\" \\ c\n\t\u001f")"},
        {"20\xC2\xB0"
         "C",
         false,
         "\"20\xC2\xB0"
         "C\""},   // UTF-8 already
        {"20\xB0"
         "C",
         true,
         "\"20\xC2\xB0"
         "C\""},                                                 // the module's degree sign
        {"bad \xB0 byte", false, "\"bad \xEF\xBF\xBD byte\""},   // not UTF-8: U+FFFD
    };
    for (const auto& c : cases) {
        const std::string json =
            c.from_module ? panelhost::json_string_from_module(c.text) : panelhost::json_string(c.text);
        EXPECT_EQ(json, c.json) << c.text;
        EXPECT_FALSE(nlohmann::json::parse(json, nullptr, false).is_discarded()) << json;
    }
}

}   // namespace
