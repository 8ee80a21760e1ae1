/*
 * Turns Netscape cookie text into jar entries and picks from them the Cookie header for one URL.
 * Reading numbers each cookie by its slot in the jar, and the header's sort falls back on that
 * number, so several files can be read into one jar in turn before a header is made.
 */
#include "domain/curl/cookie_file.h"

#include <algorithm>

#include "domain/cookies/cookie_url.h"
#include "platform/ascii.h"

namespace domain::curl {

namespace {

// curl keeps a cookie path without its quotes and its closing "/", and
// takes one that does not start with "/" as "/".
std::string sanitized_path(std::string_view path) {
    // Quotes go first so that the slash checks see the bare path: "/a/" in quotes becomes /a/,
    // then /a.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (!path.starts_with('/')) return "/";
    if (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return std::string(path);
}

}  // namespace

std::size_t read_cookie_file(std::string_view text, CurlCookieJar& jar, std::uint64_t now_ms) {
    std::size_t set_cookie_lines = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        // The last line may lack a line break; npos + 1 would wrap to 0 and the loop would never
        // end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() >= 11 && platform::ascii::equals_ignoring_case(line.substr(0, 11), "Set-Cookie:")) {
            ++set_cookie_lines;
            continue;
        }
        auto cookie = cookies::parse_netscape_cookie_line(line, now_ms);
        if (!cookie) continue;
        cookie->path = sanitized_path(cookie->path);
        auto [place, fresh] = jar.places.try_emplace(
            {cookie->name, cookie->domain, cookie->host_only, cookie->path}, jar.cookies.size());
        // This is a slot number, not a time: a repeat of the first cookie gets 0 again and still
        // counts as the oldest.
        cookie->created_at = place->second;
        if (fresh)
            jar.cookies.push_back(std::move(*cookie));
        else
            jar.cookies[place->second] = std::move(*cookie);
    }
    return set_cookie_lines;
}

std::string cookie_file_header(CurlCookieJar const& jar, std::string_view url, std::uint64_t now_ms) {
    auto target = cookies::cookie_url(url);
    if (!target) return {};
    std::vector<cookies::Cookie const*> going;
    for (auto const& c : jar.cookies)
        if (cookies::cookie_goes_with(c, *target, now_ms)) going.push_back(&c);
    std::sort(going.begin(), going.end(), [](cookies::Cookie const* a, cookies::Cookie const* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        if (a->domain.size() != b->domain.size()) return a->domain.size() > b->domain.size();
        if (a->name.size() != b->name.size()) return a->name.size() > b->name.size();
        // Slots are unique within a jar, so no two cookies tie here and the unstable sort gives
        // one fixed order.
        return a->created_at > b->created_at;
    });
    std::string out;
    for (auto const* c : going) out += (out.empty() ? "" : "; ") + c->name + "=" + c->value;
    return out;
}

}  // namespace domain::curl
