#include "app/collection_git/repo_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "app/collection_git/git_runner.h"
#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

std::string head_subject(std::string const& dir) { return testing::git(dir, {"log", "-1", "--pretty=%s"}); }

TEST(RepoCommands, InitWithAndWithoutBranch) {
    TempDir named, blank;
    ASSERT_TRUE(git_repo::init_repo(named.path, "  trunk "));
    EXPECT_EQ(testing::git(named.path, {"symbolic-ref", "--short", "HEAD"}), "trunk\n");
    // Blanks mean git's own default, here main from the test config.
    ASSERT_TRUE(git_repo::init_repo(blank.path, "   "));
    EXPECT_EQ(testing::git(blank.path, {"symbolic-ref", "--short", "HEAD"}), "main\n");
}

TEST(RepoCommands, EmptyPathListsRunNoGit) {
    // The folder does not exist: running git would fail.
    EXPECT_TRUE(git_repo::stage_paths("/nonexistent/velmor", {}));
    EXPECT_TRUE(git_repo::unstage_paths("/nonexistent/velmor", {}));
}

TEST(RepoCommands, StageAndUnstageExactPaths) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "new.yml", "n\n");
    testing::write_file(dir / "other.yml", "o\n");
    std::filesystem::remove(dir / "a.yml");
    ASSERT_TRUE(git_repo::stage_paths(dir.path, {"new.yml", "a.yml"}));
    auto s = git_status(dir.path, false);
    ASSERT_TRUE(s);
    std::map<std::string, std::string> got;
    for (auto const& e : s->entries) got[e.path] = std::string{e.index_status, e.worktree_status};
    EXPECT_EQ(got,
              (std::map<std::string, std::string>{{"a.yml", "D "}, {"new.yml", "A "}, {"other.yml", "??"}}));
    ASSERT_TRUE(git_repo::unstage_paths(dir.path, {"a.yml"}));
    EXPECT_EQ(testing::git(dir.path, {"diff", "--cached", "--name-only"}), "new.yml\n");
}

TEST(RepoCommands, CommitReturnsSummaryAndHonoursOptions) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "a.yml", "changed\n");
    auto summary = git_repo::commit(dir.path, "  Keep spaces", CommitOptions{.all = true});
    ASSERT_TRUE(summary) << summary.error().message;
    auto hash = testing::git(dir.path, {"rev-parse", "--short", "HEAD"});
    EXPECT_EQ(*summary, hash.substr(0, hash.size() - 1) + "   Keep spaces");

    auto amended = git_repo::commit(dir.path, "Amended", CommitOptions{.amend = true, .signoff = true});
    ASSERT_TRUE(amended);
    EXPECT_EQ(testing::git(dir.path, {"rev-list", "--count", "HEAD"}), "2\n");
    auto body = testing::git(dir.path, {"log", "-1", "--pretty=%B"});
    EXPECT_NE(body.find("Signed-off-by: Test User <test@example.com>"), std::string::npos) << body;

    auto nothing = git_repo::commit(dir.path, "Empty", {});
    ASSERT_FALSE(nothing);
    EXPECT_TRUE(nothing.error().message.starts_with("git commit failed: ")) << nothing.error().message;
}

TEST(RepoCommands, UncommitKeepsChangesStagedAndGivesMessage) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "b.yml", "b\n");
    testing::commit_all(dir.path, "Second\n\nWith body");
    auto message = git_repo::uncommit(dir.path);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "Second\n\nWith body");
    EXPECT_EQ(head_subject(dir.path), "First\n");
    EXPECT_EQ(testing::git(dir.path, {"diff", "--cached", "--name-only"}), "b.yml\n");
    // No parent left to go back to.
    EXPECT_FALSE(git_repo::uncommit(dir.path));
}

struct Remotes {
    TempDir work;
    std::map<std::string, std::unique_ptr<TempDir>> bare;
    explicit Remotes(std::vector<std::string> names) {
        testing::init_repo_with_commit(work.path);
        for (auto const& n : names) {
            auto dir = std::make_unique<TempDir>();
            testing::git(dir->path, {"init", "-q", "--bare", "-b", "main"});
            testing::git(work.path, {"remote", "add", n, dir->path});
            bare[n] = std::move(dir);
        }
    }
    bool has_branch(std::string const& remote, std::string const& branch) {
        return testing::git_raw(bare[remote]->path, {"rev-parse", "--verify", "-q", "refs/heads/" + branch})
                   .code == 0;
    }
    GitStatus status() { return *git_status(work.path, true); }
};

TEST(RepoCommands, PushBranchPublishesToPreferredRemote) {
    Remotes both({"upstream", "origin"});
    ASSERT_TRUE(git_repo::push_branch(both.work.path, both.status(), nullptr));
    EXPECT_TRUE(both.has_branch("origin", "main"));
    EXPECT_FALSE(both.has_branch("upstream", "main"));
    EXPECT_EQ(both.status().upstream, "origin/main");

    Remotes fork({"fork"});
    ASSERT_TRUE(git_repo::push_branch(fork.work.path, fork.status(), nullptr));
    EXPECT_TRUE(fork.has_branch("fork", "main"));

    Remotes none({});
    auto r = git_repo::push_branch(none.work.path, none.status(), nullptr);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("'origin' does not appear to be a git repository"), std::string::npos);
}

TEST(RepoCommands, PushRefusesDetachedHead) {
    Remotes one({"origin"});
    testing::git(one.work.path, {"checkout", "-q", "--detach"});
    auto s = one.status();
    for (auto r : {git_repo::push_branch(one.work.path, s, nullptr),
                   git_repo::push_with_lease(one.work.path, s, "origin", true, nullptr),
                   git_repo::force_push(one.work.path, s, nullptr)}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, kNoBranchToPush);
    }
    auto to = git_repo::push_to_remote(one.work.path, s, std::nullopt, nullptr);
    ASSERT_FALSE(to);
    EXPECT_EQ(to.error().message, kNoBranchToPush);
}

TEST(RepoCommands, PushToRemoteWithGoneUpstreamRepublishes) {
    Remotes one({"origin"});
    testing::git(one.work.path, {"push", "-q", "-u", "origin", "main"});
    testing::git(one.bare["origin"]->path, {"update-ref", "-d", "refs/heads/main"});
    testing::git(one.work.path, {"fetch", "-q", "--prune"});
    auto s = one.status();
    ASSERT_TRUE(s.upstream_gone);
    auto out = git_repo::push_to_remote(one.work.path, s, std::nullopt, nullptr);
    ASSERT_TRUE(out) << out.error().message;
    EXPECT_NE(out->find("main -> main"), std::string::npos) << *out;
    EXPECT_TRUE(one.has_branch("origin", "main"));
}

TEST(RepoCommands, ForcePushUsesFirstListedRemote) {
    Remotes both({"fork", "origin"});
    ASSERT_TRUE(git_repo::force_push(both.work.path, both.status(), nullptr));
    EXPECT_TRUE(both.has_branch("fork", "main"));
    EXPECT_FALSE(both.has_branch("origin", "main"));

    Remotes none({});
    auto r = git_repo::force_push(none.work.path, none.status(), nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, kNoRemoteToPush);
    auto guard = git_repo::require_remote(none.work.path);
    ASSERT_FALSE(guard);
    EXPECT_EQ(guard.error().message, kNoRemoteMarker);
    EXPECT_TRUE(git_repo::require_remote(both.work.path));
}

TEST(RepoCommands, StashRoundTrip) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "a.yml", "tracked change\n");
    testing::write_file(dir / "new.yml", "untracked\n");
    ASSERT_TRUE(git_repo::stash_push(dir.path, GitStashKind::All, "  both  "));
    EXPECT_FALSE(testing::exists(dir / "new.yml"));
    EXPECT_EQ(testing::git(dir.path, {"stash", "list", "--format=%gs"}), "On main: both\n");

    testing::write_file(dir / "a.yml", "second\n");
    testing::write_file(dir / "keep.yml", "untracked stays\n");
    ASSERT_TRUE(git_repo::stash_push(dir.path, GitStashKind::Tracked, ""));
    EXPECT_TRUE(testing::exists(dir / "keep.yml"));

    ASSERT_TRUE(git_repo::stash_apply(dir.path, 1));
    EXPECT_EQ(testing::read_file(dir / "new.yml"), "untracked\n");
    testing::git(dir.path, {"checkout", "-q", "--", "a.yml"});
    std::filesystem::remove(dir / "new.yml");
    ASSERT_TRUE(git_repo::stash_pop(dir.path, 0));
    EXPECT_EQ(testing::read_file(dir / "a.yml"), "second\n");

    auto id = testing::git(dir.path, {"rev-parse", "stash@{0}"});
    auto dropped = git_repo::stash_drop(dir.path, 0);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(*dropped + "\n", id);
    auto beyond = git_repo::stash_drop(dir.path, 5);
    ASSERT_FALSE(beyond);
    EXPECT_TRUE(beyond.error().message.starts_with("git rev-parse failed: ")) << beyond.error().message;
    EXPECT_EQ(testing::git(dir.path, {"stash", "list"}), "");
}

TEST(RepoCommands, StashStagedOnly) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "s.yml", "staged\n");
    testing::git(dir.path, {"add", "s.yml"});
    testing::write_file(dir / "a.yml", "unstaged\n");
    ASSERT_TRUE(git_repo::stash_push(dir.path, GitStashKind::Staged, "st"));
    EXPECT_FALSE(testing::exists(dir / "s.yml"));
    EXPECT_EQ(testing::read_file(dir / "a.yml"), "unstaged\n");
}

TEST(RepoCommands, CheckoutRemoteBranch) {
    TempDir remote, work;
    testing::init_repo_with_commit(remote.path);
    testing::git(remote.path, {"branch", "feature/x"});
    testing::git(remote.path, {"branch", "topic"});
    testing::git(work.path, {"clone", "-q", remote.path, "."});

    ASSERT_TRUE(git_repo::checkout_remote_branch(work.path, "origin/feature/x"));
    EXPECT_EQ(testing::git(work.path, {"symbolic-ref", "--short", "HEAD"}), "feature/x\n");
    EXPECT_EQ(testing::git(work.path, {"rev-parse", "--abbrev-ref", "@{upstream}"}), "origin/feature/x\n");

    // An existing local branch is checked out as it is, its tracking untouched.
    testing::git(work.path, {"branch", "--no-track", "topic", "main"});
    ASSERT_TRUE(git_repo::checkout_remote_branch(work.path, "origin/topic"));
    EXPECT_EQ(testing::git(work.path, {"symbolic-ref", "--short", "HEAD"}), "topic\n");
    EXPECT_NE(testing::git_raw(work.path, {"rev-parse", "--abbrev-ref", "@{upstream}"}).code, 0);

    auto bad = git_repo::checkout_remote_branch(work.path, "feature");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "feature is not a remote branch");
}

TEST(RepoCommands, ToggleTrailer) {
    std::string const co = "Co-authored-by: Ana <ana@example.com>";
    struct Case {
        char const* name;
        std::string message, want;
    };
    Case const cases[] = {
        {"adds after a blank line", "Fix", "Fix\n\n" + co},
        {"removes again", "Fix\n\n" + co, "Fix"},
        {"joins a sign-off block", "Fix\n\nSigned-off-by: Me <me@x>",
         "Fix\n\nSigned-off-by: Me <me@x>\n" + co},
        {"joins a co-author block", "Fix\n\nCo-authored-by: B <b@x>\n",
         "Fix\n\nCo-authored-by: B <b@x>\n" + co},
        {"empty message", "", "\n\n" + co},
        {"blank message", " \n ", "\n\n" + co},
        {"other letter case removed", "Fix\n\n  co-authored-BY: ana <ANA@example.com>  ", "Fix"},
        {"lower-case block prefix is not a block", "Fix\n\nsigned-off-by: m",
         "Fix\n\nsigned-off-by: m\n\n" + co},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::toggle_trailer(c.message, co), c.want) << c.name;
    EXPECT_TRUE(git_repo::message_has_line("a\n " + co + " \nb", co));
    EXPECT_FALSE(git_repo::message_has_line("a " + co, co));
}

}  // namespace
}  // namespace app::collection_git
