#include <gtest/gtest.h>

#include <algorithm>

#include "domain/sync/fingerprint.h"
#include "domain/sync/merge.h"
#include "merge_support.h"

namespace domain::sync {
namespace {

using namespace testing;

TEST(SyncMergeAdopt, FillsOnlyWhatTheIncomingRequestLacks) {
    auto local = req("r", "https://here", 1);
    local.request.headers = {{"authorization", "", "", true},
                             {"AUTHORIZATION", "Bearer here", "", true},
                             {"X-Trace", "local-trace", "", true}};
    local.request.auth.password = "pw-here";
    local.request.auth.api_key_value = "key-here";
    local.request.auth.oauth2->client_secret = "cs-here";
    local.request.auth.oauth2->token.access_token = "at-here";
    local.request.auth.oauth2->token.refresh_token = "rt-here";
    local.request.auth.edgegrid->client_secret = "eg-here";
    local.response_id = "resp-1";

    auto incoming = req("r", "https://there", 2);
    incoming.request.headers = {
        {"Authorization", "", "d", true}, {"X-Trace", "", "", true}, {"Cookie", "", "", true}};
    incoming.request.auth.password = "pw-there";
    incoming.request.auth.oauth2->token.access_token = "  ";

    auto got = adopt_local_state(incoming, local);
    EXPECT_EQ(got.request.url, "https://there");
    EXPECT_EQ(got.timestamp, 2u);
    EXPECT_EQ(got.request.headers[0].value, "Bearer here");  // first non-empty, any case
    EXPECT_EQ(got.request.headers[0].description, "d");
    EXPECT_EQ(got.request.headers[1].value, "");  // not a secret header
    EXPECT_EQ(got.request.headers[2].value, "");  // no partner
    EXPECT_EQ(got.request.auth.password, "pw-there");
    EXPECT_EQ(got.request.auth.api_key_value, "key-here");
    EXPECT_EQ(got.request.auth.oauth2->client_secret, "cs-here");
    EXPECT_EQ(got.request.auth.edgegrid->client_secret, "eg-here");
    EXPECT_EQ(got.request.auth.oauth2->token, local.request.auth.oauth2->token);
    EXPECT_EQ(got.response_id, "resp-1");

    incoming.request.auth.oauth2->token.access_token = "at-there";
    incoming.response_id = "resp-2";
    auto kept = adopt_local_state(incoming, local);
    EXPECT_EQ(kept.request.auth.oauth2->token.access_token, "at-there");
    EXPECT_EQ(kept.request.auth.oauth2->token.refresh_token, "");
    EXPECT_EQ(kept.response_id, "resp-2");
}

TEST(SyncMergeLists, ThreeWayByIdFavoursThisMachine) {
    auto b = req("x", "https://base", 10);
    auto l_changed = req("x", "https://local", 20);
    auto r_changed = req("x", "https://remote", 30);
    auto r_older = req("x", "https://remote", 5);
    struct Case {
        char const* name;
        std::vector<SavedRequest> local, remote, base;
        std::vector<std::string> urls;
    } const cases[] = {
        {"all equal", {b}, {b}, {b}, {"https://base"}},
        {"changed only remotely", {b}, {r_changed}, {b}, {"https://remote"}},
        {"changed only remotely with an older stamp", {b}, {r_older}, {b}, {"https://remote"}},
        {"changed only here", {l_changed}, {b}, {b}, {"https://local"}},
        {"changed on both: newer wins", {l_changed}, {r_changed}, {b}, {"https://remote"}},
        {"changed on both: equal stamps keep local",
         {req("x", "https://local", 30)},
         {r_changed},
         {b},
         {"https://local"}},
        {"deleted remotely, unchanged here", {b}, {}, {b}, {}},
        {"deleted remotely, changed here", {l_changed}, {}, {b}, {"https://local"}},
        {"deleted here, unchanged remotely", {}, {b}, {b}, {}},
        {"deleted here, changed remotely", {}, {r_changed}, {b}, {"https://remote"}},
        {"added on both without base: newer", {l_changed}, {r_changed}, {}, {"https://remote"}},
        {"added on both without base: tie keeps local",
         {req("x", "https://local", 30)},
         {r_changed},
         {},
         {"https://local"}},
    };
    for (auto const& c : cases) {
        auto got = merge_list_three_way(c.local, c.remote, c.base);
        std::vector<std::string> urls;
        for (auto const& r : got) urls.push_back(r.request.url);
        EXPECT_EQ(urls, c.urls) << c.name;
    }

    // A remote version that wins still carries this machine's secret.
    auto got = merge_list_three_way({with_token(b, "t-here")}, {req("x", "https://remote", 30)},
                                    {with_token(b, "t-here")});
    EXPECT_EQ(got.at(0).request.auth.token, "t-here");

    auto order = merge_list_three_way({req("a", "1"), req("b", "1"), req("c", "1")},
                                      {req("z", "1"), req("c", "2", 9999), req("y", "1"), req("a", "1")}, {});
    EXPECT_EQ(ids(order), (std::vector<std::string>{"a", "b", "c", "z", "y"}));
}

TEST(SyncMergeSnapshots, HistoryNewestFirstAndTheLargerStamp) {
    SyncSnapshot local{
        {req("h1", "u1", 100), req("h2", "u2", 300)}, {req("f2", "v2"), req("f1", "v1")}, {}, 50, 1};
    SyncSnapshot remote{{req("h3", "u3", 200)}, {req("f3", "v3")}, {}, 40, 1};
    SyncSnapshot base{{}, {}, {}, 9000, 1};
    auto merged = merge_snapshots(local, remote, base);
    EXPECT_EQ(ids(merged.history), (std::vector<std::string>{"h2", "h3", "h1"}));
    EXPECT_EQ(ids(merged.favorites), (std::vector<std::string>{"f2", "f1", "f3"}));
    EXPECT_EQ(merged.updated_at, 50u);
    EXPECT_EQ(merged.version, 1u);
    std::reverse(local.history.begin(), local.history.end());
    EXPECT_EQ(merge_snapshots(local, local, local), local);
    EXPECT_EQ(merge_snapshots_two_way(local, local), local);
}

TEST(SyncMergeCollections, ThreeWayByItemAcrossTheWorkspace) {
    auto r1 = req("r1", "u1");
    auto r2 = req("r2", "u2");
    auto r3 = req("r3", "u3");
    struct Case {
        char const* name;
        std::vector<RequestCollection> local, remote, base;
        std::string outline;
    } const cases[] = {
        {"equal sides",
         {coll("c1", {r1, folder("f1", {r2})})},
         {coll("c1", {r1, folder("f1", {r2})})},
         {coll("c1", {r1, folder("f1", {r2})})},
         "c1[r1 f1[r2]]"},
        {"moved only remotely",
         {coll("c1", {r1, folder("f1", {r2})})},
         {coll("c1", {folder("f1", {r2, r1})})},
         {coll("c1", {r1, folder("f1", {r2})})},
         "c1[f1[r1 r2]]"},
        {"moved to another collection remotely",
         {coll("c1", {r1}), coll("c2")},
         {coll("c1"), coll("c2", {r1})},
         {coll("c1", {r1}), coll("c2")},
         "c1[] c2[r1]"},
        {"moved on both sides: here wins",
         {coll("c1", {folder("f1", {r1}), folder("f2")})},
         {coll("c1", {folder("f1"), folder("f2", {r1})})},
         {coll("c1", {r1, folder("f1"), folder("f2")})},
         "c1[f1[r1] f2[]]"},
        {"remote deleted a folder in which this machine added a request",
         {coll("c1", {folder("f1", {r1, r2, r3})})},
         {coll("c1")},
         {coll("c1", {folder("f1", {r1, r2})})},
         "c1[f1[r3]]"},
        {"remote deleted a collection in which this machine changed a request",
         {coll("c1", {req("r1", "changed"), r2})},
         {},
         {coll("c1", {r1, r2})},
         "c1[r1]"},
        {"remote deleted an untouched collection",
         {coll("c1", {r1}), coll("c2")},
         {coll("c2")},
         {coll("c1", {r1}), coll("c2")},
         "c2[]"},
        {"children: local order, then what only the remote has",
         {coll("c1", {r3, r1})},
         {coll("c1", {req("r4", "u4"), r1, r3, req("r5", "u5")})},
         {coll("c1", {r1, r3})},
         "c1[r3 r1 r4 r5]"},
        {"folders moved into each other",
         {coll("c1", {folder("g", {folder("f")})})},
         {coll("c1", {folder("f", {folder("g")})})},
         {coll("c1", {folder("f"), folder("g")})},
         "c1[g[f[]]]"},
        {"a parent that neither side has leaves its child at the root",
         {coll("c1", {r1})},
         {coll("c2", {r1})},
         {},
         "c1[r1] c2[]"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(outline(merge_collections_three_way(c.local, c.remote, c.base)), c.outline) << c.name;

    // The merged request's content comes with a remote move.
    auto moved = merge_collections_three_way({coll("c1", {r1, folder("f1")})},
                                             {coll("c1", {folder("f1", {req("r1", "edited", 5000)})})},
                                             {coll("c1", {r1, folder("f1")})});
    EXPECT_EQ(find(moved[0].items, "r1")->request.url, "edited");
}

TEST(SyncMergeCollections, OwnFieldsOfFoldersAndCollections) {
    auto base = coll("c1", {folder("f1", {req("r1", "u")}, "Users")}, "API");
    auto renamed_remote = coll("c1", {folder("f1", {req("r1", "u")}, "People")}, "Service");
    auto renamed_local = coll("c1", {folder("f1", {req("r1", "u"), req("r2", "u")}, "Team")}, "Mine");

    auto only_remote = merge_collections_three_way({base}, {renamed_remote}, {base});
    EXPECT_EQ(only_remote[0].name, "Service");
    EXPECT_EQ(only_remote[0].items[0].folder()->name, "People");

    auto both = merge_collections_three_way({renamed_local}, {renamed_remote}, {base});
    EXPECT_EQ(both[0].name, "Mine");
    EXPECT_EQ(both[0].items[0].folder()->name, "Team");
    EXPECT_EQ(outline(both), "c1[f1[r1 r2]]");

    // Without a base the local fields stay; only the items merge.
    auto two_way = merge_snapshots_two_way({{}, {}, {renamed_local}, 0, 1},
                                           {{}, {}, {renamed_remote, coll("c9")}, 0, 1});
    EXPECT_EQ(two_way.collections[0].name, "Mine");
    EXPECT_EQ(two_way.collections[0].items[0].folder()->name, "Team");
    EXPECT_EQ(outline(two_way.collections), "c1[f1[r1 r2]] c9[]");
}

TEST(SyncMergeTwoWay, MatchesByFingerprintNotId) {
    auto here = with_token(req("h-local", "https://api/x", 100), "secret-here");
    auto there = with_token(req("h-remote", "https://api/x", 200), "");
    auto merged = merge_snapshots_two_way({{here, req("h-old", "https://api/old", 50)}, {}, {}, 0, 1},
                                          {{there, req("h-new", "https://api/new", 300)}, {}, {}, 0, 1});
    EXPECT_EQ(ids(merged.history), (std::vector<std::string>{"h-new", "h-remote", "h-old"}));
    EXPECT_EQ(merged.history[1].request.auth.token, "secret-here");

    auto favorites = merge_list_two_way({req("b", "u-b"), req("a", "u-a")},
                                        {req("c", "u-c"), req("a2", "u-a")}, FingerprintForm::header, false);
    EXPECT_EQ(ids(favorites), (std::vector<std::string>{"b", "a", "c"}));

    // Requests first, then folders; an edit makes a second copy; a rename
    // alone does not; a move puts the request in both folders.
    auto renamed = req("r1", "u1", 5000);
    renamed.name = "renamed";
    auto items = merge_items_two_way({req("r1", "u1"), folder("f1", {req("r2", "u2")}), req("r3", "u3")},
                                     {folder("f2", {req("r2", "u2")}), renamed, req("r3", "u3-edited"),
                                      folder("f1", {}, "Renamed remotely")});
    std::string out;
    outline_items(items, out);
    EXPECT_EQ(out, "r1 r3 r3 f1[r2] f2[r2]");
    EXPECT_EQ(items[0].request()->name, "renamed");
    EXPECT_EQ(items[3].folder()->name, "f1");
}

// Long enough lists for the fingerprints to be taken on several threads:
// each remote entry still meets the local one of its request, or the remote
// one added before it.
TEST(SyncMergeTwoWay, LongListsMatchEachEntryToItsOwnCopy) {
    std::vector<SavedRequest> local, remote;
    for (int i = 0; i < 200; ++i)
        local.push_back(req("l" + std::to_string(i), "u" + std::to_string(i), static_cast<std::uint64_t>(i)));
    for (int k = 0; k < 200; ++k)
        remote.push_back(req("r" + std::to_string(k), "u" + std::to_string(100 + k),
                             static_cast<std::uint64_t>(1000 + k)));
    // Older than the copy already merged in: it changes nothing.
    remote.push_back(req("older", "u150", 500));
    remote.push_back(req("newer", "u250", 5000));
    auto merged = merge_list_two_way(local, remote, FingerprintForm::signature, true);
    std::vector<std::string> expected{"newer"};
    for (int k = 199; k >= 0; --k)
        if (k != 150) expected.push_back("r" + std::to_string(k));
    for (int i = 99; i >= 0; --i) expected.push_back("l" + std::to_string(i));
    EXPECT_EQ(ids(merged), expected);
}

TEST(SyncMergeFingerprint, IgnoresSecretsAndMachinePaths) {
    request::RequestState a;
    a.url = "https://api/x";
    a.headers = {
        {"Authorization", "Bearer 1", "", true}, {"Cookie", "s=1", "", true}, {"Accept", "*/*", "", true}};
    a.auth.password = "one";
    a.auth.api_key_value = "k1";
    a.auth.oauth2->token.access_token = "tok1";
    a.binary_file = "/home/me/body.bin";
    a.multipart_params = {{"f", "C:\\Users\\me\\a.png", request::MultipartKind::file, "", "", true},
                          {"t", "/not/a/file", request::MultipartKind::text, "", "", true}};
    a.settings.proxy_url = "http://me:pw@proxy:3128/";
    auto b = a;
    b.headers[0].value = "Bearer 2";
    b.headers[1].value = "s=2";
    b.auth.password = "two";
    b.auth.api_key_value = "k2";
    b.auth.oauth2->token.access_token = "tok2";
    b.binary_file = "\\\\server\\share\\body.bin";
    b.multipart_params[0].value = "/tmp/b.png";
    b.settings.proxy_url = "http://other:secret@proxy:3128/";
    EXPECT_EQ(history_fingerprint(a), history_fingerprint(b));
    EXPECT_EQ(item_fingerprint(a), item_fingerprint(b));

    auto c = a;
    c.headers[2].description = "note";
    c.headers[2].enabled = false;
    EXPECT_EQ(item_fingerprint(a), item_fingerprint(c));
    EXPECT_NE(history_fingerprint(a), history_fingerprint(c));

    auto d = a;
    d.headers[2].value = "text/plain";
    EXPECT_NE(item_fingerprint(a), item_fingerprint(d));

    auto sanitized = a;
    sanitize_for_fingerprint(sanitized);
    EXPECT_EQ(sanitized.headers[0].value, "");
    EXPECT_EQ(sanitized.headers[2].value, "*/*");
    EXPECT_EQ(sanitized.binary_file, "");
    EXPECT_EQ(sanitized.multipart_params[0].value, "");
    EXPECT_EQ(sanitized.multipart_params[1].value, "/not/a/file");
    EXPECT_EQ(sanitized.settings.proxy_url, "http://proxy:3128/");
    EXPECT_EQ(sanitized.auth.oauth2->token, auth::OAuth2Token{});
    EXPECT_EQ(sanitized.auth.password, "");
    auto relative = a;
    relative.binary_file = "  body.bin";
    relative.settings.proxy_url = "not a url";
    sanitize_for_fingerprint(relative);
    EXPECT_EQ(relative.binary_file, "  body.bin");
    EXPECT_EQ(relative.settings.proxy_url, "not a url");
}

}  // namespace
}  // namespace domain::sync
