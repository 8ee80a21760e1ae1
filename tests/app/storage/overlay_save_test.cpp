/*
 * Checks how secrets travel between a profile snapshot and the overlay files under local/secrets.
 * Most tests save a snapshot with save_profile, often twice over the same root, and then read the
 * overlay back as a flat map whose keys are an owner, a dot and a field. A second save has to drop
 * entries of owners it wrote or no longer holds, yet keep those that belong to something outside
 * the snapshot. The remaining tests call the parts directly: the key helpers, the filter for old
 * entries, the accumulator with its owner lookups and digest, and the reader of the three overlay
 * files.
 */
#include <gtest/gtest.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/profile_tree.h"
#include "domain/persistence/overlay.h"
#include "platform/records/read.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using domain::persistence::SecretOverlay;
using tree_write::FieldMap;

// Text that does not parse as a SecretOverlay gives an empty map, on which count() returns 0 and
// at() throws.
FieldMap overlay_at(fs::path const& path) {
    auto overlay = platform::records::read_json<SecretOverlay>(text_of(path));
    return overlay ? overlay->values : FieldMap{};
}

FieldMap request_secrets(DataRoot const& root) {
    return overlay_at(root.path() / "local/secrets/requests.json");
}
FieldMap environment_secrets(DataRoot const& root) {
    return overlay_at(root.path() / "local/secrets/environments.json");
}

// The collection has no source_folder, so its requests are owned as "request/<id>", without the
// "collection/<id>/" prefix that linked ones get.
ProfileSnapshot one_collection(std::vector<domain::collection::CollectionItem> items) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    RequestCollection c;
    c.id = "c1";
    c.name = "API";
    c.items = std::move(items);
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{std::move(c)});
    return s;
}

TEST(OverlaySave, AClearedSecretStaysCleared) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(),
                                          one_collection({saved("r1", "Get", request_with_secrets("T1"))})));
    // Proves that the token was stored in the first place; without it, the count of 0 after the
    // second save would show nothing.
    ASSERT_EQ(request_secrets(root).count("request/r1.auth.token"), 1u);
    // Only the token differs from the first save, so the entry can go only because the field is
    // now empty, not because the request went away.
    auto cleared = request_with_secrets("T1");
    cleared.auth.token.clear();
    ASSERT_TRUE(coordinator::save_profile(root.path(), one_collection({saved("r1", "Get", cleared)})));
    EXPECT_EQ(request_secrets(root).count("request/r1.auth.token"), 0u);
}

TEST(OverlaySave, ARemovedHeadersSecretNeverLandsOnTheHeaderThatTookItsPlace) {
    DataRoot root;
    auto r = request_with_secrets("T");
    // Header secrets are keyed by position: "Bearer A" is stored under headers[0] and "KEY-B"
    // under headers[1]. Erasing the first header moves X-Api-Key to index 0, so the second save
    // must overwrite headers[0] and drop headers[1]. Merging old entries into new ones by key
    // alone would leave a stale value behind.
    r.headers = {{"Authorization", "Bearer A", "", true}, {"X-Api-Key", "KEY-B", "", true}};
    ASSERT_TRUE(coordinator::save_profile(root.path(), one_collection({saved("r1", "Get", r)})));
    r.headers.erase(r.headers.begin());
    ASSERT_TRUE(coordinator::save_profile(root.path(), one_collection({saved("r1", "Get", r)})));
    auto const values = request_secrets(root);
    EXPECT_EQ(values.at("request/r1.headers[0].value"), "KEY-B");
    EXPECT_EQ(values.count("request/r1.headers[1].value"), 0u);
}

TEST(OverlaySave, LinkedRequestsWithTheSamePathKeepTheirOwnSecrets) {
    DataRoot root;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    std::vector<RequestCollection> list;
    // Both collections hold a request with the same id, oc-get.yml, so only the collection id in
    // the owner key can keep the two tokens apart.
    for (auto [id, token] : {std::pair{"l1", "TOKEN-ONE"}, std::pair{"l2", "TOKEN-TWO"}}) {
        RequestCollection c;
        c.id = id;
        c.name = id;
        c.source_folder = root.path() / "linked" / id;
        fs::create_directories(*c.source_folder);
        c.items.emplace_back(saved("oc-get.yml", "Get", request_with_secrets(token)));
        list.push_back(std::move(c));
    }
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(list));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const values = request_secrets(root);
    EXPECT_EQ(values.at("collection/l1/request/oc-get.yml.auth.token"), "TOKEN-ONE");
    EXPECT_EQ(values.at("collection/l2/request/oc-get.yml.auth.token"), "TOKEN-TWO");
    // An entry without the collection prefix would be shared by both collections.
    EXPECT_EQ(values.count("request/oc-get.yml.auth.token"), 0u);
    // The user's folders hold no secret.
    for (auto const& [path, bytes] : tree_of(root.path() / "linked")) {
        EXPECT_EQ(bytes.find("TOKEN-"), std::string::npos) << path;
    }
}

TEST(OverlaySave, LinkedFoldersWithTheSamePathKeepTheirOwnSecrets) {
    DataRoot root;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    std::vector<RequestCollection> list;
    // As with the requests above, the same folder id appears in two linked collections. Variables
    // of folders go to environments.json, though, not to requests.json.
    for (auto [id, secret] : {std::pair{"l1", "FOLDER-ONE"}, std::pair{"l2", "FOLDER-TWO"}}) {
        RequestCollection c;
        c.id = id;
        c.name = id;
        c.source_folder = root.path() / "linked" / id;
        fs::create_directories(*c.source_folder);
        domain::collection::CollectionFolder f;
        f.id = "oc-folder-users";
        f.name = "users";
        f.variables = {var("key", secret, true)};
        c.items.emplace_back(std::move(f));
        list.push_back(std::move(c));
    }
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(list));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const values = environment_secrets(root);
    EXPECT_EQ(values.at("collection/l1/folder/oc-folder-users.variables[0].value"), "FOLDER-ONE");
    EXPECT_EQ(values.at("collection/l2/folder/oc-folder-users.variables[0].value"), "FOLDER-TWO");
    EXPECT_EQ(values.count("folder/oc-folder-users.variables[0].value"), 0u);
    for (auto const& [path, bytes] : tree_of(root.path() / "linked")) {
        EXPECT_EQ(bytes.find("FOLDER-"), std::string::npos) << path;
    }

    // Read back, each linked collection gets its own value.
    for (auto const& c : *s.collections) {
        // The value is cleared in a copy first, so what is compared afterwards can only come from
        // the merge. The map passed in holds the entries of both collections, which makes the
        // merge choose by collection id.
        auto copy = c;
        copy.items[0].folder()->variables[0].value.clear();
        tree_read::merge_collection_secrets(copy, values);
        EXPECT_EQ(copy.items[0].folder()->variables[0].value, c.items[0].folder()->variables[0].value);
    }
}

TEST(OverlaySave, GlobalsOfEachWorkspaceKeepTheirSecrets) {
    DataRoot root;
    // A snapshot has room for the globals of one workspace, the active one, although it lists both
    // workspaces.
    auto with_globals = [](std::string active, std::string secret) {
        ProfileSnapshot s;
        s.workspaces = {{"a", "A"}, {"b", "B"}};
        s.active_workspace = active;
        s.globals.globals = {"__globals__", "Globals", {var("g", secret, true)}, 0};
        return s;
    };
    ASSERT_TRUE(coordinator::save_profile(root.path(), with_globals("a", "GLOBAL-A")));
    // This save knows nothing of GLOBAL-A, so that entry survives only if the save carries over
    // what the file already held for the other workspace.
    ASSERT_TRUE(coordinator::save_profile(root.path(), with_globals("b", "GLOBAL-B")));
    auto const values = environment_secrets(root);
    EXPECT_EQ(values.at("workspace/a/environment/__globals__.variables[0].value"), "GLOBAL-A");
    EXPECT_EQ(values.at("workspace/b/environment/__globals__.variables[0].value"), "GLOBAL-B");
}

TEST(OverlaySave, KeepForeignEntriesFollowsTheWorkspaceAndTheOwnersWritten) {
    // The first collection is held and readable, so stored entries for its linked requests and
    // folders are dropped once they are not written any more.
    std::vector<RequestCollection> collections(2);
    collections[0].id = "c1";
    // A linked folder that could not be read: nothing of it is written, so
    // its stored secrets are not this save's to drop.
    collections[1].id = "gone";
    collections[1].source_folder = "/nowhere";
    collections[1].unreachable = true;
    tree_write::OverlayAccumulator written;
    written.add_fields("request/r1", {{"auth.token", "new"}}, {});
    // An owner added without fields still counts as written. That is how a request whose secrets
    // were all removed loses its old entries.
    written.add_fields("request/r.dotted", {}, {});
    // Each value states the expected outcome, and the loop below reads its first word. The keys
    // include near misses: "request/r10" begins with the text "request/r1" but is another owner,
    // and "request/r.dotted" has a dot in its id, so cutting the key at its first dot would find
    // the wrong owner.
    FieldMap const old = {
        {"workspace/A/history/h1.headers[0].value", "drop: this workspace"},
        {"workspace/B/history/h1.headers[0].value", "keep: another workspace"},
        {"session/A/tab/t1.auth.token", "drop"},
        {"session/B/tab/t1.auth.token", "keep"},
        {"collection/c1.variables[0].value", "drop: a collection of the workspace"},
        {"collection/c2.variables[0].value", "keep: not held"},
        {"collection/gone.variables[0].value", "keep: its folder could not be read"},
        {"collection/c1/environment/e1.variables[0].value", "keep: environment owners are replaced"},
        {"collection/c1/request/oc-old.yml.auth.token", "drop: a linked request no longer held"},
        {"collection/c1/folder/oc-folder-old.variables[0].value", "drop: a linked folder no longer held"},
        {"collection/gone/request/oc-get.yml.auth.token", "keep: its folder could not be read"},
        {"collection/c2/request/oc-get.yml.auth.token", "keep: not held"},
        {"request/r1.headers[3].value", "drop: owner written"},
        {"request/r10.auth.token", "keep: another owner"},
        {"request/r.dotted.auth.token", "drop: owner id with a dot"},
        {"environment/e1.variables[0].value", "keep"},
    };
    auto const kept = tree_write::keep_foreign_overlay_entries(old, "A", collections, written);
    // Compares in both directions: an entry wrongly kept fails just like one wrongly dropped.
    for (auto const& [key, note] : old) EXPECT_EQ(kept.contains(key), note.starts_with("keep")) << key;
}

// The owners by their text give every owner and file the accumulator's own
// lookups give, over shared parts, parts of parts and owners written twice.
TEST(OverlaySave, OwnerFilesAgreeWithTheOwnerLookups) {
    // Adds the inner part before the own fields, so an owner found in both is written twice with
    // different files. Without an inner part, add() is given a null pointer.
    auto part_of = [](std::vector<std::pair<char const*, char const*>> const& owners,
                      std::shared_ptr<tree_write::OverlayAccumulator const> inner = nullptr) {
        auto part = std::make_shared<tree_write::OverlayAccumulator>();
        part->add(std::move(inner));
        for (auto const& [owner, file] : owners) part->add_fields(owner, {{"auth.token", "t"}}, file);
        return std::shared_ptr<tree_write::OverlayAccumulator const>(std::move(part));
    };
    // request/b is written in inner and again in first, request/c in first and again in second, so
    // the lookups have to settle which file counts.
    auto const inner = part_of({{"request/a", "/d/inner-a.yml"}, {"request/b", "/d/inner-b.yml"}});
    auto const first = part_of({{"request/b", "/d/first-b.yml"}, {"request/c", "/d/first-c.yml"}}, inner);
    auto const second = part_of({{"request/c", "/d/second-c.yml"}, {"request.d", ""}});
    tree_write::OverlayAccumulator shared_only;
    shared_only.add(first);
    shared_only.add(second);
    tree_write::OverlayAccumulator own_after;
    own_after.add(first);
    own_after.add(second);
    // Gives request/a a file of its own after a nested part already named one; the own file is
    // expected to win.
    own_after.add_fields("request/a", {}, "/d/own-a.yml");
    tree_write::OverlayAccumulator own_first;
    own_first.add_fields("request/e", {}, "/d/own-e.yml");
    own_first.add(inner);
    own_first.add(second);
    tree_write::OverlayAccumulator empty;
    // Names every owner written above, plus texts that are no owner: a bare prefix, the empty
    // string and an owner with a field appended.
    std::vector<std::string> const asked = {"request/a", "request/b", "request/c", "request.d",
                                            "request/e", "request",   "",          "request/a.x"};
    for (auto const* written : {&shared_only, &own_after, &own_first, &empty}) {
        auto const files = written->owner_files();
        std::size_t known = 0;
        for (auto const& owner : asked) {
            auto const found = files.find(owner);
            ASSERT_EQ(found != files.end(), written->has_owner(owner)) << owner;
            if (found == files.end()) continue;
            ++known;
            EXPECT_EQ(*found->second, written->file_of(owner)->native()) << owner;
        }
        // Catches owners in the map that were not asked about. This works only while the list
        // above names every owner written; for own_first the count is 5: a, b, c, e and request.d.
        EXPECT_EQ(files.size(), known);
    }
    EXPECT_EQ(*own_after.owner_files().at("request/a"), "/d/own-a.yml");
    // Both parts name a file for request/c, and the part added later wins.
    EXPECT_EQ(*shared_only.owner_files().at("request/c"), "/d/second-c.yml");
}

TEST(OverlayKeys, EntriesUnderAnOwnerStopAtItsDot) {
    // t10 starts with the text of t1, and the last key is the bare owner with no field. In byte
    // order '.' comes before '0', so the fields of t1 form one run between the bare key and those
    // of t10.
    FieldMap const overlay = {{"session/w/tab/t1.auth.token", "a"},
                              {"session/w/tab/t1.headers[0].value", "b"},
                              {"session/w/tab/t10.auth.token", "c"},
                              {"session/w/tab/t1", "no field"}};
    namespace keys = domain::persistence::overlay_keys;
    EXPECT_EQ(keys::overlay_entries_under(overlay, "session/w/tab/t1"),
              (FieldMap{{"auth.token", "a"}, {"headers[0].value", "b"}}));
    EXPECT_EQ(keys::overlay_range_start(overlay, "session/w/tab/t1")->first, "session/w/tab/t1.auth.token");
    EXPECT_TRUE(keys::overlay_entries_under(overlay, "request/x").empty());
    auto copy = overlay;
    keys::erase_owner_entries(copy, "session/w/tab/t1");
    // Two of the four entries remain: the one of t10 and the bare owner key.
    EXPECT_EQ(copy.size(), 2u);
}

TEST(OverlayKeys, OwnerKeysOfEveryRecord) {
    namespace keys = domain::persistence::overlay_keys;
    struct Case {
        std::string got, want;
    };
    // Without a collection id the owner starts at its own kind; with one it is nested under
    // "collection/<id>/". An environment id that already contains the collection id is used as it
    // is, so c1 appears twice. With an empty owner, overlay_key returns the field alone, with no
    // leading dot.
    Case const cases[] = {
        {keys::request_owner(std::nullopt, "r1"), "request/r1"},
        {keys::request_owner("c1", "oc-a/b.yml"), "collection/c1/request/oc-a/b.yml"},
        {keys::folder_owner(std::nullopt, "f1"), "folder/f1"},
        {keys::folder_owner("c1", "oc-folder-a"), "collection/c1/folder/oc-folder-a"},
        {keys::collection_owner("c1"), "collection/c1"},
        {keys::collection_environment_owner("c1", "c1/oc-env-dev"),
         "collection/c1/environment/c1/oc-env-dev"},
        {keys::environment_owner("e1"), "environment/e1"},
        {keys::globals_owner("w1"), "workspace/w1/environment/__globals__"},
        {keys::history_owner("w1", "h1"), "workspace/w1/history/h1"},
        {keys::favorite_owner("w1", "f1"), "workspace/w1/favorite/f1"},
        {keys::session_tab_owner("w1", "t1"), "session/w1/tab/t1"},
        {keys::overlay_key("request/r1", "auth.token"), "request/r1.auth.token"},
        {keys::overlay_key("", "auth.token"), "auth.token"},
    };
    for (auto const& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(OverlaySave, ADamagedOverlayCountsAsEmpty) {
    DataRoot root;
    // The save has to succeed over text that is not JSON and replace it with a readable overlay.
    put(root.path() / "local/secrets/requests.json", "{not json");
    ASSERT_TRUE(coordinator::save_profile(root.path(),
                                          one_collection({saved("r1", "Get", request_with_secrets("T"))})));
    EXPECT_EQ(request_secrets(root).at("request/r1.auth.token"), "T");
}

TEST(OverlaySave, EmptyOverlaysAreStillWritten) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), ProfileSnapshot{}));
    // Compares exact bytes, so indentation and the final newline are part of what is checked. The
    // file of device paths uses "paths" as its key instead of "values".
    EXPECT_EQ(text_of(root.path() / "local/secrets/requests.json"), "{\n  \"values\": {}\n}\n");
    EXPECT_EQ(text_of(root.path() / "local/secrets/paths.json"), "{\n  \"paths\": {}\n}\n");
}

}  // namespace
}  // namespace app::storage

namespace app::storage {
namespace {

using namespace write_testing;

TEST(OverlayRead, EachFileLoadsOnItsOwn) {
    DataRoot root;
    // One file is good, one is not JSON, and one is JSON without the expected key. The damaged
    // file must not stop the other two from loading.
    put(root.path() / "local/secrets/requests.json", R"({"values":{"request/r1.auth.token":"t"}})");
    put(root.path() / "local/secrets/environments.json", "<not json>");
    put(root.path() / "local/secrets/paths.json", R"({"other":1})");
    tree_read::LoadErrors errors;
    auto overlays = tree_write::read_local_overlays(root.path(), errors);
    ASSERT_TRUE(overlays.request_secrets);
    EXPECT_EQ(overlays.request_secrets->at("request/r1.auth.token"), "t");
    // A damaged file leaves its overlay unset and adds an error, whereas JSON without the "paths"
    // key gives an overlay that is present but empty, with no error.
    EXPECT_FALSE(overlays.environment_secrets);
    ASSERT_TRUE(overlays.device_paths);
    EXPECT_TRUE(overlays.device_paths->empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, root.path() / "local/secrets/environments.json");
    EXPECT_NE(errors[0].message.find("at line 1 column 1"), std::string::npos) << errors[0].message;
}

TEST(OverlayRead, MissingFilesAreSilent) {
    DataRoot root;
    tree_read::LoadErrors errors;
    auto overlays = tree_write::read_local_overlays(root.path(), errors);
    // A file that does not exist leaves its overlay unset, as a damaged one does, but reports no
    // error; the errors list is what tells the two apart.
    EXPECT_FALSE(overlays.request_secrets || overlays.environment_secrets || overlays.device_paths);
    EXPECT_TRUE(errors.empty());
}

// The digest a save keeps in place of what it wrote tells accumulators
// apart exactly where `==` does: texts that only join up alike, an owner's
// file, an entry moved between a part and the own ones.
TEST(OverlaySave, TheDigestOfWhatASaveWroteAgreesWithEquality) {
    using tree_write::OverlayAccumulator;
    // Builds one owner, request/r1, with the given fields and file, either directly in the
    // accumulator or wrapped in a part of an outer one.
    auto made = [](std::vector<std::pair<std::string, std::string>> const& fields, std::string const& file,
                   bool in_part) {
        OverlayAccumulator own;
        FieldMap entries;
        for (auto const& [field, value] : fields) entries[field] = value;
        own.add_fields("request/r1", entries, file);
        if (!in_part) return own;
        OverlayAccumulator outer;
        outer.add(std::make_shared<OverlayAccumulator const>(std::move(own)));
        return outer;
    };
    auto const base = made({{"auth.token", "abc"}}, "/d/r1.yml", false);
    struct Case {
        char const* what;
        OverlayAccumulator other;
    };
    // The third row moves a letter from the value to the key: "auth.token" + "abc" and
    // "auth.tokena" + "bc" both join to "auth.tokenabc", so a digest over the plain joined text
    // could not tell them apart.
    Case const cases[] = {
        {"the same content made again", made({{"auth.token", "abc"}}, "/d/r1.yml", false)},
        {"another value", made({{"auth.token", "abd"}}, "/d/r1.yml", false)},
        {"key and value joined otherwise", made({{"auth.tokena", "bc"}}, "/d/r1.yml", false)},
        {"another file", made({{"auth.token", "abc"}}, "/d/r2.yml", false)},
        {"no file", made({{"auth.token", "abc"}}, "", false)},
        {"one entry more", made({{"auth.token", "abc"}, {"headers[0].value", ""}}, "/d/r1.yml", false)},
        {"the same held in a part", made({{"auth.token", "abc"}}, "/d/r1.yml", true)},
        {"nothing", OverlayAccumulator{}},
    };
    // The rows carry no expected result; operator== supplies it, so a change to equality must be
    // matched in digest().
    for (auto const& c : cases) EXPECT_EQ(base.digest() == c.other.digest(), base == c.other) << c.what;
    // A part shared or copied is the same to both.
    auto const part = std::make_shared<OverlayAccumulator const>(base);
    OverlayAccumulator shared, copied;
    shared.add(part);
    copied.add(std::make_shared<OverlayAccumulator const>(base));
    // Adds an owner without any entries, which alone has to change the digest.
    copied.add_fields("request/r2", {}, "/d/r2.yml");
    OverlayAccumulator again;
    again.add(std::make_shared<OverlayAccumulator const>(base));
    // The two hold separate part objects with equal content, so the digest must depend on the
    // content and not on the pointer.
    EXPECT_EQ(shared.digest(), again.digest());
    EXPECT_NE(shared.digest(), copied.digest());
}

}  // namespace
}  // namespace app::storage
