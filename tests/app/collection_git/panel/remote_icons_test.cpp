#include <gtest/gtest.h>

#include "../git_fixture.h"
#include "app/collection_git/remote_icons.h"

namespace app::collection_git {
namespace {

TEST(GitPanelRemoteIcons, HostOfEachUrlForm) {
    struct Case {
        char const* url;
        std::optional<std::string_view> icon;
    };
    Case const cases[] = {
        {"git@GitHub.com:me/repo.git", kGitHubIcon},
        {"  https://gitlab.com/group/sub/repo.git  ", kGitLabIcon},
        {"ssh://git@bitbucket.org:7999/team/repo.git", kBitbucketIcon},
        {"https://user:secret@codeberg.org/me/repo", kCodebergIcon},
        {"https://gitea.com/me/repo", kGiteaIcon},
        {"https://gitlab.example.com/me/repo", kGitLabIcon},
        {"https://git.example.com/gitlab/repo", std::nullopt},
        {"https://mygitlab.example.com/me/repo", std::nullopt},
        {"/srv/git/repo.git", std::nullopt},
        {"https:///repo", std::nullopt},
        {"git@:repo", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(remote_host_icon(c.url), c.icon) << c.url;
}

TEST(GitPanelRemoteIcons, RemotesWithAnIconInGitsOrder) {
    testing::TempDir repo;
    testing::init_repo_with_commit(repo.path);
    testing::git(repo.path, {"remote", "add", "origin", "git@github.com:me/a.git"});
    testing::git(repo.path, {"remote", "add", "plain", "/srv/git/a.git"});
    testing::git(repo.path, {"remote", "add", "upstream", "https://gitlab.com/me/a.git"});
    EXPECT_EQ(git_repo::remote_host_icons(repo.path),
              (std::vector<RemoteIcon>{{"origin", kGitHubIcon}, {"upstream", kGitLabIcon}}));
    testing::TempDir not_repo;
    EXPECT_TRUE(git_repo::remote_host_icons(not_repo.path).empty());
}

}  // namespace
}  // namespace app::collection_git
