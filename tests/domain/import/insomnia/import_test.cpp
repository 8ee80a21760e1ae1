#include "domain/import/insomnia/import.h"

#include <gtest/gtest.h>

#include "dump.h"

namespace domain::import::insomnia {
namespace {

using insomnia_test::dump;
using insomnia_test::load;
using insomnia_test::read_file;

// Each fixture converted, compared with its expected text.
class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, ConvertsToExpected) {
    auto document = load(GetParam());
    auto result = import_export(document);
    ASSERT_TRUE(result) << result.error().message;
    auto expected_name = GetParam().substr(0, GetParam().find('.')) + ".expected";
    EXPECT_EQ(dump(*result), read_file(expected_name));
}

INSTANTIATE_TEST_SUITE_P(Exports, Fixture, ::testing::Values("shop_v4.json", "store_v5.yaml"));

}  // namespace
}  // namespace domain::import::insomnia
