// What the cookie rules read of a URL: its lower-cased host, whether that is
// an IP address, and its path. Shared by the cookie and jar operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace domain::cookies {

struct Cookie;

struct CookieUrl {
    std::string host;
    bool ip_host = false;
    bool secure = false;  // url_is_secure_context
    std::string path;     // without query or fragment
};

// None for a URL without a host.
std::optional<CookieUrl> cookie_url(platform::url::Url const& url);
std::optional<CookieUrl> cookie_url(std::string_view url);

// The host is the domain, or (not for an IP host) a subdomain of it.
bool domain_matches(CookieUrl const& url, std::string_view domain, bool host_only);
bool path_matches(std::string_view url_path, std::string_view cookie_path);
// Cookie::matches for a URL read once for many cookies.
bool cookie_goes_with(Cookie const& cookie, CookieUrl const& url, std::uint64_t now_ms);

}  // namespace domain::cookies
