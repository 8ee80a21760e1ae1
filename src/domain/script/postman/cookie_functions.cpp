/*
 * Answers cookie questions for one URL, and removes cookies, directly on the shared jar. Each
 * function does its whole work on the jar inside a single under_lock call, so a read or a removal
 * sees one consistent state. Matching uses the system time at the moment of the call. The jar
 * handle must not be null, as it is dereferenced without a test.
 */
#include "domain/script/postman/cookie_functions.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "domain/script/helpers/script_cookies.h"

namespace domain::script::postman {

namespace {

namespace rhai = platform::rhai;

// Returns by value, so the result is complete before the lock is released. Pointers that
// matching() gives must not leave `f`: they refer to cookies inside the jar.
template <class F>
auto under_lock(cookies::SharedCookieJar const& jar, F f) {
    std::lock_guard lock(jar->cookie_jar_lock);
    return f(jar->jar);
}

}  // namespace

rhai::Value cookie_all(cookies::SharedCookieJar const& jar, std::string_view url) {
    return rhai::Value::array(under_lock(
        jar, [&](cookies::CookieJar const& j) { return script_cookies::cookies_for_url(j, url); }));
}

void cookie_clear(cookies::SharedCookieJar const& jar, std::string_view url) {
    under_lock(jar, [&](cookies::CookieJar& j) {
        // Names are copied as strings because the cookies they come from are about to be removed.
        std::vector<std::string> names;
        for (auto const* cookie : j.matching(url, cookies::system_now_ms())) names.push_back(cookie->name);
        // The host's cookies of those names go whatever their path: each is
        // removed through a URL of the host at the cookie's own path.
        std::string_view origin = url;
        if (auto scheme = url.find("://"); scheme != std::string_view::npos)
            origin = url.substr(0, url.find_first_of("/?#", scheme + 3));
        std::vector<std::pair<std::string, std::string>> targets;
        for (auto const& c : j.cookies)
            if (std::find(names.begin(), names.end(), c.name) != names.end())
                targets.emplace_back(c.name, std::string(origin) + c.path);
        for (auto const& name : names) j.remove_for_url(url, name);
        for (auto const& [name, at] : targets) j.remove_for_url(at, name);
        return 0;
    });
}

rhai::Value cookie_count(cookies::SharedCookieJar const& jar, std::string_view url) {
    auto n = under_lock(
        jar, [&](cookies::CookieJar const& j) { return j.matching(url, cookies::system_now_ms()).size(); });
    return rhai::Value::integer(static_cast<std::int64_t>(n));
}

rhai::Value cookie_jar_all(cookies::SharedCookieJar const& jar, std::string_view url) {
    return rhai::Value::array(under_lock(
        jar, [&](cookies::CookieJar const& j) { return script_cookies::script_cookies_for_url(j, url); }));
}

void cookie_jar_delete_all(cookies::SharedCookieJar const& jar) {
    under_lock(jar, [](cookies::CookieJar& j) {
        j.cookies.clear();
        return 0;
    });
}

rhai::Value cookie_to_object(cookies::SharedCookieJar const& jar, std::string_view url) {
    rhai::Map object;
    under_lock(jar, [&](cookies::CookieJar const& j) {
        for (auto const* cookie : j.matching(url, cookies::system_now_ms()))
            object.set(cookie->name, rhai::Value::string(cookie->value));
        return 0;
    });
    return rhai::Value::map(std::move(object));
}

rhai::Value cookie_to_string(cookies::SharedCookieJar const& jar, std::string_view url) {
    auto header = under_lock(
        jar, [&](cookies::CookieJar const& j) { return j.cookie_header(url, cookies::system_now_ms()); });
    return rhai::Value::string(header.value_or(std::string()));
}

}  // namespace domain::script::postman
