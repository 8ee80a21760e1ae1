/*
 * Checks the rules that link what a user types to what a collection holds: request names and
 * references, variable rows, key-value lines, workspace filters and path labels. Lookups return
 * positions in the caller's list, and where no answer exists the result is nullopt rather than an
 * empty text. The tables stream the input or a description into the assertion, so a failure names
 * its row.
 */
#include "domain/collection/names.h"

#include <gtest/gtest.h>

// Expected rows name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace domain::collection {
namespace {

SavedRequest named(std::string id, std::string name, std::string method = "GET", std::string url = "") {
    request::RequestState state;
    state.method = std::move(method);
    state.url = std::move(url);
    return SavedRequest::make(std::move(id), std::move(name), std::move(state), 0);
}

// nullopt means the name counts as generated, which happens for a fixed default, a blank name, one
// built from method and URL, or the file stem in the id. "{{baseUrl}}/users/{{id}}/posts" with GET
// builds "get users posts", placeholders left out. The stem "get-users" matches with dashes or
// spaces, but not for a POST request, while "request-12" is accepted with POST. Stems count only
// for ids of the "oc-" form.
TEST(CustomName, TellsTheUsersNamesFromGeneratedOnes) {
    struct Case {
        char const* what;
        SavedRequest request;
        std::optional<std::string> want;
    } cases[] = {
        {"default name", named("x", "Untitled"), std::nullopt},
        {"every default", named("x", "Collection Request"), std::nullopt},
        {"defaults compare exactly", named("x", "untitled"), "untitled"},
        {"trimmed", named("x", "  My call  "), "My call"},
        {"blank", named("x", "   "), std::nullopt},
        {"auto name", named("x", "get users posts", "GET", "{{baseUrl}}/users/{{id}}/posts"), std::nullopt},
        {"stem with spaces", named("oc-api/get-users.yml", "get users"), std::nullopt},
        {"stem as is", named("oc-api/get-users.yml", "get-users"), std::nullopt},
        {"stem compared exactly", named("oc-api/get-users.yml", "Get Users"), "Get Users"},
        {"stem of another method", named("oc-api/get-users.yml", "get users", "POST"), "get users"},
        {"request stem", named("oc-request-12.yml", "request 12", "POST"), std::nullopt},
        {"bare request stem", named("oc-request.yml", "request", "POST"), std::nullopt},
        {"not from disk", named("get-users.yml", "get-users"), "get-users"},
        {"dot-dot has no stem", named("oc-a/..", ".."), ".."},
        {"trailing slash", named("oc-api/get-users.yml/", "get users"), std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(c.request.custom_name(), c.want) << c.what;
}

// "Login" exists both at the top and in Auth, so a bare name is settled by the caller's folder.
// The expected results are positions in this list, so the order of rows matters.
std::vector<RequestCandidate> login_collection() {
    return {
        {"top-login", "Login", {}},
        {"auth-login", "Login", {"Auth"}},
        {"deep", "Me", {"Auth", "Users"}},
        {"other", "Other", {"Misc"}},
    };
}

TEST(RequestReference, ResolvesIdsNamesAndPaths) {
    auto candidates = login_collection();
    std::vector<std::string> in_auth{"Auth"}, at_top{}, in_users{"Auth", "Users"};
    // caller is the folder the reference is made from. A bare name is tried there first: "Login"
    // gives 1 from Auth and 0 from the top. From Auth/Users it gives 0, not the one in the
    // enclosing Auth. "Other" is found from the top although it lies in Misc.
    struct Case {
        std::string_view reference;
        std::vector<std::string> const* caller;
        std::optional<std::size_t> want;
    } cases[] = {
        {"", &at_top, std::nullopt},
        {"   ", &at_top, std::nullopt},
        {"auth-login", &at_top, 1},
        {" auth-login ", &at_top, 1},
        {"Login", &in_auth, 1},
        {"Login", &at_top, 0},
        {"login", &in_users, 0},
        {"Other", &at_top, 3},
        {"Auth/Login.yml", &at_top, 1},
        {"/Auth/login", &in_auth, 1},
        {"/Login", &in_auth, 0},
        {"../Login", &in_auth, 0},
        {"../../Login", &in_auth, std::nullopt},
        {"./Users/Me", &in_auth, 2},
        {"Users/Me", &in_auth, 2},
        {"Users\\Me.BRU", &in_auth, 2},
        {"Auth//./Users/Me.yaml", &at_top, 2},
        {"Login.yml", &at_top, 0},
        {".yml", &at_top, std::nullopt},
        {"Missing/Login", &in_auth, std::nullopt},
        {"/", &at_top, std::nullopt},
        {"Auth/../Login", &at_top, 0},
    };
    // Paths start at the caller's folder, or at the top after a leading slash. Case, a file
    // extension, empty pieces and "." are ignored, and a backslash works as a slash. "../../Login"
    // from Auth climbs past the top and gives nothing, and "Missing/Login" does not fall back to
    // the bare name.
    for (auto const& c : cases)
        EXPECT_EQ(resolve_request_reference(candidates, *c.caller, c.reference), c.want) << c.reference;
}

TEST(RequestReference, AnIdWinsOverAName) {
    std::vector<RequestCandidate> candidates = {{"a", "Login", {}}, {"Login", "x", {"F"}}};
    // "Login" is the name of row 0 and the id of row 1. The id wins even though its row comes
    // later and lies in a folder.
    EXPECT_EQ(resolve_request_reference(candidates, {}, "Login"), 1u);
}

TEST(UpsertEnvVar, SetsTheFirstRowOrAppends) {
    std::vector<EnvVar> rows = {
        {.key = "token", .value = "old", .enabled = false, .secret = true},
        {.key = "token", .value = "second"},
    };
    // The first row with the key is updated although it is disabled: it takes the value and kind
    // and is switched on, while its secret flag stays. The duplicate after it is left alone.
    upsert_env_var(rows, "token", "new", request::EnvVarKind::number);
    EXPECT_EQ(rows[0], (EnvVar{.key = "token",
                               .value = "new",
                               .enabled = true,
                               .secret = true,
                               .kind = request::EnvVarKind::number}));
    EXPECT_EQ(rows[1].value, "second");

    // Keys are compared with case, so "Token" becomes a new row; without a kind, it keeps the
    // default one.
    upsert_env_var(rows, "Token", "x", std::nullopt);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], (EnvVar{.key = "Token", .value = "x"}));
}

TEST(VariableTarget, ReadsTheFiveNames) {
    using T = request::VarTarget;
    EXPECT_EQ(variable_target_from_name(" Request "), T::request);
    EXPECT_EQ(variable_target_from_name("FOLDER"), T::folder);
    EXPECT_EQ(variable_target_from_name("environment"), T::environment);
    EXPECT_EQ(variable_target_from_name("Collection"), T::collection);
    EXPECT_EQ(variable_target_from_name("global"), T::global);
    // Any other word gives nullopt, with no default target to fall back on.
    EXPECT_EQ(variable_target_from_name("session"), std::nullopt);
    EXPECT_EQ(variable_target_from_name(""), std::nullopt);
}

TEST(KeyValueLines, SplitsKeysValuesDescriptionsAndDisabledRows) {
    // A leading "//" disables the row, a later " // " starts its description, and blank lines give
    // no row.
    auto rows = parse_key_value_lines("Accept: application/json\n//X-Debug: 1 // off for now\n\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (request::KeyValue{"Accept", "application/json", "", true}));
    EXPECT_EQ(rows[1], (request::KeyValue{"X-Debug", "1", "off for now", false}));

    struct Case {
        std::string_view line;
        request::KeyValue want;
    } cases[] = {
        {"  bare-key  ", {"bare-key", "", "", true}},
        {"url: http://a:80/x", {"url", "http://a:80/x", "", true}},
        {"k: v//not a comment", {"k", "v//not a comment", "", true}},
        {"// k : v // a // b", {"k", "v", "a // b", false}},
        {"k:\r", {"k", "", "", true}},
        {": v", {"", "v", "", true}},
    };
    for (auto const& c : cases) {
        auto got = parse_key_value_lines(c.line);
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0], c.want) << c.line;
    }
    EXPECT_TRUE(parse_key_value_lines(" \n\t\n").empty());
}

// The filter accepts this local type, so it must stay generic and ask nothing of an element but
// its name.
struct Workspace {
    std::string name;
};

TEST(WorkspaceFilter, MatchesLowerCasedNames) {
    std::vector<Workspace> list = {{"Personal"}, {"ÄRGER Team"}, {"work"}};
    auto const& all = list;
    EXPECT_EQ(filter_workspaces_by_name(all, ""), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(filter_workspaces_by_name(all, "  "), (std::vector<std::size_t>{0, 1, 2}));
    // Lower-casing has to go beyond ASCII for "ä" to match "Ä". The filter is trimmed too, so one
    // of only spaces matches everything, as above.
    EXPECT_EQ(filter_workspaces_by_name(all, " ärger "), (std::vector<std::size_t>{1}));
    EXPECT_EQ(filter_workspaces_by_name(all, "R"), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(filter_workspaces_by_name(all, "ON"), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(filter_workspaces_by_name(all, "zzz").empty());
}

// A trailing slash is ignored, and the root or a lone name has no parent. ".." is not resolved:
// "a/b/.." has the parent "a/b" and shows "b". Bytes that are not UTF-8 come out as U+FFFD,
// written here as EF BF BD.
TEST(PathLabels, ParentAndDisplayName) {
    struct Case {
        char const* path;
        std::optional<std::string> parent;
        std::string display;
    } cases[] = {
        {"/home/me/api", "/home/me", "api"},
        {"/home/me/api/", "/home/me", "api"},
        {"/api", "/", "api"},
        {"api", std::nullopt, "api"},
        {"/", std::nullopt, "/"},
        {"", std::nullopt, ""},
        {"a/b/..", "a/b", "b"},
        {"a/\xff", "a", "\xef\xbf\xbd"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(path_parent_text(c.path), c.parent) << c.path;
        EXPECT_EQ(path_display_name(c.path), c.display) << c.path;
    }
    EXPECT_EQ(path_parent_text("\xfe/x"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace domain::collection
