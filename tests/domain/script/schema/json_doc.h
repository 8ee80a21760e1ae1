// JSON documents written inline in the schema tests.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/json/parse.h"

namespace schema_test {

inline platform::json::Value doc(std::string_view text) {
    auto v = platform::json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : platform::json::Value();
}

}  // namespace schema_test
