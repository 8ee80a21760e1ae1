/*
 * Resolves a redirect's Location, reduces a URL to its origin and strips named query parameters.
 * The first two go through the URL parser and give none on failure; the third edits the string
 * itself, so what it keeps is not re-encoded.
 */
#include "platform/http/redirect_url.h"

#include <algorithm>

#include "platform/url/percent.h"
#include "platform/url/url.h"

namespace platform::http {

namespace {

bool is_http(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

std::optional<std::string> resolve_location(std::string_view base, std::string_view location) {
    auto parsed_base = url::parse(base);
    if (!parsed_base) return std::nullopt;
    // The URL parser percent-encodes the raw spaces and non-ASCII bytes that
    // servers put in Location, so such hops are followed rather than refused.
    auto target = url::parse(location, *parsed_base);
    // The scheme is checked after resolving, so a relative `/a` passes with the scheme of its
    // base.
    if (!target || !is_http(target->scheme)) return std::nullopt;
    return url::serialize(*target);
}

std::optional<Origin> origin_of(std::string_view text) {
    auto parsed = url::parse(text);
    if (!parsed || !parsed->has_host()) return std::nullopt;
    auto port = parsed->port ? parsed->port : url::default_port(parsed->scheme);
    if (!port) return std::nullopt;
    return Origin{parsed->scheme, parsed->host, std::to_string(*port)};
}

std::string without_query_params(std::string const& url, std::vector<std::string> const& names) {
    if (names.empty()) return url;
    std::size_t const query = url.find('?');
    if (query == std::string::npos) return url;
    std::size_t const fragment = url.find('#', query);
    std::string_view rest(url.data() + query + 1,
                          (fragment == std::string::npos ? url.size() : fragment) - query - 1);
    // `+` turns into a space before percent-decoding; the other way round, an encoded `%2B` would
    // end up as a space too.
    auto decoded = [](std::string_view text) {
        std::string plain(text);
        std::replace(plain.begin(), plain.end(), '+', ' ');
        return url::percent_decode(plain);
    };
    std::vector<std::string> wanted;
    for (auto const& name : names) wanted.push_back(decoded(name));
    std::string kept;
    while (true) {
        std::size_t const amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        std::string const name = decoded(pair.substr(0, pair.find('=')));
        // Names are compared decoded but the pair is kept raw: with `token` unwanted,
        // `a=%31&tok%65n=x&b=2` becomes `a=%31&b=2`.
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) {
            if (!kept.empty()) kept += '&';
            kept.append(pair);
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    std::string out = url.substr(0, query);
    if (!kept.empty()) out += "?" + kept;
    if (fragment != std::string::npos) out += url.substr(fragment);
    return out;
}

}  // namespace platform::http
