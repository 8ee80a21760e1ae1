/*
 * Writes hand-made documents into a temporary data root, runs load_profile on it and checks the
 * snapshot and the error list that come back. A manifest decides first whether there is a profile
 * at all; then settings, layout, the workspace list and the active workspace's session are each
 * judged on their own, so a rejected document costs its own values and one error while the rest
 * still loads. Several tests overwrite one document and load again from the same root, which also
 * shows that nothing is carried over from the load before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/profile_loader.h"
#include "load_support.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using namespace load_testing;

// Keeps the list order, so one comparison checks both which workspaces were listed and how they
// were sorted.
std::vector<std::string> ids_of(std::vector<WorkspaceSummary> const& list) {
    std::vector<std::string> out;
    for (auto const& w : list) out.push_back(w.id);
    return out;
}

// gtest builds a new fixture object for each test, so no test sees documents another one wrote.
class LoadProfile : public ::testing::Test {
protected:
    fs::path root() const { return dir.path(); }
    // The body is spliced in right after the header fields, so it must be empty or begin with a
    // comma, as in `, "active_request_tab_id": "t2"`.
    void put_session(std::string const& workspace, std::string const& body) {
        put_file(root::session_file_path(root(), workspace), "{" + header("velmor-session") + body + "}");
    }
    TempDir dir;
};

// Settings, layout and workspace are all valid here, so the empty snapshot can only come from the
// manifest. A folder standing at the manifest's path counts as no manifest, and neither case is an
// error.
TEST_F(LoadProfile, WithoutAManifestItIsAFirstStart) {
    struct Case {
        char const* name;
        bool manifest_folder;
    };
    for (auto c : {Case{"missing", false}, Case{"a folder", true}}) {
        // A root per case, since the fixture's would carry the first case's documents into the
        // second.
        TempDir fresh;
        if (c.manifest_folder) fs::create_directories(root::manifest_file(fresh.path()));
        put_file(root::settings_file(fresh.path()), "{" + header("velmor-settings") + R"(, "theme": "X"})");
        put_file(root::ui_file(fresh.path()), "{" + header("velmor-ui") + R"(, "sidebar_width": 300})");
        put_workspace(fresh.path(), "work--w1", "w1", 0);
        auto loaded = load_profile(fresh.path());
        EXPECT_TRUE(loaded.errors.empty()) << c.name;
        EXPECT_TRUE(loaded.snapshot.workspaces.empty()) << c.name;
        EXPECT_FALSE(loaded.snapshot.active_workspace) << c.name;
        EXPECT_FALSE(loaded.snapshot.theme) << c.name;
        EXPECT_FALSE(loaded.snapshot.sidebar_width) << c.name;
        // The collections pointer has to be set even when there is nothing to show. The assertion
        // stops the test before the next line would dereference null.
        ASSERT_TRUE(loaded.snapshot.collections) << c.name;
        EXPECT_TRUE(loaded.snapshot.collections->empty()) << c.name;
    }
}

// A manifest that exists but has the wrong kind is not a first start: it gives one error, is moved
// aside, and w1 is still listed and made active.
TEST_F(LoadProfile, AManifestOfTheWrongKindIsRecordedAndTheRestLoads) {
    put_manifest(root(), "velmor-settings");
    put_workspace(root(), "work--w1", "w1", 0);
    auto loaded = load_profile(root());
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_EQ(loaded.errors[0].path, root::manifest_file(root()));
    // Kept aside, so the next save's fresh manifest does not replace it.
    auto aside = root::manifest_file(root());
    // The += operator extends the file name itself, while /= would name a child of the manifest
    // path.
    aside += ".unreadable";
    EXPECT_EQ(loaded.errors[0].message,
              "expected document kind velmor-profile, got velmor-settings; kept as " + aside.string());
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_EQ(ids_of(loaded.snapshot.workspaces), std::vector<std::string>{"w1"});
    EXPECT_EQ(loaded.snapshot.active_workspace, "w1");
}

// The same theme is written twice, first in a valid document and then in one with text after the
// closing brace. The second is rejected as a whole, although the theme stands before the bad part.
TEST_F(LoadProfile, SettingsAreSetOnlyFromAnAcceptedDocument) {
    put_manifest(root());
    put_file(root::settings_file(root()),
             "{" + header("velmor-settings") + R"(, "theme": "Solar", "animations": false})");
    auto loaded = load_profile(root());
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_EQ(loaded.snapshot.theme, "Solar");
    EXPECT_EQ(loaded.snapshot.animations, false);
    // Keys the file leaves out take their defaults.
    EXPECT_EQ(loaded.snapshot.stream_responses, true);

    put_file(root::settings_file(root()),
             "{" + header("velmor-settings") + R"(, "theme": "Solar"} trailing)");
    loaded = load_profile(root());
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_EQ(loaded.errors[0].path, root::settings_file(root()));
    // Only the path prefix is fixed; the wording that follows it is left open.
    EXPECT_TRUE(loaded.errors[0].message.starts_with(root::settings_file(root()).string() + ": "))
        << loaded.errors[0].message;
    // Unset is not the same as a default: a key left out of an accepted file gets its default,
    // while a rejected file leaves the value empty.
    EXPECT_FALSE(loaded.snapshot.theme);
    EXPECT_FALSE(loaded.snapshot.animations);
}

// Layout differs from settings in that keys left out get no default. The width 12.5 is neither
// rounded nor clamped, and an unknown key is no error.
TEST_F(LoadProfile, LayoutValuesComeFromTheUiDocumentAsTheyStand) {
    put_manifest(root());
    put_file(root::ui_file(root()),
             "{" + header("velmor-ui") + R"(, "sidebar_width": 12.5, "env_panel_open": true, "unknown": 1})");
    auto loaded = load_profile(root());
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_EQ(loaded.snapshot.sidebar_width, 12.5f);
    EXPECT_TRUE(loaded.snapshot.env_panel_open);
    EXPECT_FALSE(loaded.snapshot.code_panel_width);
    EXPECT_FALSE(loaded.snapshot.sidebar_collapsed);

    // A repeated key rejects the whole document: neither 1 nor 2 becomes the width, and
    // env_panel_open is lost too although it is written once.
    put_file(
        root::ui_file(root()),
        "{" + header("velmor-ui") + R"(, "sidebar_width": 1, "sidebar_width": 2, "env_panel_open": true})");
    loaded = load_profile(root());
    EXPECT_EQ(loaded.errors.size(), 1u);
    EXPECT_FALSE(loaded.snapshot.sidebar_width);
    EXPECT_FALSE(loaded.snapshot.env_panel_open);
}

// The folder numbers would put beta first, so the expected list can't come from the directory
// order. Order -5 puts gamma first; the other four tie at 1000 and go by id, where 'Z' (0x5A)
// sorts before 'a' (0x61), and alpha, a prefix of alphabet, comes before it.
TEST_F(LoadProfile, WorkspacesAreListedByOrderThenIdByteByByte) {
    put_manifest(root());
    put_workspace(root(), "work--1", "beta", 1000);
    put_workspace(root(), "work--2", "alpha", 1000);
    put_workspace(root(), "work--3", "gamma", -5);
    put_workspace(root(), "work--4", "alphabet", 1000);
    put_workspace(root(), "work--5", "Zed", 1000);
    auto loaded = load_profile(root());
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_EQ(ids_of(loaded.snapshot.workspaces),
              (std::vector<std::string>{"gamma", "Zed", "alpha", "alphabet", "beta"}));
    EXPECT_EQ(loaded.snapshot.workspaces[1].name, "Name Zed");
    // With no local session on disk, the first workspace in sorted order becomes the active one.
    EXPECT_EQ(loaded.snapshot.active_workspace, "gamma");
}

TEST_F(LoadProfile, AWorkspaceThatFailsItsHeaderIsNotListed) {
    put_manifest(root());
    // The last argument is the schema version. Order 0 would have put this workspace ahead of ok
    // had it been accepted.
    put_workspace(root(), "work--new", "new", 0, 2);
    put_workspace(root(), "work--ok", "ok", 1);
    // A folder without a workspace.json is passed over without an error, which is why exactly one
    // is expected below.
    fs::create_directories(root::workspaces_dir(root()) / "work--empty");
    auto loaded = load_profile(root());
    EXPECT_EQ(ids_of(loaded.snapshot.workspaces), std::vector<std::string>{"ok"});
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_EQ(loaded.errors[0].path, root::workspaces_dir(root()) / "work--new" / "workspace.json");
    EXPECT_EQ(loaded.errors[0].message, "unsupported schema version 2 for velmor-workspace");
}

// The session is only a wish: its id is used if that workspace was listed, else the first one is
// taken. An id that isn't listed is no error, but a session of the wrong kind is one, and its "b"
// is then ignored although b exists.
TEST_F(LoadProfile, TheLocalSessionChoosesAListedWorkspaceOnly) {
    put_manifest(root());
    put_workspace(root(), "work--a", "a", 0);
    put_workspace(root(), "work--b", "b", 1);
    struct Case {
        char const* name;
        std::string active;
        std::string kind;
        std::string chosen;
        std::size_t errors;
    };
    for (auto const& c : {Case{"listed", "b", "velmor-local-session", "b", 0},
                          Case{"not listed", "zzz", "velmor-local-session", "a", 0},
                          Case{"wrong kind", "b", "velmor-ui", "a", 1}}) {
        put_local_session(root(), c.active, c.kind);
        auto loaded = load_profile(root());
        EXPECT_EQ(loaded.snapshot.active_workspace, c.chosen) << c.name;
        EXPECT_EQ(loaded.errors.size(), c.errors) << c.name;
    }
}

// The session names w1, yet the result must be unset rather than an id that no listed workspace
// has.
TEST_F(LoadProfile, NoWorkspacesMeansNoActiveWorkspace) {
    put_manifest(root());
    put_local_session(root(), "w1");
    auto loaded = load_profile(root());
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_FALSE(loaded.snapshot.active_workspace);
    EXPECT_TRUE(loaded.snapshot.workspaces.empty());
}

TEST_F(LoadProfile, TheActiveTabFallsBackToTheFirstTab) {
    put_manifest(root());
    put_workspace(root(), "work--w1", "w1", 0);
    // Starts with a comma because put_session places it directly behind the header.
    std::string const tabs = R"(, "tabs": [{"id": "t1", "request": {"request": {"url": "https://a/"}}},
                                           {"id": "t2", "request": {"request": {"url": "https://b/"}}}])";
    struct Case {
        char const* name;
        std::string body;
        std::optional<std::string> active;
    };
    // "gone" matches neither t1 nor t2, so t1 is taken as the first tab. Without tabs there is no
    // first one, and the "t1" in the document is dropped instead of being passed on.
    for (auto const& c :
         {Case{"names a tab", tabs + R"(, "active_request_tab_id": "t2")", "t2"},
          Case{"names no tab", tabs + R"(, "active_request_tab_id": "gone")", "t1"},
          Case{"unset", tabs, "t1"}, Case{"no tabs", R"(, "active_request_tab_id": "t1")", std::nullopt}}) {
        // No local session is needed: w1 is the only workspace and so the active one, whose
        // session gets read.
        put_session("w1", c.body);
        auto loaded = load_profile(root());
        EXPECT_TRUE(loaded.errors.empty()) << c.name;
        EXPECT_EQ(loaded.snapshot.active_request_tab_id, c.active) << c.name;
    }
}

TEST_F(LoadProfile, TheActiveEnvironmentMustBeGlobalsOrAWorkspaceEnvironment) {
    put_manifest(root());
    put_workspace(root(), "work--w1", "w1", 0);
    // The session refers to the id e1 in the extensions block, not to the file name or to "Dev".
    put_file(root::environments_dir(root(), "w1") / "dev.yml",
             "name: Dev\nvariables: []\nextensions:\n  velmor:\n    id: e1\n    order: 0\n");
    struct Case {
        char const* name;
        std::string active;
        std::optional<std::string> kept;
    };
    // Ids are compared exactly, so a capital G is enough to lose the globals. An id of a
    // collection's environment is dropped as well, and neither case counts as an error.
    for (auto const& c : {Case{"globals", "__globals__", "__globals__"}, Case{"workspace env", "e1", "e1"},
                          Case{"capital G", "__Globals__", std::nullopt},
                          Case{"collection env", "c1/oc-env-dev", std::nullopt}}) {
        // The first literal ends with the value's opening quote and the last one holds only its
        // closing quote.
        put_session("w1", R"(, "active_environment_id": ")" + c.active + R"(")");
        auto loaded = load_profile(root());
        EXPECT_TRUE(loaded.errors.empty()) << c.name;
        EXPECT_EQ(loaded.snapshot.globals.active_environment_id, c.kept) << c.name;
    }
}

// Both collections would fail if they were read: one links to a path that doesn't exist, the other
// is broken YAML. No error therefore shows that load_profile doesn't touch them.
TEST_F(LoadProfile, CollectionsAreLeftToTheStartUpSteps) {
    put_manifest(root());
    put_workspace(root(), "work--w1", "w1", 0, 1, R"({"id": "l1", "path": "/nowhere/at/all"})");
    put_file(root::collections_dir(root(), "w1") / "c--c1" / "opencollection.yml", "broken: [");
    auto loaded = load_profile(root());
    EXPECT_TRUE(loaded.errors.empty());
    ASSERT_TRUE(loaded.snapshot.collections);
    EXPECT_TRUE(loaded.snapshot.collections->empty());
}

// Loading has a side effect: it records the listed ids for later saves. Workspace b has schema
// version 2, isn't listed, and so must not be recorded either.
TEST_F(LoadProfile, ListedWorkspacesBecomeKnownToTheWriter) {
    put_manifest(root());
    put_workspace(root(), "work--a", "a", 0);
    put_workspace(root(), "work--b", "b", 0, 2);
    (void)load_profile(root());
    EXPECT_EQ(coordinator::known_workspaces(root()), std::set<std::string>{"a"});
}

}  // namespace
}  // namespace app::storage::tree_read
