/*
 * Imports small JSON exports and checks the resulting collections, mostly through the compact
 * outline of their trees. The import() helper wraps the resources and runs import_export without a
 * key; the tests then look at order, generated ids, inheritance and notes. Ids come from one
 * running counter, so an expected id also tells when an item was placed relative to the others.
 * Large generated inputs check that depth and size stay bounded.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/import/yaak/fixture.h"
#include "domain/import/yaak/import.h"
#include "platform/json/parse.h"

namespace {

using import_test::parse_json;
using namespace domain::import::yaak;
using domain::collection::CollectionItem;
using platform::json::Value;

// The resources are passed as a format argument, so their braces need no doubling; only those of
// the wrapper do. A failed import reports its message and returns an empty result.
domain::import::ImportResult import(std::string_view resources) {
    auto result = import_export(parse_json(fmt::format(R"({{"resources": {}}})", resources)), std::nullopt);
    EXPECT_TRUE(result) << (result ? "" : result.error().message);
    return result ? *result : domain::import::ImportResult();
}

// "name(id)" per item, folders with their children in brackets.
std::string outline(std::vector<CollectionItem> const& items) {
    // An empty folder still gets its brackets, as in same(import-folder-1)[], which tells it from
    // a request.
    std::string out;
    for (auto const& item : items) {
        if (!out.empty()) out += " ";
        out += item.name() + "(" + item.id() + ")";
        if (auto const* f = item.folder()) out += "[" + outline(f->children) + "]";
    }
    return out;
}

// Items sort by sortPriority, then createdAt, then name. In the second workspace -1.5 comes first,
// the request without a priority sits between it and the 1s as if it had 0, z leads the 1s by its
// earlier date, and the rest go by name. A blank name becomes Untitled and a repeated one gets _1.
TEST(YaakTree, OrderAndIds) {
    auto result = import(R"({
        "workspaces": [{"id": "w1", "name": "One"}, {"id": "w2", "name": "Two"}],
        "folders": [{"id": "F", "workspaceId": "w1", "name": "F"}],
        "httpRequests": [
            {"workspaceId": "w1", "folderId": "F", "name": "R"},
            {"workspaceId": "w2", "name": "b", "sortPriority": 1, "createdAt": "2024-01-02"},
            {"workspaceId": "w2", "name": "a", "sortPriority": 1, "createdAt": "2024-01-02"},
            {"workspaceId": "w2", "name": "z", "sortPriority": 1, "createdAt": "2024-01-01"},
            {"workspaceId": "w2", "name": "first", "sortPriority": -1.5},
            {"workspaceId": "w2", "name": "a", "sortPriority": 1, "createdAt": "2024-01-02"},
            {"workspaceId": "w2", "name": "  "}
        ],
        "environments": [{"id": "E", "workspaceId": "w1", "parentModel": "environment"}]
    })");
    ASSERT_EQ(result.collections.size(), 2u);
    // The counter is shared by all kinds and children are numbered before their parent: request 1,
    // its folder 2, environment 3, collection 4. The second workspace goes on from 5.
    EXPECT_EQ(outline(result.collections[0].items), "F(import-folder-2)[R(import-request-1)]");
    EXPECT_EQ(result.environments[0].id, "import-environment-3");
    EXPECT_EQ(result.collections[0].id, "import-collection-4");
    EXPECT_EQ(outline(result.collections[1].items),
              "first(import-request-5) Untitled(import-request-6) z(import-request-7) a(import-request-8) "
              "a_1(import-request-9) b(import-request-10)");
    EXPECT_EQ(result.request_count, 7u);
}

// The request comes first in the JSON, yet the folder is placed first and keeps the plain name,
// leaving _1 to the request. The workspace is not listed, so its name is made from the id.
TEST(YaakTree, FolderBeforeRequestWhenAllElseIsEqual) {
    auto result = import(R"({
        "httpRequests": [{"workspaceId": "w", "name": "same"}],
        "folders": [{"id": "F", "workspaceId": "w", "name": "same"}]
    })");
    EXPECT_EQ(outline(result.collections[0].items), "same(import-folder-1)[] same_1(import-request-2)");
    EXPECT_EQ(result.collections[0].name, "Yaak workspace w");
}

// Three ways for a group of children to miss its parent: a repeated folder id, a folder of another
// workspace, and two folders that contain each other. Each group is placed once, which ends the
// loop: Loop 1 takes Loop 2, whose own group is already in use, so Loop 2 stays empty. The orphan
// moves to the top level of its workspace.
TEST(YaakTree, LeftoverAndRepeatedFolders) {
    auto result = import(R"({
        "workspaces": [{"id": "w"}, {"id": "v"}],
        "folders": [
            {"id": "F", "workspaceId": "w", "name": "F"},
            {"id": "F", "workspaceId": "w", "name": "F again", "sortPriority": 1},
            {"id": "X", "workspaceId": "v", "name": "Other workspace"},
            {"id": "L1", "workspaceId": "w", "folderId": "L2", "name": "Loop 1"},
            {"id": "L2", "workspaceId": "w", "folderId": "L1", "name": "Loop 2"}
        ],
        "httpRequests": [
            {"workspaceId": "w", "folderId": "F", "name": "in F"},
            {"workspaceId": "w", "folderId": "X", "name": "orphan"},
            {"workspaceId": "w", "folderId": "L1", "name": "in loop"}
        ]
    })");
    auto const& w = result.collections[0];
    EXPECT_EQ(w.name, "Yaak workspace w");
    // The group of F fills the folder placed first; F again is dropped. The
    // groups nobody reached follow in the order their keys were first met
    // (L2, L1, F, X); Loop 2 was placed already when its group came up.
    EXPECT_EQ(outline(w.items),
              "F(import-folder-2)[in F(import-request-1)] "
              "Loop 1(import-folder-5)[Loop 2(import-folder-3)[] in loop(import-request-4)] "
              "orphan(import-request-6)");
}

// Three levels of inheritance: workspace, F, then G inside F, with requests at each level. The
// nearest level that really sets a value wins; "inherit" and a setting with enabled false pass on
// what lies above.
TEST(YaakTree, InheritedAuthHeadersAndSettings) {
    auto result = import(R"({
        "workspaces": [{"id": "w", "authenticationType": "bearer", "authentication": {"token": "T"},
                        "headers": [{"name": "Accept", "value": "a"}, {"name": "X-W", "value": "w"}],
                        "settingRequestTimeout": 2000, "settingFollowRedirects": "off"}],
        "folders": [{"id": "F", "workspaceId": "w", "name": "F", "authenticationType": "inherit",
                     "headers": [{"name": "accept", "value": "f"}],
                     "settingRequestTimeout": {"enabled": false, "value": 9000},
                     "settingValidateCertificates": {"enabled": true, "value": false}},
                    {"id": "G", "workspaceId": "w", "folderId": "F", "name": "G", "authenticationType": "basic",
                     "authentication": {"username": "u"}, "settingFollowRedirects": true}],
        "httpRequests": [
            {"workspaceId": "w", "folderId": "G", "name": "deep", "settingRequestTimeout": {"enabled": true, "value": 1}},
            {"workspaceId": "w", "folderId": "F", "name": "t0", "settingRequestTimeout": {"enabled": "yes", "value": -5}},
            {"workspaceId": "w", "folderId": "F", "name": "t1", "settingRequestTimeout": {"enabled": true, "value": 1500}},
            {"workspaceId": "w", "folderId": "F", "name": "t2", "settingRequestTimeout": {"enabled": true, "value": 1.5}},
            {"workspaceId": "w", "name": "top"}
        ]
    })");
    auto const& items = result.collections[0].items;
    auto const& f = *items[0].folder();
    auto const& g = *f.children[0].folder();
    auto const& deep = g.children[0].request()->request;
    EXPECT_EQ(deep.auth.kind, domain::auth::AuthKind::basic);
    EXPECT_EQ(deep.auth.username, "u");
    // Header names match without regard to case: F's accept replaces the workspace's Accept in its
    // place, with F's spelling, and X-W is kept.
    EXPECT_EQ(deep.headers,
              (std::vector<domain::request::KeyValue>{{"accept", "f", "", true}, {"X-W", "w", "", true}}));
    // Timeouts come in milliseconds and round up to whole seconds, so 1 ms gives 1 and not 0.
    EXPECT_EQ(deep.settings.timeout_secs, 1u);
    // The workspace's "off" holds although G gives a bare true; the overrides that take effect
    // here are objects with enabled and value.
    EXPECT_FALSE(deep.settings.follow_redirects);
    EXPECT_FALSE(deep.settings.verify_ssl);
    EXPECT_EQ(deep.settings.max_redirects, 10u);

    std::vector<std::uint64_t> timeouts;
    // Starts at 1 because G, the folder, comes before the requests t0, t1 and t2.
    for (std::size_t i = 1; i < f.children.size(); ++i) {
        auto const& r = f.children[i].request()->request;
        EXPECT_EQ(r.auth.token, "T");
        timeouts.push_back(r.settings.timeout_secs);
    }
    // t0 has -5 and ends at 0. t1 rounds 1500 ms up to 2. t2 has 1.5 and ends at 2, which matches
    // the workspace's 2000 ms and not the 1 that rounding up would give. F's disabled 9000 would
    // have shown as 9.
    EXPECT_EQ(timeouts, (std::vector<std::uint64_t>{0, 2, 2}));
    auto const& top = items[1].request()->request;
    EXPECT_EQ(top.settings.timeout_secs, 2u);
    // F's certificate setting reaches only what lies inside F, so this request beside it keeps
    // verification on.
    EXPECT_TRUE(top.settings.verify_ssl);
    EXPECT_EQ(top.auth.kind, domain::auth::AuthKind::bearer);
    EXPECT_TRUE(f.variables.empty());
}

// Whole structs are compared with new ones, so a setting or auth field that gets a value without a
// source fails here.
TEST(YaakTree, WorkspaceKnownOnlyFromARequestHasDefaults) {
    auto result = import(R"({"httpRequests": [{"workspaceId": "w9", "name": "r"}]})");
    auto const& r = result.collections[0].items[0].request()->request;
    EXPECT_EQ(result.collections[0].name, "Yaak workspace w9");
    EXPECT_EQ(r.settings, domain::request::RequestSettings{});
    EXPECT_EQ(r.auth, domain::auth::AuthState{});
    EXPECT_TRUE(r.headers.empty());
}

// Builds depth folders, each inside the one before, with f0 at the top. One request goes into the
// deepest folder and one into f31, the 32nd level, so depth must be at least 32 for that folder to
// exist.
std::string chain(int depth) {
    std::string folders;
    for (int i = 0; i < depth; ++i) {
        if (i) folders += ",";
        folders +=
            i == 0 ? R"({"id": "f0", "workspaceId": "w", "name": "L0"})"
                   : fmt::format(R"({{"id": "f{}", "workspaceId": "w", "folderId": "f{}", "name": "L{}"}})",
                                 i, i - 1, i);
    }
    return fmt::format(R"({{"workspaces": [{{"id": "w", "name": "W"}}], "folders": [{}],
        "httpRequests": [{{"workspaceId": "w", "folderId": "f{}", "name": "bottom"}}, {{"workspaceId": "w", "folderId": "f31", "name": "at 32"}}]}})",
                       folders, depth - 1);
}

// Of 40 levels, L0 to L31 are kept, and the request in L31 still arrives. L32 and all below it are
// dropped, the request at the bottom included, so request_count is 1. The cut gives a single note,
// located at the first dropped folder, not one per lost level.
TEST(YaakTree, NestingLimit) {
    auto result = import(chain(40));
    auto const* level = &result.collections[0].items;
    int depth = 0;
    // Follows the first child only. In L31 the dropped L32 leaves the request at the front, which
    // ends the walk after 32 steps.
    while (!level->empty() && level->front().is_folder()) {
        level = &level->front().folder()->children;
        ++depth;
    }
    EXPECT_EQ(depth, 32);
    ASSERT_EQ(level->size(), 1u);
    EXPECT_EQ(level->front().name(), "at 32");
    EXPECT_EQ(result.request_count, 1u);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_TRUE(result.notes[0].skipped);
    EXPECT_EQ(result.notes[0].message, domain::import::kNestingLimitNote);
    EXPECT_TRUE(result.notes[0].location.starts_with("W / L0 / L1 / "));
    EXPECT_TRUE(result.notes[0].location.ends_with(" / L31 / L32"));
}

// Going one call deeper per folder would need 100,000 nested calls here. The outcome must match
// that of the 40-level chain: one request and one note.
TEST(YaakTree, HostileChainDoesNotExhaustTheStack) {
    auto result = import(chain(100'000));
    EXPECT_EQ(result.request_count, 1u);
    EXPECT_EQ(result.notes.size(), 1u);
}

// Blank descriptions are ignored. Folder descriptions get a note each, while those of requests are
// counted into one note for the workspace. A skipped request is located by its trimmed name, or by
// its URL, blanks kept, when the name is blank. The gRPC request of x leaves no note, as nothing
// else belongs to that workspace.
TEST(YaakTree, SkippedRequestsAndDescriptions) {
    auto result = import(R"({
        "workspaces": [{"id": "w", "name": " W "}],
        "folders": [{"id": "F", "workspaceId": "w", "name": "F", "description": "  "},
                    {"id": "G", "workspaceId": "w", "name": "G", "description": "about"}],
        "httpRequests": [{"workspaceId": "w", "name": "a", "description": "x"}, {"workspaceId": "w", "name": "b", "description": "y"}],
        "grpcRequests": [{"workspaceId": "w", "name": "  ", "url": " grpc://h "}, {"workspaceId": "x", "name": "other"}],
        "websocketRequests": [{"workspaceId": "w", "name": " live "}]
    })");
    // Flattened to text so that one comparison covers the order of the notes as well.
    std::vector<std::string> notes;
    for (auto const& n : result.notes)
        notes.push_back((n.skipped ? "skipped " : "") + n.location + ": " + n.message);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         " W  / G: Folder description not imported",
                         " W : 2 request description(s) not imported — Velmor keeps no notes on a request",
                         "skipped  W  /  grpc://h : Skipped: gRPC request — Velmor sends HTTP only",
                         "skipped  W  / live: Skipped: WebSocket request — Velmor sends HTTP only",
                     }));
}

// A $ name is converted like any variable, so an unknown one is reported in its own note, which
// points at the workspace and not at the request.
TEST(YaakTree, DynamicVariableNote) {
    auto result =
        import(R"({"httpRequests": [{"workspaceId": "w", "name": "r", "url": "https://h/${[ $nope ]}"}]})");
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].location, "Yaak workspace w");
    EXPECT_TRUE(result.notes[0].message.starts_with("1 dynamic variable not resolved by Velmor: $nope"));
}

}  // namespace

namespace {

// Each workspace uses two ids, one for its request and one for its collection, so the last of 5000
// collections gets 10000. Collections keep the order in which the requests first name their
// workspaces.
TEST(YaakTree, ManyWorkspaces) {
    std::string requests;
    for (int i = 0; i < 5000; ++i)
        requests += fmt::format(R"({}{{"workspaceId": "w{}", "name": "r"}})", i ? "," : "", i);
    auto result = import(fmt::format(R"({{"httpRequests": [{}]}})", requests));
    ASSERT_EQ(result.collections.size(), 5000u);
    EXPECT_EQ(result.collections.back().name, "Yaak workspace w4999");
    EXPECT_EQ(result.collections.back().id, "import-collection-10000");
}

}  // namespace

namespace {

// The two lists are not merged: once httpRequests is there, requests is ignored, and the id 1 of
// "new" shows that "old" was not even numbered.
TEST(YaakTree, RequestsListStandsInForHttpRequests) {
    auto only = import(R"({"requests": [{"workspaceId": "w", "name": "old"}]})");
    ASSERT_EQ(only.collections.size(), 1u);
    EXPECT_EQ(outline(only.collections[0].items), "old(import-request-1)");
    auto both = import(
        R"({"requests": [{"workspaceId": "w", "name": "old"}], "httpRequests": [{"workspaceId": "w", "name": "new"}]})");
    EXPECT_EQ(outline(both.collections[0].items), "new(import-request-1)");
}

}  // namespace
