// One stored HTTP cookie (`Cookie`) with its JSON field table, its reading
// from a Set-Cookie header, its URL match and its Netscape cookie-file line,
// and the form of the cookie jar file "cookies.json" with the live cookies
// kept of it; used by the cookie jar, the transfer and the script runtime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/records/record.h"
#include "platform/url/url.h"

namespace domain::cookies {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    std::string path;
    bool host_only = false;
    bool secure = false;
    bool http_only = false;
    // The SameSite attribute exactly as the server sent it; empty when absent.
    std::string same_site;
    // Milliseconds since the Unix epoch; none for a session cookie.
    std::optional<std::uint64_t> expires_at;
    std::uint64_t created_at = 0;

    bool operator==(Cookie const&) const = default;

    // The cookie a Set-Cookie header value describes for the URL that sent
    // it; none when the header is unusable or claims a domain it may not.
    static std::optional<Cookie> parse_set_cookie(std::string_view header, std::string_view url,
                                                  std::uint64_t now_ms);

    bool is_expired(std::uint64_t now_ms) const { return expires_at && now_ms >= *expires_at; }
    // Live, and the URL's host, scheme and path take it.
    bool matches(platform::url::Url const& url, std::uint64_t now_ms) const;
    // Seven tab-separated fields, "#HttpOnly_" in front for an http-only one.
    std::string netscape_line() const;
};

// https or wss, or a loopback host; Secure cookies come from and go to these only.
bool url_is_secure_context(platform::url::Url const& url);

// One Netscape cookie-file line read back; none for blanks, comments and
// short lines.
std::optional<Cookie> parse_netscape_cookie_line(std::string_view line, std::uint64_t now_ms);

// The file's one object.
struct CookieJarFile {
    std::vector<Cookie> cookies;

    bool operator==(CookieJarFile const&) const = default;
};

// A jar file larger than this is damaged: reading it whole could exhaust the
// memory (a sparse file costs nothing on disk), so it loads as an empty jar.
inline constexpr std::uint64_t kMaxJarFileBytes = 64ull * 1024 * 1024;

// The jar's cookies that have not expired at `now_ms`.
std::vector<Cookie> live_cookies(CookieJarFile file, std::uint64_t now_ms);
// The file's bytes: pretty JSON ending with one line break.
std::string cookie_jar_text(std::vector<Cookie> const& cookies);

}  // namespace domain::cookies

template <>
struct platform::records::Record<domain::cookies::Cookie> {
    using T = domain::cookies::Cookie;
    static constexpr std::string_view name = "Cookie";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),     field<&T::value>("value").required(),
        field<&T::domain>("domain").required(), field<&T::path>("path").required(),
        field<&T::host_only>("host_only"),      field<&T::secure>("secure"),
        field<&T::http_only>("http_only"),      field<&T::same_site>("same_site"),
        field<&T::expires_at>("expires_at"),    field<&T::created_at>("created_at"),
    };
};

template <>
struct platform::records::Record<domain::cookies::CookieJarFile> {
    using T = domain::cookies::CookieJarFile;
    static constexpr std::string_view name = "CookieJarFile";
    static constexpr FieldInfo fields[] = {
        field<&T::cookies>("cookies"),
    };
};
