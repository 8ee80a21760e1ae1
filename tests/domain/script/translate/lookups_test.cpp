#include "domain/script/translate/lookups.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(TranslateLookups, MergeNestingStartsWithTheThirdArgument) {
    std::vector<std::string> one{"a"}, two{"a", "b"}, three{"a", "b", "c"}, four{"a", "b", "c", "d"};
    EXPECT_EQ(nest_merge_calls(one), "a");
    EXPECT_EQ(nest_merge_calls(two), "merge(a, b)");
    EXPECT_EQ(nest_merge_calls(three), "merge(merge(a, b), c)");
    EXPECT_EQ(nest_merge_calls(four), "merge(merge(merge(a, b), c), d)");
}

}  // namespace
}  // namespace domain::script::translate
