// Fixture helpers of the Yaak and OpenAPI importer tests: documents from the
// test's data folder, JSON texts, and results compared with expected dumps.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "domain/import/dump.h"
#include "platform/json/parse.h"
#include "support/test_data.h"

namespace import_test {

namespace json = platform::json;

inline std::string data_path(std::string const& name) { return std::string(VELMOR_TEST_DATA) + "/" + name; }

inline std::string read_file(std::string const& path) { return domain::import::testing::read_text(path); }

inline json::Value parse_json(std::string_view text) {
    auto parsed = json::parse(text);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().message);
    return parsed ? *parsed : json::Value();
}

inline json::Value fixture(std::string const& name) { return parse_json(read_file(data_path(name))); }

// Set VELMOR_WRITE_EXPECTED=1 to rewrite an expected file after a reviewed change.
inline void expect_dump(domain::import::ImportResult const& result, std::string const& expected_file) {
    auto got = domain::import::testing::dump(result);
    if (std::getenv("VELMOR_WRITE_EXPECTED")) {
        std::ofstream(data_path(expected_file), std::ios::binary) << got;
        return;
    }
    EXPECT_EQ(got, read_file(data_path(expected_file)));
}

}  // namespace import_test
