/*
 * Checks that reading snapshot files out of git's objects gives the same result as reading them
 * from disk. Two tests feed hand-written git output to the parsers of the tree listing and of the
 * blob batch. The last one exports and commits a large profile, fills a cache from HEAD and
 * compares reads with and without it, before and after a file on disk changes.
 */
#include <gtest/gtest.h>

#include "app/git_sync/git_runners.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/tree_prefetch.h"
#include "app/git_sync/tree_read.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace std::string_literals;
using domain::sync::SyncScope;
using namespace testing;

TEST(SyncTreePrefetch, ListingKeepsRegularYmlBlobsOnly) {
    std::string const oid(40, 'a');
    // Each entry ends in a NUL, which the `s` suffix keeps; a plain literal would be cut there
    // when turned into a string.
    std::string const listing = "100644 blob " + oid + "\thistory/2023/h1.yml\0"s +  //
                                "100755 blob " + oid + "\tfavorites/with\ttab.yml\0"s + "120000 blob " + oid +
                                "\thistory/link.yml\0"s + "160000 commit " + oid + "\thistory/sub.yml\0"s +
                                "100644 blob " + oid + "\thistory/notes.txt\0"s + "100644 blob " + oid +
                                "\thistory/.yml\0"s + "garbage without tab\0"s;
    auto const blobs = parse_tree_listing(listing);
    // Modes 100644 and 100755 pass. The link, the submodule, the .txt file, the name that is only
    // an extension and the entry without a tab are dropped.
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0].oid, oid);
    EXPECT_EQ(blobs[0].path, "history/2023/h1.yml");
    EXPECT_EQ(blobs[1].path, "favorites/with\ttab.yml");
    EXPECT_TRUE(parse_tree_listing("").empty());
}

TEST(SyncTreePrefetch, BatchOutputSplitsIntoBlobsOrNothing) {
    std::string const oid(40, 'b');
    // "line" and three line ends make 7 bytes; the fourth line end only closes the object. Content
    // must therefore be cut by size, not by blank lines.
    std::string const two = oid + " blob 7\nline\n\n\n\n" + oid + " blob 0\n\n";
    auto const blobs = parse_blob_batch(two, 2);
    ASSERT_TRUE(blobs);
    EXPECT_EQ(*blobs, (std::vector<std::string>{"line\n\n\n", ""}));
    struct Case {
        char const* name;
        std::string batch;
        std::size_t count = 1;
    } const bad[] = {
        {"missing object", oid + " missing\n"},
        {"cut short", oid + " blob 9\nshort\n"},
        {"size does not end at a line end", oid + " blob 2\nlonger\n"},
        {"not a blob", oid + " tree 0\n\n"},
        {"size not a number", oid + " blob x\n\n"},
        {"fewer objects than asked", oid + " blob 0\n\n", 2},
    };
    // One bad object rejects the whole batch. With size 2, "lo" is followed by "n" where a line
    // end is due.
    for (auto const& c : bad) EXPECT_FALSE(parse_blob_batch(c.batch, c.count)) << c.name;
}

// The cache parsed from git's objects gives what a read of the checked-out
// files gives, also where a file on disk differs from what git stores.
TEST(SyncTreePrefetch, ReadsWithThePrefetchedCacheGiveWhatFreshReadsGive) {
    Sandbox box;
    auto profile = sample_profile();
    profile.history.clear();
    // Ids h1000 to h1199 are distinct, but i % 7 leaves only seven different times, so many
    // entries share one.
    for (int i = 0; i < 200; ++i)
        profile.history.push_back(saved("h" + std::to_string(1000 + i), "Sent " + std::to_string(i),
                                        "https://api.example.com/h/" + std::to_string(i),
                                        1700000000000 + static_cast<std::uint64_t>(i % 7) * 1000));
    auto const root = box.machine("a");
    write_profile(root, profile);
    auto const repo = box.path() / "repo";
    ASSERT_TRUE(run_sync_git(std::nullopt, std::vector<std::string>{"init", "-q", repo.string()}));
    ASSERT_TRUE(export_sync_tree(root / "profile", repo, SyncScope{}, "work--w1", std::nullopt));
    ASSERT_TRUE(run_sync_git(repo, {"add", "-A"}));
    ASSERT_TRUE(run_sync_git(
        repo, {"-c", "user.name=t", "-c", "user.email=t@example.com", "commit", "-q", "-m", "tree"}));

    auto const stored = stored_snapshot_files(repo, "HEAD");
    // 200 history entries and one favorite; the requests in the collection are not counted.
    EXPECT_EQ(stored.size(), 201u);
    auto cache = prefetch_sync_tree(repo, "HEAD");
    EXPECT_EQ(cache.entries.size(), 201u);
    auto const fresh = read_sync_tree(repo).value();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(read_sync_tree(repo, &cache).value(), fresh);

    // Written other than stored: the file on disk is what is read.
    std::string const relative = stored.front().key;
    auto text = text_of(repo / relative);
    auto const at = text.find("name: ");
    ASSERT_NE(at, std::string::npos);
    // "name: " is six characters long, so the text lands at the start of the value: "Sent 5" would
    // become "Renamed Sent 5".
    text.insert(at + 6, "Renamed ");
    put(repo / relative, text);
    auto const changed = read_sync_tree(repo, &cache).value();
    ASSERT_TRUE(changed);
    // The cache still holds the committed version, so a stale entry would show here. The
    // inequality below makes sure the edit was seen at all.
    EXPECT_EQ(changed, read_sync_tree(repo).value());
    EXPECT_NE(changed, fresh);

    // An unknown ref gives empty results.
    EXPECT_TRUE(stored_snapshot_files(repo, "no-such-ref").empty());
    EXPECT_TRUE(prefetch_sync_tree(repo, "no-such-ref").entries.empty());
}

}  // namespace
}  // namespace app::git_sync
