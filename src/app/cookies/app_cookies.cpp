/*
 * Moves cookies between the application's jar and an exchange, and serves the user's deletions and
 * the on/off switch. request_cookie_lines takes a snapshot of the live cookies before the
 * exchange; the same snapshot has to come back to absorb_response_cookies, which merges the result
 * against it. Operations that change the jar write it through the host, and those that find
 * nothing to change skip the write.
 */
#include "app/cookies/app_cookies.h"

#include <fmt/format.h>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/request_url/rows.h"
#include "platform/ascii.h"

namespace app::cookies {

void CookieHost::save_cookie_jar(std::vector<Cookie> const& cookies) {
    // The qualified name picks the free function; unqualified, the call would find this member
    // first.
    app::cookies::save_cookie_jar(cookies);
}

std::uint64_t CookieHost::now_ms() const { return domain::cookies::system_now_ms(); }

namespace {

// Only enabled header rows count, so a Cookie row that is switched off does not hold back the jar.
bool has_own_cookie_header(domain::request::RequestState const& request) {
    for (auto const* row : domain::request_url::enabled_rows(request.headers))
        if (platform::ascii::equals_ignoring_case(row->key, "cookie")) return true;
    return false;
}

void save_jar(CookieHost& app) { app.save_cookie_jar(app.cookie_jar().cookies); }

}  // namespace

RequestCookies request_cookie_lines(CookieHost& app, domain::request::RequestState const& request) {
    // Leaves lines without a value, which differs from the present but empty list returned below.
    if (!app.cookies_enabled()) return {};
    // The user's own Cookie header wins; handing nothing over also keeps an
    // empty answer from deleting anything.
    if (has_own_cookie_header(request)) return {std::vector<std::string>{}, {}};
    RequestCookies out;
    out.handed_over = app.cookie_jar().live_cookies(app.now_ms());
    // Makes the list present even when the jar has no live cookies.
    auto& lines = out.lines.emplace();
    lines.reserve(out.handed_over.size());
    for (auto const& c : out.handed_over) lines.push_back(c.netscape_line());
    return out;
}

void absorb_response_cookies(CookieHost& app, std::string_view url, std::vector<HeaderPair> const& headers,
                             std::vector<Cookie> const& handed_over,
                             std::optional<std::vector<std::string>> const& lines) {
    if (!app.cookies_enabled()) return;
    auto const now = app.now_ms();
    auto& jar = app.cookie_jar();
    bool changed = false;
    // A present but empty list still takes the merge path; the response headers are read only when
    // lines has no value.
    if (lines) {
        std::vector<Cookie> returned;
        returned.reserve(lines->size());
        // A line that does not parse is skipped without stopping the rest.
        for (auto const& line : *lines)
            if (auto c = domain::cookies::parse_netscape_cookie_line(line, now))
                returned.push_back(std::move(*c));
        changed = jar.merge_changes(handed_over, returned, now);
    } else {
        changed = jar.store_response_cookies(headers, url, now);
    }
    if (changed) save_jar(app);
}

void clear_cookies(CookieHost& app) {
    auto& jar = app.cookie_jar();
    if (jar.cookies.empty()) return;
    jar.cookies.clear();
    app.set_status(std::string(kClearedAllCookies), false);
    save_jar(app);
}

void toggle_cookies(CookieHost& app) {
    // Read before the switch is flipped, because the message depends on the old state.
    bool const was_on = app.cookies_enabled();
    app.set_cookies_enabled(!was_on);
    app.set_status(std::string(was_on ? kCookiesDisabled : kCookiesEnabled), false);
    app.save_app_state();
}

void delete_cookie(CookieHost& app, std::string_view name, std::string_view domain, std::string_view path) {
    // The name is read again for the message after the removal, so it must not point into the
    // cookie being removed.
    if (!app.cookie_jar().remove(name, domain, path)) return;
    app.set_status(fmt::format("{}{}", kDeletedCookie, name), false);
    save_jar(app);
}

void clear_domain_cookies(CookieHost& app, std::string_view domain) {
    if (!app.cookie_jar().remove_domain(domain)) return;
    app.set_status(fmt::format("{}{}", kClearedCookiesFor, domain), false);
    save_jar(app);
}

}  // namespace app::cookies
