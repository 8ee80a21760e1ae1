/*
 * Checks how a workspace's session file is read into an existing ProfileSnapshot and how overlay
 * files give the tabs their secrets and device paths back. The fixture gives each test a fresh
 * profile folder and error list, and a prefilled snapshot shows whether a read replaced, cleared
 * or left the old values. A missing, broken or newer file leaves the snapshot alone, while a
 * readable one replaces the session fields and may drop single tabs. The last test covers the
 * overlay reader and the key lookup on their own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/read_only_roots.h"
#include "app/storage/tree_read/overlay_files.h"
#include "app/storage/tree_read/session.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read {
namespace {

using testing::put_file;
using testing::TempDir;
namespace keys = domain::persistence::overlay_keys;

// The members stand without braces, so a test can append more of them before closing the object.
std::string const kHeader = R"("kind": "velmor-session", "schema_version": 1)";

// `extra` goes in after the request and has to begin with its own comma. The id is repeated in the
// URL, so a test can see that a tab kept its own request.
std::string tab(std::string const& id, std::string const& extra = "") {
    return R"({"id": ")" + id + R"(", "request": {"request": {"url": "https://x/)" + id + R"("}})" + extra +
           "}";
}

class ReadSession : public ::testing::Test {
protected:
    void write_session(std::string const& body) { put_file(root::session_file_path(dir.path(), "w1"), body); }
    // Takes bare JSON members and wraps them in the "values" object of the secrets file.
    void write_secrets(std::string const& values) {
        put_file(root::request_secrets_file(dir.path()), R"({"values": {)" + values + "}}");
    }
    // A snapshot that already holds session values, to see what a read changes.
    ProfileSnapshot filled() {
        ProfileSnapshot s;
        s.tabs.push_back({"old", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        s.active_request_tab_id = "old";
        s.sidebar_view = domain::persistence::SidebarView::project;
        s.expanded_collections = {"x"};
        s.globals.active_environment_id = "e0";
        return s;
    }

    TempDir dir;
    LoadErrors errors;
};

// No file is different from an empty session: the old values stay here, while the header-only file
// in the next test clears them.
TEST_F(ReadSession, NoFileChangesNothingAndRecordsNothing) {
    auto s = filled();
    read_session(dir.path(), "w1", s, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(s.tabs.size(), 1u);
    EXPECT_EQ(s.sidebar_view, domain::persistence::SidebarView::project);
}

TEST_F(ReadSession, HeaderOnlyEmptiesEverySessionField) {
    // A key that is absent from a readable file means empty, not "keep what was there", so the old
    // tab, panel and environment have to go.
    write_session("{" + kHeader + "}");
    auto s = filled();
    read_session(dir.path(), "w1", s, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(s.tabs.empty());
    EXPECT_FALSE(s.active_request_tab_id);
    EXPECT_FALSE(s.sidebar_view);
    EXPECT_TRUE(s.expanded_collections.empty());
    EXPECT_FALSE(s.globals.active_environment_id);
}

// What the file held is set aside, where the next save does not write.
TEST_F(ReadSession, BrokenDocumentsChangeNothingRecordOneErrorAndAreSetAside) {
    auto const path = root::session_file_path(dir.path(), "w1");
    struct Case {
        char const* name;
        std::string body;
        std::string want_end;
    };
    // Null is refused for the list fields although leaving them out is fine. 4294967297 is 2^32 +
    // 1, which would become the supported version 1 if it were cut to 32 bits. An empty want_end
    // leaves the wording of the error unchecked.
    Case const cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{" + kHeader + "}", ""},
        {"tab without request", "{" + kHeader + R"(, "tabs": [{"id": "t1"}]})", ""},
        {"tabs twice", "{" + kHeader + R"(, "tabs": [], "tabs": []})", ""},
        {"panel of another type", "{" + kHeader + R"(, "sidebar_view": 3})", ""},
        {"null tabs", "{" + kHeader + R"(, "tabs": null})", ""},
        {"null runner tabs", "{" + kHeader + R"(, "runner_tabs": null})", ""},
        {"null expanded collections", "{" + kHeader + R"(, "expanded_collections": null})", ""},
        {"environment id not a string", "{" + kHeader + R"(, "collection_environment_ids": {"c": 1}})", ""},
        {"runner tab without collection", "{" + kHeader + R"(, "runner_tabs": [{"id": "r"}]})", ""},
        {"tab request without its inner request",
         "{" + kHeader + R"(, "tabs": [{"id": "t", "request": {}}]})", ""},
        {"version beyond 32 bits", R"({"kind": "velmor-session", "schema_version": 4294967297})", ""},
        {"wrong kind", R"({"kind": "velmor-ui", "schema_version": 1})",
         "expected document kind velmor-session, got velmor-ui"},
    };
    for (auto const& c : cases) {
        // Written anew in each round, because reading the previous case moved the file away. The
        // error list belongs to the fixture and is cleared for the same reason.
        write_session(c.body);
        errors.clear();
        auto s = filled();
        read_session(dir.path(), "w1", s, errors);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].path, path) << c.name;
        // Searches from the end, since the parse error in front of the marker may hold other text.
        // The marker is 10 characters long, so kept + 10 below is where the path begins.
        auto const kept = errors[0].message.rfind("; kept as ");
        ASSERT_NE(kept, std::string::npos) << c.name << ": " << errors[0].message;
        if (!c.want_end.empty()) {
            EXPECT_EQ(errors[0].message.substr(0, kept), c.want_end) << c.name;
        }
        auto const aside = std::filesystem::path(errors[0].message.substr(kept + 10));
        EXPECT_EQ(aside.parent_path(), path.parent_path()) << c.name;
        // The file set aside has to hold the original bytes, byte-order mark included, so nothing
        // the user had is lost.
        EXPECT_EQ(testing::file_text(aside), c.body) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        // Several of these documents are wrong only in a later field. The old tab still being
        // there shows that no part of the document was applied before the failure.
        EXPECT_EQ(s.tabs.size(), 1u) << c.name;
        EXPECT_EQ(s.active_request_tab_id, "old") << c.name;
    }
}

// A session a newer Velmor wrote stays where it is for that version, and
// the profile is read-only from then on.
TEST_F(ReadSession, ANewerVersionsDocumentChangesNothingAndStaysWhereItIs) {
    auto const path = root::session_file_path(dir.path(), "w1");
    // Apart from its version the document is well formed. Its empty tab list would have removed
    // the old tab, so the size check below proves that nothing was applied.
    std::string const body = R"({"kind": "velmor-session", "schema_version": 2, "tabs": []})";
    write_session(body);
    auto s = filled();
    read_session(dir.path(), "w1", s, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, path);
    EXPECT_EQ(errors[0].message,
              "unsupported schema version 2 for velmor-session; " + std::string(root::kReadOnlyProfile));
    EXPECT_EQ(testing::file_text(path), body);
    EXPECT_EQ(s.tabs.size(), 1u);
    EXPECT_TRUE(root::read_only_root_holding(path));
}

TEST_F(ReadSession, UnknownKeysAndUnknownPanelNamesPassQuietly) {
    // An unknown panel name leaves the panel empty, unlike the number in the broken cases, which
    // fails the whole document. The repeated "c1" inside the map is accepted and the last value
    // wins, whereas a repeated top-level "tabs" is an error.
    write_session("{" + kHeader +
                  R"(, "extra": {"deep": [1, 2]}, "sidebar_view": "Collections", "request_panel": "auth",
                  "collection_environment_ids": {"c1": "e1", "c1": "e2"}, "expanded_collections": ["a", "b"]})");
    auto s = filled();
    read_session(dir.path(), "w1", s, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(s.sidebar_view);
    EXPECT_EQ(s.request_panel, domain::persistence::RequestPanel::auth);
    EXPECT_EQ(s.collection_environment_ids, (std::map<std::string, std::string>{{"c1", "e2"}}));
    EXPECT_EQ(s.expanded_collections, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ReadSession, TabsGetTheirSecretsBackAndABadOneIsDropped) {
    // The ids t1 and t10 share a prefix on purpose: a lookup for t1 that matched by prefix alone
    // would pick up the entries of t10.
    write_session(
        "{" + kHeader + R"(, "active_request_tab_id": "t2", "tabs": [)" + tab("t1") + ", " +
        tab("t10", R"(, "saved_request_id": null, "project_request_id": "r1", "response_id": "x")") + ", " +
        tab("t2", R"(, "collection_id": "c1", "saved_request_id": "s2")") + "]}");
    // "auth.tokn" is no known field, which costs t2 its place and records an error. The w2 entry
    // belongs to another workspace, so t10 in w1 keeps an empty token.
    write_secrets(R"("session/w1/tab/t1.auth.token": "tok1",
                     "session/w1/tab/t2.auth.tokn": "typo",
                     "session/w2/tab/t10.auth.token": "other workspace")");
    // The entry for multipart_params[7] points at a row that t10 does not have. It is passed over
    // without an error, and the tab keeps its binary file.
    put_file(root::device_paths_file(dir.path()),
             R"({"paths": {"session/w1/tab/t10.binary_file": "/home/u/body.bin",
                     "session/w1/tab/t10.multipart_params[7].value": "/ignored"}})");
    ProfileSnapshot s;
    read_session(dir.path(), "w1", s, errors);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, root::session_file_path(dir.path(), "w1"));
    EXPECT_EQ(errors[0].message, "tab t2: unknown or invalid overlay field: auth.tokn");
    ASSERT_EQ(s.tabs.size(), 2u);
    EXPECT_EQ(s.tabs[0].id, "t1");
    EXPECT_EQ(s.tabs[0].request.auth.token, "tok1");
    EXPECT_EQ(s.tabs[0].request.url, "https://x/t1");
    EXPECT_EQ(s.tabs[1].id, "t10");
    EXPECT_EQ(s.tabs[1].request.auth.token, "");
    EXPECT_EQ(s.tabs[1].request.binary_file, "/home/u/body.bin");
    // saved_request_id is null in the file, so the id under project_request_id takes its place and
    // the other field comes back empty.
    EXPECT_EQ(s.tabs[1].saved_request_id, "r1");
    EXPECT_FALSE(s.tabs[1].project_request_id);
    EXPECT_FALSE(s.tabs[1].response);
    // The active tab was dropped; the caller corrects it.
    EXPECT_EQ(s.active_request_tab_id, "t2");
}

// What a tab last agreed with comes back with its own secrets; a tab of a
// saved request without it (an older file, a base that cannot be put back)
// is marked so that its differences are asked about.
TEST_F(ReadSession, TabsGetBackWhatTheyLastAgreedWith) {
    std::string const base = R"(, "saved_base": {"request": {"url": "https://x/base"}})";
    // The four tabs cover the combinations: t1 has a saved request and a base, t2 has no base, t3
    // has a base with a bad overlay key, and t4 has no saved request at all. Only t2 and t3 are
    // marked unknown.
    write_session("{" + kHeader + R"(, "tabs": [)" + tab("t1", R"(, "saved_request_id": "s1")" + base) +
                  ", " + tab("t2", R"(, "saved_request_id": "s2")") + ", " +
                  tab("t3", R"(, "saved_request_id": "s3")" + base) + ", " + tab("t4") + "]}");
    // The base has an owner of its own, "t1/base", so its token stays apart from that of the tab.
    // The misspelt field under "t3/base" costs only the base: the tab stays and no error is
    // recorded, unlike a bad field of the tab itself.
    write_secrets(R"("session/w1/tab/t1.auth.token": "tab-token",
                     "session/w1/tab/t1/base.auth.token": "base-token",
                     "session/w1/tab/t3/base.auth.tokn": "typo")");
    ProfileSnapshot s;
    read_session(dir.path(), "w1", s, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(s.tabs.size(), 4u);
    struct Want {
        char const* base_url;
        bool unknown;
    } const want[] = {{"https://x/base", false}, {nullptr, true}, {nullptr, true}, {nullptr, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(s.tabs[i].id);
        EXPECT_EQ(s.tabs[i].saved_base.has_value(), want[i].base_url != nullptr);
        // EXPECT does not stop the test, so the optional is checked again before it is
        // dereferenced.
        if (want[i].base_url && s.tabs[i].saved_base) {
            EXPECT_EQ(s.tabs[i].saved_base->url, want[i].base_url);
        }
        EXPECT_EQ(s.tabs[i].saved_base_unknown, want[i].unknown);
    }
    EXPECT_EQ(s.tabs[0].request.auth.token, "tab-token");
    ASSERT_TRUE(s.tabs[0].saved_base);
    EXPECT_EQ(s.tabs[0].saved_base->auth.token, "base-token");
}

TEST_F(ReadSession, BrokenOverlayIsRecordedAndTabsStillLoad) {
    write_session("{" + kHeader + R"(, "tabs": [)" + tab("t1") + "]}");
    put_file(root::request_secrets_file(dir.path()), "not json");
    ProfileSnapshot s;
    read_session(dir.path(), "w1", s, errors);
    ASSERT_EQ(errors.size(), 1u);
    // The error names the overlay file rather than the session file. The tab still loads, just
    // without overlay secrets.
    EXPECT_EQ(errors[0].path, root::request_secrets_file(dir.path()));
    EXPECT_NE(errors[0].message.find("at line 1 column"), std::string::npos) << errors[0].message;
    EXPECT_EQ(s.tabs.size(), 1u);
}

TEST_F(ReadSession, ActiveRunnerMustNameARunnerTab) {
    std::string const runners = R"("runner_tabs": [{"id": "r1", "collection_id": "c1"}])";
    write_session("{" + kHeader + ", " + runners + R"(, "active_runner_id": "r1"})");
    ProfileSnapshot s;
    read_session(dir.path(), "w1", s, errors);
    EXPECT_EQ(s.active_runner_id, "r1");
    ASSERT_EQ(s.runner_tabs.size(), 1u);
    // The second read goes into the same snapshot, which still holds "r1" from the first. An id
    // that matches no runner tab has to clear it, and does so without an error.
    write_session("{" + kHeader + ", " + runners + R"(, "active_runner_id": "gone"})");
    read_session(dir.path(), "w1", s, errors);
    EXPECT_FALSE(s.active_runner_id);
    EXPECT_TRUE(errors.empty());
}

// The collection the git panel was showing comes back with the workspace's
// session; a session without one writes no key for it.
TEST_F(ReadSession, TheGitPanelCollectionComesBackAfterASave) {
    struct Case {
        std::optional<std::string> target;
        bool key_written;
    };
    // Both rounds save into the same folder, so the second also shows that the key written by the
    // first is gone from the file.
    Case const cases[] = {{"c1", true}, {std::nullopt, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target.value_or("none"));
        ProfileSnapshot saved;
        saved.workspaces = {{"w1", "Work"}};
        saved.active_workspace = "w1";
        saved.git_target_id = c.target;
        ASSERT_TRUE(coordinator::save_profile(dir.path(), saved));
        auto const text = testing::file_text(root::session_file_path(dir.path(), "w1"));
        auto const at = text.find("\"git_target_id\": \"c1\"");
        EXPECT_EQ(at != std::string::npos, c.key_written) << text;
        // Looks for the bare key as well. For an empty target, the search for the "c1" text would
        // miss a key written with null.
        EXPECT_EQ(text.find("git_target_id") != std::string::npos, c.key_written) << text;
        auto s = filled();
        // Neither case expects this value, so the read must either replace it with "c1" or clear
        // it.
        s.git_target_id = "stale";
        errors.clear();
        read_session(dir.path(), "w1", s, errors);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(s.git_target_id, c.target);
    }
}

TEST(OverlayFiles, ReadersAndEntriesUnderAnOwner) {
    TempDir dir;
    LoadErrors errors;
    auto const p = dir.path() / "paths.json";
    // A missing file gives no overlay at all and no error, while a file without "paths" gives an
    // empty one. Callers can tell the two apart.
    EXPECT_FALSE(read_device_path_overlay(p, errors));
    put_file(p, R"({"other": 1})");
    EXPECT_EQ(read_device_path_overlay(p, errors), OverlayMap{});
    EXPECT_TRUE(errors.empty());
    // An entry belongs to an owner when a dot follows the owner's full name, and that prefix is
    // cut off the result. For "a/t1" this gives x and y; "a/t10.x" has a longer owner, and the
    // bare "a/t1" names no field.
    OverlayMap const m{{"a/t1.x", "1"}, {"a/t1.y", "2"}, {"a/t10.x", "3"}, {"a/t1", "4"}, {"b.x", "5"}};
    EXPECT_EQ(keys::overlay_entries_under(m, "a/t1"), (OverlayMap{{"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(keys::overlay_entries_under(m, "zz"), OverlayMap{});
    EXPECT_EQ(keys::session_tab_owner("w", "t"), "session/w/tab/t");
}

}  // namespace
}  // namespace app::storage::tree_read
