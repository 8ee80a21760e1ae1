/*
 * Saves a snapshot with nearly every field filled, loads it back and compares the two. The fixture
 * does the first save, and its tests then check three things: that a second save gives the same
 * bytes, that each secret returns to its own record, and that the other fields are unchanged. A
 * separate test covers items in a linked folder whose ids change between the save and the load.
 * Expected values come from building the same snapshot again, so full_snapshot must give equal
 * results for the same folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "domain/collection/tree.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using load_testing::load_for_save;

// Works on a copy, so the caller's request keeps its body mode.
domain::request::RequestState with_file(domain::request::RequestState r, std::string const& file) {
    r.body_mode = domain::request::BodyMode::binary_file;
    r.binary_file = file;
    return r;
}

// A collection request is read back without its saved time.
SavedRequest item(std::string id, std::string name, domain::request::RequestState r) {
    auto s = saved(std::move(id), std::move(name), std::move(r));
    s.timestamp = 0;
    return s;
}

// Every kind of record a save carries, each with a secret of its own.
ProfileSnapshot full_snapshot(fs::path const& linked_folder) {
    // The third argument of var marks a variable as secret. The secret texts differ, so a value
    // that lands in the wrong record fails the comparison, and they share the prefix SECRET-, so
    // one text search can look for them all.
    auto s = workspaces_snapshot({{"w1", "Work"}, {"w2", "Home"}});

    auto managed = my_api();
    managed.variables = {var("base", "https://x"), var("collection_key", "SECRET-COLL", true)};
    CollectionFolder folder;
    folder.id = "f1";
    folder.name = "Users";
    folder.variables = {var("folder_key", "SECRET-FOLDER", true)};
    // Nested in a folder, so that finding its secrets also depends on the walk into children.
    folder.children.emplace_back(item("r2", "List users", request_with_secrets("SECRET-R2")));
    managed.items.emplace_back(
        item("r1", "Get user", with_file(request_with_secrets("SECRET-R1"), "/home/me/body.bin")));
    managed.items.emplace_back(std::move(folder));
    // e9 stands before e8 on purpose: sorting by id would put Remote first, and the lookup of
    // env_key in environments[0] would fail.
    managed.environments = {{"c1/e9", "Local", {var("env_key", "SECRET-CENV", true)}, 0},
                            {"c1/e8", "Remote", {var("plain", "p")}, 0}};
    managed.active_environment_id = "c1/e9";

    RequestCollection linked;
    linked.id = "l1";
    linked.name = "Linked API";
    // The source folder makes this a linked collection, with its files there and not in the
    // workspace.
    linked.source_folder = linked_folder;
    linked.variables = {var("linked_key", "SECRET-LCOLL", true)};
    CollectionFolder lfolder;
    // Ids in a linked folder follow from the path, "oc-" plus the relative file name: get.yml
    // becomes oc-get.yml and admin/ban.yml becomes oc-admin/ban.yml. Using those forms here keeps
    // the ids equal before and after the load.
    lfolder.id = "oc-folder-admin";
    lfolder.name = "admin";
    lfolder.variables = {var("lfolder_key", "SECRET-LFOLDER", true)};
    lfolder.children.emplace_back(item("oc-admin/ban.yml", "Ban", request_with_secrets("SECRET-L2")));
    linked.items.emplace_back(item("oc-get.yml", "Get", request_with_secrets("SECRET-L1")));
    linked.items.emplace_back(std::move(lfolder));
    linked.environments = {{"l1/oc-env-dev", "dev", {var("lenv_key", "SECRET-LENV", true)}, 0}};
    linked.active_environment_id = "l1/oc-env-dev";

    // The vector order matters, as the tests expect the managed collection at index 0 and the
    // linked one at index 1.
    s.collections = shared_collections(std::vector{std::move(managed), std::move(linked)});
    s.globals.environments = {{"e1", "Staging", {var("plain", "p"), var("api", "SECRET-ENV", true)}, 0},
                              {"e2", "Prod", {var("k", "v")}, 0}};
    s.globals.globals = {"__globals__", "Globals", {var("g", "SECRET-GLOBAL", true)}, 0};
    // The second environment, so that a fallback to the first one would not pass unnoticed.
    s.globals.active_environment_id = "e2";
    s.history = {saved("h2", "Newer", request_with_secrets("SECRET-HIST2")),
                 saved("h1", "Sent", with_file(request_with_secrets("SECRET-HIST"), "/tmp/up.bin"))};
    // h2 gets a timestamp of its own; the tests expect it at index 0 and h1 at index 1 after the
    // load.
    s.history.edit(0).timestamp = 1700000005000;
    s.favorites = {saved("fav1", "Fav", request_with_secrets("SECRET-FAV"))};

    model::RequestTab tab;
    tab.id = "t1";
    tab.request = request_with_secrets("SECRET-TAB");
    tab.collection_id = "c1";
    tab.saved_request_id = "r1";
    // What the tab last agreed with differs from its edits, secrets too.
    tab.saved_base = request_with_secrets("SECRET-BASE");
    // The tab, its base and the saved request r1 carry three different tokens. A base rebuilt from
    // the tab or from r1 would show SECRET-TAB or SECRET-R1 where SECRET-BASE is expected.
    tab.saved_base->url = "https://base/";
    model::RequestTab other;
    other.id = "t2";
    other.request.url = "https://other/";
    s.tabs = {tab, other};
    // Again the second entry, because a missing or unknown active id falls back to the first tab.
    s.active_request_tab_id = "t2";
    // The runner refers to the collection c1, the folder f1 and the request r2 built above.
    s.runner_tabs = {{"run1", "c1", "f1", {"r2"}, {}, 0, {"t1"}}};
    s.active_runner_id = "run1";
    s.expanded_collections = {"c1", "l1"};
    s.project_collection_id = "c1";
    s.env_editing_id = "e1";
    s.sidebar_view = domain::persistence::SidebarView::collections;
    s.request_panel = domain::persistence::RequestPanel::auth;
    s.response_panel = domain::persistence::ResponsePanel::headers;
    s.script_tab = domain::persistence::ScriptTab::post;
    s.vars_tab = domain::persistence::VarsTab::post;
    s.env_panel_tab = domain::persistence::EnvPanelTab::global;

    s.theme = "Solarized";
    s.animations = false;
    s.git_sync_interval_minutes = 15;
    s.sidebar_width = 280;
    s.code_panel_width = 400;
    // A quarter has an exact binary form, so the later float comparison needs no tolerance.
    s.response_split_fraction = 0.25f;
    s.sidebar_collapsed = true;
    s.response_hidden = true;
    return s;
}

// Returns a pointer into vars, valid only while that vector is alive and unchanged. Null means the
// key is absent, which an empty value would not tell apart; with a repeated key the first match
// wins.
std::string const* secret_of(std::vector<domain::request::EnvVar> const& vars, std::string_view key) {
    for (auto const& v : vars)
        if (v.key == key) return &v.value;
    return nullptr;
}

// Finds requests at any depth through collect_requests, for example r2 inside f1. The result
// points into c, so it must not outlive the collection.
SavedRequest const* request_in(RequestCollection const& c, std::string_view id) {
    for (auto const* r : domain::collection::collect_requests(c.items))
        if (r->id == id) return r;
    return nullptr;
}

// Each test starts from a profile that has just been saved in full and has its own data root.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(linked_folder());
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to load a
        // half-written profile.
        ASSERT_TRUE(coordinator::save_profile(root.path(), full_snapshot(linked_folder())));
    }
    // Lies inside the data root, so tree_of(root.path()) takes in the linked files as well.
    fs::path linked_folder() const { return root.path() / "user" / "linked-api"; }
    DataRoot root;
};

// Load and save together must change nothing on disk. Equal file counts plus every old path found
// with its old bytes also prove that no new file appeared.
TEST_F(RoundTrip, ALoadedProfileSavesBackToTheSameFiles) {
    // Has to be read before the second save, which writes into the same folder.
    auto const before = tree_of(root.path());
    tree_read::LoadErrors errors;
    auto loaded = load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_TRUE(coordinator::save_profile(root.path(), loaded));
    auto const after = tree_of(root.path());
    EXPECT_EQ(after.size(), before.size());
    for (auto const& [path, bytes] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path << " is gone";
        EXPECT_EQ(it->second, bytes) << path;
    }
}

TEST_F(RoundTrip, EverySecretComesBackFromTheOverlays) {
    tree_read::LoadErrors errors;
    auto loaded = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");

    ASSERT_EQ(loaded.collections->size(), 2u);
    // In the order they were saved in.
    auto const& managed = (*loaded.collections)[0];
    auto const& linked = (*loaded.collections)[1];
    ASSERT_EQ(managed.id, "c1");
    ASSERT_EQ(linked.id, "l1");
    EXPECT_EQ(linked.source_folder, linked_folder());

    // The pointers refer into loaded, which must stay unchanged while the table is in use.
    // Collections and environments reach their plain vector through as_vector(), while a folder's
    // variables already are one.
    struct VarCase {
        char const* what;
        std::vector<domain::request::EnvVar> const* vars;
        char const* key;
        char const* value;
    };
    auto const* folder = domain::collection::find_folder(managed.items, "f1");
    auto const* lfolder = domain::collection::find_folder(linked.items, "oc-folder-admin");
    // Both pointers are dereferenced while the table below is being built, so they are checked
    // first. The size checks that follow guard the [0] accesses in the same way.
    ASSERT_TRUE(folder && lfolder);
    ASSERT_EQ(managed.environments.size(), 2u);
    ASSERT_EQ(linked.environments.size(), 1u);
    ASSERT_FALSE(loaded.globals.environments.empty());
    for (auto const& c :
         {VarCase{"collection", &managed.variables.as_vector(), "collection_key", "SECRET-COLL"},
          VarCase{"folder", &folder->variables, "folder_key", "SECRET-FOLDER"},
          VarCase{"collection env", &managed.environments[0].variables.as_vector(), "env_key", "SECRET-CENV"},
          VarCase{"linked collection", &linked.variables.as_vector(), "linked_key", "SECRET-LCOLL"},
          VarCase{"linked folder", &lfolder->variables, "lfolder_key", "SECRET-LFOLDER"},
          VarCase{"linked env", &linked.environments[0].variables.as_vector(), "lenv_key", "SECRET-LENV"},
          VarCase{"workspace env", &loaded.globals.environments[0].variables.as_vector(), "api",
                  "SECRET-ENV"},
          VarCase{"globals", &loaded.globals.globals.variables.as_vector(), "g", "SECRET-GLOBAL"}}) {
        auto const* value = secret_of(*c.vars, c.key);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(*value, c.value) << c.what;
    }

    struct RequestCase {
        char const* what;
        SavedRequest const* request;
        char const* token;
    };
    // The table takes the addresses of history[1] and favorites[0], so both lists need their full
    // size first.
    ASSERT_EQ(loaded.history.size(), 2u);
    ASSERT_EQ(loaded.favorites.size(), 1u);
    for (auto const& c :
         {RequestCase{"managed", request_in(managed, "r1"), "SECRET-R1"},
          RequestCase{"managed in folder", request_in(managed, "r2"), "SECRET-R2"},
          RequestCase{"linked", request_in(linked, "oc-get.yml"), "SECRET-L1"},
          RequestCase{"linked in folder", request_in(linked, "oc-admin/ban.yml"), "SECRET-L2"},
          RequestCase{"history", &loaded.history[1], "SECRET-HIST"},
          RequestCase{"favourite", &loaded.favorites[0], "SECRET-FAV"}}) {
        ASSERT_NE(c.request, nullptr) << c.what;
        EXPECT_EQ(c.request->request.auth.token, c.token) << c.what;
        // The expected headers are rebuilt with the same token, so the whole list is compared and
        // not just the auth value.
        EXPECT_EQ(c.request->request.headers, request_with_secrets(c.token).headers) << c.what;
    }
    // The path of a binary body has to return as well, for a saved request and for a history
    // entry.
    EXPECT_EQ(request_in(managed, "r1")->request.binary_file, "/home/me/body.bin");
    EXPECT_EQ(loaded.history[1].request.binary_file, "/tmp/up.bin");
    ASSERT_EQ(loaded.tabs.size(), 2u);
    EXPECT_EQ(loaded.tabs[0].request.auth.token, "SECRET-TAB");
    ASSERT_TRUE(loaded.tabs[0].saved_base);
    EXPECT_EQ(loaded.tabs[0].saved_base->auth.token, "SECRET-BASE");
    EXPECT_EQ(loaded.tabs[0].saved_base->headers, request_with_secrets("SECRET-BASE").headers);
    // The tab and its base got their tokens back above, yet the session file itself must not
    // contain them. Searching for the shared prefix covers both at once.
    EXPECT_EQ(text_of(root::session_file_path(root.path(), "w1")).find("SECRET-"), std::string::npos);
}

TEST_F(RoundTrip, TheRestOfTheSnapshotComesBackAsSaved) {
    tree_read::LoadErrors errors;
    auto loaded = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    // Built anew instead of being kept from SetUp; the same linked folder has to be passed for
    // source_folder to match.
    auto const s = full_snapshot(linked_folder());

    EXPECT_EQ(loaded.workspaces, s.workspaces);
    EXPECT_EQ(loaded.active_workspace, "w1");
    EXPECT_EQ(loaded.globals.active_environment_id, "e2");
    ASSERT_EQ(loaded.globals.environments.size(), 2u);
    EXPECT_EQ(loaded.globals.environments[0].name, "Staging");
    EXPECT_EQ(loaded.globals.environments[1].name, "Prod");
    EXPECT_EQ(loaded.globals.globals.id, "__globals__");

    // History newest first.
    EXPECT_EQ(loaded.history[0].id, "h2");
    EXPECT_EQ(loaded.history[1].id, "h1");

    EXPECT_EQ(loaded.tabs[0].id, "t1");
    EXPECT_EQ(loaded.tabs[0].collection_id, "c1");
    EXPECT_EQ(loaded.tabs[0].saved_request_id, "r1");
    // Compares the whole base, so its changed url counts as well as its token.
    EXPECT_EQ(loaded.tabs[0].saved_base, s.tabs[0].saved_base);
    EXPECT_FALSE(loaded.tabs[0].saved_base_unknown);
    EXPECT_EQ(loaded.tabs[1].request, s.tabs[1].request);
    // A new request has nothing to agree with.
    EXPECT_FALSE(loaded.tabs[1].saved_base);
    EXPECT_FALSE(loaded.tabs[1].saved_base_unknown);
    EXPECT_EQ(loaded.active_request_tab_id, "t2");
    EXPECT_EQ(loaded.runner_tabs, s.runner_tabs);
    EXPECT_EQ(loaded.active_runner_id, "run1");
    EXPECT_EQ(loaded.expanded_collections, s.expanded_collections);
    EXPECT_EQ(loaded.project_collection_id, "c1");
    EXPECT_EQ(loaded.env_editing_id, "e1");
    EXPECT_EQ(loaded.sidebar_view, s.sidebar_view);
    EXPECT_EQ(loaded.request_panel, s.request_panel);
    EXPECT_EQ(loaded.response_panel, s.response_panel);
    EXPECT_EQ(loaded.script_tab, s.script_tab);
    EXPECT_EQ(loaded.vars_tab, s.vars_tab);
    EXPECT_EQ(loaded.env_panel_tab, s.env_panel_tab);

    EXPECT_EQ(loaded.theme, "Solarized");
    EXPECT_EQ(loaded.animations, false);
    EXPECT_EQ(loaded.git_sync_interval_minutes, 15u);
    EXPECT_EQ(loaded.sidebar_width, 280.0f);
    EXPECT_EQ(loaded.code_panel_width, 400.0f);
    EXPECT_EQ(loaded.response_split_fraction, 0.25f);
    EXPECT_TRUE(loaded.sidebar_collapsed);
    EXPECT_TRUE(loaded.response_hidden);
    // full_snapshot leaves this flag alone, so it shows that an unset flag does not come back as
    // true.
    EXPECT_FALSE(loaded.env_panel_open);

    ASSERT_EQ(loaded.collections->size(), 2u);
    auto const& managed = (*loaded.collections)[0];
    auto const& original = (*s.collections)[0];
    EXPECT_EQ(managed.name, original.name);
    EXPECT_EQ(managed.active_environment_id, "c1/e9");
    EXPECT_EQ((*loaded.collections)[1].active_environment_id, "l1/oc-env-dev");
    // Counts the top level only: r1 and the folder f1. The nested r2 is not among them.
    ASSERT_EQ(managed.items.size(), 2u);
    auto const* r1 = request_in(managed, "r1");
    // items[0] of the original is r1, so this covers the url, the secrets and the binary file in
    // one comparison.
    EXPECT_EQ(r1->request, original.items[0].request()->request);
    EXPECT_EQ(r1->name, "Get user");
}

// Items made in the app inside a linked folder have ids of the app's own
// until the folder is read again; their secrets must follow them there.
TEST(LinkedRoundTrip, ItemsMadeInTheAppGetTheirSecretsBackAfterALoad) {
    DataRoot root;
    auto const folder = root.path() / "user" / "linked-api";
    fs::create_directories(folder);
    RequestCollection linked;
    linked.id = "l1";
    linked.name = "Linked API";
    linked.source_folder = folder;
    CollectionFolder made;
    // An id without the "oc-" prefix, as the app gives it before the folder has been read again.
    made.id = "new-folder-1";
    made.name = "Admins";
    made.variables = {var("admin_key", "SECRET-NEW-FOLDER", true)};
    made.children.emplace_back(item("new2", "Ban user", request_with_secrets("SECRET-NEW2")));
    linked.items.emplace_back(item("new1", "Create user", request_with_secrets("SECRET-NEW1")));
    // This one already has the id a load gives, so it shows that an unchanged id keeps its secrets
    // next to the two that change.
    linked.items.emplace_back(item("oc-old.yml", "Old", request_with_secrets("SECRET-OLD")));
    linked.items.emplace_back(std::move(made));
    auto s = workspaces_snapshot({{"w1", "Work"}});
    s.collections = shared_collections(std::vector{std::move(linked)});
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));

    tree_read::LoadErrors errors;
    auto loaded = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(loaded.collections->size(), 1u);
    auto const& back = (*loaded.collections)[0];
    auto const requests = domain::collection::collect_requests(back.items);
    ASSERT_EQ(requests.size(), 3u);
    // The ids of the new items differ after the load, so each request is matched to its token by
    // name. Whatever is neither "Create user" nor "Ban user" must be the old one.
    for (auto const* r : requests) {
        EXPECT_TRUE(r->id.starts_with("oc-")) << r->id;
        auto const token = r->name == "Create user" ? "SECRET-NEW1"
                           : r->name == "Ban user"  ? "SECRET-NEW2"
                                                    : "SECRET-OLD";
        EXPECT_EQ(r->request.auth.token, token) << r->name;
        EXPECT_EQ(r->request.headers, request_with_secrets(token).headers) << r->name;
    }
    // The collection has a single top-level folder, so the loop may keep the last one it meets.
    CollectionFolder const* admins = nullptr;
    for (auto const& i : back.items)
        if (i.folder()) admins = i.folder();
    ASSERT_NE(admins, nullptr);
    EXPECT_TRUE(admins->id.starts_with("oc-folder-")) << admins->id;
    auto const* value = secret_of(admins->variables, "admin_key");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, "SECRET-NEW-FOLDER");

    // No secret is left under an id that no load gives.
    auto const requests_file = text_of(root::request_secrets_file(root.path()));
    auto const environments_file = text_of(root::environment_secrets_file(root.path()));
    // The old id is searched for between "/request/" and a dot, so a longer id that merely
    // contains new1 would not match. The text is printed on failure to show which entry was left
    // behind.
    EXPECT_EQ(requests_file.find("/request/new1."), std::string::npos) << requests_file;
    EXPECT_EQ(requests_file.find("/request/new2."), std::string::npos) << requests_file;
    EXPECT_EQ(environments_file.find("/folder/new-folder-1."), std::string::npos) << environments_file;
}

}  // namespace
}  // namespace app::storage
