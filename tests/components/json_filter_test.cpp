// The JSON table's row filter over the compact text of each element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/json_rows.h"
#include "platform/json/document.h"
#include "platform/json/parse.h"

namespace components {
namespace {

std::vector<platform::json::Value> elements(std::string const& array) {
    auto v = platform::json::parse(array);
    EXPECT_TRUE(v) << array;
    if (!v || !v->is_array()) return {};
    return v->as_array();
}

TEST(json_filter, KeepsMatchingElementsWithTheirPositions) {
    std::string const body =
        R"([{"id": 1, "Name": "Ann"}, {"id": 2, "name": "Bob"}, "ÉCOLE", [1, 2], null, 3.5])";
    struct Case {
        const char* query;
        std::vector<JsonRow> rows;
    };
    Case const cases[] = {
        {"",
         {{0, R"({"id":1,"Name":"Ann"})"},
          {1, R"({"id":2,"name":"Bob"})"},
          {2, R"("ÉCOLE")"},
          {3, "[1,2]"},
          {4, "null"},
          {5, "3.5"}}},
        // Member names with their quotes and colon; letters A-Z lowered.
        {R"("name":)", {{0, R"({"id":1,"Name":"Ann"})"}, {1, R"({"id":2,"name":"Bob"})"}}},
        {R"("bob")", {{1, R"({"id":2,"name":"Bob"})"}}},
        // Letters outside A-Z compare exactly.
        {"école", {}},
        {"Écol", {{2, R"("ÉCOLE")"}}},
        {"[1,2]", {{3, "[1,2]"}}},
        {"null", {{4, "null"}}},
        {"nothing here", {}},
    };
    auto const els = elements(body);
    ASSERT_EQ(els.size(), 6u);
    for (auto const& c : cases) EXPECT_EQ(filter_json_array_rows(els, c.query), c.rows) << c.query;
    EXPECT_TRUE(filter_json_array_rows({}, "").empty());
    EXPECT_TRUE(filter_json_array_rows({}, "x").empty());
}

// A parsed document's array gives the rows the tree gives, whatever the
// numbers, escapes and repeated keys.
TEST(json_filter, ADocumentGivesTheTreesRows) {
    char const* const bodies[] = {
        R"([{"id": 1, "Name": "Ann"}, {"id": 2, "name": "Bob"}, "ÉCOLE", [1, 2], null, 3.5])",
        R"([1.50, 1e2, -0.0, 12345678901234567890, -9223372036854775808, 0.1, 2.5E-3, 1e300])",
        R"([{"a": 1, "b": 2, "a": 3}, {"": ""}, {}, [], [[]], true, false])",
        R"(["tab\tquote\"slash\\", "\u00e9\u0001", "\ud83d\ude00", "a\/b"])",
        "[]",
    };
    for (char const* body : bodies) {
        auto const els = elements(body);
        auto doc = platform::json::Document::parse(std::string_view(body));
        ASSERT_TRUE(doc) << body;
        for (char const* query : {"", "a", "\"name\":", "e"})
            EXPECT_EQ(filter_json_array_rows(doc->root(), query), filter_json_array_rows(els, query))
                << body << " / " << query;
    }
    auto scalar = platform::json::Document::parse(std::string_view("{\"a\": [1]}"));
    ASSERT_TRUE(scalar);
    EXPECT_TRUE(filter_json_array_rows(scalar->root(), "").empty()) << "an object is no array";
}

}  // namespace
}  // namespace components
