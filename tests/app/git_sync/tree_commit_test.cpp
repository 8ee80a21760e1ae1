/*
 * Commits the sample profile into a real git working copy and checks the files, the commit message
 * and git's own status afterwards. The fixture opens the working copy, checks out the branch of
 * workspace w1 and offers a helper that commits the profile under a given scope and key. Most
 * tests commit once as a baseline, alter the profile or the working copy, commit or export again
 * and compare bytes. Tests share nothing, but the steps inside one build on its earlier commits,
 * so their order matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "app/git_sync/crypto.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/tree_read.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::EnvKey;
using domain::sync::SyncScope;

// The remote starts empty, so the first commit of a test adds the whole tree.
class SyncTreeCommit : public SampleMachine {
protected:
    // The base set-up has to run first, since it fills `root`, `url` and `profile`.
    void SetUp() override {
        SampleMachine::SetUp();
        work = open_sync_repo(root, url, nullptr).value();
        ASSERT_TRUE(checkout_sync_branch(work, "w1"));
    }
    // False means that nothing was committed. An error also returns false but fails the test here,
    // so EXPECT_FALSE(commit(...)) cannot pass on an error unnoticed.
    bool commit(SyncScope const& scope, std::optional<EnvKey> const& key = std::nullopt) {
        auto done = commit_sync_tree(work, profile, scope, "work--w1", key);
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return done && *done;
    }
    std::string head_message() { return git_out(work, {"log", "-1", "--format=%B"}); }

    fs::path work;
};

TEST_F(SyncTreeCommit, CommitsOnceThenFindsNothingToCommit) {
    ASSERT_TRUE(commit(SyncScope{}));
    EXPECT_EQ(git_out(work, {"log", "-1", "--format=%an <%ae>"}), "Velmor Sync <sync@velmor.invalid>");
    // The counts come from the sample profile: requests r1 and r2, collection c1, folder f1, fav1
    // and h1. Environments are not named, although the profile has some.
    EXPECT_TRUE(head_message().starts_with(
        "Add 2 requests, 1 collection, 1 folder, 1 favorite, 1 history entry, 2 settings\n\nAdded:\n"))
        << head_message();
    auto const head = git_out(work, {"rev-parse", "HEAD"});
    // Comparing the hash also rules out an empty commit, which would have the same tree but a new
    // parent and so a new hash.
    EXPECT_FALSE(commit(SyncScope{}));
    EXPECT_EQ(git_out(work, {"rev-parse", "HEAD"}), head);
    EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "");

    // A configured address is the author's own.
    git_out(work, {"config", "user.email", "me@example.com"});
    git_out(work, {"config", "user.name", "Me"});
    // A copy under a new name makes exactly one added file, which gives the singular message with
    // a single path below.
    put(profile / "workspaces/work--w1/favorites/fav2.yml",
        text_of(profile / "workspaces/work--w1/favorites/fav1.yml"));
    ASSERT_TRUE(commit(SyncScope{}));
    EXPECT_EQ(git_out(work, {"log", "-1", "--format=%an <%ae>"}), "Me <me@example.com>");
    EXPECT_EQ(head_message(), "Add favorite\n\nAdded:\n  favorites/fav2.yml");
}

TEST_F(SyncTreeCommit, UntickedPartsStayOnTheBranchAsTheyWere) {
    ASSERT_TRUE(commit(SyncScope{}, env_key(1)));
    auto const before = tree_of(work);
    // Two parts lose files and a third gains one, so reading any of them from the profile would
    // show as a difference.
    fs::remove_all(profile / "workspaces/work--w1/collections");
    fs::remove_all(profile / "workspaces/work--w1/history");
    put(profile / "workspaces/work--w1/favorites/new.yml",
        text_of(profile / "workspaces/work--w1/favorites/fav1.yml"));

    EXPECT_FALSE(commit(scope_of(false, false, false, false)));
    EXPECT_EQ(tree_of(work), before);
    // No parking folder is left beside the working copy.
    EXPECT_EQ(names_in(root), (std::vector<std::string>{"git-sync", "local", "profile"}));
}

TEST_F(SyncTreeCommit, EnvironmentsLeaveTheBranchWhenUnticked) {
    SyncScope with_envs = scope_of(true, true, true, true);
    ASSERT_TRUE(commit(with_envs, env_key(1)));
    // Both files have to be there now, or their absence after the next commit would prove nothing.
    auto sealed = tree_of(work);
    ASSERT_TRUE(sealed.contains("globals.yml"));
    ASSERT_TRUE(sealed.contains("encryption.json"));

    // Collections unticked: the parked collections keep their sealed files.
    ASSERT_TRUE(commit(scope_of(true, true, false, false), env_key(1)));
    auto tree = tree_of(work);
    EXPECT_FALSE(tree.contains("globals.yml"));
    EXPECT_FALSE(tree.contains("encryption.json"));
    EXPECT_FALSE(tree.contains("environments/staging--e1.yml"));
    // The leading slash in the search matches an environments folder inside another folder, such
    // as a collection's. The workspace's own "environments/..." starts the path and does not
    // match.
    bool collection_env = false;
    for (auto const& [path, bytes] : tree) collection_env |= path.find("/environments/") != std::string::npos;
    EXPECT_TRUE(collection_env);
    EXPECT_TRUE(head_message().starts_with("Remove ")) << head_message();

    // With collections ticked again they are written anew, this time without environments, so not
    // even a nested path may remain. No key is needed for this scope.
    ASSERT_TRUE(commit(scope_of(true, true, true, false)));
    for (auto const& [path, bytes] : tree_of(work))
        EXPECT_EQ(path.find("environments"), std::string::npos) << path;
}

TEST_F(SyncTreeCommit, TheBranchKeyFileDecidesWhichKeyMayWrite) {
    SyncScope envs = scope_of(true, true, true, true);
    // The seed decides the data key: its first byte is seed * 13, so 13 here and 26 for the
    // stranger made from seed 2.
    auto const original = env_key(1, 1700000000);
    ASSERT_TRUE(commit(envs, original));
    auto const branch_file = text_of(work / "encryption.json");

    // Another data key may not write over it; nothing is touched.
    auto const stranger = env_key(2);
    // This new favorite is the witness: had the refusal come after files were written, it would be
    // in the working copy.
    put(profile / "workspaces/work--w1/favorites/x.yml",
        text_of(profile / "workspaces/work--w1/favorites/fav1.yml"));
    // Called directly because the helper would report the expected refusal as a test failure.
    auto refused = commit_sync_tree(work, profile, envs, "work--w1", stranger);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kDifferentKey);
    EXPECT_EQ(text_of(work / "encryption.json"), branch_file);
    EXPECT_FALSE(fs::exists(work / "favorites/x.yml"));

    // A key file that names the branch's challenge in `replaces` may.
    auto successor = stranger;
    successor.keyfile.replaces = domain::sync::KeyFile::deserialize(branch_file).value().challenge;
    ASSERT_TRUE(commit(envs, successor));
    EXPECT_EQ(text_of(work / "encryption.json"), successor.keyfile.serialize() + "\n");

    // The same data key under a newer password elsewhere: the branch's file stays.
    domain::sync::DataKey same = successor.key;
    // The time 1800000000 is later than the successor's 1700000000, so the branch's file is the
    // newer of the two.
    EnvKey newer{create_env_key(same, "changed elsewhere", 1800000000).value(), same};
    put(work / "encryption.json", newer.keyfile.serialize() + "\n");
    git_out(work, {"add", "-A"});
    // The identity is given on the command line because the sandbox leaves git without one.
    git_out(work, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "password changed"});
    // Since the key file is to stay, a new favorite is needed for the commit to have something to
    // record.
    put(profile / "workspaces/work--w1/favorites/y.yml",
        text_of(profile / "workspaces/work--w1/favorites/fav1.yml"));
    ASSERT_TRUE(commit(envs, successor));
    EXPECT_EQ(text_of(work / "encryption.json"), newer.keyfile.serialize() + "\n");
}

// Between key files of the same data key the newer one is written; times
// are whole seconds, so on a tie the branch's file stays (a password
// changed elsewhere in the same second is never written over).
TEST_F(SyncTreeCommit, TheBranchKeyFileStaysUnlessOursIsNewer) {
    SyncScope envs = scope_of(true, true, true, true);
    auto const ours = env_key(1, 1700000100);
    struct Case {
        char const* what;
        std::int64_t branch_at;
        bool branch_stays;
    };
    Case const cases[] = {
        {"the branch's is older", 1700000099, false},
        {"the same second", 1700000100, true},
        {"the branch's is newer", 1700000101, true},
    };
    // The rounds share one working copy, so each first commits its own key file over what the
    // round before left.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const branch = create_env_key(ours.key, "changed elsewhere", c.branch_at).value();
        put(work / "encryption.json", branch.serialize() + "\n");
        git_out(work, {"add", "-A"});
        git_out(work, {"-c", "user.name=T", "-c", "user.email=t@x", "commit", "-q", "-m", "key file"});
        // Only success is asked for, not that a commit was made: when the branch's file stays
        // there may be nothing to write.
        auto done = commit_sync_tree(work, profile, envs, "work--w1", ours);
        ASSERT_TRUE(done) << done.error().message;
        EXPECT_EQ(text_of(work / "encryption.json"),
                  (c.branch_stays ? branch : ours.keyfile).serialize() + "\n");
        EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "");
    }
}

// A commit writes over the last one: files that hold their bytes keep their
// inode and time (git need not read them again), changed ones are
// rewritten, what the profile no longer has goes, and a link in the way is
// replaced without being written through. The result is what an export
// into an empty folder gives.
TEST_F(SyncTreeCommit, ACommitRewritesOnlyWhatChanged) {
    ASSERT_TRUE(commit(SyncScope{}));
    // A file replaced by a new one changes its inode, and one written in place changes its time,
    // so the pair catches both. Seconds and nanoseconds are joined into one number: 2 s and 5 ns
    // give 2000000005.
    auto stamp = [&](char const* relative) {
        struct stat st {};
        EXPECT_EQ(::stat((work / relative).c_str(), &st), 0) << relative;
        return std::pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1'000'000'000LL);
    };
    char const* const untouched[] = {"velmor.json", "workspace.json",
                                     "collections/api--c1/opencollection.yml",
                                     "collections/api--c1/.velmor/users--f1/list--r2.yml"};
    std::map<std::string, std::pair<ino_t, long long>> before;
    for (auto const* relative : untouched) before[relative] = stamp(relative);

    auto const favorite = profile / "workspaces/work--w1/favorites/fav1.yml";
    put(favorite, text_of(favorite) + "# changed\n");
    fs::remove_all(profile / "workspaces/work--w1/history");
    // One leftover lies at the top and one in nested folders, so the folders have to go along with
    // the file.
    put(work / "stray.txt", "left by hand");
    put(work / "old/inner/x.yml", "x");
    auto const outside = box.path() / "outside";
    // The name matches the favorite's, so a write through the link would replace these bytes.
    put(outside / "fav1.yml", "outside");
    fs::remove_all(work / "favorites");
    fs::create_directory_symlink(outside, work / "favorites");

    ASSERT_TRUE(commit(SyncScope{}));
    for (auto const* relative : untouched) EXPECT_EQ(stamp(relative), before[relative]) << relative;
    EXPECT_EQ(text_of(outside / "fav1.yml"), "outside");
    EXPECT_FALSE(fs::is_symlink(work / "favorites"));
    EXPECT_EQ(text_of(work / "favorites/fav1.yml"), text_of(favorite));
    auto const fresh = box.path() / "fresh";
    ASSERT_TRUE(export_sync_tree(profile, fresh, SyncScope{}, "work--w1", std::nullopt));
    EXPECT_EQ(tree_of(work), tree_of(fresh));
    // The tree comparison lists regular files only and would miss empty folders left behind, hence
    // these separate checks.
    EXPECT_FALSE(fs::exists(work / "old"));
    EXPECT_FALSE(fs::exists(work / "history"));
    EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "");
}

// Over an earlier export a file is kept only when its bytes are the same:
// one of the same size with other bytes, a link in place of a file and a
// folder in place of a file are all written over, never through.
TEST_F(SyncTreeCommit, AnExportOverAnEarlierOneComparesBytesNotSizes) {
    ASSERT_TRUE(commit(SyncScope{}));
    auto const history = tree_of(profile / "workspaces/work--w1/history");
    ASSERT_FALSE(history.empty());
    auto const& [relative, bytes] = *history.begin();
    auto const outside = box.path() / "outside.yml";
    put(outside, bytes);
    struct Case {
        char const* name;
        std::function<void(fs::path const&)> spoil;
    } const cases[] = {
        {"same size, other bytes",
         [&](fs::path const& at) {
             auto other = bytes;
             // Only the last byte changes, 'x' to 'y' and anything else to 'x', so the bytes
             // surely differ while the size stays.
             other.back() = other.back() == 'x' ? 'y' : 'x';
             put(at, other);
         }},
        {"a link to a file with the same bytes",
         [&](fs::path const& at) {
             fs::remove(at);
             // A comparison that follows links would find equal bytes here and leave the link in
             // place.
             fs::create_symlink(outside, at);
         }},
        {"a folder",
         [&](fs::path const& at) {
             fs::remove(at);
             put(at / "inner.yml", bytes);
         }},
    };
    // Each export repairs the damage of its round, so the next one starts from the committed tree
    // again.
    for (auto const& c : cases) {
        auto const at = work / "history" / relative;
        c.spoil(at);
        ASSERT_TRUE(export_sync_tree(profile, work, SyncScope{}, "work--w1", std::nullopt)) << c.name;
        // symlink_status looks at the entry itself; following the link would let a link to a
        // regular file pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << c.name;
        EXPECT_EQ(text_of(at), bytes) << c.name;
        EXPECT_EQ(text_of(outside), bytes) << c.name;
        EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "") << c.name;
    }
}

TEST_F(SyncTreeCommit, AnUnsavedProfileTouchesNothing) {
    // The profile has no such file, so a commit that got as far as clearing leftovers would delete
    // it.
    put(work / "keep.txt", "k");
    fs::remove(profile / "velmor.json");
    auto refused = commit_sync_tree(work, profile, SyncScope{}, "work--w1", std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "The local profile has not been saved yet");
    EXPECT_EQ(text_of(work / "keep.txt"), "k");
}

TEST_F(SyncTreeCommit, AnotherMachineReadsWhatThisOnePushed) {
    auto const key = env_key(3);
    SyncScope scope = scope_of(true, true, true, true);
    ASSERT_TRUE(commit(scope, key));
    // The second machine shares only the remote with this one, so the push has to come before it
    // opens its own copy.
    ASSERT_TRUE(push_sync_branch(work, "w1", nullptr));

    auto b = open_sync_repo(box.machine("b"), url, nullptr).value();
    ASSERT_TRUE(checkout_sync_branch(b, "w1"));
    auto remote = read_sync_tree(b).value();
    ASSERT_TRUE(remote);
    auto local = snapshot_local_tree(profile, scope, "work--w1");
    ASSERT_TRUE(local);
    // The trees compare equal although the branch holds the environments sealed and the profile
    // does not.
    EXPECT_EQ(*remote, *local);
    EXPECT_EQ(read_key_file(b), key.keyfile);
    // Opening takes the file's path as well as the key, and gives back the profile's file byte for
    // byte.
    auto globals = domain::sync::open_sealed_secrets(key.key, "globals.yml", text_of(b / "globals.yml"));
    EXPECT_EQ(globals.value(), text_of(profile / "workspaces/work--w1/globals.yml"));
}

}  // namespace
}  // namespace app::git_sync
