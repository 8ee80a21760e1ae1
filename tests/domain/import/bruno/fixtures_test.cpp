/*
 * Converts a complete exported collection from the test data folder and compares a text dump of
 * the result with a stored expectation.
 */
#include <gtest/gtest.h>

#include "domain/import/bruno/collection.h"
#include "domain/import/dump.h"
#include "platform/json/parse.h"
#include "support/test_data.h"

namespace domain::import::bruno {
namespace {

using import::testing::dump;
using import::testing::read_text;

// The whole dump must match exactly, so an intended change to the conversion or to the dump format
// needs the expected file updated too.
TEST(BrunoFixtures, ExportConvertsAsExpected) {
    auto parsed = platform::json::parse(read_text(std::string(VELMOR_TEST_DATA) + "/collection.json"));
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message;
    auto result = import_collection(*parsed);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    auto actual = dump(*result);
    auto wanted = read_text(std::string(VELMOR_TEST_DATA) + "/collection.expected");
    EXPECT_EQ(actual, wanted);
    // On a mismatch the actual dump is left beside the test's temporary files.
    if (actual != wanted) std::ofstream(::testing::TempDir() + "bruno-collection.expected") << actual;
}

}  // namespace
}  // namespace domain::import::bruno
