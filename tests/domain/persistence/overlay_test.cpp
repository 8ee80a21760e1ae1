/*
 * Exercises the split of a request into a copy that can be shared and two maps that stay on the
 * device, one for secrets and one for local file paths, and the merge that puts them together
 * again. The maps are keyed by field path, such as headers[1].value, so an entry can go stale when
 * the shared file is edited by hand. In that case the file wins, and a stale entry is dropped
 * without an error. Variable lists have their own split and merge, whose keys also carry a scope.
 */
#include "domain/persistence/overlay.h"

#include <gtest/gtest.h>

namespace domain::persistence::secret_overlay {
namespace {

using request::EnvVar;
using request::KeyValue;
using request::MultipartKind;
using request::MultipartParam;
using request::RequestState;

// Takes the list by value and moves it in, so a test can pass a braced list without a further
// copy.
RequestState with_headers(std::vector<KeyValue> headers) {
    RequestState r;
    r.headers = std::move(headers);
    return r;
}

// Headers are picked by name, not by value: Accept keeps its "secret-looking" text. The spaces
// around X-Api-Key do not hide it, and a disabled Authorization row moves as well.
TEST(SecretOverlay, SensitiveHeadersMoveAndComeBack) {
    auto r = with_headers({{"Accept", "secret-looking", "", true},
                           {" X-Api-Key ", "k1", "", true},
                           {"Authorization", "Bearer t", "", false},
                           {"Cookie", "", "", true}});
    auto split = split_request(r);
    EXPECT_EQ(split.stored.headers[0].value, "secret-looking");
    EXPECT_EQ(split.stored.headers[1].value, "");
    EXPECT_EQ(split.stored.headers[2].value, "");
    // The index is the row's place in the full list, so the first moved header is 1 and not 0.
    // Cookie is empty and gets no entry.
    EXPECT_EQ(split.secrets, (FieldMap{{"headers[1].value", "k1"}, {"headers[2].value", "Bearer t"}}));
    EXPECT_TRUE(split.device_paths.empty());
    EXPECT_EQ(r.headers[2].value, "Bearer t");  // the input stays as it was

    auto merged = merge_request(split.stored, split.secrets, split.device_paths);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, r);
}

// The kind is left at its default, yet the secrets of each scheme move. Otherwise one typed for a
// scheme that was later switched away from would stay in the shared copy.
TEST(SecretOverlay, AuthSecretsMoveWhateverTheKind) {
    RequestState r;
    r.auth.password = "pw";
    r.auth.token = "tok";
    r.auth.api_key_value = "akv";
    r.auth.oauth2->client_secret = "cs";
    r.auth.oauth2->token.access_token = "at";
    r.auth.oauth2->token.refresh_token = "rt";
    r.auth.oauth2->token.id_token = "it";
    r.auth.aws->secret_key = "ask";
    r.auth.aws->session_token = "ast";
    r.auth.oauth1->consumer_secret = "ocs";
    r.auth.oauth1->token_secret = "ots";
    r.auth.oauth1->private_key = "opk";
    r.auth.edgegrid->client_secret = "ecs";
    // The user name is not a secret and must stay in the stored copy.
    r.auth.username = "user";
    auto split = split_request(r);
    // One entry for each of the thirteen fields set above. A new secret field in the auth state
    // needs an entry here and a blank below.
    EXPECT_EQ(split.secrets.size(), 13u);
    EXPECT_EQ(split.secrets.at("auth.password"), "pw");
    EXPECT_EQ(split.secrets.at("auth.oauth2.token.id_token"), "it");
    EXPECT_EQ(split.stored.auth.username, "user");
    // Comparing the whole auth state with a hand-blanked copy shows that the split cleared these
    // fields and changed nothing else.
    auto blank = r.auth;
    blank.password = blank.token = blank.api_key_value = blank.oauth2->client_secret = "";
    blank.oauth2->token.access_token = blank.oauth2->token.refresh_token = blank.oauth2->token.id_token = "";
    blank.aws->secret_key = blank.aws->session_token = blank.oauth1->consumer_secret = "";
    blank.oauth1->token_secret = blank.oauth1->private_key = blank.edgegrid->client_secret = "";
    EXPECT_EQ(split.stored.auth, blank);
    auto merged = merge_request(split.stored, split.secrets, {});
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, r);
}

// When a proxy URL has credentials, the whole typed URL goes to the secrets and the stored one
// loses the user part.
TEST(SecretOverlay, ProxyCredentials) {
    struct Case {
        char const* name;
        char const* typed;
        char const* stored;
        bool moved;
    };
    // The stored URL is written out anew, which is where the trailing slash in the second case
    // comes from. A URL without credentials, or text that is no URL, is left exactly as typed,
    // with no slash added.
    Case const cases[] = {
        {"user and password", "http://u:p@proxy.local:8080/", "http://proxy.local:8080/", true},
        {"user alone", "http://u@proxy.local:8080", "http://proxy.local:8080/", true},
        {"no credentials", "http://proxy.local:8080", "http://proxy.local:8080", false},
        {"not a URL", "proxy.local:8080 x", "proxy.local:8080 x", false},
        {"empty", "", "", false},
    };
    for (auto const& c : cases) {
        RequestState r;
        r.settings.proxy_url = c.typed;
        auto split = split_request(r);
        EXPECT_EQ(split.stored.settings.proxy_url, c.stored) << c.name;
        EXPECT_EQ(split.secrets.contains("settings.proxy_url"), c.moved) << c.name;
        if (c.moved) {
            EXPECT_EQ(split.secrets.at("settings.proxy_url"), c.typed) << c.name;
        }
        auto merged = merge_request(split.stored, split.secrets, {});
        ASSERT_TRUE(merged) << c.name;
        // The typed text returns letter for letter, without the added slash, because the merge
        // takes it from the secrets instead of rebuilding it.
        EXPECT_EQ(merged->settings.proxy_url, c.typed) << c.name;
    }
}

// A path is local when it depends on this machine: a drive letter, a network share or a leading
// slash. Windows and POSIX forms both count, since a shared file may have been written on either.
TEST(SecretOverlay, MachineLocalPaths) {
    struct Case {
        char const* path;
        bool local;
    };
    // "C:a.bin" has no slash after the drive but still depends on the drive's current directory.
    // Outer spaces are ignored, so "  /x  " is local, while blank text is no path at all.
    Case const cases[] = {
        {"C:\\data\\a.bin", true},
        {"\\\\server\\share\\a", true},
        {"/home/u/a", true},
        {"C:a.bin", true},
        {"  /x  ", true},
        {"data/a.bin", false},
        {"   ", false},
        {"", false},
        {"a", false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(is_machine_local_path(c.path), c.local) << c.path;
        RequestState r;
        r.binary_file = c.path;
        auto split = split_request(r);
        EXPECT_EQ(split.device_paths.contains("binary_file"), c.local) << c.path;
        // A local path leaves an empty field behind; other text stays as typed, spaces included.
        EXPECT_EQ(split.stored.binary_file, c.local ? "" : c.path) << c.path;
    }
}

// The part kind decides whether a value is a path. The first row holds a path-like text but is a
// text part, so it stays; the disabled file part moves, and the relative path can be shared.
TEST(SecretOverlay, MultipartFilePaths) {
    RequestState r;
    r.multipart_params = {
        MultipartParam{"a", "D:\\x.pdf", MultipartKind::text, "", "", true},
        MultipartParam{"b", "D:\\x.pdf", MultipartKind::file, "", "", false},
        MultipartParam{"c", "rel/x.pdf", MultipartKind::file, "", "", true},
    };
    auto split = split_request(r);
    EXPECT_EQ(split.device_paths, (FieldMap{{"multipart_params[1].value", "D:\\x.pdf"}}));
    EXPECT_EQ(split.stored.multipart_params[0].value, "D:\\x.pdf");
    EXPECT_EQ(split.stored.multipart_params[1].value, "");
    auto merged = merge_request(split.stored, {}, split.device_paths);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, r);

    // Out of range, other keys, and a row that is no longer a file part.
    FieldMap paths = {
        {"multipart_params[9].value", "/a"}, {"multipart_params[0].value", "/b"}, {"junk", "/c"}};
    // Row 9 does not exist, row 0 is a text part and junk names nothing. Device paths that do not
    // apply are skipped, even with an unreadable key, whereas an unknown key among the secrets
    // fails the merge.
    auto ignored = merge_request(split.stored, {}, paths);
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->multipart_params, split.stored.multipart_params);
}

// Only a variable marked secret is blanked, and an empty one gives no entry, so there is one entry
// for three variables.
TEST(SecretOverlay, SecretRequestVariablesStayOutOfTheStoredCopy) {
    RequestState r;
    r.vars.pre_request = {EnvVar{"plain", "v", true, false, false, {}},
                          EnvVar{"api", "s3cret", true, true, false, {}},
                          EnvVar{"empty", "", true, true, false, {}}};
    auto split = split_request(r);
    EXPECT_EQ(split.stored.vars.pre_request[0].value, "v");
    EXPECT_EQ(split.stored.vars.pre_request[1].value, "");
    EXPECT_EQ(split.secrets, (FieldMap{{"vars.pre_request[1].value", "s3cret"}}));
    auto merged = merge_request(split.stored, split.secrets, {});
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, r);

    // The variable at that position is no longer secret: it keeps its own value.
    auto edited = split.stored;
    // The flag is checked again on merge. The entry for position 1 still exists but no longer
    // applies.
    edited.vars.pre_request[1].secret = false;
    edited.vars.pre_request[1].value = "shared";
    auto kept = merge_request(edited, split.secrets, {});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->vars.pre_request[1].value, "shared");
}

// An entry is used if its row exists, is still a sensitive header and is empty. Putting a
// credential into a row that merely has the same number would send it under the wrong header.
TEST(SecretOverlay, StaleHeaderEntriesAreDropped) {
    // The Authorization row moved from 2 to 1 after the overlay was written.
    auto stored = with_headers({{"Accept", "*/*", "", true}, {"Authorization", "", "", true}});
    // Index 2 lies past the two rows, and row 0 is Accept, which takes no secret. Both entries are
    // dropped and the merge succeeds.
    FieldMap secrets = {{"headers[2].value", "Bearer old"}, {"headers[0].value", "Bearer other"}};
    auto merged = merge_request(stored, secrets, {});
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->headers, stored.headers);

    // A value put into the shared file by hand is not overwritten.
    auto edited =
        with_headers({{"Accept", "*/*", "", true}, {"Authorization", "Bearer {{token}}", "", true}});
    auto kept = merge_request(edited, {{"headers[1].value", "Bearer old"}}, {});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->headers[1].value, "Bearer {{token}}");

    auto shifted = with_headers({{"Authorization", "", "", true}, {"Accept", "*/*", "", true}});
    // Index 7 is out of range and skipped, while "+0" reads as 0 and fills the Authorization row.
    FieldMap seven = {{"headers[7].value", "x"}, {"headers[+0].value", "Bearer t"}};
    auto restored = merge_request(shifted, seven, {});
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->headers[0].value, "Bearer t");
    EXPECT_EQ(restored->headers[1].value, "*/*");
}

// A key that cannot name a field fails the merge, unlike a well-formed key whose row has gone. The
// error repeats the key so that the bad entry can be found.
TEST(SecretOverlay, KeysThatNameNoFieldFail) {
    auto stored = with_headers({{"Authorization", "", "", true}});
    // "headers[0].name" points at a row that exists but at a field that is not kept in the
    // overlay. An index that is empty, negative or not a number fails as well.
    char const* const keys[] = {"",
                                "auth.nope",
                                "headers[x].value",
                                "headers[].value",
                                "headers[0].name",
                                "settings.proxy",
                                "vars.pre_request[-1].value"};
    for (auto key : keys) {
        auto r = merge_request(stored, {{key, "v"}}, {});
        ASSERT_FALSE(r) << key;
        EXPECT_EQ(r.error().message, std::string("unknown or invalid overlay field: ") + key);
    }
}

// The scope in front of the key lets several variable lists share one map without clashing, since
// the indexes start at 0 in each.
TEST(SecretOverlay, VariableLists) {
    std::vector<EnvVar> vars = {EnvVar{"a", "1", true, true, false, request::EnvVarKind::number},
                                EnvVar{"b", "2", false, false, true, request::EnvVarKind::json},
                                EnvVar{"c", "", true, true, false, {}}};
    // The stored form has no kind, so the number and json kinds are lost here. The merged
    // variables below accordingly have none.
    auto split = split_env_vars("collection/c1", vars);
    EXPECT_EQ(split.stored, (std::vector<StoredVar>{{"a", "", true, true, false},
                                                    {"b", "2", false, false, true},
                                                    {"c", "", true, true, false}}));
    EXPECT_EQ(split.secrets, (FieldMap{{"collection/c1.variables[0].value", "1"}}));

    auto merged = merge_env_vars("collection/c1", split.stored, split.secrets);
    // merge_env_vars returns the list itself and has no error result, so entries that do not fit
    // can only be ignored.
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], (EnvVar{"a", "1", true, true, false, {}}));
    EXPECT_EQ(merged[1], (EnvVar{"b", "2", false, false, true, {}}));
    EXPECT_EQ(merged[2].value, "");

    // Another scope's entry, and an entry for a variable that is not secret, are not used.
    FieldMap other = {{"collection/c2.variables[0].value", "x"}, {"collection/c1.variables[1].value", "y"}};
    auto untouched = merge_env_vars("collection/c1", split.stored, other);
    EXPECT_EQ(untouched[0].value, "");
    EXPECT_EQ(untouched[1].value, "2");
}

}  // namespace
}  // namespace domain::persistence::secret_overlay

namespace domain::persistence::secret_overlay {
namespace {

// The shared file was edited after the overlay was written: what it now says
// wins over a stale entry.
TEST(SecretOverlay, StaleFieldEntriesDoNotOverwriteTheSharedFile) {
    // Takes one field of each sort, a token, a proxy URL with credentials and a local path, so
    // that a single merge covers both maps.
    request::RequestState r;
    r.auth.kind = auth::AuthKind::bearer;
    r.auth.token = "live";
    r.settings.proxy_url = "http://u:p@proxy.local:8080/";
    r.body_mode = request::BodyMode::binary_file;
    r.binary_file = "/home/me/a.bin";
    auto split = split_request(r);

    auto edited = split.stored;
    edited.auth.token = "{{token}}";
    // The merge has to notice that this is not the URL the split left behind. Taking the entry
    // would bring back proxy.local and its credentials over the new host.
    edited.settings.proxy_url = "http://other.local:3128/";
    edited.binary_file = "data/a.bin";
    auto merged = merge_request(edited, split.secrets, split.device_paths);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->auth.token, "{{token}}");
    EXPECT_EQ(merged->settings.proxy_url, "http://other.local:3128/");
    EXPECT_EQ(merged->binary_file, "data/a.bin");

    // Unedited, every entry comes back.
    auto restored = merge_request(split.stored, split.secrets, split.device_paths);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, r);
}

}  // namespace
}  // namespace domain::persistence::secret_overlay

namespace domain::persistence::secret_overlay {
namespace {

// The shared file holds no token: its type, scope and expiry go with its
// texts, so a restored token is the whole token and still knows when it runs
// out.
TEST(SecretOverlay, TheWholeTokenStaysWithItsTexts) {
    struct Case {
        char const* name;
        // The maps hold text, so an expiry travels as decimal digits and is parsed again on merge.
        // A missing expiry gives no entry, which keeps it distinct from 0.
        std::optional<std::int64_t> expires_at;
        std::string token_type;
        std::string scope;
        FieldMap moved;
    };
    // Empty texts give no entry either: the second case has neither type nor scope and ends up
    // with two entries instead of four.
    Case const cases[] = {
        {"an expiry, a type and a scope",
         1700000000,
         "Bearer",
         "read write",
         {{"auth.oauth2.token.access_token", "at"},
          {"auth.oauth2.token.expires_at", "1700000000"},
          {"auth.oauth2.token.scope", "read write"},
          {"auth.oauth2.token.token_type", "Bearer"}}},
        {"an expiry before the epoch",
         -5,
         "",
         "",
         {{"auth.oauth2.token.access_token", "at"}, {"auth.oauth2.token.expires_at", "-5"}}},
        {"no expiry",
         std::nullopt,
         "DPoP",
         "read",
         {{"auth.oauth2.token.access_token", "at"},
          {"auth.oauth2.token.scope", "read"},
          {"auth.oauth2.token.token_type", "DPoP"}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RequestState r;
        r.auth.kind = auth::AuthKind::oauth2;
        // The order is access token, type, refresh token, expiry, scope, id token. Five of the six
        // are text, so a swap of two of those would still compile.
        r.auth.oauth2->token = {"at", c.token_type, "", c.expires_at, c.scope, ""};
        auto split = split_request(r);
        EXPECT_EQ(split.secrets, c.moved);
        // The stored token must equal a new one, which also covers the parts that are not secret
        // in themselves.
        EXPECT_EQ(split.stored.auth.oauth2->token, auth::OAuth2Token{});
        auto merged = merge_request(split.stored, split.secrets, {});
        ASSERT_TRUE(merged);
        EXPECT_EQ(*merged, r);
    }

    RequestState stored;
    // Gives the stored copy an expiry of 42, which the entry of 7 must not replace.
    stored.auth.oauth2->token.expires_at = 42;
    // A stored record that keeps its own expiry wins; a value that does not
    // read leaves the token without one, and fails nothing.
    auto own = merge_request(stored, {{"auth.oauth2.token.expires_at", "7"}}, {});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->auth.oauth2->token.expires_at, 42);
    // The whole text has to be an integer that fits in 64 bits: "12s" and "3600.0" have characters
    // left over, and the twenty nines are too large.
    for (auto const* text : {"", "soon", "12s", "3600.0", "99999999999999999999"}) {
        auto unread = merge_request(RequestState{}, {{"auth.oauth2.token.expires_at", text}}, {});
        ASSERT_TRUE(unread) << text;
        EXPECT_EQ(unread->auth.oauth2->token.expires_at, std::nullopt) << text;
    }
}

}  // namespace
}  // namespace domain::persistence::secret_overlay
