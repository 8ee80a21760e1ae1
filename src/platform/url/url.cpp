/*
 * Turns text into URL records, writes records back out, and reads or changes single components.
 * Parsing runs the state machine of basic_parse on a fresh record, whereas most setters run it on
 * the existing record, starting at the state for their component. The username and password
 * setters bypass the parser and encode the value directly. Serialising only concatenates, because
 * the record already holds its components in escaped form. Setters first check whether the URL can
 * carry the component and otherwise succeed without a change.
 */
#include "platform/url/url.h"

#include <fmt/format.h>

#include "platform/url/parser.h"
#include "platform/url/percent.h"

namespace platform::url {

namespace {

struct SpecialScheme {
    std::string_view name;
    std::optional<std::uint16_t> port;
};

// Names are compared exactly, so callers must pass the scheme in lower case.
constexpr SpecialScheme special_schemes[] = {
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

bool cannot_have_credentials_or_port(Url const& url) {
    return !url.has_host() || url.host_kind == HostKind::empty || url.scheme == "file";
}

void strip_trailing_spaces_from_opaque_path(Url& url) {
    // While a query or fragment follows, the spaces are inside the URL; once both are gone they
    // would end the href, where parsing it again would trim them.
    if (!url.has_opaque_path || url.fragment || url.query) return;
    while (!url.opaque_path.empty() && url.opaque_path.back() == ' ') url.opaque_path.pop_back();
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
    for (auto const& s : special_schemes) {
        if (s.name == scheme) return true;
    }
    return false;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    for (auto const& s : special_schemes) {
        // For file this is an empty optional, the same answer as for an unknown scheme; use
        // is_special_scheme to tell them apart.
        if (s.name == scheme) return s.port;
    }
    return std::nullopt;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

Result<Url> parse(std::string_view input, Url const* base) {
    Url url;
    TRY(detail::basic_parse(input, base, url, std::nullopt));
    return url;
}

Result<Url> parse(std::string_view input) { return parse(input, nullptr); }
Result<Url> parse(std::string_view input, Url const& base) { return parse(input, &base); }

std::string serialize(Url const& url, bool exclude_fragment) {
    std::string out = url.scheme;
    out += ':';
    if (url.has_host()) {
        out += "//";
        // A password alone is enough: an empty user name with password "p" gives ":p@".
        if (url.has_credentials()) {
            out += url.username;
            if (!url.password.empty()) {
                out += ':';
                out += url.password;
            }
            out += '@';
        }
        out += url.host;
        if (url.port) out += fmt::format(":{}", *url.port);
    }
    // Keeps a path that starts with an empty segment from reading as an authority.
    if (!url.has_host() && !url.has_opaque_path && url.path.size() > 1 && url.path[0].empty()) out += "/.";
    out += pathname(url);
    // Tests presence, not content: an empty query still writes its '?', although search() returns
    // nothing for it.
    if (url.query) {
        out += '?';
        out += *url.query;
    }
    if (!exclude_fragment && url.fragment) {
        out += '#';
        out += *url.fragment;
    }
    return out;
}

std::string href(Url const& url) { return serialize(url); }

std::string origin(Url const& url) {
    if (url.scheme == "blob") {
        auto inner = parse(pathname(url));
        if (inner && (inner->scheme == "http" || inner->scheme == "https")) return origin(*inner);
        return "null";
    }
    // The port appears only when it is not the default, since the record never stores the default.
    if (url.is_special() && url.scheme != "file") return url.scheme + "://" + host(url);
    return "null";
}

std::string protocol(Url const& url) { return url.scheme + ":"; }

std::string host(Url const& url) {
    if (!url.port) return url.host;
    return fmt::format("{}:{}", url.host, *url.port);
}

std::string hostname(Url const& url) { return url.host; }

std::string port(Url const& url) { return url.port ? fmt::format("{}", *url.port) : std::string(); }

std::string pathname(Url const& url) {
    if (url.has_opaque_path) return url.opaque_path;
    std::string out;
    // Every segment brings its own leading slash: {"a", ""} gives "/a/", and an empty list gives
    // the empty text.
    for (auto const& segment : url.path) {
        out += '/';
        out += segment;
    }
    return out;
}

std::string search(Url const& url) {
    if (!url.query || url.query->empty()) return {};
    return "?" + *url.query;
}

std::string hash(Url const& url) {
    if (!url.fragment || url.fragment->empty()) return {};
    return "#" + *url.fragment;
}

Result<> set_href(Url& url, std::string_view value) {
    // The record is assigned only after a successful parse, so unlike the other parsing setters a
    // failure leaves it untouched.
    url = TRY(parse(value));
    return {};
}

Result<> set_protocol(Url& url, std::string_view value) {
    std::string input(value);
    // The scheme states need the ':' to recognise the end of the scheme, and callers may pass
    // "https" without it.
    input += ':';
    return detail::basic_parse(input, nullptr, url, detail::State::scheme_start);
}

Result<> set_username(Url& url, std::string_view value) {
    if (cannot_have_credentials_or_port(url)) return {};
    // The userinfo set escapes '@', ':' and '/', so the value cannot end the credentials early:
    // "a@b" is stored as "a%40b".
    url.username = percent_encode(value, EncodeSet::userinfo);
    return {};
}

Result<> set_password(Url& url, std::string_view value) {
    if (cannot_have_credentials_or_port(url)) return {};
    url.password = percent_encode(value, EncodeSet::userinfo);
    return {};
}

Result<> set_host(Url& url, std::string_view value) {
    if (url.has_opaque_path) return {};
    return detail::basic_parse(value, nullptr, url, detail::State::host);
}

Result<> set_hostname(Url& url, std::string_view value) {
    if (url.has_opaque_path) return {};
    return detail::basic_parse(value, nullptr, url, detail::State::hostname);
}

Result<> set_port(Url& url, std::string_view value) {
    if (cannot_have_credentials_or_port(url)) return {};
    // An empty value removes the port, so it is handled before the parser is involved.
    if (value.empty()) {
        url.port.reset();
        return {};
    }
    return detail::basic_parse(value, nullptr, url, detail::State::port);
}

Result<> set_pathname(Url& url, std::string_view value) {
    if (url.has_opaque_path) return {};
    // Emptied first because the parser works in place on this record; old segments would otherwise
    // remain in front of the new ones.
    url.path.clear();
    return detail::basic_parse(value, nullptr, url, detail::State::path_start);
}

Result<> set_search(Url& url, std::string_view value) {
    if (value.empty()) {
        url.query.reset();
        // Must follow the reset, as the helper does nothing while a query is present.
        strip_trailing_spaces_from_opaque_path(url);
        return {};
    }
    if (value.front() == '?') value.remove_prefix(1);
    // Makes the query present before parsing, so a value of just "?" leaves an empty query rather
    // than none.
    url.query = "";
    return detail::basic_parse(value, nullptr, url, detail::State::query);
}

Result<> set_hash(Url& url, std::string_view value) {
    if (value.empty()) {
        url.fragment.reset();
        strip_trailing_spaces_from_opaque_path(url);
        return {};
    }
    // Only one '#' is dropped: "##a" is parsed as "#a".
    if (value.front() == '#') value.remove_prefix(1);
    url.fragment = "";
    return detail::basic_parse(value, nullptr, url, detail::State::fragment);
}

}  // namespace platform::url
