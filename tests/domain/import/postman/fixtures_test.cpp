/*
 * Imports whole Postman exports from the test data directory and compares a text dump of each
 * result with a stored expected file.
 */
#include <gtest/gtest.h>

#include "domain/import/dump.h"
#include "domain/import/postman/collection.h"
#include "platform/json/parse.h"
#include "support/test_data.h"

namespace domain::import::postman {
namespace {

using import::testing::dump;
using import::testing::read_text;

// A file that does not parse fails the test with its name, and an empty value is returned so the
// test can finish.
JsonValue load(std::string const& name) {
    auto parsed = platform::json::parse(read_text(std::string(VELMOR_TEST_DATA) + "/" + name));
    EXPECT_TRUE(parsed.has_value()) << name << ": " << (parsed ? "" : parsed.error().message);
    return parsed ? *parsed : JsonValue{};
}

// On a mismatch the actual dump is left beside the test's temporary files
// for comparison.
void expect_dump(ImportResult const& result, std::string const& name) {
    auto actual = dump(result);
    auto wanted = read_text(std::string(VELMOR_TEST_DATA) + "/" + name);
    // Not fatal on purpose of the next line, which has to run after a mismatch.
    EXPECT_EQ(actual, wanted) << name;
    if (actual != wanted) std::ofstream(::testing::TempDir() + name) << actual;
}

TEST(PostmanFixtures, CollectionConvertsAsExpected) {
    auto result = import_collection(load("collection.json"));
    ASSERT_TRUE(result.has_value()) << result.error().message;
    expect_dump(*result, "collection.expected");
}

TEST(PostmanFixtures, EnvironmentAndGlobals) {
    // Both kinds go through the same function, which tells them apart by their content.
    expect_dump(import_environment(load("environment.json")), "environment.expected");
    expect_dump(import_environment(load("globals.json")), "globals.expected");
}

}  // namespace
}  // namespace domain::import::postman
