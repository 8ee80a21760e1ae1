/*
 * Checks the ready-made playground collection: its name and variables, the order and urls of its
 * six requests, the scripts, assertions and rows they carry, and the ids a build gives out. Each
 * test builds its own collection and reads the requests through pointers into it. The tests name
 * requests by position, so changing the order in the builder breaks the checks that index by
 * number as well as the table of names.
 */
#include "domain/collection/playground.h"

#include <gtest/gtest.h>

#include "domain/collection/tree.h"
#include "platform/uuid/uuid.h"

namespace domain::collection {
namespace {

// The pointers lead into c, so c has to stay alive and its items unmoved while the list is in use;
// a temporary would leave them dangling.
std::vector<SavedRequest const*> requests_of(RequestCollection const& c) { return collect_requests(c.items); }

TEST(Playground, SixGetRequestsInTableOrder) {
    auto c = build_playground_collection();
    ASSERT_TRUE(c) << c.error().message;
    EXPECT_EQ(c->name, "Velmor Playground");
    EXPECT_TRUE(c->environments.empty());
    EXPECT_FALSE(c->source_folder);
    ASSERT_EQ(c->variables.size(), 2u);
    EXPECT_EQ(c->variables[0].key, "baseUrl");
    EXPECT_TRUE(c->variables[0].value.starts_with("https://"));
    EXPECT_EQ(c->variables[1], (EnvVar{.key = "tip", .value = "1", .kind = std::nullopt}));

    struct Row {
        std::string_view name, url;
    } rows[] = {
        {"Thirukkural", "{{baseUrl}}/playground/kural"}, {"About Velmor", "{{baseUrl}}/playground/about"},
        {"Docs", "{{baseUrl}}/playground/docs"},         {"Next tip", "{{baseUrl}}/playground/tips/:n"},
        {"Features", "{{baseUrl}}/playground/features"}, {"Meow", "{{baseUrl}}/playground/meow"},
    };
    auto requests = requests_of(*c);
    // These two asserts stop the test before the loop reads requests[0] to requests[5].
    ASSERT_EQ(c->items.size(), 6u) << "no folders";
    ASSERT_EQ(requests.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        auto const& r = *requests[i];
        EXPECT_EQ(r.name, rows[i].name);
        EXPECT_EQ(r.request.url, rows[i].url);
        EXPECT_EQ(r.request.method, "GET");
        EXPECT_EQ(r.timestamp, 0u);
        // The id differs from build to build, so only its form can be checked.
        EXPECT_TRUE(platform::uuid::parse_uuid(r.id)) << r.id;
        EXPECT_EQ(r.request.auth, auth::AuthState{}) << "no credentials of any kind";
    }
}

TEST(Playground, RequestsCarryTheirScriptsAssertionsAndRows) {
    auto c = build_playground_collection();
    ASSERT_TRUE(c);
    auto requests = requests_of(*c);
    using opencollection::ScriptKind;

    auto const& kural = requests[0]->request;
    ASSERT_EQ(kural.runtime.scripts.size(), 2u);
    EXPECT_EQ(kural.runtime.scripts[0].kind, ScriptKind::after_response);
    EXPECT_EQ(kural.runtime.scripts[0].code,
              "// After-response scripts run once the answer arrives.\n"
              "// `log` output shows up in the Console.\n"
              "log(res.body.translation);");
    EXPECT_EQ(kural.runtime.scripts[1].kind, ScriptKind::tests);
    EXPECT_EQ(kural.headers, (std::vector<request::KeyValue>{{"Accept", "application/json", "", true}}));

    EXPECT_EQ(requests[1]->request.runtime.assertions,
              (std::vector<opencollection::RuntimeAssertion>{
                  {"res.body.name", "eq", "Velmor", "it knows its name", false}}));
    EXPECT_EQ(requests[2]->request.runtime.assertions,
              (std::vector<opencollection::RuntimeAssertion>{{"res.status", "eq", "200", "", false}}));

    auto const& tip = requests[3]->request;
    EXPECT_EQ(tip.path_params, (std::vector<request::KeyValue>{{"n", "{{tip}}", "", true}}));
    ASSERT_EQ(tip.runtime.scripts.size(), 2u);
    // This line writes the next number into the variable that the path row above reads as {{tip}},
    // so sending the request again asks for another tip.
    EXPECT_NE(tip.runtime.scripts[0].code.find("set_collection_var(\"tip\", res.body.next);"),
              std::string::npos);
    EXPECT_FALSE(tip.runtime.scripts[0].code.ends_with('\n'));
    EXPECT_EQ(tip.runtime.scripts[1].code, "test(\"a tip arrived\", res.status == 200);");

    EXPECT_EQ(requests[4]->request.runtime.scripts[0].code,
              "test(\"lists some features\", res.body.count > 0);");

    auto const& meow = requests[5]->request;
    EXPECT_EQ(meow.headers, (std::vector<request::KeyValue>{{"Accept", "text/plain", "", true}}));
    EXPECT_EQ(meow.params, (std::vector<request::KeyValue>{{"times", "9", "", false}}));
    // The times=9 row is switched off by its last member, so no query string may appear in the
    // label.
    EXPECT_EQ(requests[5]->endpoint_label.find('?'), std::string::npos)
        << "the disabled query row is not sent";
    EXPECT_EQ(meow.runtime.assertions[0].description, "purr");
}

TEST(Playground, EveryCallMakesNewIds) {
    auto a = build_playground_collection();
    auto b = build_playground_collection();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id);
    auto ra = requests_of(*a), rb = requests_of(*b);
    for (std::size_t i = 0; i < ra.size(); ++i) {
        // All 36 pairs are compared, so an id reused at another position is caught too.
        for (std::size_t j = 0; j < rb.size(); ++j) EXPECT_NE(ra[i]->id, rb[j]->id);
        if (i > 0) {
            EXPECT_NE(ra[i]->id, ra[0]->id);
        }
    }
    // Otherwise equal: same content once the ids agree.
    b->id = a->id;
    // The top level holds requests only and in list order, so items[i] and ra[i] are the same
    // entry; std::get would throw on a folder.
    for (std::size_t i = 0; i < rb.size(); ++i) std::get<SavedRequest>(b->items[i].node).id = ra[i]->id;
    EXPECT_EQ(*a, *b);
}

}  // namespace
}  // namespace domain::collection
