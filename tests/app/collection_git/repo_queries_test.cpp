#include "app/collection_git/repo_queries.h"

#include <gtest/gtest.h>

#include <map>

#include "git_fixture.h"

namespace app::collection_git {
namespace {

using testing::TempDir;

TEST(RepoQueries, BranchesSkipRemoteHeadAliases) {
    TempDir remote, work;
    testing::init_repo_with_commit(remote.path);
    testing::git(work.path, {"clone", "-q", remote.path, "."});
    testing::git(work.path, {"checkout", "-q", "-b", "empty-subject"});
    testing::git(work.path, {"commit", "-q", "--allow-empty", "--allow-empty-message", "-m", ""});
    testing::git(work.path, {"checkout", "-q", "main"});
    auto branches = git_repo::list_branches(work.path);
    ASSERT_TRUE(branches) << branches.error().message;
    std::map<std::string, GitBranchInfo> by_name;
    for (auto const& b : *branches) by_name[b.name] = b;
    EXPECT_EQ(by_name.size(), 3u);  // main, empty-subject, origin/main; not origin/HEAD nor origin
    ASSERT_TRUE(by_name.count("origin/main"));
    EXPECT_TRUE(by_name["origin/main"].is_remote);
    EXPECT_FALSE(by_name["origin/main"].is_current);
    EXPECT_TRUE(by_name["main"].is_current);
    EXPECT_EQ(by_name["main"].upstream, "origin/main");
    EXPECT_EQ(by_name["main"].author, "Test User");
    EXPECT_EQ(by_name["main"].subject, "First");
    EXPECT_GT(by_name["main"].committed_at, 1600000000);
    EXPECT_EQ(by_name["empty-subject"].subject, "");
    EXPECT_EQ(by_name["empty-subject"].upstream, "");
    EXPECT_EQ(branches->front().name, "empty-subject");  // newest first

    testing::git(work.path, {"checkout", "-q", "--detach"});
    auto detached = git_repo::list_branches(work.path);
    ASSERT_TRUE(detached);
    for (auto const& b : *detached) EXPECT_FALSE(b.is_current) << b.name;
    auto locals = git_repo::local_branches(work.path);
    ASSERT_TRUE(locals);
    EXPECT_EQ(locals->size(), 2u);
    for (auto const& [name, current] : *locals) EXPECT_FALSE(current) << name;
}

TEST(RepoQueries, BranchLineParsing) {
    std::string out =
        "refs/heads/main\x1fmain\x1f"
        "A\x1f"
        "12\x1frefs/remotes/origin/main\x1fSub\n"
        "refs/heads/short\x1fshort\x1f"
        "B\x1fnot-a-number\x1f\n"
        "refs/heads/few\x1f"
        "few\x1f"
        "C\x1f"
        "1\n"
        "refs/remotes/origin/HEAD\x1forigin/HEAD\x1f"
        "D\x1f"
        "1\x1f\x1fx\n"
        "refs/remotes/origin\x1forigin\x1f"
        "D\x1f"
        "1\x1f\x1fx\n"
        "refs/heads/up\x1fup\x1f"
        "E\x1f"
        "5\x1frefs/heads/main\x1fs\n";
    auto b = git_repo::parse_branches(out, "main");
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0], (GitBranchInfo{"main", "A", "Sub", "origin/main", 12, true, false}));
    EXPECT_EQ(b[1], (GitBranchInfo{"short", "B", "", "", 0, false, false}));
    // A local upstream is not a remote branch.
    EXPECT_EQ(b[2].upstream, "");
}

TEST(RepoQueries, StashLines) {
    std::string out =
        "100\x1fWIP on main: a1b2c3d Fix\n"
        "no separator\n"
        "300\x1fOn feature/x: my: message\n"
        "bad\x1fsomething else\n"
        "500\x1fOn main without colon\n"
        "600\x1fOn main: with id\x1f"
        "0123abcd\n";
    auto s = git_repo::parse_stashes(out);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0], (GitStashInfo{"a1b2c3d Fix", "main", 0, 100}));
    EXPECT_EQ(s[1], (GitStashInfo{"my: message", "feature/x", 2, 300}));
    EXPECT_EQ(s[2], (GitStashInfo{"something else", "", 3, 0}));
    EXPECT_EQ(s[3], (GitStashInfo{"On main without colon", "", 4, 500}));
    // The commit id comes last.
    EXPECT_EQ(s[4], (GitStashInfo{"with id", "main", 5, 600, "0123abcd"}));
}

TEST(RepoQueries, StashesFromRealGit) {
    TempDir dir, plain;
    testing::init_repo_with_commit(dir.path);
    testing::write_file(dir / "a.yml", "1\n");
    testing::git(dir.path, {"stash", "push", "-q"});
    testing::write_file(dir / "a.yml", "2\n");
    testing::git(dir.path, {"stash", "push", "-q", "-m", "named one"});
    auto s = git_repo::list_stashes(dir.path);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].message, "named one");
    EXPECT_EQ(s[0].branch, "main");
    EXPECT_EQ(s[0].index, 0u);
    EXPECT_TRUE(s[1].message.ends_with(" First")) << s[1].message;
    EXPECT_EQ(s[1].index, 1u);
    EXPECT_GT(s[1].created_at, 0);
    EXPECT_EQ(s[0].commit + "\n", testing::git(dir.path, {"rev-parse", "stash@{0}"}));
    EXPECT_TRUE(git_repo::list_stashes(plain.path).empty());
}

TEST(RepoQueries, RemotesLastCommitAndPushedUpstream) {
    TempDir remote, dir, fresh;
    testing::git(remote.path, {"init", "-q", "--bare", "-b", "main"});
    testing::init_repo_with_commit(dir.path);
    EXPECT_EQ(*git_repo::list_remotes(dir.path), std::vector<std::string>{});
    testing::git(dir.path, {"remote", "add", "zeta", remote.path});
    testing::git(dir.path, {"remote", "add", "alpha", remote.path});
    EXPECT_EQ(*git_repo::list_remotes(dir.path), (std::vector<std::string>{"alpha", "zeta"}));

    auto last = git_repo::last_commit(dir.path);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->subject, "First");
    EXPECT_FALSE(last->has_parent);
    EXPECT_EQ(last->sha + "\n", testing::git(dir.path, {"rev-parse", "HEAD"}));
    testing::git(fresh.path, {"init", "-q"});
    EXPECT_FALSE(git_repo::last_commit(fresh.path));

    EXPECT_FALSE(git_repo::pushed_upstream_remote(dir.path));
    testing::git(dir.path, {"push", "-q", "-u", "zeta", "main"});
    EXPECT_EQ(git_repo::pushed_upstream_remote(dir.path), "zeta");
    testing::write_file(dir / "b.yml", "b\n");
    testing::commit_all(dir.path, "Unpushed");
    EXPECT_FALSE(git_repo::pushed_upstream_remote(dir.path));
    EXPECT_TRUE(git_repo::last_commit(dir.path)->has_parent);
}

TEST(RepoQueries, DefaultBranch) {
    TempDir remote, clone, both, only;
    testing::init_repo_with_commit(remote.path);
    testing::git(remote.path, {"checkout", "-q", "-b", "develop"});
    testing::git(clone.path, {"clone", "-q", remote.path, "."});
    auto d = git_repo::default_branch(clone.path);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (std::pair<std::string, std::string>{"origin/develop", "develop"}));
    auto hints = git_repo::default_branch_hints(clone.path);
    EXPECT_EQ(hints.remote_heads, std::vector<std::string>{"develop"});
    EXPECT_EQ(hints.init_default, "main");

    testing::git(both.path, {"init", "-q", "-b", "master"});
    testing::write_file(both / "a.yml", "a\n");
    testing::commit_all(both.path, "x");
    testing::git(both.path, {"branch", "main"});
    d = git_repo::default_branch(both.path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->first, "main");

    testing::git(only.path, {"init", "-q", "-b", "feature"});
    testing::write_file(only / "a.yml", "a\n");
    testing::commit_all(only.path, "x");
    EXPECT_FALSE(git_repo::default_branch(only.path));

    EXPECT_EQ(git_repo::pick_default_branch("refs/remotes/", {}),
              (std::pair<std::string, std::string>{"refs/remotes/", "remotes/"}));
    EXPECT_EQ(git_repo::pick_default_branch("", {"trunk", "master"})->first, "master");
}

TEST(RepoQueries, BaseBranch) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    auto fork_point = testing::git(dir.path, {"rev-parse", "HEAD"});
    EXPECT_FALSE(git_repo::base_branch(dir.path, "main"));
    EXPECT_FALSE(git_repo::base_branch(dir.path, std::nullopt));
    testing::git(dir.path, {"checkout", "-q", "-b", "topic"});
    testing::write_file(dir / "t.yml", "t\n");
    testing::commit_all(dir.path, "topic");
    auto base = git_repo::base_branch(dir.path, "topic");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->full, "main");
    EXPECT_EQ(base->short_name, "main");
    EXPECT_EQ(base->merge_base + "\n", fork_point);
}

TEST(RepoQueries, ChangedFilesOverLimit) {
    TempDir dir;
    testing::init_repo_with_commit(dir.path);
    for (int i = 0; i < 401; ++i) testing::write_file(dir / ("f" + std::to_string(i) + ".yml"), "x\n");
    testing::commit_all(dir.path, "many");
    EXPECT_EQ(git_repo::changed_files_over_limit(dir.path, "HEAD~1..HEAD"), 1u);
    testing::git(dir.path, {"rm", "-q", "f0.yml"});
    testing::commit_all(dir.path, "one less");
    EXPECT_EQ(git_repo::changed_files_over_limit(dir.path, "HEAD~2..HEAD"), 0u);
    EXPECT_EQ(git_repo::changed_files_over_limit(dir.path, "no-such-rev"), 0u);
}

TEST(RepoQueries, PullRequestUrl) {
    struct Case {
        char const* url;
        char const* branch;
        std::optional<std::string> want;
    };
    Case const cases[] = {
        {"git@github.com:team/api.git", "fix/login", "https://github.com/team/api/pull/new/fix/login"},
        {" https://user@gitlab.com/group/sub/proj.git/ ", "b",
         "https://gitlab.com/group/sub/proj/-/merge_requests/new?merge_request%5Bsource_branch%5D=b"},
        {"ssh://git@bitbucket.org:22/team/repo", "x",
         "https://bitbucket.org/team/repo/pull-requests/new?source=x"},
        {"http://a:b@github.com/o/r", "m", "https://github.com/o/r/pull/new/m"},
        {"https://github.com/single", "m", std::nullopt},
        {"https://git.example.com/o/r.git", "m", std::nullopt},
        {"file:///srv/o/r", "m", std::nullopt},
        {"git@github.com/o/r", "m", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::pull_request_url(c.url, c.branch), c.want) << c.url;
}

TEST(RepoQueries, CommitPlaceholder) {
    auto e = [](char x, char y, std::string path) {
        return GitStatusEntry{std::move(path), std::nullopt, x, y};
    };
    struct Case {
        char const* name;
        std::vector<GitStatusEntry> entries;
        std::string want;
    };
    Case const cases[] = {
        {"one staged new file",
         {e('A', ' ', "requests/get-user.yml"), e(' ', 'M', "b.yml")},
         "Create get-user.yml"},
        {"two staged", {e('M', ' ', "a.yml"), e('D', ' ', "b.yml")}, "Enter commit message"},
        {"nothing staged, one modified", {e(' ', 'M', "dir/c.yml"), e('?', '?', "n.yml")}, "Update c.yml"},
        {"only untracked", {e('?', '?', "n.yml")}, "Enter commit message"},
        {"conflict is not staged", {e('U', 'U', "x.yml"), e('D', ' ', "gone.yml")}, "Delete gone.yml"},
        {"nothing", {}, "Enter commit message"},
    };
    for (auto const& c : cases) EXPECT_EQ(git_commit_placeholder(c.entries), c.want) << c.name;
}

}  // namespace
}  // namespace app::collection_git
