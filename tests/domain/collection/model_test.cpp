/*
 * Checks the collection model's rules on identity and derived data: id slugs, the search text and
 * label of a saved request, environment ids under a changing collection id, and comparison of
 * nested items. Derived fields are stored in the saved request, so they can go stale and then
 * count as a difference.
 */
#include "domain/collection/model.h"

#include <gtest/gtest.h>

namespace domain::collection {
namespace {

// Counts characters, not bytes: "é" is two bytes but gives one "-". Neighbouring dashes are not
// merged, so "Café API" becomes "caf--api".
TEST(IdSlug, OneCharacterPerCharacter) {
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"", ""}, {"A_b 9", "a-b-9"}, {"é", "-"}, {"Café API", "caf--api"}, {"--x", "--x"}, {"日本", "--"},
    };
    for (auto const& c : cases) EXPECT_EQ(id_slug(c.in), c.out) << c.in;
}

TEST(SavedRequest, SearchKeyIsFourLowerCaseLines) {
    request::RequestState r;
    r.method = "GET";
    r.url = "http://Api.test/Users";
    auto saved = SavedRequest::make("id-1", "Get User", r, 5);
    EXPECT_EQ(saved.endpoint_label, "/Users");
    EXPECT_EQ(saved.search_text, "/users\nhttp://api.test/users\nget\nget user");
    // A URL that does not parse labels itself.
    r.url = "api/Users";
    EXPECT_EQ(search_text(r, "Get User"), "api/users\napi/users\nget\nget user");
    EXPECT_EQ(saved.timestamp, 5u);
    EXPECT_EQ(saved.seq, 0);
    EXPECT_FALSE(saved.response);
}

TEST(SavedRequest, DerivedFieldsTakePartInEquality) {
    request::RequestState r;
    r.url = "https://example.com/a";
    auto a = SavedRequest::make("x", "n", r, 0);
    auto b = a;
    b.signature = "stale";
    EXPECT_NE(CollectionItem(a), CollectionItem(b));
    // The request itself did not change, so recomputing the derived fields brings back the
    // signature that a still has.
    b.refresh_derived();
    EXPECT_EQ(CollectionItem(a), CollectionItem(b));
}

TEST(RequestCollection, SetIdentityPrefixesEnvironmentIds) {
    RequestCollection c;
    c.id = "project-demo";
    c.unreachable = true;
    c.environments.push_back({.id = "oc-env-dev", .name = "dev"});
    c.set_identity("a", std::nullopt);
    c.set_identity("b", std::filesystem::path("/tmp/x"));
    // Each call puts the new id in front: "a/oc-env-dev" after the first, "b/a/oc-env-dev" after
    // the second. Repeated calls therefore stack prefixes.
    EXPECT_EQ(c.environments[0].id, "b/a/oc-env-dev");
    EXPECT_EQ(c.id, "b");
    EXPECT_FALSE(c.unreachable);

    RequestCollection d;
    d.environments.push_back({.id = "oc-env-dev", .name = "dev"});
    d.set_identity("project-demo", std::nullopt);
    EXPECT_EQ(d.environments[0].id, opencollection::environment_id("project-demo", "dev"));
}

TEST(RequestCollection, TakeSharedMovesOnlyTheLastHandle) {
    auto shared = std::make_shared<std::vector<RequestCollection>>(1);
    (*shared)[0].name = "one";
    auto other = shared;
    // shared and other still hold the vector, so this must copy it; moving it out would empty what
    // other reads below.
    auto copy = RequestCollection::take_shared(shared);
    EXPECT_EQ(copy[0].name, "one");
    EXPECT_EQ((*other)[0].name, "one");
    auto moved = RequestCollection::take_shared(std::move(other));
    EXPECT_EQ(moved[0].name, "one");
}

TEST(CollectionItem, FoldersCompareDeeply) {
    CollectionFolder f{.id = "oc-folder-a", .name = "a"};
    f.children.push_back(CollectionItem(SavedRequest::make("oc-a/x.yml", "x", {}, 0)));
    CollectionItem a(f), b(f);
    EXPECT_EQ(a, b);
    // Only a name one level down changes, and only in b, so the comparison must reach into the
    // children, and a must not share them.
    b.folder()->children[0].request()->name = "y";
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace domain::collection
