// Splitting a git remote URL (scp-like "git@host:path", or https, http and
// ssh URLs with an optional user name and port) into its host and path, for
// the links to a repository's pages on its hosting site.
#pragma once

#include <optional>
#include <string_view>

namespace app::collection_git {

struct RemoteUrlParts {
    std::string_view host;  // without a port
    std::string_view path;  // as written after the host
};

// The URL is trimmed first; the parts point into `url`.
std::optional<RemoteUrlParts> split_remote_url(std::string_view url);

}  // namespace app::collection_git
