/*
 * Writes a sample profile to disk for each test, exports it as a sync tree into a fresh folder and
 * compares the result as a map from relative path to file bytes. The tests pass a scope, an
 * optional key and an optional workspace folder to the export; some then read the tree back, with
 * or without a shared parse cache, after changing or breaking files in it. Environment files take
 * a second path: they are sealed on export and opened again here under the path they were stored
 * at. The last two tests need no profile and feed git name-status text straight to the commit
 * message code.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/git_sync/commit_message.h"
#include "app/git_sync/crypto.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/tree_read.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::EnvKey;
using domain::sync::SyncScope;

// The sample's one environment inside a collection folder. The string serves both as its key in
// the exported tree and as the path it is sealed under, so it has to match the exported file name
// exactly.
constexpr char kCollectionEnv[] =
    "collections/api--c1/environments/1479ce4d069856cbb8703933e51b2a553bd964555c59e9db57634a5457a888bf.yml";

// A std::map iterates in key order, so the result is sorted by bytes and the expected lists must
// be written in that order. For example ".velmor/users--f1/list--r2.yml" comes before
// "opencollection.yml", because a dot sorts before a letter.
std::vector<std::string> paths_of(std::map<std::string, std::string> const& tree) {
    std::vector<std::string> out;
    for (auto const& [p, b] : tree) out.push_back(p);
    return out;
}

// Gives each test its own sandbox with one machine, "a", whose profile is already on disk. Tests
// may therefore change or delete files under root freely.
class SyncTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = box.machine("a");
        write_profile(root, sample_profile());
        profile = root / "profile";
        workspace = profile / "workspaces/work--w1";
    }
    // Exports into a new folder and returns what was written there. Passing std::nullopt for ws
    // exports the settings part of the profile instead of a workspace. The check on the result is
    // an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::map<std::string, std::string> exported(SyncScope const& scope, std::optional<EnvKey> const& key,
                                                std::optional<std::string> ws = "work--w1") {
        // The counter makes the targets export-1, export-2 and so on, so a second export in the
        // same test never finds files left by the first.
        auto target = box.path() / ("export-" + std::to_string(++exports));
        auto done = export_sync_tree(profile, target, scope, ws, key);
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return tree_of(target);
    }

    Sandbox box;
    fs::path root, profile, workspace;
    int exports = 0;
};

// Each case pairs ticked parts with the presence of a key and lists the complete set of paths, so
// an extra file fails the test just as a missing one does.
TEST_F(SyncTreeTest, ExportTakesTheTickedPartsAndNoEnvironmentDataUnsealed) {
    // The files a workspace export holds even when nothing else qualifies. Ticking environments
    // without a key gives just these two: the environments are left out, not written in the clear.
    std::vector<std::string> const always = {"velmor.json", "workspace.json"};
    // A month folder a save is still making whole stays behind.
    put(workspace / "history/2023/.12.tmp-1-2-3/h2.yml", "name: unfinished\n");
    // As the cases show, the first flag of scope_of is history and the fourth is environments. The
    // first case has a key but no environments ticked, and encryption.json is absent from its
    // list: a key alone adds nothing.
    struct Case {
        char const* name;
        SyncScope scope;
        bool with_key;
        std::vector<std::string> paths;
    } const cases[] = {
        {"everything but environments",
         scope_of(true, true, true, false),
         true,
         {"collections/api--c1/.velmor/get--r1.yml", "collections/api--c1/.velmor/users--f1/folder.yml",
          "collections/api--c1/.velmor/users--f1/list--r2.yml", "collections/api--c1/opencollection.yml",
          "favorites/fav1.yml", "history/2023/11/h1.yml", "velmor.json", "workspace.json"}},
        {"environments ticked without a key", scope_of(false, false, false, true), false, always},
        {"history alone",
         scope_of(true, false, false, false),
         true,
         {"history/2023/11/h1.yml", "velmor.json", "workspace.json"}},
        {"sealing on, nothing else",
         scope_of(false, false, false, true),
         true,
         {kCollectionEnv, "encryption.json", "environments/secrets.json", "environments/staging--e1.yml",
          "globals.yml", "velmor.json", "workspace.json"}},
    };
    for (auto const& c : cases) {
        auto tree = exported(c.scope, c.with_key ? std::optional(env_key(1)) : std::nullopt);
        EXPECT_EQ(paths_of(tree), c.paths) << c.name;
        // The search covers the sealed case too, where the environment files are in the tree but
        // their values must not be readable in them.
        for (auto const& [path, bytes] : tree)
            for (auto secret : {"SECRET-ENV", "SECRET-CENV", "SECRET-GLOBAL"})
                EXPECT_EQ(bytes.find(secret), std::string::npos) << c.name << ": " << path;
    }
    // The manifest is copied byte for byte. If it were missing, operator[] would yield an empty
    // string and the comparison would fail.
    EXPECT_EQ(exported(scope_of(true, true, true, true), std::nullopt)["velmor.json"],
              text_of(profile / "velmor.json"));
}

// Opens each sealed file with the key and compares it with its source in the workspace, then
// checks exactly which entries of the local overlay travel along in the secrets file.
TEST_F(SyncTreeTest, SealedFilesOpenUnderTheirPathsAndCarryTheSelectedSecrets) {
    // An id that begins another id must not select that one's entries.
    auto overlay = text_of(root / "local/secrets/environments.json");
    // A length of 0 makes replace insert in front of the e1 entry without removing anything. If
    // the e1 entry were not there, find would give npos and replace would throw. Selecting by the
    // bare prefix "environment/e1" would also pick up "environment/e10" and its value OTHER.
    overlay.replace(overlay.find("\"environment/e1."), 0,
                    "\"environment/e10.variables[0].value\": \"OTHER\",\n    ");
    put(root / "local/secrets/environments.json", overlay);
    // An environment file without an id must still be exported and sealed; the loop below looks it
    // up with at(), which throws if it is absent.
    put(workspace / "environments/noid.yml", "name: No id\nvariables: []\n");

    auto const key = env_key(2);
    auto tree = exported(scope_of(false, false, false, true), key);
    for (std::string path : {std::string("globals.yml"), std::string("environments/staging--e1.yml"),
                             std::string("environments/noid.yml"), std::string(kCollectionEnv)}) {
        // Sealed files keep the relative path of their source, so one string finds both the
        // original and the export.
        auto const source = workspace / path;
        auto plain = domain::sync::open_sealed_secrets(key.key, path, tree.at(path));
        ASSERT_TRUE(plain) << path << ": " << plain.error().message;
        EXPECT_EQ(*plain, text_of(source)) << path;
        // The right key and the right bytes still fail under another path. The path is bound into
        // the sealed content, so renaming a sealed file without sealing it again makes it
        // unreadable.
        EXPECT_FALSE(domain::sync::open_sealed_secrets(key.key, "other.yml", tree.at(path))) << path;
    }
    auto secrets = domain::sync::open_sealed_secrets(key.key, "environments/secrets.json",
                                                     tree.at("environments/secrets.json"))
                       .value();
    // One entry each for the collection environment, the workspace environment and the globals, in
    // key order, with the e10 entry left out. Comparing the whole text also fixes the indentation
    // and the lack of a final newline.
    EXPECT_EQ(secrets,
              "{\n  \"values\": {\n"
              "    \"collection/c1/environment/c1/dev.variables[1].value\": \"SECRET-CENV\",\n"
              "    \"environment/e1.variables[1].value\": \"SECRET-ENV\",\n"
              "    \"workspace/w1/environment/__globals__.variables[0].value\": \"SECRET-GLOBAL\"\n  }\n}");
    // The key file itself is not sealed: it is the serialized text plus one newline.
    EXPECT_EQ(tree.at("encryption.json"), key.keyfile.serialize() + "\n");
    // Sealing is repeatable: an unchanged file is the same bytes again.
    EXPECT_EQ(exported(scope_of(false, false, false, true), key), tree);

    // Without an overlay nothing is selected and no secrets file is written.
    fs::remove(root / "local/secrets/environments.json");
    EXPECT_FALSE(exported(scope_of(false, false, false, true), key).contains("environments/secrets.json"));
}

// Plants strings that appear nowhere else, exports with every part ticked and searches each
// exported file for each of them. The tag at the end of a planted value tells whether it came from
// a collection, the history or a favorite.
TEST_F(SyncTreeTest, NoRequestSecretAndNoKeyInTheClearReachesTheTree) {
    // Each kind of saved request carries its own planted secrets.
    auto with_secrets = [](domain::collection::SavedRequest e, std::string const& tag) {
        auto& auth = e.request.auth;
        // Bearer is the selected kind, yet the fields of the other kinds are filled as well.
        // Secrets left in fields that the selected kind does not use must stay out of the tree
        // too.
        auth.kind = domain::auth::AuthKind::bearer;
        auth.token = "TOKEN-" + tag;
        // The username is not among the planted strings, so the test makes no claim about whether
        // it is exported.
        auth.username = "me";
        auth.password = "PASSWORD-" + tag;
        auth.api_key_value = "APIKEY-" + tag;
        auth.aws->secret_key = "AWSSECRET-" + tag;
        auth.oauth1->consumer_secret = "OAUTHSECRET-" + tag;
        return e;
    };
    auto s = sample_profile();
    // The profile holds its collections through a shared pointer to a const vector, so they are
    // changed by copying the vector, editing the copy and installing a new pointer.
    auto collections = *s.collections;
    collections[0].items[0] = with_secrets(*collections[0].items[0].request(), "C");
    s.collections = std::make_shared<std::vector<domain::collection::RequestCollection> const>(collections);
    s.history.set(0, with_secrets(s.history[0], "H"));
    s.favorites.set(0, with_secrets(s.favorites[0], "F"));
    // Writes over the profile from SetUp, so the exports below see the entries with secrets.
    write_profile(root, s);
    // The secrets are on this machine, only in its own overlay.
    ASSERT_NE(text_of(root / "local/secrets/requests.json").find("TOKEN-C"), std::string::npos);

    std::string const password = "PASSWORD-OF-THE-KEY";
    // The same key_of(4) goes into create_env_key and into the raw key field. The key file and the
    // key must belong together, as in real use.
    EnvKey const key{create_env_key(key_of(4), password, 1700000000).value(), key_of(4)};
    // The recovery key is another written form of the raw key, so finding it in the tree would be
    // as bad as finding the key.
    std::vector<std::string> planted = {password, domain::sync::format_recovery_key(key.key)};
    for (auto tag : {"C", "H", "F"})
        for (auto kind : {"TOKEN-", "PASSWORD-", "APIKEY-", "AWSSECRET-", "OAUTHSECRET-"})
            planted.push_back(std::string(kind) + tag);
    // Runs once for the workspace tree and once for the settings tree, since both get exported.
    for (auto const& ws : {std::optional<std::string>("work--w1"), std::optional<std::string>()}) {
        auto tree = exported(scope_of(true, true, true, true), key, ws);
        // With an empty tree the loops below would check nothing and the test would pass.
        ASSERT_FALSE(tree.empty());
        for (auto const& [path, bytes] : tree)
            for (auto const& secret : planted)
                EXPECT_EQ(bytes.find(secret), std::string::npos) << path << " holds " << secret;
        // The settings tree has no key file to look at, so at() would throw for it.
        if (!ws) continue;
        auto const& keyfile = tree.at(std::string(kKeyFileName));
        // A view of the key bytes as text for the encoders. The explicit size matters because a
        // key may contain zero bytes.
        std::string_view const raw(reinterpret_cast<char const*>(key.key.data()), key.key.size());
        EXPECT_EQ(keyfile.find(platform::encoding::hex_encode(raw)), std::string::npos);
        EXPECT_EQ(keyfile.find(platform::encoding::base64_encode(raw)), std::string::npos);
    }
}

// Environments are ticked and a key is given, but without a workspace neither brings in a file: no
// encryption.json and no environment appears, and nothing from the workspaces folder.
TEST_F(SyncTreeTest, SettingsBranchTakesTheProfileOutsideWorkspaces) {
    put(profile / "themes/mine.json", "{}");
    auto tree = exported(scope_of(false, false, false, true), env_key(3), std::nullopt);
    EXPECT_EQ(paths_of(tree), (std::vector<std::string>{"settings.json", "themes/mine.json", "velmor.json"}));
}

// Listings return bare names of direct children in sorted order: b.yml is created first but listed
// second, and sub/x does not show up. Links are dropped whether they point to a file or a folder.
TEST_F(SyncTreeTest, ListingsSkipLinksAndFoldersNeverFollowThem) {
    auto dir = box.path() / "listing";
    put(dir / "b.yml", "b");
    put(dir / "a.yml", "a");
    put(dir / "sub/x", "x");
    fs::create_symlink(dir / "a.yml", dir / "link.yml");
    fs::create_symlink(dir / "sub", dir / "linkdir");
    EXPECT_EQ(list_files(dir), (std::vector<std::string>{"a.yml", "b.yml"}));
    EXPECT_EQ(list_subfolders(dir), std::vector<std::string>{"sub"});
    // A folder that does not exist lists as empty and is not an error.
    EXPECT_TRUE(list_files(dir / "missing").empty());
    // The id counts only as a string at extensions.velmor.id. A number, a list where a map
    // belongs, text that is not valid YAML and an id at the top level all give no id.
    EXPECT_EQ(environment_id_of("extensions:\n  velmor:\n    id: e7\n"), "e7");
    for (auto text : {"extensions:\n  velmor:\n    id: 7\n", "extensions: []\n", "a: [", "id: e7\n"})
        EXPECT_EQ(environment_id_of(text), std::nullopt) << text;
}

TEST_F(SyncTreeTest, ReadBackGivesTheProfilesListsNewestFirst) {
    auto scope = scope_of(true, true, true, false);
    auto local = snapshot_local_tree(profile, scope, "work--w1");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->history.size(), 1u);
    EXPECT_EQ(local->favorites.size(), 1u);
    ASSERT_EQ(local->collections.size(), 1u);
    EXPECT_EQ(local->collections[0].id, "c1");
    EXPECT_EQ(local->collections[0].name, "api");
    ASSERT_EQ(local->collections[0].items.size(), 2u);
    // The second item is the "users" folder, and its first child is the request stored as
    // list--r2.yml. Using at() makes an empty folder throw instead of being read out of bounds.
    EXPECT_EQ(local->collections[0].items[1].folder()->children.at(0).request()->id, "r2");
    EXPECT_EQ(local->updated_at, 1700000002000u);
    EXPECT_EQ(local->version, 1u);
    // The temporary export is gone, inside the user's private folder.
    auto const mine = box.path() / "tmp" / ("velmor-sync-" + std::to_string(::geteuid()));
    // Mode 0700 keeps other users out while an export lies in the folder. The folder itself stays
    // after the snapshot; only its contents are removed.
    EXPECT_EQ(mode_of(mine), 0700u);
    EXPECT_TRUE(names_in(mine).empty());
}

// Reading has three outcomes, all covered here: an error for a broken tree, an empty optional when
// there is no profile, and otherwise a snapshot.
TEST_F(SyncTreeTest, ReadBackRefusesBrokenTreesAndSkipsNonCollections) {
    auto tree = box.path() / "tree";
    ASSERT_TRUE(export_sync_tree(profile, tree, scope_of(true, true, true, false), "work--w1", std::nullopt));
    // A folder under collections without an opencollection.yml is passed over, so the snapshot has
    // two collections, not three.
    put(tree / "collections/loose/readme.txt", "not a collection");
    // The name consists of blanks only, and the collection comes back under the fallback name
    // "Collection" instead of being refused.
    put(tree / "collections/blank--c9/opencollection.yml",
        "info:\n  name: \"  \"\nextensions:\n  velmor:\n    id: c9\n    order: 5000\n");
    auto read = read_sync_tree(tree);
    ASSERT_TRUE(read) << read.error().message;
    auto snapshot = *read;
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->collections.size(), 2u);
    EXPECT_EQ(snapshot->collections[1].name, "Collection");

    // One file of a good tree is replaced per case, with path relative to the tree. A manifest
    // with a higher schema version is refused like a damaged one.
    struct Case {
        char const* name;
        std::string path;
        std::string bytes;
    } const broken[] = {
        {"manifest of another kind", "velmor.json",
         R"({"kind": "velmor-settings", "schema_version": 1, "profile_id": "x"})"},
        {"manifest that is not JSON", "velmor.json", "{"},
        {"newer manifest", "velmor.json",
         R"({"kind": "velmor-profile", "schema_version": 2, "profile_id": "x"})"},
        {"broken history entry", "history/2023/11/h1.yml", "info: ["},
        {"broken request", "collections/api--c1/.velmor/get--r1.yml", "http: [unclosed"},
        {"broken collection file", "collections/api--c1/opencollection.yml", ": :"},
    };
    for (auto const& c : broken) {
        // The pointer difference is the index of the case, which works because c is a reference
        // into the array. Every case gets its own copy, so the error can only come from the file
        // that case replaced.
        auto copy = box.path() / ("broken-" + std::to_string(&c - broken));
        fs::copy(tree, copy, fs::copy_options::recursive);
        put(copy / c.path, c.bytes);
        auto read = read_sync_tree(copy);
        ASSERT_FALSE(read) << c.name;
        EXPECT_TRUE(read.error().message.starts_with("Corrupt synced profile: "))
            << c.name << ": " << read.error().message;
    }
    // Without a manifest the tree holds no profile, which is not an error even though the
    // collections are still there. A folder in the manifest's place is treated the same way.
    fs::remove(tree / "velmor.json");
    EXPECT_EQ(read_sync_tree(tree).value(), std::nullopt);
    fs::create_directories(tree / "velmor.json");
    EXPECT_EQ(read_sync_tree(tree).value(), std::nullopt);
}

// Reads that share a cache give what reads without one give: a file that
// changed between two trees is parsed again, a broken one still fails, and
// this machine's side (history read in place) equals its export read back.
TEST_F(SyncTreeTest, ReadsSharingACacheGiveWhatFreshReadsGive) {
    auto const scope = scope_of(true, true, true, false);
    auto first = box.path() / "first";
    ASSERT_TRUE(export_sync_tree(profile, first, scope, "work--w1", std::nullopt));
    SyncTreeCache cache;
    // This read starts with an empty cache and fills it. The read without a cache on the same tree
    // is the reference for the comparison.
    auto read = read_sync_tree(first, &cache);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(**read, *read_sync_tree(first).value());
    // Without this check the comparisons would also pass if the cache were ignored.
    EXPECT_FALSE(cache.entries.empty());

    auto second = box.path() / "second";
    // The copy differs from the first tree in one history file only, so the next read meets both
    // unchanged files and a changed one with the same cache.
    fs::copy(first, second, fs::copy_options::recursive);
    auto const entry = second / "history/2023/11/h1.yml";
    auto text = tree_of(second).at("history/2023/11/h1.yml");
    // The name, which the request's fingerprint leaves out.
    auto const at = text.find("name: ");
    ASSERT_NE(at, std::string::npos);
    // "name: " is 6 bytes long, so at + 6 is where the value starts, and "Renamed " lands in front
    // of the old name.
    text.insert(at + 6, "Renamed ");
    put(entry, text);
    auto again = read_sync_tree(second, &cache);
    ASSERT_TRUE(again) << again.error().message;
    ASSERT_TRUE(*again);
    EXPECT_EQ(**again, *read_sync_tree(second).value());
    ASSERT_EQ((*again)->history.size(), 1u);
    // A cache that recognised an entry by its request's fingerprint alone would return the old
    // name here.
    EXPECT_TRUE((*again)->history[0].name.starts_with("Renamed ")) << (*again)->history[0].name;

    // The cache already knows good content for this path; the broken content must still be
    // reported.
    put(entry, "info: [");
    auto broken = read_sync_tree(second, &cache);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().message.starts_with("Corrupt synced profile: "));

    auto local = snapshot_local_tree(profile, scope, "work--w1", &cache);
    ASSERT_TRUE(local);
    // Only the second tree was edited, so the profile still matches the first one.
    EXPECT_EQ(*local, *read_sync_tree(first).value());
    // The cache holds history from the earlier reads, yet an unticked part has to stay empty in
    // the snapshot.
    auto const no_history = scope_of(false, true, true, false);
    auto partial = snapshot_local_tree(profile, no_history, "work--w1", &cache);
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->history.empty());
    EXPECT_EQ(partial->favorites, local->favorites);
}

// A history large enough to be read on worker threads reads as one read
// file by file would: every entry, newest first, and with a cache the same
// again; with broken files the first broken one in path order is named.
TEST_F(SyncTreeTest, LargeHistoryReadsInParallelAsOneByOne) {
    auto large = sample_profile();
    large.history.clear();
    // Adds ids h1000 to h1299 oldest first, one second apart. Newest first therefore means that
    // position i holds h(1299 - i): h1299 at 0 and h1000 at 299.
    for (int i = 0; i < 300; ++i)
        large.history.push_back(saved("h" + std::to_string(1000 + i), "Sent " + std::to_string(i),
                                      "https://api.example.com/h/" + std::to_string(i),
                                      1700000000000 + static_cast<std::uint64_t>(i) * 1000));
    auto const big = box.machine("big");
    write_profile(big, large);
    auto const tree = box.path() / "big-tree";
    ASSERT_TRUE(
        export_sync_tree(big / "profile", tree, scope_of(true, true, true, false), "work--w1", std::nullopt));
    auto read = read_sync_tree(tree);
    ASSERT_TRUE(read && *read) << (read ? "" : read.error().message);
    auto const& history = (*read)->history;
    ASSERT_EQ(history.size(), 300u);
    for (std::size_t i = 0; i < history.size(); ++i)
        EXPECT_EQ(history[i].id, "h" + std::to_string(1299 - i)) << i;
    SyncTreeCache cache;
    EXPECT_EQ(read_sync_tree(tree, &cache).value(), *read);
    EXPECT_EQ(cache.entries.size(), 301u);
    // The earlier cached read filled the cache; this one runs with it full and must give the same
    // snapshot.
    EXPECT_EQ(read_sync_tree(tree, &cache).value(), *read);

    std::vector<std::string> files;
    // tree_of returns a sorted map, so files is in path order and a lower index means an earlier
    // path.
    for (auto const& [path, bytes] : tree_of(tree))
        if (path.starts_with("history/")) files.push_back(path);
    ASSERT_EQ(files.size(), 300u);
    // The later file is broken as well, so the reader must name number 40 even when a worker
    // reaches number 250 first.
    put(tree / files[250], "info: [");
    put(tree / files[40], "info: [");
    // The cast gives both list elements the same pointer type, which the range needs. The cached
    // round matters because the cache was filled while both files were still good.
    for (auto* c : {static_cast<SyncTreeCache*>(nullptr), &cache}) {
        auto broken = read_sync_tree(tree, c);
        ASSERT_FALSE(broken);
        EXPECT_TRUE(broken.error().message.starts_with("Corrupt synced profile: "));
        auto const name = fs::path(files[40]).filename().string();
        EXPECT_NE(broken.error().message.find(name), std::string::npos) << broken.error().message;
    }
}

// The input has one change per line, fields split by tabs. A single change puts its kind and name
// in the subject; several are counted by change and kind. Below it the paths are listed under
// Added, Updated, Renamed or Removed.
TEST(SyncTreeMessage, SubjectsAndBodiesFromNameStatus) {
    // In the case with counts, three A lines are requests and the C100 line is a folder copied to
    // a new path, which counts as added under that path: "Add 3 requests, 1 folder". The paths are
    // sorted, so f--g comes before x--r1. Unknown letters and an A without a path are ignored, and
    // when nothing remains the message is the fixed default. A carriage return at the end of a
    // line is not part of the path.
    struct Case {
        char const* name;
        std::string diff;
        std::string message;
    } const cases[] = {
        {"one added request", "A\tcollections/api--c1/.velmor/get-users--r1.yml\n",
         "Add request \"get-users\"\n\nAdded:\n  collections/api--c1/.velmor/get-users--r1.yml\n"},
        {"a renamed collection",
         "R087\tcollections/api--c1/opencollection.yml\tcollections/rest--c1/opencollection.yml",
         "Rename collection \"api\" \u2192 \"rest\"\n\nRenamed:\n  collections/api--c1/opencollection.yml "
         "\u2192 "
         "collections/rest--c1/opencollection.yml\n"},
        {"one change without a name", "M\tvelmor.json\r\n", "Update settings\n\nUpdated:\n  velmor.json\n"},
        {"counts per change and kind",
         "A\tcollections/a--c/x--r1.yml\nA\tcollections/a--c/y--r2.yml\nD\tfavorites/f1.yml\nA\tcollections/"
         "a--c/"
         "z--r3.yml\nM\tenvironments/dev--e.yml\nD\tfavorites/f2.yml\nC100\tx.yml\tcollections/a--c/f--g/"
         "folder.yml\n",
         "Add 3 requests, 1 folder; update 1 environment; remove 2 favorites\n\nAdded:\n  "
         "collections/a--c/f--g/"
         "folder.yml\n  collections/a--c/x--r1.yml\n  collections/a--c/y--r2.yml\n  "
         "collections/a--c/z--r3.yml\n"
         "Updated:\n  environments/dev--e.yml\nRemoved:\n  favorites/f1.yml\n  favorites/f2.yml\n"},
        {"only odd statuses", "U\tx.yml\nX\ty\n\nA\n", "Sync from Velmor"},
        {"empty", "", "Sync from Velmor"},
    };
    for (auto const& c : cases) EXPECT_EQ(sync_commit_message(c.diff), c.message) << c.name;

    std::string many;
    // Counts down so that the message has to sort the paths, and pads with a zero so that text
    // order equals number order.
    for (int i = 24; i >= 0; --i)
        many += "A\tfile" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt\n";
    auto message = sync_commit_message(many);
    EXPECT_TRUE(message.starts_with("Add 25 files\n\nAdded:\n  file00.txt\n"));
    // The body lists at most 20 paths per change: file00 to file19 are shown, and 25 - 20 = 5 are
    // summed up in the last line.
    EXPECT_NE(message.find("  file19.txt\n  \u2026 and 5 more\n"), std::string::npos);
    EXPECT_EQ(message.find("file20"), std::string::npos);

    // A part that would bring the subject to 71 bytes ends it with an ellipsis.
    std::string wide =
        "A\thistory/a.yml\nA\tcollections/a--c/b/folder.yml\nA\tcollections/a--c/r.yml\n"
        "A\tenvironments/e.yml\nA\tfavorites/f.yml\nA\tvelmor.json\nA\tx.txt\n"
        "M\tcollections/a--c/r2.yml\nD\tfavorites/g.yml\n";
    auto subject = sync_commit_message(wide).substr(0, sync_commit_message(wide).find('\n'));
    // The add part alone is 87 bytes and is still kept whole. The limit applies to what follows
    // it, so the update and remove parts are replaced by the ellipsis.
    EXPECT_EQ(
        subject,
        "Add 1 request, 1 folder, 1 environment, 1 favorite, 1 history entry, 1 settings, 1 file; \u2026");
    // The subject is 35 bytes, so the 36th is the newline, which shows that nothing follows the
    // second part. Only the first verb is capitalised.
    EXPECT_EQ(sync_commit_message("M\tcollections/a--c/r.yml\nD\tfavorites/g.yml\n").substr(0, 36),
              "Update 1 request; remove 1 favorite\n");
}

TEST(SyncTreeMessage, NameStatusLines) {
    // A rename line carries the old path and then the new one. The names are the part of the file
    // name before "--", so a--x.yml gives "a".
    auto renamed = parse_name_status_line("R100\tfavorites/a--x.yml\tfavorites/b--x.yml").value();
    EXPECT_EQ(renamed.change, SyncChangeKind::Renamed);
    EXPECT_EQ(renamed.old_path, "favorites/a--x.yml");
    EXPECT_EQ(renamed.old_name, "a");
    EXPECT_EQ(renamed.new_name, "b");
    EXPECT_EQ(renamed.kind, SyncPathKind::Favorites);
    EXPECT_EQ(parse_name_status_line("T\tx.yml").value().change, SyncChangeKind::Updated);
    // In order: an empty line, a path without a status, a rename with one path only, an unknown
    // status letter and a status without a path.
    for (auto bad : {"", "\tx", "R100\tonly-old", "Zx\tpath", "M"})
        EXPECT_FALSE(parse_name_status_line(bad)) << bad;
}

}  // namespace
}  // namespace app::git_sync
