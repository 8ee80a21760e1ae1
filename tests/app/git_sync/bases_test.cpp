/*
 * Tests the JSON file that remembers, for a remote and a workspace, the commit and the scope of a
 * sync. Entries are keyed `remote#workspace`. Each test takes a machine root from its own sandbox,
 * fills the file through `save_sync_base` or with raw text, and reads it back through the loaders.
 * The raw text is compared where the stored form itself matters.
 */
#include <gtest/gtest.h>

#include "app/git_sync/bases.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::SyncScope;

TEST(SyncBasesFile, LookupsSavesAndTheOlderShape) {
    Sandbox box;
    auto root = box.machine("a");
    // A lookup before the first save finds nothing and must not create the `local` folder.
    EXPECT_EQ(load_sync_base(root, "git@x:r.git", "w1"), std::nullopt);
    EXPECT_FALSE(fs::exists(root / "local"));

    SyncScope scope;
    scope.favorites = false;
    save_sync_base(root, "git@x:r.git", "w1", "abc123", scope);
    // Readable and writable by the owner only.
    EXPECT_EQ(mode_of(sync_bases_path(root)), 0600u);
    EXPECT_EQ(load_sync_base(root, "git@x:r.git", "w1"), (LoadedBase{"abc123", scope}));
    EXPECT_EQ(
        text_of(sync_bases_path(root)),
        "{\n  \"git@x:r.git#w1\": {\n    \"sha\": \"abc123\",\n    \"scope\": {\n      \"history\": true,\n"
        "      \"favorites\": false,\n      \"collections\": true,\n      \"environments\": false,\n"
        "      \"settings\": true\n    }\n  }\n}");

    // The same key again keeps one member; another remote keeps its own.
    save_sync_base(root, "git@x:r.git", "w1", "def456", SyncScope{});
    save_sync_base(root, "https://y/r.git", "w1", "999", SyncScope{});
    EXPECT_EQ(load_sync_base(root, "git@x:r.git", "w1"), (LoadedBase{"def456", SyncScope{}}));
    EXPECT_EQ(load_sync_base(root, "https://y/r.git", "w1"), (LoadedBase{"999", SyncScope{}}));
    EXPECT_EQ(read_sync_bases(root).size(), 2u);

    // `u#old` has the older shape, a bare commit string, and loads with no scope at all. `u#new`
    // names only `history`, so its other parts take their defaults.
    put(sync_bases_path(root), R"({"u#old": "c0ffee", "u#new": {"sha": "1", "scope": {"history": false}}})");
    EXPECT_EQ(load_sync_base(root, "u", "old"), (LoadedBase{"c0ffee", std::nullopt}));
    SyncScope partial;
    partial.history = false;
    EXPECT_EQ(load_sync_base(root, "u", "new"), (LoadedBase{"1", partial}));
    save_sync_base(root, "u", "other", "2", SyncScope{});
    // Saving another key rewrites the file but leaves the older entry in its bare form.
    EXPECT_NE(text_of(sync_bases_path(root)).find("\"u#old\": \"c0ffee\""), std::string::npos);
}

TEST(SyncBasesFile, MalformedFilesReadAsNoBases) {
    Sandbox box;
    auto root = box.machine("a");
    // Covers a wrong top-level type, an empty file, an entry that is a number, an object without
    // `sha`, text cut short and bytes that are not UTF-8.
    for (std::string text : {"[]", "42", "null", "", "{\"u#b\": 42}", "{\"u#b\": {\"scope\": {}}}",
                             "{\"u#b\": \"x\"", "\xff\xfe"}) {
        put(sync_bases_path(root), text);
        EXPECT_TRUE(read_sync_bases(root).empty()) << text;
        EXPECT_EQ(load_sync_base(root, "u", "b"), std::nullopt) << text;
    }
    // The next save starts the map afresh with its one entry.
    save_sync_base(root, "u", "c", "3", SyncScope{});
    EXPECT_EQ(read_sync_bases(root).size(), 1u);
}

// A damaged file reads as no bases, but is kept aside before the next save
// writes its one entry, and the reader says where it went.
TEST(SyncBasesFile, ADamagedFileIsKeptAsideAndSaid) {
    Sandbox box;
    auto root = box.machine("a");
    // `u#a` is well formed, but the number under `u#b` spoils the whole file, so looking up `u#a`
    // finds nothing either.
    std::string const damaged = R"({"u#a": {"sha": "1", "scope": {}}, "u#b": 42})";
    put(sync_bases_path(root), damaged);
    std::string problem;
    EXPECT_EQ(load_sync_base(root, "u", "a", &problem), std::nullopt);
    auto aside = sync_bases_path(root);
    aside += ".unreadable";
    EXPECT_TRUE(problem.starts_with(sync_bases_path(root).string() + ": ")) << problem;
    EXPECT_NE(problem.find("kept as " + aside.string()), std::string::npos) << problem;
    EXPECT_EQ(text_of(aside), damaged);
    save_sync_base(root, "u", "c", "3", SyncScope{});
    EXPECT_EQ(read_sync_bases(root).size(), 1u);
    // The save wrote a new map and left the kept copy as it was.
    EXPECT_EQ(text_of(aside), damaged);
}

TEST(SyncBasesFile, AnInterruptedWriteKeepsTheOldMap) {
    Sandbox box;
    auto root = box.machine("a");
    save_sync_base(root, "u", "w1", "old", SyncScope{});
    auto const before = text_of(sync_bases_path(root));
    // Fails the write just before the rename, the step that would put the new text in place.
    storage::root::WriteSteps crash;
    crash.before_rename = [](fs::path const&) -> storage::root::IoResult<void> {
        return storage::root::io_fail(storage::root::IoErrorKind::other, "power cut");
    };
    save_sync_base(root, "u", "w1", "new", SyncScope{}, crash);
    EXPECT_EQ(text_of(sync_bases_path(root)), before);
    // Only the map remains, so the failed write left no temporary file behind.
    EXPECT_EQ(names_in(root / "local"), std::vector<std::string>{"sync-bases.json"});
}

}  // namespace
}  // namespace app::git_sync
