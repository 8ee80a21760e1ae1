// Parsed URLs by the WHATWG URL Standard: the record, the parser (with an
// optional base), the serialiser and the component getters and setters of the
// standard's URL API. Used wherever a request, cookie, OAuth or signing step
// reads or rewrites a URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform::url {

// The parser's failure texts.
inline constexpr char const* empty_host = "empty host";
inline constexpr char const* invalid_idna = "invalid international domain name";
inline constexpr char const* invalid_port = "invalid port number";
inline constexpr char const* invalid_ipv4 = "invalid IPv4 address";
inline constexpr char const* invalid_ipv6 = "invalid IPv6 address";
inline constexpr char const* invalid_domain_character = "invalid domain character";
inline constexpr char const* relative_without_base = "relative URL without a base";
inline constexpr char const* relative_with_opaque_base = "relative URL with a cannot-be-a-base base";

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

struct Url {
    std::string scheme;  // lower case, without ':'
    std::string username;
    std::string password;
    HostKind host_kind = HostKind::none;
    std::string host;                   // serialised: IPv6 in brackets; empty unless host_kind says otherwise
    std::optional<std::uint16_t> port;  // never the scheme's default
    bool has_opaque_path = false;
    std::string opaque_path;        // when has_opaque_path
    std::vector<std::string> path;  // segments otherwise
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool has_host() const { return host_kind != HostKind::none; }
    bool is_special() const;
    bool has_credentials() const { return !username.empty() || !password.empty(); }

    friend bool operator==(Url const&, Url const&) = default;
};

// The default port of a special scheme; none for file and every other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Parses input, which may be relative when a base is given.
Result<Url> parse(std::string_view input);
Result<Url> parse(std::string_view input, Url const& base);
Result<Url> parse(std::string_view input, Url const* base);

// The href: the whole URL written out, optionally without its fragment.
std::string serialize(Url const& url, bool exclude_fragment = false);

// The URL API's getters. Each gives the empty text for an absent component.
std::string href(Url const& url);
std::string origin(Url const& url);    // "null" for an opaque origin
std::string protocol(Url const& url);  // scheme and ':'
std::string host(Url const& url);      // host and ":port" when a port is set
std::string hostname(Url const& url);
std::string port(Url const& url);
std::string pathname(Url const& url);
std::string search(Url const& url);  // '?' and the query, or empty for an empty query
std::string hash(Url const& url);    // '#' and the fragment, or empty for an empty fragment

// The URL API's setters. A value the standard ignores leaves the URL as it was
// and succeeds; a value the parser rejects gives the parser's text, and, as in
// the URL API, what was taken before the fault stays set.
Result<> set_href(Url& url, std::string_view value);
Result<> set_protocol(Url& url, std::string_view value);
Result<> set_username(Url& url, std::string_view value);
Result<> set_password(Url& url, std::string_view value);
Result<> set_host(Url& url, std::string_view value);
Result<> set_hostname(Url& url, std::string_view value);
Result<> set_port(Url& url, std::string_view value);
Result<> set_pathname(Url& url, std::string_view value);
Result<> set_search(Url& url, std::string_view value);
Result<> set_hash(Url& url, std::string_view value);

}  // namespace platform::url
