// Cookies as scripts see them: a stored cookie as a script map or object,
// the cookies that apply to a URL now, the value of one named cookie, and
// storing cookies that scripts give as "name=value" texts or as objects (each
// rendered as a Set-Cookie line and read by the jar's own parser). Used by
// the script cookie functions and the Postman cookie objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/cookies/cookie.h"
#include "domain/cookies/jar.h"
#include "domain/cookies/transfer_cookie_store.h"
#include "platform/rhai/value.h"

namespace domain::script::script_cookies {

namespace rhai = platform::rhai;

// "%Y-%m-%dT%H:%M:%S.mmmZ" in UTC; empty outside years -262143 to 262142.
std::string format_iso_millis(std::int64_t time_ms);

// key, value, expires, domain, path, [secure], [httpOnly], [sameSite],
// hostOnly, creation, lastAccessed.
rhai::Map cookie_to_map(cookies::Cookie const& cookie);
// The map with "name" after "lastAccessed".
rhai::Map cookie_to_object(cookies::Cookie const& cookie);

// The cookies of the jar that apply to the URL now, longest path first, then
// oldest; empty for an invalid URL.
std::vector<rhai::Value> script_cookies_for_url(cookies::CookieJar const& jar, std::string_view url);
std::vector<rhai::Value> cookies_for_url(cookies::CookieJar const& jar, std::string_view url);

// The value of the first cookie that applies to the URL now and has exactly
// this name; undefined when none does. The caller holds the jar's lock.
rhai::Value jar_cookie_value(cookies::CookieJar const& jar, std::string_view url, std::string_view name);
// The same, taking the jar's lock.
rhai::Value cookie_value(cookies::SharedCookieJar const& jar, std::string_view url, std::string_view name);

// Stores `text` as a Set-Cookie line when it holds "=", else the line
// "<text>=<plain text of value>; Path=/". The caller holds the jar's lock.
void set_cookie(cookies::CookieJar& jar, std::string_view url, std::string_view text,
                rhai::Value const& value);
// Stores a cookie object (key or name, value, path, domain, secure,
// httpOnly, sameSite, maxAge, expires). The caller holds the jar's lock.
void set_cookie_object(cookies::CookieJar& jar, std::string_view url, rhai::Value const& value);
// Stores every object of an array under one hold of the jar's lock.
void set_cookies(cookies::SharedCookieJar const& jar, std::string_view url, rhai::Value const& value);

}  // namespace domain::script::script_cookies
