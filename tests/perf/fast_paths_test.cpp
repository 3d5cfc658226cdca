// The cheaper ways the update loop takes give what the plain ways gave:
// show/hide by index through each root's chain index, including the cases
// the index cannot hold, a needle's angle brought into one turn without
// fmod, and the stand-in's wsprintfA on the formats it writes itself.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame/module.h"
#include "host/element_tree.h"
#include "platform/win32.h"

namespace {

// Chains live for the whole program, as module data does: the index keeps
// their roots.
struct Chain {
    std::vector<StaticImage> elements;
    std::vector<ElementHeader*> lists;   // element i's child list: {element i + 1, null}

    explicit Chain(int length) : elements(static_cast<std::size_t>(length)), lists(2 * elements.size(), nullptr) {
        for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
            lists[2 * i] = &elements[i + 1].header;
            elements[i].header.next = &lists[2 * i];
        }
    }
    ElementHeader* root() { return &elements[0].header; }
    bool hidden(int i) const { return (elements[static_cast<std::size_t>(i)].header.image_flags & image_hidden) != 0; }
    int hidden_count() const {
        int n = 0;
        for (int i = 0; i < static_cast<int>(elements.size()); ++i) n += hidden(i) ? 1 : 0;
        return n;
    }
};

Chain& lasting(int length) { return *new Chain(length); }

// Hides each index in turn, checking that exactly that element is hidden,
// then that an index past the end changes nothing.
void expect_index_reaches_every_element(Chain& chain, const std::string& what) {
    const int length = static_cast<int>(chain.elements.size());
    for (int i = 0; i < length; ++i) {
        hide_element_at(chain.root(), i);
        ASSERT_TRUE(chain.hidden(i)) << what << ": index " << i;
        ASSERT_EQ(chain.hidden_count(), 1) << what << ": index " << i;
        show_element_at(chain.root(), i);
        ASSERT_FALSE(chain.hidden(i)) << what << ": index " << i;
    }
    hide_element_at(chain.root(), length);
    hide_element_at(chain.root(), length + 100);
    EXPECT_EQ(chain.hidden_count(), 0) << what;
}

TEST(ChainIndex, ManyRootsInTurnEachReachTheirOwnChain) {
    // More roots than the index has room for, called in turn as gauges do.
    std::vector<Chain*> chains;
    for (int i = 0; i < 100; ++i) chains.push_back(&lasting(2 + i % 7));
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t c = 0; c < chains.size(); ++c) {
            expect_index_reaches_every_element(*chains[c], "root " + std::to_string(c));
        }
    }
}

TEST(ChainIndex, AChainLongerThanTheIndexIsWalked) {
    expect_index_reaches_every_element(lasting(3000), "3000 elements");
}

TEST(ChainIndex, ARootGivenANewListFollowsIt) {
    Chain& chain = lasting(6);
    Chain& other = lasting(3);
    hide_element_at(chain.root(), 4);   // indexed with its first list
    show_element_at(chain.root(), 4);
    ElementHeader* const* first_list = chain.elements[0].header.next;
    chain.elements[0].header.next = other.elements[0].header.next;   // root -> other's second element
    hide_element_at(chain.root(), 2);
    EXPECT_TRUE(other.hidden(2));
    EXPECT_EQ(chain.hidden_count(), 0);
    hide_element_at(chain.root(), 3);   // past the new chain's end
    EXPECT_EQ(chain.hidden_count() + other.hidden_count(), 1);
    chain.elements[0].header.next = first_list;
    expect_index_reaches_every_element(chain, "list put back");
}

// ---- angles -----------------------------------------------------------------------

TEST(NeedleAngle, OneTurnEitherSideIsWhatFmodGives) {
    auto by_fmod = [](double degrees) {
        const double a = std::fmod(degrees, 360.0);
        return a < 0.0 ? a + 360.0 : a;
    };
    std::vector<double> angles = {-0.0,
                                  0.0,
                                  1e-300,
                                  -1e-300,
                                  -1e-20,
                                  359.99999999999994,
                                  360.0,
                                  -360.0,
                                  -359.99999999999994,
                                  719.9999999999999,
                                  720.0,
                                  -720.0,
                                  1080.5,
                                  -1080.5,
                                  std::nextafter(360.0, 0.0),
                                  std::nextafter(-360.0, 0.0),
                                  std::nextafter(720.0, 0.0)};
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> spread(-1500.0, 1500.0);
    for (int i = 0; i < 20000; ++i) angles.push_back(spread(random));
    for (double degrees : angles) {
        const double expected = by_fmod(degrees);
        const double got = panelhost::normalized_angle(degrees);
        // Bit for bit: the sign of a zero too.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << degrees << ": " << got << " against " << expected;
    }
}

// ---- wsprintfA -------------------------------------------------------------------

TEST(StandInWsprintf, IntegerFormatsMatchTheCLibrary) {
    const char* formats[] = {"%0004d",        "%d",   "%5d",  "%05d",  "%0d", "%012d",
                             "rpm %d / %04d", "%d%d", "%64d", "%065d",   // the widest it formats itself, and one past
                             "%-5d|",         "%+d",  "%x",   "%s%%"};   // left to the library
    std::vector<int> values = {0, 7, -7, 42, -42, 999, 1000, 1234, -1234, 12345, 99999, INT_MAX, INT_MIN, INT_MIN + 1};
    std::mt19937 random(2002);
    for (int i = 0; i < 500; ++i) values.push_back(static_cast<int>(random()) >> (i % 31));
    for (const char* format : formats) {
        for (int value : values) {
            char expected[1100], got[1100];
            int expected_length, got_length;
            if (std::string(format) == "%s%%") {
                expected_length = std::snprintf(expected, sizeof expected, format, "ng");
                got_length = wsprintfA(got, format, "ng");
            } else {
                expected_length = std::snprintf(expected, sizeof expected, format, value, value);
                got_length = wsprintfA(got, format, value, value);
            }
            ASSERT_STREQ(got, expected) << format << " of " << value;
            ASSERT_EQ(got_length, expected_length) << format << " of " << value;
        }
    }
}

}   // namespace
