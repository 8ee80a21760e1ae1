/*
 * Checks what saving a linked collection writes into its folder, what it removes there and what it
 * leaves alone. The WriteLinked tests build a collection in memory, run it through
 * coordinator::save_profile and look at the folder afterwards; the removal and no-change tests
 * save twice on one root, since the second save is judged against the first. The
 * LinkedEnvironments tests call tree_write::write_linked_environments directly, which fills a plan
 * from the environments given and the files found on disk. They then either inspect the plan's
 * writes and removals or pass it to apply() and read the files back.
 */
#include <gtest/gtest.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/collection_tree.h"
#include "app/storage/tree_write/environment_files.h"
#include "platform/records/read.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::variables::Environment;

constexpr char kRequestFile[] =
    "info:\n  name: Old\n  type: http\nhttp:\n  method: GET\n  url: https://old\n";

// The collection has no items and the folder holds a request file, so a save that took the folder
// as readable would have something to add and something to consider for removal. The exact
// comparison of the tree catches both, including a new opencollection.yml. The workspace document
// must still list the id and path, or the link would be lost once the folder is back.
TEST(WriteLinked, AnUnreadableFolderIsNeitherWrittenNorPrunedButStaysListed) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    put(folder / "stale.yml", kRequestFile);
    auto c = linked(folder);
    c.unreachable = true;
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    EXPECT_EQ(tree_of(folder), (std::map<std::string, std::string>{{"stale.yml", kRequestFile}}));
    auto doc = platform::records::read_json<documents::WorkspaceDocument>(
        text_of(root.path() / "profile/workspaces/work--w1/workspace.json"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->linked_collections.size(), 1u);
    EXPECT_EQ(doc->linked_collections[0].id, "l1");
    EXPECT_EQ(doc->linked_collections[0].path, folder.string());
}

// An id of the form "oc-" plus a relative path names the file itself: "oc-users/get-user.yml" goes
// to users/get-user.yml. An id without that prefix gets a file name from the item's name and id,
// inside its parent's folder: "New one" with id "new1" becomes users/new-one--new1.yml.
TEST(WriteLinked, ItemsAreWrittenWhereTheirIdsSay) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    auto c = linked(folder);
    CollectionFolder users;
    users.id = "oc-folder-users";
    users.name = "Users";
    users.children.emplace_back(saved("oc-users/get-user.yml", "Get user", request_with_secrets("T")));
    users.children.emplace_back(saved("new1", "New one", request_with_secrets("T")));
    c.items.emplace_back(std::move(users));
    // Taken literally from user/api, this path climbs two levels and ends at escape.yml in the
    // data root. The checks below look there and one level up, in user/.
    c.items.emplace_back(saved("oc-../../escape.yml", "Escape", request_with_secrets("T")));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    auto const files = tree_of(folder);
    EXPECT_TRUE(files.contains("opencollection.yml"));
    EXPECT_TRUE(files.contains("users/folder.yml"));
    EXPECT_TRUE(files.contains("users/get-user.yml"));
    EXPECT_TRUE(files.contains("users/new-one--new1.yml"));
    // ".." segments are replaced by their digests: nothing leaves the folder.
    EXPECT_FALSE(fs::exists(root.path() / "escape.yml"));
    EXPECT_FALSE(fs::exists(root.path() / "user/escape.yml"));
    for (auto const& [path, bytes] : files) EXPECT_EQ(bytes.find("extensions"), std::string::npos) << path;
}

TEST(WriteLinked, TheVelmorFolderServesAsItemsRootWhenPresent) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    // The folder is empty when the save runs: its presence alone moves the items from the linked
    // folder's top into it.
    fs::create_directories(folder / ".velmor");
    auto c = linked(folder);
    c.items.emplace_back(saved("oc-a.yml", "A", request_with_secrets("T")));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    EXPECT_TRUE(fs::is_regular_file(folder / ".velmor/a.yml"));
    EXPECT_FALSE(fs::exists(folder / "a.yml"));
}

// Removal needs two saves. The first has the two stale requests as items, the second no longer
// does, and that difference is what lets their files go.
TEST(WriteLinked, PruneRemovesOnlyRequestFilesThatAreNoLongerItems) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    struct File {
        std::string path, bytes;
        // Whether the file is still there after the second save. Several files that stay hold the
        // same text as the stale ones, so the text alone must not be enough to remove a file.
        bool stays;
    };
    std::vector<File> const files = {
        {"stale.yml", kRequestFile, false},
        {"sub/stale.yml", kRequestFile, false},
        {"notes.yml", "title: my notes\nitems: [1, 2]\n", true},
        {"broken.yml", "info: [unclosed\n", true},
        {"Upper.YML", kRequestFile, true},
        {"readme.md", "hello", true},
        {"environments/old.yml", kRequestFile, true},
        {"node_modules/x.yml", kRequestFile, true},
        {".git/y.yml", kRequestFile, true},
    };
    for (auto const& f : files) put(folder / f.path, f.bytes);
    // A request file the app never read (another program's, new since)
    // is not one of its items either, and stays.
    put(folder / "added-outside.yml", kRequestFile);
    auto c = linked(folder);
    c.items.emplace_back(saved("oc-kept.yml", "Kept", request_with_secrets("T")));
    // The stale ones were items of the last save.
    auto before = c;
    // These ids must name the same paths as the stale entries in the table: "oc-sub/stale.yml"
    // stands for sub/stale.yml.
    before.items.emplace_back(saved("oc-stale.yml", "Stale", request_with_secrets("T")));
    before.items.emplace_back(saved("oc-sub/stale.yml", "Stale", request_with_secrets("T")));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(before)));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    for (auto const& f : files) EXPECT_EQ(fs::exists(folder / f.path), f.stays) << f.path;
    EXPECT_TRUE(fs::exists(folder / "kept.yml"));
    EXPECT_TRUE(fs::exists(folder / "added-outside.yml"));
}

TEST(WriteLinked, APruneWalkEndsOnAFolderLoop) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    put(folder / "sub/stale.yml", kRequestFile);
    // sub/loop points back to the linked folder, so a walk that followed it would go through
    // sub/loop/sub/loop without end. The stale file sits beside the link, so the walk can't avoid
    // the loop by skipping sub.
    fs::create_directory_symlink(folder, folder / "sub/loop");
    auto c = linked(folder);
    auto before = c;
    before.items.emplace_back(saved("oc-sub/stale.yml", "Stale", request_with_secrets("T")));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(before)));
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    EXPECT_FALSE(fs::exists(folder / "sub/stale.yml"));
}

TEST(WriteLinked, AnUnchangedLinkedSaveTouchesNothing) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    auto c = linked(folder);
    c.items.emplace_back(saved("oc-a.yml", "A", request_with_secrets("T")));
    // The last two arguments of var are secret and local, so this environment has one shared
    // variable and one local one.
    c.environments = {{"l1/oc-env-dev", "Dev", {var("host", "h"), var("mine", "m", false, true)}, 0}};
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    // Times are taken over the whole data root, so the profile's own files must stay untouched as
    // well as the linked folder's.
    auto const before = mtimes_of(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), linked_snapshot(c)));
    EXPECT_EQ(mtimes_of(root.path()), before);
}

class LinkedEnvironments : public ::testing::Test {
protected:
    fs::path dir() const { return root.path() / "environments"; }
    // Plans against the files as they are on disk now; nothing here applies the plan. last_secrets
    // is replaced on every call, so it holds the secrets of the latest one.
    root::TreeWritePlan write(std::vector<Environment> envs) {
        root::TreeWritePlan plan;
        tree_write::OverlayAccumulator secrets;
        tree_write::write_linked_environments(plan, root.path(), "l1", envs, secrets);
        last_secrets = secrets.entries;
        return plan;
    }
    DataRoot root;
    tree_write::FieldMap last_secrets;
};

// Three kinds of variable part ways here: a plain shared one is written with its value, a shared
// secret keeps its row in dev.yml but its value goes to the secrets overlay, and a local one goes
// to dev.local.yml, value included even when secret. That is why the local file must have mode
// 0600 and an ignore line.
TEST_F(LinkedEnvironments, LocalVariablesGoToTheLocalFileAndGitIgnoresThem) {
    // No line end after the last entry: the save has to add one first, or the two patterns would
    // run together on one line.
    put(dir() / ".gitignore", "node_modules");
    auto plan =
        write({{"x",
                "Dev",
                {var("host", "h"), var("pw", "SECRET-SHARED", true), var("mine", "LOCAL", true, true)},
                0}});
    apply(plan);
    auto const shared = text_of(dir() / "dev.yml");
    EXPECT_EQ(shared,
              "name: Dev\nvariables:\n- name: host\n  value: h\n  enabled: true\n  secret: false\n"
              "- name: pw\n  enabled: true\n  secret: true\n");
    EXPECT_EQ(text_of(dir() / "dev.local.yml"),
              "name: Dev\nvariables:\n- name: mine\n  value: LOCAL\n  enabled: true\n  secret: true\n");
    EXPECT_EQ(mode_of(dir() / "dev.local.yml"), 0600u);
    EXPECT_EQ(text_of(dir() / ".gitignore"), "node_modules\n*.local.yml\n");
    // The key is built from the collection id and "oc-env-dev", not from the environment's own id
    // "x". Index 1 is pw, the second variable.
    EXPECT_EQ(last_secrets.at("collection/l1/environment/l1/oc-env-dev.variables[1].value"), "SECRET-SHARED");
    // Added once.
    apply(write({{"x", "Dev", {var("mine", "LOCAL", true, true)}, 0}}));
    EXPECT_EQ(text_of(dir() / ".gitignore"), "node_modules\n*.local.yml\n");
}

TEST_F(LinkedEnvironments, TheIgnoreLineEndsAsTheIgnoreFilesLinesDo) {
    struct Case {
        char const* before;
        char const* after;
    } const cases[] = {
        {"", "*.local.yml\n"},
        {"node_modules\n", "node_modules\n*.local.yml\n"},
        {"node_modules\r\n", "node_modules\r\n*.local.yml\r\n"},
        {"node_modules\r\ndist", "node_modules\r\ndist\r\n*.local.yml\r\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.before);
        put(dir() / ".gitignore", c.before);
        // From the second case on, dev.local.yml is already there from the case before, and the
        // ignore line must still be added.
        apply(write({{"x", "Dev", {var("mine", "LOCAL", true, true)}, 0}}));
        EXPECT_EQ(text_of(dir() / ".gitignore"), c.after);
    }
}

TEST_F(LinkedEnvironments, TheSameRowsAreNotRewrittenButAnotherOrderIs) {
    // The rows lack enabled and secret and the file has a key of its own, so its text differs from
    // what the writer would produce. It still counts as unchanged, because the rows say the same
    // as the variables.
    put(dir() / "dev.yml",
        "name: Dev\nextra: kept\nvariables:\n- name: a\n  value: '1'\n- name: b\n  value: '2'\n");
    auto same = write({{"x", "Dev", {var("a", "1"), var("b", "2")}, 0}});
    EXPECT_FALSE(same.writes.contains(dir() / "dev.yml"));
    auto swapped = write({{"x", "Dev", {var("b", "2"), var("a", "1")}, 0}});
    EXPECT_TRUE(swapped.writes.contains(dir() / "dev.yml"));
}

// Only the value goes from '1' to '2'. The comment, the kind of line end and a missing last line
// end must come through byte for byte, so that a diff of the file shows one changed line.
TEST_F(LinkedEnvironments, AChangedValueKeepsTheFilesLineEnds) {
    struct Case {
        char const* what;
        char const* before;
        char const* after;
    } const cases[] = {
        {"LF", "name: Dev # ours\nvariables:\n- name: a\n  value: '1'\n  enabled: true\n  secret: false\n",
         "name: Dev # ours\nvariables:\n- name: a\n  value: '2'\n  enabled: true\n  secret: false\n"},
        {"CR LF",
         "name: Dev # ours\r\nvariables:\r\n- name: a\r\n  value: '1'\r\n  enabled: true\r\n  secret: "
         "false\r\n",
         "name: Dev # ours\r\nvariables:\r\n- name: a\r\n  value: '2'\r\n  enabled: true\r\n  secret: "
         "false\r\n"},
        {"no line end after the last line",
         "name: Dev # ours\nvariables:\n- name: a\n  value: '1'\n  enabled: true\n  secret: false",
         "name: Dev # ours\nvariables:\n- name: a\n  value: '2'\n  enabled: true\n  secret: false"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        put(dir() / "dev.yml", c.before);
        apply(write({{"x", "Dev", {var("a", "2")}, 0}}));
        EXPECT_EQ(text_of(dir() / "dev.yml"), c.after);
    }
}

TEST_F(LinkedEnvironments, StaleEnvironmentFilesGoAndForeignOnesStay) {
    put(dir() / "old.yml", "name: Old\nvariables: []\n");
    put(dir() / "old.local.yml", "name: Old\nvariables: []\n");
    put(dir() / "dev.local.yml", "name: Dev\nvariables: []\n");
    // A YAML list at the top instead of a map with a name and variables: not an environment file,
    // so it stays even when no environments are left.
    put(dir() / "notes.yml", "- just\n- a list\n");
    put(dir() / "readme.txt", "hi");
    auto plan = write({{"x", "Dev", {var("mine", "v", false, true)}, 0}});
    std::set<fs::path> removed(plan.removals.begin(), plan.removals.end());
    EXPECT_EQ(removed, (std::set<fs::path>{dir() / "old.yml", dir() / "old.local.yml"}));
    // With no environments left, every environment file goes.
    auto none = write({});
    // The first plan was never applied, so this one is made from the same files. dev.local.yml was
    // kept before because Dev had a local variable, and goes now.
    removed = std::set<fs::path>(none.removals.begin(), none.removals.end());
    EXPECT_TRUE(removed.contains(dir() / "dev.local.yml"));
    EXPECT_FALSE(removed.contains(dir() / "notes.yml"));
}

// Dev itself still exists; what makes its local file stale is that no local variable remains to
// put in it. The exact comparison also shows that nothing else is removed.
TEST_F(LinkedEnvironments, TheLastLocalVariableBecomingSharedRemovesTheLocalFile) {
    put(dir() / "dev.local.yml", "name: Dev\nvariables:\n- name: mine\n  value: v\n");
    auto plan = write({{"x", "Dev", {var("mine", "v")}, 0}});
    EXPECT_EQ(plan.removals, (std::vector<fs::path>{dir() / "dev.local.yml"}));
}

}  // namespace
}  // namespace app::storage
