/*
 * Turns a remote URL into the host, owner and repository that name a project on its hosting site,
 * and supplies the checks and escapes for text placed in an address. The parser strips the path
 * down to bare segments, validates each one, lower-cases the host and only then looks up the kind
 * of site. A remote that fails a step gives none rather than a half-filled result. The helpers
 * keep no state, and the comparisons of host names rely on ASCII lower case.
 */
#include "app/collection_git/avatar/repo_host.h"

#include <vector>

#include "app/collection_git/remote_url.h"
#include "platform/text/white_space.h"

namespace app::collection_git::avatar {

namespace {

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Changes ASCII letters only, so the bytes of a UTF-8 character stay as they are.
std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Keeps empty pieces: "a//b" gives three and an empty text gives one. The validators depend on
// this to reject doubled slashes and an empty owner. The pieces are views into `s`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        auto cut = s.find(sep, at);
        out.push_back(s.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    return out;
}

// Expects a lower-case host. The well-known sites match in full; otherwise the first label
// decides, so "gitlab.example.org" counts as GitLab while "code.example.org" gives none.
std::optional<HostKind> kind_of(std::string_view host) {
    if (host == kGitHubHost) return HostKind::GitHub;
    if (host == kGitLabHost) return HostKind::GitLab;
    if (host == kBitbucketHost) return HostKind::Bitbucket;
    if (host == kCodebergHost) return HostKind::Forgejo;
    if (host == kGiteaHost) return HostKind::Gitea;
    if (host == kGiteeHost) return HostKind::Gitee;
    auto first = host.substr(0, host.find('.'));
    if (first == "gitlab") return HostKind::GitLab;
    if (first == "forgejo") return HostKind::Forgejo;
    if (first == "bitbucket") return HostKind::Bitbucket;
    if (first == "gitea") return HostKind::Gitea;
    return std::nullopt;
}

}  // namespace

bool valid_host(std::string_view host) {
    if (host.empty() || host.find('.') == std::string_view::npos) return false;
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos) return false;
    for (char c : host)
        if (!is_alnum(c) && c != '.' && c != '-') return false;
    return true;
}

bool valid_segment(std::string_view s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (!is_alnum(c) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

bool valid_owner(std::string_view owner) {
    for (auto s : split(owner, '/'))
        if (!valid_segment(s)) return false;
    return true;
}

// Sets no length: one digit passes, and so does an odd count.
bool is_hex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::optional<RepoHost> parse_repo_host(std::string_view url) {
    url = platform::text::trim(url);
    if (url.size() < 4) return std::nullopt;
    auto parts = split_remote_url(url);
    if (!parts) return std::nullopt;
    auto path = parts->path;
    while (path.starts_with('/')) path.remove_prefix(1);
    while (path.ends_with('/')) path.remove_suffix(1);
    // The slashes are stripped before this test, so "app.git/" also loses its suffix. A last
    // segment that is only ".git" becomes empty here and is refused by the segment check.
    if (path.ends_with(".git")) path.remove_suffix(4);
    auto segments = split(path, '/');
    // Both an owner and a repository are required.
    if (segments.size() < 2) return std::nullopt;
    for (auto s : segments)
        if (!valid_segment(s)) return std::nullopt;
    std::string h = lower(parts->host);
    if (!valid_host(h)) return std::nullopt;
    auto kind = kind_of(h);
    if (!kind) return std::nullopt;
    RepoHost out;
    out.host = std::move(h);
    out.repo = std::string(segments.back());
    // The owner is the path without its last segment and the slash before it: for "group/sub/app",
    // 13 - 3 - 1 leaves the 9 characters of "group/sub". Nested groups stay in one string.
    out.owner = std::string(path.substr(0, path.size() - segments.back().size() - 1));
    out.kind = *kind;
    return out;
}

std::string encode_component(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned because a signed byte above 0x7F would give a negative index
    // into `kHex`. Each UTF-8 byte is escaped by itself: "é" becomes "%C3%A9".
    for (unsigned char c : text) {
        if (is_alnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string normalise_email(std::string_view email) {
    email = platform::text::trim(email);
    while (email.starts_with('<')) email.remove_prefix(1);
    while (email.ends_with('>')) email.remove_suffix(1);
    return lower(email);
}

bool host_within(std::string_view host, std::string_view domain) {
    auto h = lower(host), d = lower(domain);
    // The character before the suffix must be a dot: "api.github.com" is within "github.com",
    // "mygithub.com" is not.
    return h == d || (h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == '.');
}

std::optional<std::string> github_email_avatar(std::string_view email) {
    // The suffix is compared by exact case, so the address should already have gone through
    // `normalise_email`.
    if (email.ends_with(kGitHubBotSuffix)) return std::nullopt;
    return "https://" + std::string(kGitHubAvatarHost) + "/u/e?email=" + encode_component(email);
}

}  // namespace app::collection_git::avatar
