/*
 * Puts a profile on disk, damages or removes parts of it, loads it, saves it again and checks
 * which files are left. Two rules pull against each other: a save prunes what the user deleted,
 * yet it must keep what the load could not read, until the user deletes the collection or folder
 * that holds it. The order write_as_found, load_for_save, save_profile matters, because the load
 * records which workspaces are known and which paths failed, and the save relies on both. The last
 * test checks on bare paths how load errors become the paths to keep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/unloaded_files.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "app/storage/tree_write/profile_tree.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using load_testing::load_for_save;

// Collection requests are read back without a saved time, so these have none.
domain::collection::SavedRequest item(std::string id, std::string name) {
    auto r = saved(std::move(id), std::move(name), request_with_secrets("T"));
    r.timestamp = 0;
    return r;
}

// Ids and names follow from the argument, and the tables below depend on the file names they lead
// to. For "c1" these are api-c1--c1/opencollection.yml, then .velmor/top--top-c1.yml,
// .velmor/folder--f-c1/folder.yml and .velmor/folder--f-c1/inner--inner-c1.yml.
RequestCollection collection(std::string id) {
    RequestCollection c;
    c.id = id;
    c.name = "API " + id;
    CollectionFolder f;
    f.id = "f-" + id;
    f.name = "Folder";
    f.children.emplace_back(item("inner-" + id, "Inner"));
    c.items.emplace_back(item("top-" + id, "Top"));
    c.items.emplace_back(std::move(f));
    return c;
}

// Needs at least one workspace, because front() on an empty vector is undefined. The first id
// becomes the active workspace, and the collections and the history entry belong to it.
ProfileSnapshot profile(std::vector<std::string> workspaces,
                        std::vector<RequestCollection> collections = {}) {
    ProfileSnapshot s;
    for (auto& id : workspaces) s.workspaces.push_back({id, "Name " + id});
    s.active_workspace = s.workspaces.front().id;
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
    s.history = {saved("h1", "Sent", request_with_secrets("T"))};
    return s;
}

// Written as another process would have left it: this process knows nothing
// of its workspaces yet.
void write_as_found(fs::path const& root, ProfileSnapshot const& s) {
    // Goes straight to the tree writer; a call to save_profile here would not leave the state of a
    // process that has yet to load anything.
    apply(tree_write::write_profile_tree(root, s, {}));
}

TEST(LoadThenSave, OnlyAWorkspaceTheLoaderListedCanBePrunedAsDeleted) {
    DataRoot root;
    write_as_found(root.path(), profile({"a", "b", "c"}));
    auto const c_doc = root::workspace_document_file(root.path(), "c");
    // Only the schema version makes this document unreadable; everything else in it is well
    // formed.
    put(c_doc,
        R"({"kind": "velmor-workspace", "schema_version": 2, "id": "c", "name": "Newer", "order": 0})");
    auto const b_doc = root::workspace_document_file(root.path(), "b");
    // Without this check, the later test that the file is gone would also pass if it had never
    // been written.
    ASSERT_TRUE(fs::exists(b_doc));

    auto loaded = tree_read::load_profile(root.path());
    ASSERT_EQ(loaded.snapshot.workspaces.size(), 2u);
    EXPECT_EQ(coordinator::known_workspaces(root.path()), (std::set<std::string>{"a", "b"}));
    // The user deletes b.
    loaded.snapshot.workspaces.pop_back();
    ASSERT_TRUE(coordinator::save_profile(root.path(), loaded.snapshot));
    // Both b and c are absent from the saved snapshot. Only b was recorded as known by the load,
    // so b counts as deleted while c is left alone.
    EXPECT_FALSE(fs::exists(b_doc));
    EXPECT_TRUE(fs::exists(c_doc));
    EXPECT_TRUE(fs::exists(root::workspace_document_file(root.path(), "a")));
}

// A workspace whose document did not load keeps everything it has through
// the saves that follow, whatever its id, the one an old profile's workspace
// was saved under included.
TEST(LoadThenSave, AWorkspaceWhoseDocumentDidNotLoadKeepsItsFilesThroughLaterSaves) {
    struct Case {
        char const* what;
        std::string id;
        char const* document;
    };
    std::string const legacy(tree_write::kLegacyWorkspaceId);
    Case const cases[] = {
        {"a newer build's workspace", "w9",
         R"({"kind": "velmor-workspace", "schema_version": 2, "id": "w9", "name": "Newer", "order": 0})"},
        {"an old profile's workspace, written by a newer build", legacy,
         R"({"kind": "velmor-workspace", "schema_version": 2, "id": "legacy-default", "name": "Default", )"
         R"("order": 0})"},
        {"an old profile's workspace, its document cut short", legacy,
         R"({"kind": "velmor-workspace", "sch)"},
    };
    for (auto const& c : cases) {
        DataRoot root;
        // Its collection and session as that workspace's own saves left them,
        // then the profile as it is now, with "w1" active.
        write_as_found(root.path(), profile({c.id}, {collection("c9")}));
        // This second write has w1 active and only lists the other workspace, whose collection c9
        // and session stay as the first write left them.
        write_as_found(root.path(), profile({"w1", c.id}, {collection("c1")}));
        auto const folder = root::workspace_dir(root.path(), c.id);
        auto const session = root::session_file_path(root.path(), c.id);
        put(folder / "workspace.json", c.document);
        // Taken after the document was replaced, so the final comparison demands the damaged bytes
        // too and not just the files around them.
        auto const before = tree_of(folder);
        ASSERT_TRUE(fs::exists(folder / "collections")) << c.what;
        ASSERT_TRUE(fs::exists(session)) << c.what;

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        // Only w1 may be listed. Were the other one listed as well, its files would survive for an
        // ordinary reason and the test would prove nothing.
        ASSERT_EQ(s.workspaces.size(), 1u) << c.what;
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        // The user goes on working: each save is one in full.
        auto sent = s;
        // Adding an entry and then saving the earlier snapshot again gives one save that writes
        // something new and one that has something to remove.
        sent.history.push_back(saved("h2", "Sent again", request_with_secrets("T")));
        ASSERT_TRUE(coordinator::save_profile(root.path(), sent)) << c.what;
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;

        EXPECT_EQ(tree_of(folder), before) << c.what;
        // Only the existence of the session is checked, not its bytes.
        EXPECT_TRUE(fs::exists(session)) << c.what;
    }
}

// One way to make a single file unreadable: bytes replaces the whole content of file.
struct Damage {
    char const* name;
    // Below the active workspace's folder.
    char const* file;
    char const* bytes;
};

// Each leaves something out of the load; the next save must leave it on disk.
Damage const kDamages[] = {
    {"collection file that is not YAML", "collections/api-c2--c2/opencollection.yml", "info: [unclosed\n"},
    {"collection file without its block", "collections/api-c2--c2/opencollection.yml",
     "info:\n  name: API c2\n"},
    {"folder file without its block", "collections/api-c1--c1/.velmor/folder--f-c1/folder.yml",
     "info:\n  name: Folder\n"},
    {"request file without its block", "collections/api-c1--c1/.velmor/top--top-c1.yml",
     "info:\n  name: Top\n  type: http\nhttp:\n  method: GET\n  url: https://x/\n"},
    {"environment file without its block", "environments/dev.yml", "name: Dev\nvariables: []\n"},
    {"history file without its block", "history/2023/11/h1.yml",
     "info:\n  name: Sent\n  type: http\nhttp:\n  method: GET\n  url: https://x/\n"},
};

// Runs each damage on a root of its own. The second collection is there so that harm done to a
// neighbour of the damaged file shows as well.
TEST(LoadThenSave, WhatFailedToLoadSurvivesTheNextSaveByteForByte) {
    for (auto const& d : kDamages) {
        DataRoot root;
        write_as_found(root.path(), profile({"w1"}, {collection("c1"), collection("c2")}));
        auto const ws = root::workspace_dir(root.path(), "w1");
        auto const damaged = ws / d.file;
        // profile() creates no environments, so dev.yml is the one file that may be new. For the
        // others, a path that doesn't exist yet would mean the table no longer matches the
        // writer's file names, and the damage would hit nothing.
        ASSERT_TRUE(d.file == std::string("environments/dev.yml") || fs::exists(damaged)) << d.name;
        put(damaged, d.bytes);
        // Read after the damage and before the load, so the damaged file is part of what must
        // survive.
        auto const before = tree_of(ws / "collections");
        auto const history_before = tree_of(ws / "history");

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        // The damage must have been noticed, or the rest would merely test an ordinary save.
        ASSERT_FALSE(errors.empty()) << d.name;
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << d.name;

        EXPECT_EQ(text_of(damaged), d.bytes) << d.name;
        auto const after = tree_of(ws / "collections");
        // Checks one direction only: every earlier file must still be there with the same bytes,
        // while additional files are allowed. The history below has to match exactly.
        for (auto const& [path, bytes] : before) {
            auto it = after.find(path);
            ASSERT_NE(it, after.end()) << d.name << ": " << path << " is gone";
            EXPECT_EQ(it->second, bytes) << d.name << ": " << path;
        }
        EXPECT_EQ(tree_of(ws / "history"), history_before) << d.name;
    }
}

// Pairs a damaged file with the deletion of the collection or folder around it.
struct DeletedOwner {
    char const* name;
    // Below the collection c1's folder.
    char const* damaged;
    char const* bytes;
    // Deletes something in the app; the folder below c1's that must then be
    // empty of files.
    void (*remove)(std::vector<RequestCollection>&);
    // An empty text stands for c1's own folder, since joining it to the path adds no further
    // component.
    char const* emptied;
};

void delete_c1(std::vector<RequestCollection>& list) {
    std::erase_if(list, [](auto const& c) { return c.id == "c1"; });
}

// Removes the top-level folders of c1 only, so its request top-c1 and the collection itself
// remain.
void delete_folder_of_c1(std::vector<RequestCollection>& list) {
    for (auto& c : list)
        if (c.id == "c1") std::erase_if(c.items, [](auto const& i) { return i.is_folder(); });
}

// A request with its usual fields but no extensions block, and so without the id and order that a
// repaired file further down is given.
constexpr char kBlocklessRequest[] =
    "info:\n  name: Top\n  type: http\nhttp:\n  method: GET\n  url: https://x/\n";

// What a load could not read stays only while what holds it is kept: once
// the user deletes that in the app, its files go as they would have.
DeletedOwner const kDeletedOwners[] = {
    {"damaged request, collection deleted", ".velmor/top--top-c1.yml", kBlocklessRequest, delete_c1, ""},
    {"damaged folder file, collection deleted", ".velmor/folder--f-c1/folder.yml", "info:\n  name: Folder\n",
     delete_c1, ""},
    {"damaged request in a folder, folder deleted", ".velmor/folder--f-c1/inner--inner-c1.yml",
     kBlocklessRequest, delete_folder_of_c1, ".velmor/folder--f-c1"},
};

TEST(LoadThenSave, WhatFailedToLoadGoesWithTheCollectionOrFolderTheUserDeletes) {
    for (auto const& d : kDeletedOwners) {
        DataRoot root;
        write_as_found(root.path(), profile({"w1"}, {collection("c1"), collection("c2")}));
        auto const collections = root::collections_dir(root.path(), "w1");
        auto const c1 = collections / "api-c1--c1";
        ASSERT_TRUE(fs::exists(c1 / d.damaged)) << d.name;
        put(c1 / d.damaged, d.bytes);

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        ASSERT_FALSE(errors.empty()) << d.name;
        // The snapshot holds its collections as a shared const vector. To edit them, the list is
        // taken out, changed and shared again.
        auto list = tree_read::take_shared_collections(s.collections);
        d.remove(list);
        s.collections = tree_read::share_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << d.name;

        EXPECT_FALSE(fs::exists(c1 / d.damaged)) << d.name;
        // tree_of lists files, so empty directories may stay behind.
        EXPECT_TRUE(tree_of(c1 / d.emptied).empty()) << d.name;
        // c2 was not touched, which shows that the save pruned the deleted part and not the whole
        // collections folder.
        EXPECT_FALSE(tree_of(collections / "api-c2--c2").empty()) << d.name;
        // True only for the case that names a subfolder. There the collection is kept, so its own
        // file must still exist.
        if (*d.emptied) {
            EXPECT_TRUE(fs::exists(c1 / "opencollection.yml")) << d.name;
        }
    }
}

// A case where the file that describes a folder is missing, so that what lies below it is never
// read.
struct PassedOver {
    char const* name;
    // Removed by hand below c1's folder, so the reader passes over what it held.
    char const* removed;
    // Below c1's folder: what must outlive the next save.
    std::vector<char const*> kept;
    // Cases that leave out the last fields get these defaults: nothing is deleted and no error is
    // expected.
    bool delete_c1 = false;
    // Below c1's folder: the path the one load error names, if any.
    char const* reported = nullptr;
};

// A missing collection file is reported as one error, a missing folder file not at all, but in
// both cases the files below must stay. The last case deletes the collection as well, and then the
// unread files have to go with it.
PassedOver const kPassedOver[] = {
    {"collection file gone",
     "opencollection.yml",
     {".velmor/top--top-c1.yml", ".velmor/folder--f-c1/folder.yml",
      ".velmor/folder--f-c1/inner--inner-c1.yml"},
     false,
     "opencollection.yml"},
    {"folder file gone", ".velmor/folder--f-c1/folder.yml", {".velmor/folder--f-c1/inner--inner-c1.yml"}},
    {"folder file gone, then the collection deleted", ".velmor/folder--f-c1/folder.yml", {}, true},
};

TEST(LoadThenSave, WhatTheReaderPassesOverSilentlyIsNotPruned) {
    for (auto const& d : kPassedOver) {
        DataRoot root;
        write_as_found(root.path(), profile({"w1"}, {collection("c1"), collection("c2")}));
        auto const c1 = root::collections_dir(root.path(), "w1") / "api-c1--c1";
        // Read before the removal, because the bytes of the files to keep are compared with it
        // later.
        auto const before = tree_of(c1);
        // fs::remove returns false when there was nothing to remove, so this also checks that the
        // path in the table is right.
        ASSERT_TRUE(fs::remove(c1 / d.removed)) << d.name;

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        if (d.reported) {
            ASSERT_EQ(errors.size(), 1u) << d.name;
            EXPECT_EQ(errors[0].path, c1 / d.reported) << d.name;
        } else {
            EXPECT_TRUE(errors.empty()) << d.name;
        }
        if (d.delete_c1) {
            auto list = tree_read::take_shared_collections(s.collections);
            delete_c1(list);
            s.collections = tree_read::share_collections(std::move(list));
        }
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << d.name;

        // One listing serves both kinds of case: the kept files are looked up in it, and after a
        // deletion it must be empty.
        auto const after = tree_of(c1);
        for (auto const* kept : d.kept) {
            auto it = after.find(kept);
            ASSERT_NE(it, after.end()) << d.name << ": " << kept << " is gone";
            EXPECT_EQ(it->second, before.at(kept)) << d.name << ": " << kept;
        }
        if (d.delete_c1) {
            EXPECT_TRUE(after.empty()) << d.name;
        }
    }
}

TEST(LoadThenSave, ReadingAnotherWorkspaceKeepsWhatTheFirstCouldNotLoad) {
    DataRoot root;
    // Written twice with a different workspace active, so that w1 and w2 each get a collection c1
    // in their own folder.
    auto s = profile({"w1", "w2"}, {collection("c1")});
    s.active_workspace = "w2";
    write_as_found(root.path(), s);
    s.active_workspace = "w1";
    write_as_found(root.path(), s);
    auto const damaged = root::collections_dir(root.path(), "w1") / "api-c1--c1/.velmor/top--top-c1.yml";
    put(damaged, kBlocklessRequest);

    tree_read::LoadErrors errors;
    auto w1 = load_for_save(root.path(), errors);
    // Exactly one error, so the damaged request is the only thing the later saves have to spare.
    ASSERT_EQ(errors.size(), 1u);
    // A switch to w2 reads it, then the switch is given up and w1 saved.
    auto w2 = tree_read::load_workspace(root.path(), "w2");
    EXPECT_TRUE(w2.load_errors.empty());
    ASSERT_TRUE(coordinator::save_profile(root.path(), w1));
    EXPECT_EQ(text_of(damaged), kBlocklessRequest);
    // Saving w2 leaves w1's folder alone.
    w1.active_workspace = "w2";
    // The variable keeps its name but now describes w2: the active id and the collections are both
    // switched, as mixing them would save w1's collections into w2.
    w1.collections = tree_read::share_collections(std::move(w2.collections));
    ASSERT_TRUE(coordinator::save_profile(root.path(), w1));
    EXPECT_EQ(text_of(damaged), kBlocklessRequest);
}

// A save with empty globals must not replace the file that couldn't be read, while globals with a
// variable in them do replace it.
TEST(LoadThenSave, GlobalsThatFailedToLoadAreOverwrittenOnlyByNewGlobals) {
    DataRoot root;
    write_as_found(root.path(), profile({"w1"}));
    auto const file = root::globals_file(root.path(), "w1");
    // Readable YAML, but without an extensions block, and that is enough for the load to refuse
    // it.
    std::string const damaged = "name: Globals\nvariables:\n  - name: base\n    value: https://x\n";
    put(file, damaged);

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    // Read at start-up and again with the collections.
    ASSERT_FALSE(errors.empty());
    // The same failure can appear more than once, so the path of each error is checked and not
    // their number.
    for (auto const& e : errors) EXPECT_EQ(e.path, file);
    EXPECT_TRUE(s.globals.globals.variables.empty());
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_EQ(text_of(file), damaged);

    s.globals.globals.variables = {var("made", "in the app")};
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // load_for_save assigns the error list before adding to it, so reusing the variable doesn't
    // bring the old errors back. Only "made" is expected afterwards: the unread "base" is not
    // merged in.
    s = load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(s.globals.globals.variables.size(), 1u);
    EXPECT_EQ(s.globals.globals.variables[0].key, "made");
}

// The counterpart to the tests about keeping files: after a load without errors, a collection
// missing from the list is simply a deleted one, and its files have to go.
TEST(LoadThenSave, ADeletedCollectionIsStillPruned) {
    DataRoot root;
    write_as_found(root.path(), profile({"w1"}, {collection("c1"), collection("c2")}));
    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    auto list = tree_read::take_shared_collections(s.collections);
    ASSERT_EQ(list.size(), 2u);
    // c2 was written last and is also loaded last, so this removes c2.
    list.pop_back();
    s.collections = tree_read::share_collections(std::move(list));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const c2 = root::collections_dir(root.path(), "w1") / "api-c2--c2";
    EXPECT_FALSE(fs::exists(c2 / "opencollection.yml"));
    EXPECT_FALSE(fs::exists(c2 / ".velmor/top--top-c2.yml"));
    EXPECT_TRUE(fs::exists(root::collections_dir(root.path(), "w1") / "api-c1--c1/.velmor/top--top-c1.yml"));
}

TEST(LoadThenSave, DeletedRequestsFoldersAndEnvironmentsOfAKeptCollectionArePruned) {
    DataRoot root;
    auto c1 = collection("c1");
    // Gives the collection an environment file, so that its removal is tested along with requests
    // and folders.
    c1.environments = {{"c1/e1", "Local", {var("k", "v")}, 0}};
    write_as_found(root.path(), profile({"w1"}, {c1}));
    auto const folder = root::collections_dir(root.path(), "w1") / "api-c1--c1";
    auto const before = tree_of(folder);
    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    auto list = tree_read::take_shared_collections(s.collections);
    ASSERT_EQ(list.size(), 1u);
    list[0].environments.clear();
    list[0].items.clear();
    s.collections = tree_read::share_collections(std::move(list));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const after = tree_of(folder);
    EXPECT_EQ(after.size(), 1u);
    EXPECT_TRUE(after.contains("opencollection.yml"));
    // Five files at least: the collection file, top, folder.yml, inner and the environment. This
    // shows there was something to prune before only opencollection.yml was left.
    EXPECT_GT(before.size(), 4u);
}

// Linked to the folder, with a secret variable and one request.
RequestCollection linked_collection(fs::path const& folder) {
    // The request id oc-get.yml corresponds to get.yml in the folder, so it is the same before and
    // after a load.
    RequestCollection c;
    c.id = "l1";
    c.name = "Linked";
    c.source_folder = folder;
    c.variables = {var("key", "SECRET-LINKED", true)};
    c.items.emplace_back(item("oc-get.yml", "Get"));
    return c;
}

// The load and the save happen while the folder is away, so nothing in it can be read. The save
// still has to keep the link and the secret, or the folder would come back without them.
TEST(LoadThenSave, AnUnreachableLinkedFolderKeepsItsLinkAndItsSecrets) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    write_as_found(root.path(), profile({"w1"}, {linked_collection(folder)}));
    auto const linked_files = tree_of(folder);
    ASSERT_FALSE(linked_files.empty());
    // The folder is away (an unplugged drive) while the application runs.
    auto const away = root.path() / "user/away";
    fs::rename(folder, away);

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    ASSERT_EQ(s.collections->size(), 1u);
    // The collection stays in the list and is marked, so the save can tell it from one the user
    // deleted or emptied.
    EXPECT_TRUE((*s.collections)[0].unreachable);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_FALSE(fs::exists(folder));
    fs::rename(away, folder);

    s = load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(s.collections->size(), 1u);
    auto const& back = (*s.collections)[0];
    EXPECT_FALSE(back.unreachable);
    EXPECT_EQ(back.name, "Linked");
    ASSERT_EQ(back.variables.size(), 1u);
    EXPECT_EQ(back.variables[0].value, "SECRET-LINKED");
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].request()->request.auth.token, "T");
    // After the round trip the linked files are byte for byte what they were, so neither load nor
    // save changed them.
    EXPECT_EQ(tree_of(folder), linked_files);
}

// An emptied linked folder must not be taken for one that is away. The request file goes, but the
// collection file stays and the next load returns an empty collection with its name and secret.
TEST(LoadThenSave, ALinkedFolderWhoseLastRequestWasDeletedStaysReachable) {
    DataRoot root;
    auto const folder = root.path() / "user/api";
    write_as_found(root.path(), profile({"w1"}, {linked_collection(folder)}));
    ASSERT_TRUE(fs::exists(folder / "get.yml"));

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    auto list = tree_read::take_shared_collections(s.collections);
    ASSERT_EQ(list.size(), 1u);
    list[0].items.clear();
    s.collections = tree_read::share_collections(std::move(list));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_FALSE(fs::exists(folder / "get.yml"));
    auto const collection_file = text_of(folder / "opencollection.yml");

    s = load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(s.collections->size(), 1u);
    auto const& back = (*s.collections)[0];
    EXPECT_FALSE(back.unreachable);
    EXPECT_EQ(back.name, "Linked");
    EXPECT_TRUE(back.items.empty());
    ASSERT_EQ(back.variables.size(), 1u);
    EXPECT_EQ(back.variables[0].value, "SECRET-LINKED");
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // Saving the empty collection again has to leave its file as it was, so the result is stable.
    EXPECT_EQ(text_of(folder / "opencollection.yml"), collection_file);
}

TEST(LoadThenSave, AFileRepairedBeforeTheNextLoadIsNoLongerSpared) {
    DataRoot root;
    write_as_found(root.path(), profile({"w1"}, {collection("c1")}));
    // A file name the writer would not choose itself, as if the user had copied a request in.
    auto const hand = root::collections_dir(root.path(), "w1") / "api-c1--c1/.velmor/hand.yml";
    std::string const request =
        "info:\n  name: Hand\n  type: http\nhttp:\n  method: GET\n  url: https://x/\n";
    put(hand, request);
    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    // The missing extensions block is the one error, and it is what spares the file in the first
    // save.
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    ASSERT_TRUE(fs::exists(hand));

    // Repaired by hand, then read again by a switch back to the workspace.
    put(hand, request + "extensions:\n  velmor:\n    id: hand1\n    order: 5000\n");
    // This load succeeds and has to drop the earlier note on the file. If the note stayed, the
    // save would keep hand.yml beside its own copy, and the request would exist twice.
    s = load_for_save(root.path(), errors);
    ASSERT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // Written under the writer's own name; the hand-made copy goes, so the
    // request is not read twice.
    EXPECT_FALSE(fs::exists(hand));
    // Counts the files that contain the id in the whole collections folder: none would mean the
    // request was lost, two that the old copy stayed.
    std::size_t copies = 0;
    for (auto const& [path, bytes] : tree_of(root::collections_dir(root.path(), "w1")))
        if (bytes.find("id: hand1") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 1u);
}

TEST(UnloadedPaths, FailuresInsideTheWorkspaceFolderNameWhatToKeep) {
    fs::path const ws = "/data/profile/workspaces/work--w1";
    std::vector<tree_read::LoadError> const errors = {
        {ws / "collections/a--a/opencollection.yml", "x"},
        {ws / "collections/b--b/.velmor/f/folder.yml", "x"},
        {ws / "collections/b--b/.velmor/r.yml", "x"},
        {ws / "history/2024/01/h.yml", "x"},
        {ws / "environments/dev.yml", "x"},
        {"/data/local/secrets/requests.json", "x"},
        {"/data/profile/workspaces/work--w2/globals.yml", "x"},
        {"/elsewhere/linked", "x"},
        {ws / "collections/c--c/", "x"},
        {ws / "collections/./d--d//.velmor/s.yml", "x"},
    };
    // Only failures below these two folders count. The environment file, the secrets file, the
    // other workspace and the linked folder lie outside them, so six of the ten errors remain.
    std::vector<fs::path> const areas = {ws / "collections", ws / "history"};
    // Results keep the order of the errors and are normalised: the trailing slash after c--c goes,
    // and "./d--d//.velmor" becomes "d--d/.velmor".
    EXPECT_EQ(tree_read::unloaded_paths_of(areas, errors),
              (std::vector<fs::path>{ws / "collections/a--a", ws / "collections/b--b/.velmor/f",
                                     ws / "collections/b--b/.velmor/r.yml", ws / "history/2024/01/h.yml",
                                     ws / "collections/c--c", ws / "collections/d--d/.velmor/s.yml"}));
}

}  // namespace
}  // namespace app::storage
