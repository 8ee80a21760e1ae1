/*
 * Checks HeaderMap without a network: names are lower-cased and grouped at their first place,
 * values keep arrival order, and lookups ignore case. One test goes through a small mixed set and
 * a copy of it, the other a hundred thousand names.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/http/message.h"

namespace platform::http {
namespace {

using Rows = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Turns the entries into plain pairs, so a whole map can be compared, order included, in one
// assertion.
Rows rows_of(HeaderMap const& map) {
    Rows rows;
    for (auto const& e : map.entries()) rows.emplace_back(e.name, e.values);
    return rows;
}

TEST(HeaderMap, RepeatedNamesGatherUnderTheirFirstPlaceInArrivalOrder) {
    HeaderMap map;
    map.add("Set-Cookie", "a=1");
    map.add("X-B", "one");
    map.add("set-cookie", "b=2");
    map.add("X-A", "");
    map.add("SET-COOKIE", "c=3");
    // The text joins the last value of x-b after a space, although set-cookie was added more
    // recently; a name not in the map is ignored and creates no entry.
    map.continue_last("x-b", "folded");
    map.continue_last("X-Missing", "dropped");
    EXPECT_EQ(rows_of(map),
              (Rows{{"set-cookie", {"a=1", "b=2", "c=3"}}, {"x-b", {"one folded"}}, {"x-a", {""}}}));
    // An empty value counts as present, so x-a gives "" while x-c gives nothing.
    struct Case {
        char const* name;
        char const* first;  // null: absent
    } const lookups[] = {
        {"set-cookie", "a=1"}, {"Set-Cookie", "a=1"}, {"X-b", "one folded"},
        {"x-a", ""},           {"x-c", nullptr},      {"", nullptr},
    };
    HeaderMap const copy = map;  // the index goes with a copy
    for (HeaderMap const* m : std::initializer_list<HeaderMap const*>{&map, &copy})
        for (auto const& l : lookups) {
            auto first = m->first(l.name);
            EXPECT_EQ(first.has_value(), l.first != nullptr) << l.name;
            if (first && l.first) {
                EXPECT_EQ(*first, l.first) << l.name;
            }
        }
    ASSERT_NE(map.find("SET-cookie"), nullptr);
    EXPECT_EQ(map.find("SET-cookie")->size(), 3u);
}

// A server may send very many names; each keeps its place, and every one is
// found again.
TEST(HeaderMap, ManyDistinctNamesKeepTheirOrderAndAreAllFound) {
    // Large enough for the cost of a lookup to matter: scanning the entries for each name would
    // take about five billion comparisons.
    constexpr int kNames = 100'000;
    HeaderMap map;
    for (int i = 0; i < kNames; ++i) map.add("X-Name-" + std::to_string(i), std::to_string(i));
    // Joins the existing entry in another case, so the number of entries stays at kNames.
    map.add("x-name-7", "again");
    ASSERT_EQ(map.entries().size(), static_cast<std::size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
        ASSERT_EQ(map.entries()[static_cast<std::size_t>(i)].name, "x-name-" + std::to_string(i));
        auto const* values = map.find("x-NAME-" + std::to_string(i));
        ASSERT_NE(values, nullptr) << i;
        ASSERT_EQ(values->front(), std::to_string(i));
    }
    EXPECT_EQ(*map.find("X-NAME-7"), (std::vector<std::string>{"7", "again"}));
}

}  // namespace
}  // namespace platform::http
