#include "domain/request_url/labels.h"

#include <algorithm>
#include <optional>

#include "domain/request_url/host.h"
#include "domain/request_url/split.h"
#include "platform/url/url.h"

namespace domain::request_url {

namespace url = platform::url;

namespace {

// The path of a URL as written, for the parser would escape what the send
// fills in or encodes later: a placeholder's braces, a space, other letters.
// The authority follows the scheme after any run of slashes, as the parser
// reads "http:/h" and "http:\\h"; tabs and line breaks go, as the parser
// drops them.
std::optional<std::string> written_path(std::string_view text) {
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
    std::erase_if(path, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return path;
}

bool holds_a_brace(std::string_view text) { return text.find_first_of("{}") != std::string_view::npos; }

}  // namespace

std::string url_path_label(std::string_view text) {
    auto const trimmed = trim(text);
    if (trimmed.empty()) return untitled_label;
    auto parsed = url::parse(trimmed);
    if (!parsed) return std::string(trimmed);
    auto path =
        (holds_a_brace(trimmed) ? written_path(trimmed) : std::nullopt).value_or(url::pathname(*parsed));
    if (!path.empty() && path != "/") return path;
    if (!parsed->host.empty()) return url::hostname(*parsed);
    return std::string(trimmed);
}

std::string endpoint_label(std::string_view url, std::vector<UrlRow> const& params,
                           std::vector<UrlRow> const& path_params) {
    // Unencoded: the send fills a placeholder in before it encodes.
    auto const full = full_url(url, params, path_params, false);
    if (is_blank(full)) return untitled_label;
    auto const shown =
        substitute_path_params(url_text_with_rows(url, params).value_or(std::string(trim(url))), path_params);
    auto parsed = url::parse(full);
    if (!parsed) return shown;
    // A URL given no scheme of its own has one only in the full URL.
    auto path = written_path(shown).or_else([&] { return written_path(full); });
    if (!path) path = url::pathname(*parsed);
    return path->empty() ? "/" : *path;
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
