#include "domain/request_url/labels.h"

#include <algorithm>
#include <optional>

#include "domain/request_url/host.h"
#include "domain/request_url/split.h"
#include "platform/url/url.h"

namespace domain::request_url {

namespace url = platform::url;

namespace {

// The path of a URL that holds a brace (a placeholder, a path template), as
// written: the parser would escape its braces, which the send fills before
// anything is encoded. The authority follows the scheme after any run of
// slashes, as the parser reads "http:/h" and "http:\\h".
std::optional<std::string> written_path(std::string_view text) {
    if (text.find_first_of("{}") == std::string_view::npos) return std::nullopt;
    auto const letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto const colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !letter(text.front())) return std::nullopt;
    for (char c : text.substr(0, colon))
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
    auto rest = text.substr(colon + 1);
    auto const authority = rest.find_first_not_of("/\\");
    if (authority == 0 || authority == std::string_view::npos) return std::nullopt;
    rest = rest.substr(authority);
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto const slash = rest.find_first_of("/\\");
    if (slash == std::string_view::npos) return std::string();
    std::string path(rest.substr(slash));
    std::ranges::replace(path, '\\', '/');
    return path;
}

}  // namespace

std::string url_path_label(std::string_view text) {
    auto const trimmed = trim(text);
    if (trimmed.empty()) return untitled_label;
    auto parsed = url::parse(trimmed);
    if (!parsed) return std::string(trimmed);
    auto path = written_path(trimmed).value_or(url::pathname(*parsed));
    if (!path.empty() && path != "/") return path;
    if (!parsed->host.empty()) return url::hostname(*parsed);
    return std::string(trimmed);
}

std::string endpoint_label_of_full_url(std::string_view full_url) {
    if (is_blank(full_url)) return untitled_label;
    auto parsed = url::parse(full_url);
    if (!parsed) return std::string(full_url);
    auto path = written_path(full_url).value_or(url::pathname(*parsed));
    return path.empty() ? "/" : path;
}

std::string normalize_request_url(std::string_view text) {
    // A tab or line break inside (from a variable, say) goes escaped, as a
    // value of the URL, instead of dropped as the parser drops them.
    auto const trimmed = escape_url_breaks(trim(text));
    // "http:///x" parses with the host x.
    if (names_no_host(trimmed)) return std::string(text);
    bool const added_scheme = !has_scheme(trimmed);
    auto parsed = url::parse(added_scheme ? "http://" + trimmed : trimmed);
    if (!parsed) return std::string(text);
    // Nothing listens on the unspecified address itself; the loopback does.
    if (parsed->host_kind == url::HostKind::ipv4 && parsed->host == "0.0.0.0") parsed->host = "127.0.0.1";
    if (parsed->host_kind == url::HostKind::ipv6 && parsed->host == "[::]") parsed->host = "[::1]";
    auto out = url::serialize(*parsed);
    if (added_scheme && out.starts_with("http://")) out.erase(0, 7);
    return out;
}

}  // namespace domain::request_url
