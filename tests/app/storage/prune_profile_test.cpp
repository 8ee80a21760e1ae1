/*
 * Checks which files a save of the profile plans to remove and which it must leave. The fixture
 * lays out a data root on disk, seeds a plan with the writes of a save where a case needs them,
 * and lets the prune add removals to it. Nothing is applied there, so the assertions read the plan
 * and not the disk. The last test runs two whole saves instead and looks at the files themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/prune.h"
#include "domain/persistence/response.h"
#include "domain/response/stored.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using tree_write::PruneInputs;

std::set<fs::path> removals_of(root::TreeWritePlan const& plan) {
    return {plan.removals.begin(), plan.removals.end()};
}

class Prune : public ::testing::Test {
protected:
    // A deleted workspace loses its folder when the root has a manifest, so every fixture test
    // starts with one; the test for its absence takes it away again.
    void SetUp() override { put(root::manifest_file(base()), "{}"); }
    fs::path const& base() const { return data.path(); }
    fs::path ws(std::string const& id) const { return root::workspace_dir(base(), id); }
    // The plan comes in by value and goes back out, so a test can fill in the writes first and
    // have the removals added beside them.
    root::TreeWritePlan run(PruneInputs const& in, root::TreeWritePlan plan = {}) {
        tree_write::prune_profile_tree(base(), in, plan);
        return plan;
    }
    // The workspaces still listed, the active one, and those this process has known. A deleted
    // workspace is in the last set and missing from the first.
    PruneInputs inputs(std::set<std::string> ids, std::string active, std::set<std::string> known = {}) {
        return {std::move(ids), std::move(active), std::move(known)};
    }
    DataRoot data;
};

// Four files go: two in the workspace's folder, one of them nested below history/2024/01, and two
// kept outside it, the session and the response references.
TEST_F(Prune, ADeletedWorkspaceThisProcessKnewLosesItsFilesSessionAndReferences) {
    put(ws("gone") / "workspace.json", "{}");
    put(ws("gone") / "history/2024/01/h.yml", "a: 1");
    put(root::session_file_path(base(), "gone"), "{}");
    put(root::response_refs_file(base(), "gone"), "{}");
    auto plan = run(inputs({"a"}, "a", {"a", "gone"}));
    EXPECT_EQ(removals_of(plan),
              (std::set<fs::path>{ws("gone") / "workspace.json", ws("gone") / "history/2024/01/h.yml",
                                  root::session_file_path(base(), "gone"),
                                  root::response_refs_file(base(), "gone")}));
}

TEST_F(Prune, WorkspaceFoldersThisProcessNeverKnewStay) {
    // A folder whose workspace.json failed to load, is damaged or newer is
    // never listed, so never known.
    put(ws("damaged") / "workspace.json", "{broken");
    put(root::session_file_path(base(), "damaged"), "{}");
    put(root::response_refs_file(base(), "damaged"),
        "{\"kind\":\"velmor-response-refs\",\"schema_version\":1}");
    auto plan = run(inputs({"a"}, "a", {"a"}));
    EXPECT_TRUE(plan.removals.empty());
}

TEST_F(Prune, WithoutAManifestEveryWorkspaceFolderStays) {
    fs::remove(root::manifest_file(base()));
    put(ws("gone") / "workspace.json", "{}");
    auto plan = run(inputs({"a"}, "a", {"a", "gone"}));
    EXPECT_FALSE(removals_of(plan).contains(ws("gone") / "workspace.json"));
}

TEST_F(Prune, UnplannedFilesOfTheActiveWorkspaceGoUnlessTheyDoNotParse) {
    // Of the files no write names, old--r1.yml and old.json parse and go, while notes.txt is of
    // another kind and broken.yml does not parse, so both stay. stale.yml parses too, but its
    // workspace is listed and not active, and this save plans no writes for it.
    put(ws("a") / "collections/x--c1/.velmor/old--r1.yml", "info:\n  name: Old\n");
    put(ws("a") / "collections/x--c1/.velmor/planned.yml", "info: {}\n");
    put(ws("a") / "notes.txt", "mine");
    put(ws("a") / "broken.yml", "a: [unclosed\n");
    put(ws("a") / "old.json", "{\"x\":1}");
    put(ws("other") / "stale.yml", "a: 1\n");
    root::TreeWritePlan plan;
    // The save writes collection c1.
    plan.write(ws("a") / "collections/x--c1/opencollection.yml", "info: {}\n");
    plan.write(ws("a") / "collections/x--c1/.velmor/planned.yml", "info: {}\n");
    plan = run(inputs({"a", "other"}, "a", {"a", "other"}), std::move(plan));
    EXPECT_EQ(removals_of(plan),
              (std::set<fs::path>{ws("a") / "collections/x--c1/.velmor/old--r1.yml", ws("a") / "old.json"}));
}

// A save stopped between two removals must not leave files that no load
// reaches: a collection's or folder's own file goes after everything below
// it, whatever order the folder lists its entries in.
TEST_F(Prune, AContainerFileIsRemovedAfterTheFilesItHolds) {
    auto const c = ws("gone") / "collections/x--c1";
    put(ws("gone") / "workspace.json", "{}");
    put(c / "opencollection.yml", "info: {}\n");
    put(c / "a.yml", "info: {}\n");
    put(c / "environments/e.yml", "name: E\n");
    put(c / ".velmor/folder--f1/folder.yml", "info: {}\n");
    put(c / ".velmor/folder--f1/z.yml", "info: {}\n");
    put(c / ".velmor/folder--f1/b.yml", "info: {}\n");
    auto const plan = run(inputs({"a"}, "a", {"a", "gone"}));
    // A path missing from the list gets the position past its end, 7 here, and would pass as the
    // later one, so the count is asserted first.
    auto at = [&](fs::path const& p) {
        return std::find(plan.removals.begin(), plan.removals.end(), p) - plan.removals.begin();
    };
    ASSERT_EQ(plan.removals.size(), 7u);
    auto const f1 = c / ".velmor/folder--f1";
    // By name b.yml sorts before folder.yml and z.yml after it, so a plain alphabetical order
    // fails one of these two checks.
    EXPECT_LT(at(f1 / "b.yml"), at(f1 / "folder.yml"));
    EXPECT_LT(at(f1 / "z.yml"), at(f1 / "folder.yml"));
    for (auto const& inner : {f1 / "folder.yml", c / "a.yml", c / "environments/e.yml"})
        EXPECT_LT(at(inner), at(c / "opencollection.yml")) << inner;
}

// Neither "work-" nor "mine" is taken for a workspace's folder, so their YAML files stay although
// they parse. The legacy history and favorites go without any workspace being deleted.
TEST_F(Prune, OtherFoldersAndLegacyFolders) {
    put(root::workspaces_dir(base()) / "work-" / "a.yml", "a: 1");
    put(root::workspaces_dir(base()) / "mine/a.yml", "a: 1");
    put(root::legacy_history_dir(base()) / "2020/01/h.yml", "x");
    put(root::legacy_favorites_dir(base()) / "f.yml", "x");
    auto plan = run(inputs({"a"}, "a", {"a"}));
    EXPECT_EQ(removals_of(plan), (std::set<fs::path>{root::legacy_history_dir(base()) / "2020/01/h.yml",
                                                     root::legacy_favorites_dir(base()) / "f.yml"}));
}

// A stored record and its blob on disk; the id of the record.
std::string store_response(fs::path const& base, std::string body) {
    domain::response::ParkedResponse r;
    r.status = 200;
    r.body = std::move(body);
    // The record names its blob through `body`. There may be no blob, so that name is read just
    // when one was made.
    auto written = domain::persistence::write_blob(r);
    put(root::stored_response_path(base, written.record.id),
        domain::response::stored_response_file(written.record));
    if (written.blob) put(root::blob_file_path(base, *written.record.body), *written.blob);
    return written.record.id;
}

std::string refs_text(std::vector<std::string> ids) {
    domain::response::ResponseRefs refs{"velmor-response-refs", 1, std::move(ids)};
    return platform::records::write_json_pretty(refs);
}

domain::response::StoredResponse record_of(fs::path const& base, std::string const& id) {
    return *domain::response::read_stored_response_text(text_of(root::stored_response_path(base, id)));
}

// The references of "a" come from the plan and those of "b" from the disk, and both keep their
// records alive. The two responses nobody lists lose record and blob, four paths in all.
TEST_F(Prune, RecordsAndBlobsLiveWhileSomeReferenceFileListsThem) {
    auto const kept_active = store_response(base(), "active body");
    auto const kept_other = store_response(base(), "other body");
    auto const dropped = store_response(base(), "dropped body");
    auto const shared_a = store_response(base(), "shared");
    put(root::response_refs_file(base(), "b"), refs_text({kept_other}));
    root::TreeWritePlan plan;
    plan.write(root::response_refs_file(base(), "a"), refs_text({kept_active}));
    // The kept blob's name without its extension, and below it a name that no record gives: both
    // lie among the blobs and stay.
    put(root::blob_file_path(base(), *record_of(base(), kept_active).body).replace_extension(""),
        "same digest");
    put(root::local_dir(base()) / "blobs/loose.deflate", "x");
    plan = run(inputs({"a", "b"}, "a", {"a", "b"}), std::move(plan));
    auto const removed = removals_of(plan);
    EXPECT_EQ(removed, (std::set<fs::path>{root::stored_response_path(base(), dropped),
                                           root::blob_file_path(base(), *record_of(base(), dropped).body),
                                           root::stored_response_path(base(), shared_a),
                                           root::blob_file_path(base(), *record_of(base(), shared_a).body)}));
}

// The planned list of "a" is empty, so the record looks unreferenced, but "b" might list it and
// cannot be read.
TEST_F(Prune, AnUnreadableReferenceFileSparesEveryRecordAndBlob) {
    auto const id = store_response(base(), "body");
    put(root::response_refs_file(base(), "b"), "{damaged");
    root::TreeWritePlan plan;
    plan.write(root::response_refs_file(base(), "a"), refs_text({}));
    plan = run(inputs({"a", "b"}, "a", {"a", "b"}), std::move(plan));
    EXPECT_TRUE(plan.removals.empty());
    (void)id;
}

TEST_F(Prune, AnUnreadableRecordSparesTheBlobs) {
    auto const id = store_response(base(), "body");
    put(root::stored_response_path(base(), std::string(64, 'a')), "{damaged");
    put(root::response_refs_file(base(), "a"), refs_text({id, std::string(64, 'a')}));
    root::TreeWritePlan plan;
    // The file on disk still lists both ids. The planned text drops the first one, and the plan
    // decides, so that record goes.
    plan.write(root::response_refs_file(base(), "a"), refs_text({std::string(64, 'a')}));
    plan = run(inputs({"a"}, "a", {"a"}), std::move(plan));
    // The record goes, but its blob stays: the damaged record might name it.
    EXPECT_EQ(removals_of(plan), (std::set<fs::path>{root::stored_response_path(base(), id)}));
}

TEST_F(Prune, SessionFilesOfDeletedWorkspacesGo) {
    put(root::session_file_path(base(), "a"), "{}");
    put(root::session_file_path(base(), "gone"), "{}");
    put(root::session_file_path(base(), "never-known"), "{}");
    put(root::sessions_dir(base()) / "notes.txt", "{}");
    // "a" is still listed, "never-known" was not known to this process and notes.txt is no session
    // file, which leaves one removal.
    auto plan = run(inputs({"a"}, "a", {"a", "gone"}));
    EXPECT_EQ(removals_of(plan), (std::set<fs::path>{root::session_file_path(base(), "gone")}));
}

TEST_F(Prune, LinksAreNeverFollowed) {
    put(base() / "outside/precious.yml", "a: 1\n");
    fs::create_directories(ws("a"));
    // If the link were followed, precious.yml would look like a readable file of the active
    // workspace that no write names, which is the kind that goes.
    fs::create_directory_symlink(base() / "outside", ws("a") / "link");
    auto plan = run(inputs({"a"}, "a", {"a"}));
    EXPECT_TRUE(plan.removals.empty());
}

// No manifest is put by hand here: the first save has to leave one and the process has to remember
// "b" from it, or the second save would keep the folder.
TEST(PruneSave, DeletingAWorkspaceBetweenSavesRemovesItsFiles) {
    DataRoot data;
    ProfileSnapshot two;
    two.workspaces = {{"a", "A"}, {"b", "B"}};
    two.active_workspace = "b";
    two.history = {saved("h1", "Sent", request_with_secrets("T"))};
    ASSERT_TRUE(coordinator::save_profile(data.path(), two));
    ASSERT_TRUE(fs::exists(root::workspace_dir(data.path(), "b") / "workspace.json"));
    ProfileSnapshot one;
    one.workspaces = {{"a", "A"}};
    ASSERT_TRUE(coordinator::save_profile(data.path(), one));
    EXPECT_TRUE(tree_of(root::workspace_dir(data.path(), "b")).empty());
    EXPECT_FALSE(fs::exists(root::session_file_path(data.path(), "b")));
    EXPECT_TRUE(fs::exists(root::workspace_dir(data.path(), "a") / "workspace.json"));
}

}  // namespace
}  // namespace app::storage
