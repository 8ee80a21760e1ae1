/*
 * Builds small profiles in memory, has the tree writer plan the files for them and compares the
 * planned paths and bytes. The plan maps each path to its content, so the files are checked
 * without being written; a test puts a file on disk only where the writer is to take something
 * over from an earlier save. Most tests go through the whole profile, while two plan a single
 * collection and also pass the overlays that collect its secrets. The checks cover exact text,
 * what is kept out of files, and ids that would lead out of a folder.
 */
#include <gtest/gtest.h>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/collection_tree.h"
#include "app/storage/tree_write/environment_files.h"
#include "app/storage/tree_write/profile_tree.h"
#include "domain/persistence/session.h"
#include "platform/records/read.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using domain::opencollection::RuntimeAssertion;
using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;

// A path missing from the plan gives a marker text and no exception. A failed comparison then
// shows that the file was absent, and a test can ask for mere presence by comparing against the
// marker.
std::string planned(root::TreeWritePlan const& plan, fs::path const& path) {
    auto it = plan.writes.find(path);
    return it == plan.writes.end() ? std::string("<not planned>") : it->second.bytes;
}

root::TreeWritePlan tree_of_snapshot(fs::path const& base, ProfileSnapshot const& s) {
    return tree_write::write_profile_tree(base, s, {});
}

TEST(WriteDocuments, EnvironmentAndGlobalsFiles) {
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "W"}};
    // The orders written below come from the position in this list: the first environment gets
    // 1000, the second 2000.
    s.globals.environments = {{"e1", "Staging", {}, 0},
                              {"e2", "Prod", {var("a", ""), var("b", "x"), var("k", "S", true)}, 0}};
    s.globals.globals = {"__globals__", "Globals", {var("g", "1")}, 0};
    auto plan = tree_of_snapshot(data.path(), s);
    auto const ws = root::workspace_dir(data.path(), "w1");
    // The file name is the name in small letters, two hyphens and the id: "Staging" with "e1"
    // becomes `staging--e1.yml`.
    EXPECT_EQ(planned(plan, ws / "environments/staging--e1.yml"),
              "name: Staging\nvariables: []\nextensions:\n  velmor:\n    id: e1\n    order: 1000\n");
    // `a` has an empty value and `k` a secret one, and neither gets a `value` line. Only the
    // `secret` flag tells the two apart, so a secret's text never shows in this file.
    EXPECT_EQ(planned(plan, ws / "environments/prod--e2.yml"),
              "name: Prod\nvariables:\n- name: a\n  enabled: true\n  secret: false\n- name: b\n  value: x\n"
              "  enabled: true\n  secret: false\n- name: k\n  enabled: true\n  secret: true\n"
              "extensions:\n  velmor:\n    id: e2\n    order: 2000\n");
    // The quotes keep the value a string; a plain 1 would be read back as a number.
    EXPECT_EQ(planned(plan, ws / "globals.yml"),
              "name: Globals\nvariables:\n- name: g\n  value: '1'\n  enabled: true\n  secret: false\n"
              "extensions:\n  velmor:\n    id: __globals__\n    order: 1000\n");
}

// Sets no source folder, so the collection counts as one kept inside the profile.
RequestCollection managed(std::string id, std::string name) {
    RequestCollection c;
    c.id = std::move(id);
    c.name = std::move(name);
    return c;
}

TEST(WriteDocuments, CollectionFilesOfAProfileManagedCopy) {
    DataRoot data;
    auto const folder = data.path() / "c";
    root::TreeWritePlan plan;
    tree_write::SaveOverlays overlays;
    auto c = managed("c1", "My API");
    tree_write::write_collection_tree(plan, c, 1000, {folder, folder / ".velmor", false}, overlays);
    // With no variables, scripts or assertions the document has no empty sections for them.
    EXPECT_EQ(planned(plan, folder / "opencollection.yml"),
              "info:\n  name: My API\nextensions:\n  velmor:\n    id: c1\n    order: 1000\n");

    c.runtime.assertions = {RuntimeAssertion{"res.status", "eq", "200", "ok", false}};
    c.runtime.scripts = {RuntimeScript{ScriptKind::before_request, "let a = 1;", ScriptSyntax::rhai},
                         RuntimeScript{ScriptKind::tests, "pm.test()", ScriptSyntax::postman}};
    c.variables = {var("key", "SECRET", true), var("empty", "")};
    // Plans the same path a second time into the same plan, and the new text takes the place of
    // the first.
    tree_write::write_collection_tree(plan, c, 1000, {folder, folder / ".velmor", false}, overlays);
    // The first script's syntax, rhai, is left out and only postman is spelled out, so a script
    // without a `syntax` line is a rhai one. The secret variable again has no value here.
    EXPECT_EQ(
        planned(plan, folder / "opencollection.yml"),
        "info:\n  name: My API\nvariables:\n- name: key\n  enabled: true\n  secret: true\n- name: empty\n"
        "  enabled: true\n  secret: false\nruntime:\n  scripts:\n  - kind: before-request\n    code: let a = "
        "1;\n"
        "  - kind: tests\n    code: pm.test()\n    syntax: postman\n  assertions:\n  - expression: "
        "res.status\n"
        "    operator: eq\n    value: '200'\n    description: ok\n    disabled: false\n"
        "extensions:\n  velmor:\n    id: c1\n    order: 1000\n");
    // The secret goes to the overlay under a key made of the collection id and the variable's
    // position. `key` is the first variable, hence `[0]`.
    EXPECT_EQ(overlays.environment_secrets.entries.at("collection/c1.variables[0].value"), "SECRET");
}

TEST(WriteDocuments, UnsafeIdsNeverLeaveTheCollectionFolder) {
    DataRoot data;
    auto const folder = data.path() / "c";
    root::TreeWritePlan plan;
    tree_write::SaveOverlays overlays;
    auto c = managed("c1", "API");
    domain::collection::CollectionFolder f;
    // Taken as a path part as it stands, this id would climb out of the folder, and the request
    // below it by two levels more.
    f.id = "..";
    f.name = "Up";
    f.children.emplace_back(saved("../../x", "X", request_with_secrets("T")));
    c.items.emplace_back(std::move(f));
    c.items.emplace_back(saved("a:b", "Colon", request_with_secrets("T")));
    tree_write::write_collection_tree(plan, c, 1000, {folder, folder / ".velmor", false}, overlays);
    // The check works on the path text alone, since nothing has been written. A path outside the
    // folder becomes a relative one that starts with ".."; the `.velmor` files start with a single
    // dot and pass.
    for (auto const& [path, file] : plan.writes) {
        auto const rel = path.lexically_relative(folder).generic_string();
        EXPECT_FALSE(rel.starts_with("..")) << path;
    }
    // The id is changed to a usable file name and the request is still planned; it is not dropped
    // for its colon.
    EXPECT_TRUE(plan.writes.contains(folder / ".velmor" / (root::safe_path_segment("a:b") + ".yml")));
}

TEST(WriteDocuments, AnUnsafeCollectionIdStaysInsideTheCollectionsFolder) {
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "W"}};
    auto c = managed("../../../escape", "API");
    c.items.emplace_back(saved("r1", "R", request_with_secrets("T")));
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{c});
    auto plan = tree_of_snapshot(data.path(), s);
    auto const collections = root::collections_dir(data.path(), "w1");
    // The collection's name stays readable in the folder name, and only the id goes through the
    // conversion.
    auto const folder = collections / ("api--" + root::safe_path_segment("../../../escape"));
    EXPECT_TRUE(plan.writes.contains(folder / "opencollection.yml"));
    // No part of the raw id may show in a path. That is stricter than staying inside the folder:
    // the id has to be encoded as a whole, not just freed of its dots and slashes.
    for (auto const& [path, file] : plan.writes)
        EXPECT_FALSE(path.lexically_normal().generic_string().find("escape") != std::string::npos) << path;
}

TEST(WriteDocuments, HistoryAndFavouriteFiles) {
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "W"}};
    // Entries as the application holds them: kept responses, and a history
    // entry's stored response id, stay out of the files.
    domain::response::ParkedResponse parked;
    parked.body = "kept response body";
    auto h = saved("h1", "Sent", request_with_secrets("T"));
    // This time falls in November 2023, which is where the `2023/11` in the expected path comes
    // from. The entry with time 0 goes to `1970/01`.
    h.timestamp = 1700000000000;
    h.response = parked;
    // Differs from the favourite's id of 64 times 'e', so the two can be told apart in the files.
    h.response_id = std::string(64, 'f');
    auto h0 = saved("h0", "Old", request_with_secrets("T"));
    h0.timestamp = 0;
    s.history = {h, h0};
    // The slash would otherwise make a folder "a" with a file "b". Below, the file name is
    // converted while the `id` inside the document stays "a/b".
    auto fav = saved("a/b", "Fav", request_with_secrets("T"));
    fav.response = parked;
    fav.response_id = std::string(64, 'e');
    s.favorites = {fav};
    auto plan = tree_of_snapshot(data.path(), s);
    auto const ws = root::workspace_dir(data.path(), "w1");
    auto const history = planned(plan, ws / "history/2023/11/h1.yml");
    // Checked only up to the start of the fingerprint, so the test does not depend on the hash
    // value.
    EXPECT_NE(
        history.find("    kind: history\n    schema_version: 1\n    id: h1\n    sent_at_ms: 1700000000000\n"
                     "    request_id: h1\n    request_fingerprint: sha256:"),
        std::string::npos)
        << history;
    // A history entry drops its response id, while the favourite below keeps its own. Only the
    // favourite still points to a stored response.
    EXPECT_EQ(history.find("response_id"), std::string::npos) << history;
    EXPECT_NE(planned(plan, ws / "history/1970/01/h0.yml"), "<not planned>");
    for (auto const& [path, file] : plan.writes)
        EXPECT_EQ(file.bytes.find("kept response body"), std::string::npos) << path;
    auto const favourite = planned(plan, ws / "favorites" / (root::safe_path_segment("a/b") + ".yml"));
    EXPECT_NE(favourite.find(
                  "    kind: favorite\n    schema_version: 1\n    id: a/b\n    saved_at_ms: 1700000000000\n"
                  "    response_id: eeee"),
              std::string::npos)
        << favourite;
    EXPECT_EQ(favourite.find("request_fingerprint"), std::string::npos);
    // Lists the ids that saved documents refer to: the favourite's is there and the history
    // entry's is not.
    EXPECT_EQ(planned(plan, root::response_refs_file(data.path(), "w1")),
              "{\n  \"kind\": \"velmor-response-refs\",\n  \"schema_version\": 1,\n  \"ids\": [\n    \"" +
                  std::string(64, 'e') + "\"\n  ]\n}\n");
}

TEST(WriteDocuments, WorkspaceListAndActiveWorkspace) {
    DataRoot data;
    // A profile without workspaces still gets one, "legacy-default", and the session names it as
    // active.
    auto plan = tree_of_snapshot(data.path(), ProfileSnapshot{});
    EXPECT_NE(planned(plan, root::workspace_document_file(data.path(), "legacy-default")), "<not planned>");
    EXPECT_NE(
        planned(plan, root::local_session_file(data.path())).find("\"active_workspace\": \"legacy-default\""),
        std::string::npos);

    ProfileSnapshot s;
    s.workspaces = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
    // This id matches none of the three workspaces, so the first, "a", becomes the active one.
    s.active_workspace = "nope";
    s.history = {saved("h1", "Sent", request_with_secrets("T"))};
    plan = tree_of_snapshot(data.path(), s);
    EXPECT_NE(planned(plan, root::local_session_file(data.path())).find("\"active_workspace\": \"a\""),
              std::string::npos);
    // The snapshot's history belongs to the active workspace, so the choice of "a" also decides
    // which folder the entries go to.
    EXPECT_TRUE(plan.writes.contains(root::workspace_dir(data.path(), "a") / "history/2023/11/h1.yml"));
    // The order follows from the position in the list, in steps of 1000.
    for (auto [id, order] : {std::pair{"a", 1000}, {"b", 2000}, {"c", 3000}}) {
        auto doc = platform::records::read_json<documents::WorkspaceDocument>(
            planned(plan, root::workspace_document_file(data.path(), id)));
        ASSERT_TRUE(doc) << id;
        EXPECT_EQ(doc->order, order);
    }
}

TEST(WriteDocuments, AnInactiveWorkspaceKeepsItsLinkedFolders) {
    DataRoot data;
    // Stands for an earlier save. The snapshot carries linked folders only for the active
    // workspace, so those of "b" can come only from this file. Its foreign kind and version do not
    // keep the links from being read.
    put(root::workspace_document_file(data.path(), "b"),
        R"({"kind":"Other","schema_version":9,"id":"b","name":"B","order":5,)"
        R"("linked_collections":[{"id":"l1","path":"/x"},{"id":"l2","path":"/y"}]})");
    ProfileSnapshot s;
    s.workspaces = {{"a", "A"}, {"b", "B"}};
    auto plan = tree_of_snapshot(data.path(), s);
    auto doc = platform::records::read_json<documents::WorkspaceDocument>(
        planned(plan, root::workspace_document_file(data.path(), "b")));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->linked_collections.size(), 2u);
    // The links are taken over but the header is written anew, so the old "Other" does not
    // survive.
    EXPECT_EQ(doc->kind, "velmor-workspace");
}

TEST(WriteDocuments, TheManifestKeepsASoundIdAndReplacesABadOne) {
    DataRoot data;
    // The id is kept from one save to the next, but the unknown key `x` is not: the expected text
    // below is the whole file without it.
    put(root::manifest_file(data.path()),
        R"({"kind":"velmor-profile","schema_version":1,"profile_id":"0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17","x":1})");
    auto plan = tree_of_snapshot(data.path(), ProfileSnapshot{});
    EXPECT_EQ(planned(plan, root::manifest_file(data.path())),
              "{\n  \"kind\": \"velmor-profile\",\n  \"schema_version\": 1,\n"
              "  \"profile_id\": \"0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17\"\n}\n");
    // The id is the same well-formed one and only the kind differs. That is enough for a new id,
    // because the file is not a profile manifest.
    put(root::manifest_file(data.path()),
        R"({"kind":"velmor-settings","schema_version":1,"profile_id":"0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17"})");
    plan = tree_of_snapshot(data.path(), ProfileSnapshot{});
    auto doc = platform::records::read_json<documents::ProfileManifest>(
        planned(plan, root::manifest_file(data.path())));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, "velmor-profile");
    EXPECT_NE(doc->profile_id, "0190b1d4-3f2a-7c01-8e5d-2b6f9a0c4d17");
    // The length of a UUID in text form: 32 hex digits and four hyphens.
    EXPECT_EQ(doc->profile_id.size(), 36u);
}

TEST(WriteDocuments, TheSessionDerivesCollectionEnvironments) {
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "W"}};
    // One collection kept in the profile, one linked from a folder and one whose active
    // environment does not exist.
    auto m = managed("c1", "M");
    m.environments = {{"e1", "Dev", {}, 0}};
    m.active_environment_id = "e1";
    auto l = managed("c2", "L");
    l.source_folder = data.path() / "linked";
    // The linked collection's environment id starts with the collection's own id, and it must
    // reach the session unchanged.
    l.environments = {{"c2/oc-env-dev", "Dev", {}, 0}};
    l.active_environment_id = "c2/oc-env-dev";
    auto none = managed("c3", "N");
    // Names an environment that this collection does not have, so the session gets no entry for
    // "c3" and no dangling id is saved.
    none.active_environment_id = "missing";
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{m, l, none});
    auto plan = tree_of_snapshot(data.path(), s);
    auto doc = platform::records::read_json<domain::persistence::SessionDocument>(
        planned(plan, root::session_file_path(data.path(), "w1")));
    ASSERT_TRUE(doc);
    // Compares the whole map, so an extra entry would fail as well as a missing one.
    EXPECT_EQ(doc->collection_environment_ids,
              (std::map<std::string, std::string>{{"c1", "e1"}, {"c2", "c2/oc-env-dev"}}));
}

}  // namespace
}  // namespace app::storage
