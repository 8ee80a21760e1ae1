// What a repository's remote URL says about its hosting site for author
// pictures (`RepoHost`), the checks on the names that go into API
// addresses, and the addresses of each site's commit API.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app::collection_git::avatar {

enum class HostKind : std::uint8_t { GitHub, GitLab, Bitbucket, Forgejo, Gitea, Gitee };

struct RepoHost {
    std::string host;   // lower case, no port
    std::string owner;  // every path segment but the last
    std::string repo;   // the last segment without ".git"
    HostKind kind = HostKind::GitHub;
    friend bool operator==(RepoHost const&, RepoHost const&) = default;
};

inline constexpr std::string_view kGitHubHost = "github.com";
inline constexpr std::string_view kGitLabHost = "gitlab.com";
inline constexpr std::string_view kBitbucketHost = "bitbucket.org";
inline constexpr std::string_view kCodebergHost = "codeberg.org";
inline constexpr std::string_view kGiteaHost = "gitea.com";
inline constexpr std::string_view kGiteeHost = "gitee.com";
inline constexpr std::string_view kGitHubAvatarHost = "avatars.githubusercontent.com";
inline constexpr std::string_view kGitHubBotSuffix = "[bot]@users.noreply.github.com";

std::optional<RepoHost> parse_repo_host(std::string_view url);

// Only ASCII letters, digits and "-._~" stay; every other byte is %XX.
std::string encode_component(std::string_view text);
// A host name: letters, digits, "." and "-", with a dot, no empty label at
// either end and no "..".
bool valid_host(std::string_view host);
// A path segment: not empty, not "." or "..", letters, digits and "-._".
bool valid_segment(std::string_view segment);
bool valid_owner(std::string_view owner);
bool is_hex(std::string_view text);
// Trimmed, without leading "<" and trailing ">", ASCII lower case.
std::string normalise_email(std::string_view email);
// The host is `domain` or one of its subdomains (ASCII case ignored).
bool host_within(std::string_view host, std::string_view domain);
// GitHub's picture of a non-bot author, taken from the e-mail; none for a
// bot address.
std::optional<std::string> github_email_avatar(std::string_view email);

}  // namespace app::collection_git::avatar
