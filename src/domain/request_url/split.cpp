#include "domain/request_url/split.h"

#include <algorithm>

#include "domain/request_url/host.h"
#include "platform/ascii.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::request_url {

namespace {

std::vector<UrlRow> query_rows(std::string_view query, bool keep_empty_keys) {
    std::vector<UrlRow> rows;
    for (auto& [key, value] : platform::url::form_urlencoded_parse(query)) {
        if (key.empty() && !keep_empty_keys) continue;
        rows.push_back(UrlRow{std::move(key), std::move(value), {}, true});
    }
    return rows;
}

constexpr std::string_view kWebSchemes[] = {"http", "https", "ws", "wss", "ftp"};

// The length of a leading web scheme's "name:" followed by a slash or a
// backslash; 0 for none.
std::size_t web_scheme_length(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon + 1 >= url.size()) return 0;
    if (url[colon + 1] != '/' && url[colon + 1] != '\\') return 0;
    for (auto scheme : kWebSchemes)
        if (platform::ascii::equals_ignoring_case(url.substr(0, colon), scheme)) return colon + 1;
    return 0;
}

}  // namespace

bool has_scheme(std::string_view url) {
    return url.find("://") != std::string_view::npos || web_scheme_length(url) > 0;
}

std::string escape_url_breaks(std::string_view url) {
    // Those around the text are the parser's to trim.
    auto const first = url.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos) return std::string(url);
    auto const last = url.find_last_not_of(" \t\n\r");
    std::string out(url.substr(0, first));
    out.reserve(url.size());
    for (char c : url.substr(first, last + 1 - first)) {
        if (c == '\t')
            out += "%09";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    out += url.substr(last + 1);
    return out;
}

SplitUrl split_request_url(std::string_view url) {
    std::string base;
    std::string_view query;
    std::string parsed_query;
    if (url.find("{{") != std::string_view::npos) {
        // A placeholder is filled before the URL is parsed and encoded: the
        // text stays as written, and a '#' stays where it is.
        auto q = url.find('?');
        base = url.substr(0, q);
        if (q != std::string_view::npos) query = url.substr(q + 1);
    } else {
        auto const kept = escape_url_breaks(url);
        // Without a host the parser would take the first path segment for one.
        std::optional<platform::url::Url> parsed;
        if (!names_no_host(kept))
            if (auto url_parsed = platform::url::parse(has_scheme(kept) ? kept : "http://" + kept))
                parsed = std::move(*url_parsed);
        if (parsed) {
            parsed_query = parsed->query.value_or("");
            query = parsed_query;
            parsed->query.reset();
            parsed->fragment.reset();
            base = platform::url::serialize(*parsed);
        } else {
            auto text = url.substr(0, url.find('#'));
            auto q = text.find('?');
            base = text.substr(0, q);
            if (q != std::string_view::npos) query = text.substr(q + 1);
        }
    }
    return SplitUrl{std::move(base), query_rows(query, true)};
}

std::vector<UrlRow> parse_query_rows(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    return query_rows(query, false);
}

std::pair<std::string_view, std::string_view> split_url_at_query(std::string_view url) {
    auto cut = url.find_first_of("?#");
    if (cut == std::string_view::npos) return {url, {}};
    return {url.substr(0, cut), url.substr(cut)};
}

}  // namespace domain::request_url
