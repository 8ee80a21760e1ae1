/*
 * Splits a remote URL into host and path by cutting views out of the caller's text, without
 * copying. A form it does not know gives no result.
 */
#include "app/collection_git/remote_url.h"

#include "app/collection_git/git_text.h"

namespace app::collection_git {

std::optional<RemoteUrlParts> split_remote_url(std::string_view url) {
    url = trim_unicode(url);
    std::string_view host, path;
    if (url.starts_with("git@")) {
        auto rest = url.substr(4);
        auto colon = rest.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, colon);
        path = rest.substr(colon + 1);
    } else {
        std::string_view rest;
        bool matched = false;
        for (std::string_view scheme : {"https://", "http://", "ssh://"}) {
            // Schemes are compared by case, and one of the listed ones is required.
            if (!matched && url.starts_with(scheme)) {
                rest = url.substr(scheme.size());
                matched = true;
            }
        }
        if (!matched) return std::nullopt;
        if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
        auto slash = rest.find('/');
        // A slash after the host is required, but the path behind it may be empty.
        if (slash == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, slash);
        path = rest.substr(slash + 1);
    }
    return RemoteUrlParts{host.substr(0, host.find(':')), path};
}

}  // namespace app::collection_git
