// The hosting sites the git panel links to, and the splitting of a git
// remote URL (scp-like "git@host:path", or https, http and ssh URLs with an
// optional user name and port) into its host and path, for the links to a
// repository's pages on its site.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace app::collection_git {

// The public hosting sites the git panel links to.
struct HostingSite {
    std::string_view host;
    std::string_view site;
    std::string_view commit_path;
    // Before the branch name of a new pull request; empty: no such link.
    std::string_view pull_request_path;
};

inline constexpr std::array<HostingSite, 4> kHostingSites{{
    {"github.com", "GitHub", "/commit/", "/pull/new/"},
    {"gitlab.com", "GitLab", "/-/commit/", "/-/merge_requests/new?merge_request%5Bsource_branch%5D="},
    {"codeberg.org", "Codeberg", "/commit/", ""},
    {"bitbucket.org", "Bitbucket", "/commits/", "/pull-requests/new?source="},
}};

struct RemoteUrlParts {
    std::string_view host;  // without a port
    std::string_view path;  // as written after the host
};

// The URL is trimmed first; the parts point into `url`.
std::optional<RemoteUrlParts> split_remote_url(std::string_view url);

}  // namespace app::collection_git
