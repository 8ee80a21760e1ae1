/*
 * Compares two ways of committing a profile's settings to one remote: `work` builds the commit
 * apart from its checked-out branch, while `plain` checks out the settings branch and commits
 * there. Both start from the same profile and should give the same tree, parent, author and
 * message. The usual order is fetch, checkout, commit, push, as the new commit's parent comes from
 * what was last fetched. The other tests use the same pair to show that the workspace branch's
 * files stay untouched and that a push from an outdated parent is refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/git_sync/settings_branch.h"
#include "app/git_sync/tree_commit.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::SyncScope;

// The profile's settings with animations turned off (or on again).
void flip_animations(fs::path const& profile) {
    auto text = text_of(profile / "settings.json");
    auto const key = text.find("\"animations\"");
    ASSERT_NE(key, std::string::npos);
    // Whichever word comes first after the key is its value. With `"animations": false, "x":
    // true`, `off` is smaller, so the five letters of "false" are replaced. A word that isn't
    // found gives `npos`, the largest value, and so loses the comparison.
    auto const on = text.find("true", key), off = text.find("false", key);
    if (on < off)
        text.replace(on, 4, "false");
    else
        text.replace(off, 5, "true");
    put(profile / "settings.json", text);
}

// What of a commit reaches the remote, but its times.
std::string commit_shape(fs::path const& repo, std::string const& commit) {
    // %T is the tree's hash, so equal shapes mean equal paths and contents; the commit hashes
    // themselves can't be compared, since they also cover the times.
    return git_out(repo, {"log", "-1", "--format=%T %P%n%an <%ae>%n%cn <%ce>%n%B", commit});
}

class SettingsBranch : public SampleMachine {
protected:
    void SetUp() override {
        SampleMachine::SetUp();
        work = open_sync_repo(root, url, nullptr).value();
        // A second copy commits the way the working copy always has.
        plain = open_sync_repo(box.machine("plain"), url, nullptr).value();
    }
    // An empty result means either no change or a failure, but a failure is also recorded by the
    // EXPECT, so a test that expects no commit can't pass on an error.
    std::optional<std::string> commit_apart() {
        auto done = commit_settings_tree(work, profile, SyncScope{});
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return done ? *done : std::nullopt;
    }
    // Commits without pushing. `value_or(false)` makes both an error and "nothing to commit" fail
    // the check.
    std::string commit_plain() {
        EXPECT_TRUE(run_sync_git(plain, {"fetch", "origin"}));
        EXPECT_TRUE(checkout_sync_branch(plain, "settings"));
        EXPECT_TRUE(
            commit_sync_tree(plain, profile, SyncScope{}, std::nullopt, std::nullopt).value_or(false));
        return git_out(plain, {"rev-parse", "HEAD"});
    }
    fs::path work, plain;
};

TEST_F(SettingsBranch, CommitsWhatTheWorkingCopyWouldHave) {
    // First commit, then one on top of the remote's.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) flip_animations(profile);
        ASSERT_TRUE(run_sync_git(work, {"fetch", "origin"}));
        ASSERT_TRUE(checkout_settings_branch(work));
        auto const commit = commit_apart();
        ASSERT_TRUE(commit);
        // This has to run before the push below: it fetches, and with `work`'s commit already on
        // the remote it would find that as its parent and no change left to commit.
        auto const expected = commit_plain();
        EXPECT_EQ(commit_shape(work, *commit), commit_shape(plain, expected)) << "round " << round;
        ASSERT_TRUE(push_settings_commit(work, *commit, nullptr));
        EXPECT_EQ(git_out(fs::path(url), {"rev-parse", "settings"}), *commit);
    }
    // Read back, the branch holds the profile's files; nothing changed, no commit.
    ASSERT_TRUE(checkout_settings_branch(work));
    EXPECT_EQ(text_of(settings_work_tree(work) / "settings.json"), text_of(profile / "settings.json"));
    EXPECT_FALSE(commit_apart());
}

TEST_F(SettingsBranch, LeavesTheWorkspaceBranchFilesAlone) {
    ASSERT_TRUE(checkout_sync_branch(work, "w1"));
    ASSERT_TRUE(commit_sync_tree(work, profile, SyncScope{}, "work--w1", std::nullopt));
    ASSERT_TRUE(push_sync_branch(work, "w1", nullptr));
    auto const files = tree_of(work);
    struct stat before {};
    ASSERT_EQ(::stat((work / "velmor.json").c_str(), &before), 0);

    ASSERT_TRUE(checkout_settings_branch(work));
    auto const commit = commit_apart();
    ASSERT_TRUE(commit);
    ASSERT_TRUE(push_settings_commit(work, *commit, nullptr));
    // The second round runs with the settings branch present on the remote, where the first
    // checkout found none.
    ASSERT_TRUE(run_sync_git(work, {"fetch", "origin"}));
    ASSERT_TRUE(checkout_settings_branch(work));

    EXPECT_EQ(tree_of(work), files);
    struct stat after {};
    ASSERT_EQ(::stat((work / "velmor.json").c_str(), &after), 0);
    // Equal contents would not reveal a file that was deleted and written again with the same
    // text; a changed inode number can.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(git_out(work, {"symbolic-ref", "HEAD"}), "refs/heads/w1");
    EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "");
}

TEST_F(SettingsBranch, APushOverAnotherMachinesSettingsIsRefused) {
    ASSERT_TRUE(checkout_settings_branch(work));
    auto const mine = commit_apart();
    ASSERT_TRUE(mine);
    // Both copies commit from the same `profile`, so the flip is what makes the other machine's
    // commit differ from `mine`.
    flip_animations(profile);
    commit_plain();
    ASSERT_TRUE(push_sync_branch(plain, "settings", nullptr));
    auto pushed = push_settings_commit(work, *mine, nullptr);
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().message, kRemoteChanged);
    // Once fetched, the other machine's commit is the parent.
    ASSERT_TRUE(run_sync_git(work, {"fetch", "origin"}));
    ASSERT_TRUE(checkout_settings_branch(work));
    // Flipping back makes the profile differ from the fetched settings; without it there would be
    // nothing to commit and `next` would be empty.
    flip_animations(profile);
    auto const next = commit_apart();
    ASSERT_TRUE(next);
    EXPECT_EQ(git_out(work, {"rev-parse", *next + "^"}), git_out(fs::path(url), {"rev-parse", "settings"}));
    EXPECT_TRUE(push_settings_commit(work, *next, nullptr));
}

}  // namespace
}  // namespace app::git_sync
