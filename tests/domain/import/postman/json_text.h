// Parsing the JSON snippets the Postman tests are written in.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "domain/import/fields.h"
#include "platform/json/parse.h"

namespace domain::import::postman {

inline JsonValue js(std::string_view text) {
    auto v = platform::json::parse(text);
    EXPECT_TRUE(v.has_value()) << text << ": " << (v ? "" : v.error().message);
    return v ? *v : JsonValue{};
}

}  // namespace domain::import::postman
