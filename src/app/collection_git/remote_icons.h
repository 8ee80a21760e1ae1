// The hosting-site icons of a repository's remotes: which embedded icon a
// remote URL's host gets, and the list of (remote, icon) pairs the status
// refresh reads for the branch picker's rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::collection_git {

inline constexpr std::string_view kGitHubIcon = "icons/zed/github.svg";
inline constexpr std::string_view kGitLabIcon = "icons/zed/gitlab.svg";
inline constexpr std::string_view kBitbucketIcon = "icons/zed/bitbucket.svg";
inline constexpr std::string_view kCodebergIcon = "icons/zed/codeberg.svg";
inline constexpr std::string_view kGiteaIcon = "icons/zed/gitea.svg";

struct RemoteIcon {
    std::string remote;
    std::string_view icon;
    friend bool operator==(RemoteIcon const&, RemoteIcon const&) = default;
};

// Of the host of an scp-like ("git@host:path") or "scheme://" URL.
std::optional<std::string_view> remote_host_icon(std::string_view url);

namespace git_repo {

// Remotes whose URL has an icon, in git's order; empty when git fails.
std::vector<RemoteIcon> remote_host_icons(std::string_view folder);

}  // namespace git_repo
}  // namespace app::collection_git
