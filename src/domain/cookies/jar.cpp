/*
 * Keeps the jar's one vector of cookies within its limits while cookies are stored, merged, looked
 * up and removed. A Set-Cookie header is parsed, checked for size and secure origin, then handed
 * to insert, which replaces by identity and calls enforce_limits only when a count is exceeded.
 * Lookups reduce the URL once, filter the vector and sort pointers into it, so the vector must not
 * change while a caller holds such pointers. merge_changes rebuilds the vector through an index
 * and enforces the limits once at the end.
 */
#include "domain/cookies/jar.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "domain/cookies/cookie_url.h"
#include "platform/ascii.h"

namespace domain::cookies {

namespace {

bool same_identity(Cookie const& a, Cookie const& b) {
    return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

// Attributes such as path and domain are not counted, and a total of exactly kMaxCookieBytes still
// fits.
bool too_large(Cookie const& c) { return c.name.size() + c.value.size() > kMaxCookieBytes; }

// Removes the `excess` oldest of the cookies `pick` selects; jar order
// breaks ties, so the first stored goes first.
template <class Pick>
void drop_oldest(std::vector<Cookie>& cookies, std::size_t excess, Pick pick) {
    // Positions are sorted instead of the cookies, so the survivors keep their jar order. With
    // created_at values 5, 3, 3 and an excess of 1, position 1 goes: it ties with position 2 and
    // was stored earlier.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < cookies.size(); ++i)
        if (pick(cookies[i])) order.push_back(i);
    // Without this cap, an excess above the number of selected cookies would put the partial_sort
    // middle past the end.
    excess = std::min(excess, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(excess), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          if (cookies[a].created_at != cookies[b].created_at)
                              return cookies[a].created_at < cookies[b].created_at;
                          return a < b;
                      });
    std::vector<bool> gone(cookies.size(), false);
    for (std::size_t k = 0; k < excess; ++k) gone[order[k]] = true;
    std::size_t i = 0;
    // The counter pairs each visited cookie with its mark, so it relies on one visit per element
    // in vector order. It is captured by reference so that copies of the predicate share it.
    std::erase_if(cookies, [&](Cookie const&) { return gone[i++]; });
}

}  // namespace

bool CookieJar::store_set_cookie(std::string_view header, std::string_view url, std::uint64_t now_ms) {
    auto cookie = Cookie::parse_set_cookie(header, url, now_ms);
    if (!cookie || too_large(*cookie)) return false;
    // The parser records Secure without judging it; the URL is read again here to refuse such a
    // cookie from an origin that is not secure.
    if (cookie->secure) {
        auto facts = cookie_url(url);
        if (!facts || !facts->secure) return false;
    }
    // The result is true from here on, even when the cookie is already expired and insert only
    // deletes its predecessor.
    insert(std::move(*cookie), now_ms);
    return true;
}

bool CookieJar::store_response_cookies(std::vector<HeaderPair> const& headers, std::string_view url,
                                       std::uint64_t now_ms) {
    bool stored = false;
    for (auto const& [name, value] : headers) {
        // The loop does not stop at the first success: later headers must still be stored, and may
        // replace or delete what earlier ones set.
        if (platform::ascii::equals_ignoring_case(name, "set-cookie") && store_set_cookie(value, url, now_ms))
            stored = true;
    }
    return stored;
}

void CookieJar::insert(Cookie cookie, std::uint64_t now_ms) {
    if (too_large(cookie)) return;
    auto old = std::find_if(cookies.begin(), cookies.end(),
                            [&](Cookie const& c) { return same_identity(c, cookie); });
    if (old != cookies.end()) {
        // Keeping the first creation time means that refreshing a cookie does not make it younger
        // for eviction or for the order in the request header. Its place in the vector does
        // change, as it is appended again below.
        cookie.created_at = old->created_at;
        if (cookie.same_site.empty()) cookie.same_site = old->same_site;
        cookies.erase(old);
    }
    // This test must follow the erase above: an expired cookie is how a server deletes one, so the
    // old entry has to be gone by now.
    if (cookie.is_expired(now_ms)) return;
    // Copied because the cookie is moved into the vector before its domain is counted.
    std::string const domain = cookie.domain;
    cookies.push_back(std::move(cookie));
    std::size_t const in_domain = static_cast<std::size_t>(
        std::count_if(cookies.begin(), cookies.end(), [&](Cookie const& c) { return c.domain == domain; }));
    if (in_domain > kMaxCookiesPerDomain || cookies.size() > kMaxCookies) enforce_limits();
}

void CookieJar::enforce_limits() {
    std::erase_if(cookies, too_large);
    // Owned copies of the domain names are needed: the map's keys view strings inside the cookies,
    // which drop_oldest shifts and destroys.
    std::vector<std::pair<std::string, std::size_t>> crowded;
    {
        std::unordered_map<std::string_view, std::size_t> per_domain;
        for (auto const& c : cookies) ++per_domain[c.domain];
        for (auto const& [domain, count] : per_domain)
            if (count > kMaxCookiesPerDomain) crowded.emplace_back(domain, count);
    }
    for (auto const& [domain, count] : crowded)
        drop_oldest(cookies, count - kMaxCookiesPerDomain,
                    [&](Cookie const& c) { return c.domain == domain; });
    // Runs after the per-domain pass so that crowded domains shrink first and other domains lose
    // cookies only for what is still over the total.
    if (cookies.size() > kMaxCookies)
        drop_oldest(cookies, cookies.size() - kMaxCookies, [](Cookie const&) { return true; });
}

std::vector<Cookie const*> CookieJar::matching(std::string_view url, std::uint64_t now_ms) const {
    std::vector<Cookie const*> out;
    // An empty jar matches nothing whatever the URL; reading it costs more
    // than the rest of the lookup.
    if (cookies.empty()) return out;
    auto facts = cookie_url(url);
    if (!facts) return out;
    for (auto const& c : cookies) {
        // One kept from before the size limit is still never sent.
        if (!too_large(c) && cookie_goes_with(c, *facts, now_ms)) out.push_back(&c);
    }
    // For a request to "/a/b", a cookie with path "/a" comes before one with path "/", even if the
    // latter is older.
    std::stable_sort(out.begin(), out.end(), [](Cookie const* a, Cookie const* b) {
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        return a->created_at < b->created_at;
    });
    return out;
}

std::optional<std::string> CookieJar::cookie_header(std::string_view url, std::uint64_t now_ms) const {
    auto chosen = matching(url, now_ms);
    if (chosen.empty()) return std::nullopt;
    std::string header;
    for (auto const* c : chosen) {
        if (!header.empty()) header += "; ";
        header += c->name;
        header += '=';
        header += c->value;
    }
    return header;
}

std::vector<Cookie> CookieJar::live_cookies(std::uint64_t now_ms) const {
    std::vector<Cookie> out;
    for (auto const& c : cookies) {
        if (!c.is_expired(now_ms)) out.push_back(c);
    }
    return out;
}

std::vector<std::string> CookieJar::netscape_lines(std::uint64_t now_ms) const {
    std::vector<std::string> out;
    for (auto const& c : cookies) {
        if (!c.is_expired(now_ms)) out.push_back(c.netscape_line());
    }
    return out;
}

namespace {

// A cookie's (name, domain, path), viewing texts that outlive the merge.
struct Identity {
    std::string_view name, domain, path;
    bool operator==(Identity const&) const = default;
};

Identity identity_of(Cookie const& c) { return {c.name, c.domain, c.path}; }

struct IdentityHash {
    std::size_t operator()(Identity const& id) const {
        std::hash<std::string_view> h;
        std::size_t seed = h(id.name);
        // The shifts of the running seed make the order of the parts count, so swapping domain and
        // path normally gives another hash.
        for (auto part : {id.domain, id.path})
            seed ^= h(part) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
        return seed;
    }
};

}  // namespace

// The same steps as `insert` for each returned cookie and then the removals,
// with an index by identity: a server can fill the jar with thousands of
// cookies, and a scan per cookie would stall the UI thread on every send.
bool CookieJar::merge_changes(std::vector<Cookie> const& handed_over, std::vector<Cookie> const& returned,
                              std::uint64_t now_ms) {
    if (returned.empty() && !handed_over.empty()) return false;
    // The final comparison includes order. If the jar holds A and B and only an unchanged A comes
    // back, the result is B, A, which counts as a change.
    auto const before = cookies;
    // Entries keep their place until the end so that the index's views into
    // them stay valid; removed ones are only marked.
    std::vector<Cookie> slots;
    // Each returned cookie appends at most one entry, so this capacity rules out a reallocation,
    // which would leave the index's views dangling.
    slots.reserve(cookies.size() + returned.size());
    std::move(cookies.begin(), cookies.end(), std::back_inserter(slots));
    cookies.clear();
    std::vector<bool> gone(slots.size(), false);
    // A list per identity, since the public vector may already hold duplicates. Its front is the
    // first stored, the one insert would find.
    std::unordered_map<Identity, std::deque<std::size_t>, IdentityHash> by_identity;
    for (std::size_t i = 0; i < slots.size(); ++i) by_identity[identity_of(slots[i])].push_back(i);

    for (auto const& c : returned) {
        // A repeated identity in the answer replaces its own earlier entry: with the old cookie in
        // slot 0, the first return marks 0 and fills slot 1, the second marks 1 and fills slot 2.
        // The creation time is carried through both.
        auto& same = by_identity[identity_of(c)];
        Cookie cookie = c;
        if (!same.empty()) {
            auto const& old = slots[same.front()];
            cookie.created_at = old.created_at;
            if (cookie.same_site.empty()) cookie.same_site = old.same_site;
            gone[same.front()] = true;
            same.pop_front();
        }
        // The old slot is already marked, so an expired return acts as a deletion.
        if (cookie.is_expired(now_ms)) continue;
        same.push_back(slots.size());
        slots.push_back(std::move(cookie));
        gone.push_back(false);
    }

    // Includes returned cookies that were expired; those were settled above. What remains is
    // handed-over cookies the answer leaves out, which count as deleted.
    std::unordered_set<Identity, IdentityHash> came_back;
    for (auto const& c : returned) came_back.insert(identity_of(c));
    for (auto const& given : handed_over) {
        if (came_back.contains(identity_of(given))) continue;
        auto found = by_identity.find(identity_of(given));
        if (found == by_identity.end()) continue;
        // A cookie changed in the jar meanwhile is not the one handed over, and stays.
        for (auto i : found->second)
            if (slots[i] == given) gone[i] = true;
    }

    // Moving the strings out ends the validity of the index's views, so the index must not be used
    // from here on.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (!gone[i]) cookies.push_back(std::move(slots[i]));
    enforce_limits();
    return cookies != before;
}

bool CookieJar::remove(std::string_view name, std::string_view domain, std::string_view path) {
    return std::erase_if(cookies, [&](Cookie const& c) {
               return c.name == name && c.domain == domain && c.path == path;
           }) > 0;
}

bool CookieJar::remove_domain(std::string_view domain) {
    return std::erase_if(cookies, [&](Cookie const& c) { return c.domain == domain; }) > 0;
}

std::size_t CookieJar::remove_for_url(std::string_view url, std::optional<std::string_view> name) {
    auto facts = cookie_url(url);
    if (!facts) return 0;
    // Host and path are tested directly instead of through cookie_goes_with, which would spare
    // expired cookies and, for a plain http URL, Secure ones.
    return std::erase_if(cookies, [&](Cookie const& c) {
        return domain_matches(*facts, c.domain, c.host_only) && path_matches(facts->path, c.path) &&
               (!name || c.name == *name);
    });
}

std::vector<std::pair<std::string, std::vector<Cookie const*>>> CookieJar::by_domain() const {
    // The ordered map supplies the byte order of the domains.
    std::map<std::string, std::vector<Cookie const*>> groups;
    for (auto const& c : cookies) groups[c.domain].push_back(&c);
    std::vector<std::pair<std::string, std::vector<Cookie const*>>> out;
    for (auto& [domain, list] : groups) {
        std::stable_sort(list.begin(), list.end(), [](Cookie const* a, Cookie const* b) {
            if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
            return a->name < b->name;
        });
        out.emplace_back(domain, std::move(list));
    }
    return out;
}

}  // namespace domain::cookies
