/*
 * Checks how remote addresses turn into web pages of the known hosting services: the project's
 * base address, a commit's page and the page that opens a pull request. The parsing cases are
 * tables of literal input and output. The last test adds real remotes to a repository, because
 * there the address has to be looked up by the remote's name before it can be parsed.
 */
#include <gtest/gtest.h>

#include "app/collection_git/history.h"
#include "app/collection_git/repo_queries.h"
#include "local_repo.h"

namespace app::collection_git {
namespace {

using testing::git;
using testing::init_local_repo;
using testing::TempDir;

TEST(HostingLinks, PullRequestBranchIsPercentEncoded) {
    struct Case {
        char const* url;
        char const* branch;
        std::string want;
    };
    // Slashes in a branch stay as they are in the GitHub path, while reserved characters are
    // encoded: a bare "#" would start the fragment and cut "a#b" to "a". Encoding works byte by
    // byte on UTF-8, so é becomes %C3%A9, and "+" becomes %2B because a query may read a plain
    // plus as a space. Letters, digits and "-", "_", ".", "~" pass unchanged.
    Case const cases[] = {
        {"git@github.com:o/r.git", "a#b", "https://github.com/o/r/pull/new/a%23b"},
        {"git@github.com:o/r.git", "feature/a b?", "https://github.com/o/r/pull/new/feature/a%20b%3F"},
        {"https://gitlab.com/g/p", "x&y=z",
         "https://gitlab.com/g/p/-/merge_requests/new?merge_request%5Bsource_branch%5D=x%26y%3Dz"},
        {"https://bitbucket.org/t/r", "caf\xC3\xA9+1%",
         "https://bitbucket.org/t/r/pull-requests/new?source=caf%C3%A9%2B1%25"},
        {"https://github.com/o/r", "fix/login-2_x.y~", "https://github.com/o/r/pull/new/fix/login-2_x.y~"},
    };
    for (auto const& c : cases) EXPECT_EQ(git_repo::pull_request_url(c.url, c.branch), c.want) << c.branch;
}

TEST(HostingLinks, WebBases) {
    struct Case {
        char const* url;
        std::optional<HostingWebBase> want;
    };
    // Accepted addresses come out as https with user, password, port, ".git" and outer slashes
    // removed, and GitLab subgroups are kept. No base is given for a path with one part, an empty
    // part in the middle, an unlisted host, a host in capitals or a scheme such as ftp.
    Case const cases[] = {
        {"git@gitlab.com:group/sub/proj.git", HostingWebBase{"https://gitlab.com/group/sub/proj", "GitLab"}},
        {"https://user:pw@github.com:443/o/r.git", HostingWebBase{"https://github.com/o/r", "GitHub"}},
        {"ssh://git@codeberg.org/o/r/", HostingWebBase{"https://codeberg.org/o/r", "Codeberg"}},
        {"http://bitbucket.org//t/r", HostingWebBase{"https://bitbucket.org/t/r", "Bitbucket"}},
        {"https://github.com/single.git", std::nullopt},
        {"https://github.com/o//r", std::nullopt},
        {"https://git.example.com/o/r", std::nullopt},
        {"https://GITHUB.COM/o/r", std::nullopt},
        {"ftp://github.com/o/r", std::nullopt},
        {"git@", std::nullopt},
        {"", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_hosting_web_base(c.url), c.want) << c.url;
}

TEST(HostingLinks, CommitUrls) {
    // The path differs by service: GitLab puts "/-/" before it and Bitbucket says "commits".
    EXPECT_EQ(commit_url({"https://gitlab.com/g/p", "GitLab"}, "abc"), "https://gitlab.com/g/p/-/commit/abc");
    EXPECT_EQ(commit_url({"https://github.com/o/r", "GitHub"}, "abc"), "https://github.com/o/r/commit/abc");
    EXPECT_EQ(commit_url({"https://codeberg.org/o/r", "Codeberg"}, "abc"),
              "https://codeberg.org/o/r/commit/abc");
    EXPECT_EQ(commit_url({"https://bitbucket.org/o/r", "Bitbucket"}, "abc"),
              "https://bitbucket.org/o/r/commits/abc");
}

TEST(HostingLinks, RemoteChoice) {
    TempDir dir;
    init_local_repo(dir.path);
    git(dir.path, {"remote", "add", "origin", "git@github.com:me/fork.git"});
    git(dir.path, {"remote", "add", "upstream", "https://gitlab.com/them/main.git"});
    git(dir.path, {"remote", "add", "elsewhere", "https://example.com/x/y"});
    // The remote with an unrecognised host stands first, so simply taking the first entry would
    // fail the checks below.
    std::vector<std::string> remotes{"elsewhere", "origin", "upstream"};
    // The part of the upstream branch before the slash names the remote, which wins over origin.
    EXPECT_EQ(git_repo::remote_web_base(dir.path, remotes, "upstream/main"),
              (HostingWebBase{"https://gitlab.com/them/main", "GitLab"}));
    // No listed remote is called "gone", so the result is the same as with no upstream branch at
    // all.
    EXPECT_EQ(git_repo::remote_web_base(dir.path, remotes, "gone/main"),
              (HostingWebBase{"https://github.com/me/fork", "GitHub"}));
    EXPECT_EQ(git_repo::remote_web_base(dir.path, remotes, std::nullopt),
              (HostingWebBase{"https://github.com/me/fork", "GitHub"}));
    EXPECT_EQ(git_repo::remote_web_base(dir.path, {"elsewhere"}, std::nullopt), std::nullopt);
    EXPECT_EQ(git_repo::remote_web_base(dir.path, {}, "upstream/main"), std::nullopt);
    // The name is listed but git has no such remote; the failed lookup gives no base and no error.
    EXPECT_EQ(git_repo::remote_web_base(dir.path, {"missing"}, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace app::collection_git
