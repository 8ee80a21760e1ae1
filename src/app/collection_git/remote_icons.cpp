/*
 * Picks a hosting-site icon from the host in a remote's URL, and does so for each remote of a
 * repository by asking git for the URLs. Remotes without a readable URL or a known host are simply
 * left out.
 */
#include "app/collection_git/remote_icons.h"

#include <array>
#include <utility>

#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/repo_queries.h"

namespace app::collection_git {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSiteIcons = {{
    {"github.com", kGitHubIcon},
    {"gitlab.com", kGitLabIcon},
    {"bitbucket.org", kBitbucketIcon},
    {"codeberg.org", kCodebergIcon},
    {"gitea.com", kGiteaIcon},
}};

// Without `c` in the text, find gives npos and the whole text is returned.
std::string_view up_to(std::string_view text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

std::optional<std::string_view> remote_host_icon(std::string_view url) {
    url = trim_unicode(url);
    std::string_view host;
    if (url.starts_with("git@")) {
        host = up_to(url.substr(4), ':');
    } else {
        auto scheme = url.find("://");
        if (scheme == std::string_view::npos) return std::nullopt;
        // The path is cut off first, so an '@' in it is not taken for the end of a user name. An
        // authority of "git@host:22" is then reduced to "host".
        std::string_view authority = up_to(url.substr(scheme + 3), '/');
        if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        host = up_to(authority, ':');
    }
    if (host.empty()) return std::nullopt;
    std::string lower = ascii_lower(host);
    // The host must equal a site's name exactly, apart from ASCII case; other subdomains of these
    // sites get no icon here.
    for (auto [site, icon] : kSiteIcons)
        if (lower == site) return icon;
    // A self-hosted GitLab names itself in its first label.
    if (lower.starts_with("gitlab.")) return kGitLabIcon;
    return std::nullopt;
}

namespace git_repo {

std::vector<RemoteIcon> remote_host_icons(std::string_view folder) {
    std::vector<RemoteIcon> icons;
    auto remotes = list_remotes(folder);
    if (!remotes) return icons;
    for (auto const& name : *remotes) {
        auto url = run_git_trimmed(folder, {"remote", "get-url", name});
        // One unreadable remote is skipped and does not cost the others their icons.
        if (!url || url->empty()) continue;
        if (auto icon = remote_host_icon(*url)) icons.push_back({name, *icon});
    }
    return icons;
}

}  // namespace git_repo
}  // namespace app::collection_git
