/*
 * Checks that rhai_method_name turns a JavaScript method name, matched with its exact case, into
 * the Rhai name to call, and returns no value for names it does not map.
 */
#include "domain/script/translate/lookups.h"

#include <gtest/gtest.h>

namespace domain::script::translate {
namespace {

TEST(TranslateLookups, MethodNames) {
    EXPECT_EQ(rhai_method_name("startsWith"), "starts_with");
    EXPECT_EQ(rhai_method_name("trimEnd"), "js_trim_end");
    EXPECT_EQ(rhai_method_name("reverse"), "js_reverse");
    EXPECT_EQ(rhai_method_name("split"), "split");
    EXPECT_EQ(rhai_method_name("StartsWith"), std::nullopt);
    EXPECT_EQ(rhai_method_name("map"), std::nullopt);
    EXPECT_EQ(rhai_method_name(""), std::nullopt);
}

}  // namespace
}  // namespace domain::script::translate
