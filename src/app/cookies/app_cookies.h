// The application's cookie operations around its one jar: the lines handed
// to an exchange and what comes back merged in, clearing and deleting from
// the cookies tab, and the switch that turns cookies on and off. Every
// change of the jar is followed by a save of the jar file. The application
// entity implements `CookieHost`; until it exists, tests drive these
// operations through a host of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cookies/jar_file.h"
#include "domain/cookies/jar.h"
#include "domain/request/request_state.h"

namespace app::cookies {

using domain::cookies::CookieJar;
using domain::cookies::HeaderPair;

inline constexpr std::string_view kClearedAllCookies = "Cleared all cookies";
inline constexpr std::string_view kCookiesDisabled = "Cookies disabled";
inline constexpr std::string_view kCookiesEnabled = "Cookies enabled";
inline constexpr std::string_view kDeletedCookie = "Deleted cookie ";
inline constexpr std::string_view kClearedCookiesFor = "Cleared cookies for ";

// What the cookie operations need of the application. The jar is used on
// the UI thread only.
class CookieHost {
public:
    virtual ~CookieHost() = default;
    virtual CookieJar& cookie_jar() = 0;
    virtual bool cookies_enabled() const = 0;
    virtual void set_cookies_enabled(bool enabled) = 0;
    virtual void set_status(std::string text, bool is_error) = 0;
    virtual void save_app_state() = 0;
    // Writes the jar file through the storage writer.
    virtual void save_cookie_jar(std::vector<Cookie> const& cookies);
    // Milliseconds since the Unix epoch; 0 before it.
    virtual std::uint64_t now_ms() const;
};

struct RequestCookies {
    // None while cookies are off; present and empty when the request brings
    // its own Cookie header.
    std::optional<std::vector<std::string>> lines;
    // The cookies the lines stand for, as the jar held them.
    std::vector<Cookie> handed_over;
};

// Every live cookie of the jar, whatever the URL: the transfer's own jar
// picks per hop.
RequestCookies request_cookie_lines(CookieHost& app, domain::request::RequestState const& request);

// Folds the exchange's returned lines into the jar, or, when it returned
// none, the response's Set-Cookie headers; saves the jar when it changed.
void absorb_response_cookies(CookieHost& app, std::string_view url, std::vector<HeaderPair> const& headers,
                             std::vector<Cookie> const& handed_over,
                             std::optional<std::vector<std::string>> const& lines);

// An empty jar is left alone: no message and no write.
void clear_cookies(CookieHost& app);
void toggle_cookies(CookieHost& app);

// The cookies tab's deletions; message and write only when something went.
void delete_cookie(CookieHost& app, std::string_view name, std::string_view domain, std::string_view path);
void clear_domain_cookies(CookieHost& app, std::string_view domain);

}  // namespace app::cookies
