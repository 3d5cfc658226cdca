// Pairing codes and cookies: one use, ten minutes, nothing guessable.
#include "host/serve/pairing.h"

#include <gtest/gtest.h>

#include <set>

namespace panelhost::serve {
namespace {

using namespace std::chrono_literals;

// A pairing whose clock the test moves.
struct PairingAt : testing::Test {
    Pairing::Clock::time_point now{};
    Pairing pairing{[this] { return now; }};
};

TEST_F(PairingAt, ACodeHoldsEightyRandomBitsInLettersAPersonCanType) {
    std::set<std::string> codes;
    for (int i = 0; i < 50; ++i) {
        const std::string code = pairing.new_code();
        EXPECT_EQ(code.size(), 16u) << code;
        EXPECT_EQ(code.find_first_not_of("0123456789abcdefghjkmnpqrstvwxyz"), std::string::npos) << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 50u);
}

TEST_F(PairingAt, ACodeIsTradedOnceForACookieThatPairs) {
    const std::string code = pairing.new_code();
    const auto cookie = pairing.redeem(code);
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->size(), 64u);
    EXPECT_TRUE(pairing.paired(*cookie));
    EXPECT_FALSE(pairing.redeem(code)) << "a code works once";
    EXPECT_TRUE(pairing.paired(*cookie)) << "the device stays paired";
}

TEST_F(PairingAt, ACodeExpiresAfterTenMinutes) {
    std::string code = pairing.new_code();
    now += Pairing::code_life - 1s;
    EXPECT_TRUE(pairing.redeem(code));
    code = pairing.new_code();
    now += Pairing::code_life;
    EXPECT_FALSE(pairing.redeem(code));
}

TEST_F(PairingAt, ANewCodeEndsTheOldOne) {
    const std::string old_code = pairing.new_code();
    const std::string code = pairing.new_code();
    EXPECT_FALSE(pairing.redeem(old_code));
    EXPECT_TRUE(pairing.redeem(code));
}

TEST_F(PairingAt, WrongCodesAreRefusedAndTypingSlipsForgiven) {
    const std::string code = pairing.new_code();
    std::string upper_with_dashes;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i > 0 && i % 4 == 0) upper_with_dashes += '-';
        upper_with_dashes += static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
    }
    std::string one_wrong = code;
    one_wrong.back() = one_wrong.back() == 'a' ? 'b' : 'a';
    for (const std::string& wrong : {std::string(), one_wrong, code.substr(0, 15), code + "0"}) {
        EXPECT_FALSE(pairing.redeem(wrong)) << "\"" << wrong << "\"";
    }
    EXPECT_TRUE(pairing.redeem(upper_with_dashes)) << upper_with_dashes;
}

TEST_F(PairingAt, NoCodeBeforeOneIsMadeAndNoCookieBeforeOneIsGiven) {
    EXPECT_FALSE(pairing.redeem(""));
    EXPECT_FALSE(pairing.redeem("0000000000000000"));
    EXPECT_FALSE(pairing.paired(""));
    const auto cookie = pairing.redeem(pairing.new_code());
    ASSERT_TRUE(cookie);
    for (const std::string& wrong : {std::string(), cookie->substr(0, 63), *cookie + "0", std::string(64, '0')}) {
        EXPECT_FALSE(pairing.paired(wrong)) << "\"" << wrong << "\"";
    }
}

TEST(PairingCookie, ReachesNoScriptAndNoOtherSite) {
    const std::string header = pairing_cookie_header("abc");
    EXPECT_TRUE(header.starts_with(std::string(Pairing::cookie_name) + "=abc;")) << header;
    for (const char* part : {"; HttpOnly", "; SameSite=Strict", "; Path=/"}) {
        EXPECT_NE(header.find(part), std::string::npos) << header << " lacks " << part;
    }
}

TEST(PairingCookie, IsFoundAmongTheOthersOfACookieHeader) {
    struct Case {
        const char* header;
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {"panel_pair=abc", "abc"}, {"a=1; panel_pair=abc; b=2", "abc"}, {"a=1;panel_pair=abc", "abc"},
        {"panel_pair=", ""},       {"xpanel_pair=abc", std::nullopt},   {"panel_pairx=abc", std::nullopt},
        {"", std::nullopt},        {"a=1; b=2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cookie_value(c.header, "panel_pair"), c.value) << c.header;
}

TEST(SameSecret, IsPlainEqualityOfBytes) {
    EXPECT_TRUE(same_secret("", ""));
    EXPECT_TRUE(same_secret("abc", "abc"));
    EXPECT_FALSE(same_secret("abc", "abd"));
    EXPECT_FALSE(same_secret("abc", "ab"));
    EXPECT_FALSE(same_secret(std::string_view("a\0c", 3), std::string_view("a\0d", 3)));
}

}   // namespace
}   // namespace panelhost::serve
