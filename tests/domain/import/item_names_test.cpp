/*
 * Checks that imported items get names that are unique regardless of case, and that pairs are
 * written one per line.
 */
#include "domain/import/item_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace domain::import {
namespace {

TEST(ImportItemNames, UniqueNamesIgnoreCaseAndKeepTheirOwn) {
    TakenNames taken;
    // Entries are held in lower case, while the returned name keeps its own spelling.
    taken.names = {"users", "users 1"};
    EXPECT_EQ(unique_item_name("Users", "folder", taken), "Users 2");
    EXPECT_TRUE(taken.names.contains("users 2"));
    EXPECT_EQ(unique_item_name("USERS", "folder", taken), "USERS 3")
        << "the search resumes past taken numbers";

    TakenNames none;
    EXPECT_EQ(unique_item_name("", "request", none), "request");
    EXPECT_EQ(unique_item_name("", "request", none), "request 1");
    // Ä and ä differ in their second UTF-8 byte, so the collision below shows that case is ignored
    // beyond ASCII too.
    EXPECT_EQ(unique_item_name("\xC3\x84pfel", "request", none), "\xC3\x84pfel");
    EXPECT_EQ(unique_item_name("\xC3\xA4PFEL", "request", none), "\xC3\xA4PFEL 1");
}

TEST(ImportItemNames, PairLines) {
    std::vector<std::pair<std::string, std::string>> pairs{{"a", "b"}, {"c", ""}};
    EXPECT_EQ(format_pair_lines(std::span(pairs).first(1)), "a \xE2\x80\x94 b\n");
    // An empty value still leaves the dash and its trailing blank.
    EXPECT_EQ(format_pair_lines(pairs), "a \xE2\x80\x94 b\nc \xE2\x80\x94 \n");
    EXPECT_EQ(format_pair_lines({}), "");
}

}  // namespace
}  // namespace domain::import
