// JSON values nested far deeper than the reader admits, as code builds them,
// come apart without running off the native stack.
#include "platform/json/value.h"

#include <gtest/gtest.h>

namespace {

namespace json = platform::json;

TEST(JsonValue, DeepNestingIsDestroyedIteratively) {
    json::Value v = json::Array{};
    for (int i = 0; i < 200000; ++i) {
        if (i % 2) {
            json::Array a;
            a.push_back(std::move(v));
            v = std::move(a);
        } else {
            json::Object o;
            o.set("k", std::move(v));
            v = std::move(o);
        }
    }
    json::Value copy_of_shallow = json::Array{json::Value(1), json::Value("x")};
    EXPECT_EQ(copy_of_shallow.as_array().size(), 2u);
    v = nullptr;
    EXPECT_TRUE(v.is_null());
}

}  // namespace
