/*
 * Answers both lookups with a linear scan that stops at the first match.
 */
#include "app/collection_git/lookups.h"

namespace app::collection_git {

namespace {

// Code hosts and the avatar services their commit authors use.
constexpr std::string_view kAvatarDomains[] = {
    "githubusercontent.com", "gravatar.com",  "libravatar.org", "gitlab.com",
    "gitlab-static.net",     "bitbucket.org", "codeberg.org",
};

}  // namespace

bool is_avatar_host(std::string_view host) {
    for (auto domain : kAvatarDomains) {
        if (host == domain) return true;
        if (host.size() > domain.size() && host.ends_with(domain) &&
            host[host.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

// The result points into `entries` and is valid only while that vector is alive and unchanged.
GitStatusEntry const* find_status_entry(std::vector<GitStatusEntry> const& entries, std::string_view path) {
    for (auto const& entry : entries)
        if (entry.path == path) return &entry;
    return nullptr;
}

}  // namespace app::collection_git
