// Named variables by name: a module's own variable, a cell of the panel's
// own for a name set from outside, and a binding that finds only what is
// registered at the moment it is made.
#include <gtest/gtest.h>

#include "host/named_vars.h"

namespace panelhost {
namespace {

TEST(NamedVars, BindingFindsOnlyARegisteredName) {
    NamedVars named;
    EXPECT_EQ(named.bind("dme_hold"), nullptr);
    EXPECT_EQ(named.find("dme_hold"), nullptr) << "a failed binding registers nothing";

    TokenCell owners{};
    named.register_variable("dme_hold", &owners);
    TokenCell* bound = named.bind("dme_hold");
    ASSERT_EQ(bound, &owners);
    bound->integer = 1;
    EXPECT_EQ(named.find("dme_hold")->cell->integer, 1);

    named.unregister("dme_hold");
    EXPECT_EQ(named.bind("dme_hold"), nullptr);
    EXPECT_EQ(named.find("dme_hold"), nullptr);
}

TEST(NamedVars, ANameSetFromOutsideIsRegisteredAndBinds) {
    NamedVars named;
    named.set("outside", 2.5);
    TokenCell* bound = named.bind("outside");
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->number, 2.5);
    named.set("outside", 4.0);
    EXPECT_EQ(bound->number, 4.0) << "bound to the cell itself";
}

}   // namespace
}   // namespace panelhost
