// show/hide by list index on a chain of plain records, no panel involved.
#include <gtest/gtest.h>

#include "frame/module.h"

namespace {

StaticImage third = {.header = {.kind = ElementKind::static_image, .image_flags = image_hidden | image_bright}};
StaticImage second = {
    .header = {.kind = ElementKind::static_image, .next = element_list<third>, .image_flags = image_transparent}};
StaticImage first = {
    .header = {.kind = ElementKind::static_image, .next = element_list<second>, .image_flags = image_erase}};

std::uint32_t flags(const StaticImage& e) { return e.header.image_flags; }

class ShowHideTest : public ::testing::Test {
protected:
    void SetUp() override {
        first.header.image_flags = image_erase;
        second.header.image_flags = image_transparent;
        third.header.image_flags = image_hidden | image_bright;
    }
    ElementHeader* root = &first.header;
};

TEST_F(ShowHideTest, IndexZeroHidesOnlyTheRoot) {
    hide_element_at(root, 0);
    EXPECT_EQ(flags(first), image_erase | image_hidden);
    EXPECT_EQ(flags(second), image_transparent);
    show_element_at(root, 0);
    EXPECT_EQ(flags(first), image_erase);
}

TEST_F(ShowHideTest, IndexCountsLinksAlongTheChainAndKeepsOtherFlags) {
    hide_element_at(root, 1);
    EXPECT_EQ(flags(second), image_transparent | image_hidden);
    EXPECT_EQ(flags(first), image_erase);
    EXPECT_EQ(flags(third), image_hidden | image_bright);
}

TEST_F(ShowHideTest, AnInitiallyHiddenElementStaysHiddenUntilShownByItsIndex) {
    show_element_at(root, 1);
    hide_element_at(root, 0);
    EXPECT_NE(flags(third) & image_hidden, 0u);
    show_element_at(root, 2);
    EXPECT_EQ(flags(third), image_bright);
}

TEST_F(ShowHideTest, IndexAtOrBeyondTheChainLengthChangesNothing) {
    for (int index : {3, 4, 100}) {
        hide_element_at(root, index);
        show_element_at(root, index);
    }
    EXPECT_EQ(flags(first), image_erase);
    EXPECT_EQ(flags(second), image_transparent);
    EXPECT_EQ(flags(third), image_hidden | image_bright);
}

TEST(ElementText, IsCutToTheBufferTheElementWasGiven) {
    char buffer[5] = "xxxx";
    StringElement text{};
    text.text = buffer;
    text.text_size = sizeof buffer;
    // The tachometer's own format, repeated zero flag and all.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    write_element_text(&text, "%0004d", 123456);
    EXPECT_STREQ(buffer, "1234");
    write_element_text(&text, "%0004d", 7);
#pragma GCC diagnostic pop
    EXPECT_STREQ(buffer, "0007");
}

}   // namespace
