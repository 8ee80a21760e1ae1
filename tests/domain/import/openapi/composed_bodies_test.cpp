// JSON bodies of schemas composed from others: alternatives, merged parts,
// discriminators that name the schema chosen, schemas that refer to
// themselves and deep nesting. Each body must be one the API accepts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "domain/import/openapi/import.h"
#include "domain/import/yaak/fixture.h"
#include "platform/json/writer.h"

namespace {

using domain::import::openapi::import_spec;

// The body of every request, compact, by request name.
std::map<std::string, std::string> bodies(domain::import::ImportResult const& result) {
    std::map<std::string, std::string> out;
    for (auto const& item : result.collections.at(0).items) {
        auto const& saved = *item.request();
        out[saved.name] = platform::json::write_compact(import_test::parse_json(saved.request.body));
    }
    return out;
}

TEST(OpenApiComposedBodies, EveryBodyIsOneTheSchemaAccepts) {
    auto result = import_spec(import_test::fixture("composed.json"));
    ASSERT_TRUE(result) << result.error().message;
    auto const got = bodies(*result);
    struct Case {
        char const* request;
        char const* body;
    };
    Case const cases[] = {
        // The first alternative, tagged with its mapping key.
        {"Add pet", R"({"petType":"cat","name":"string","huntingSkill":"lazy"})"},
        // The base type is sent as the first subtype its mapping names.
        {"Replace pet", R"({"petType":"dog","name":"string","packSize":0})"},
        // A subtype the mapping leaves out is named by its schema name.
        {"Add lizard", R"({"petType":"Lizard","name":"string","lovesRocks":true})"},
        {"Add shape", R"({"kind":"Circle","radius":0})"},
        // allOf inside oneOf inside allOf.
        {"Send event", R"({"at":"1970-01-01T00:00:00Z","x":0,"y":0,"button":0})"},
        {"Send date", R"("1970-01-01")"},
        {"Add node", R"({"id":0,"children":[]})"},
        {"Add folder", R"({"name":"string","parent":{},"next":null})"},
        {"Add loop", R"({"a":"string"})"},
        {"Send grid", "[[[[[[[[[0]]]]]]]]]"},
    };
    ASSERT_EQ(got.size(), std::size(cases));
    for (auto const& c : cases) {
        ASSERT_TRUE(got.contains(c.request)) << c.request;
        EXPECT_EQ(got.at(c.request), c.body) << c.request;
    }
}

}  // namespace
