/*
 * Builds the cookie manager's blocks from cookies already grouped by domain. The group renderer
 * makes a header and a row per cookie, the second line of each row comes from the attribute text,
 * and that text embeds the expiry text. The caller's `now_ms` is handed down unchanged, so one
 * call judges its cookies by the same moment. Presses end in the cookie operations of
 * `app::cookies`, which get the names as copied strings.
 */
#include "ui/request_panels/cookie_rows.h"

#include "app/cookies/app_cookies.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using widgets::fixed;

// Works in milliseconds and picks the largest unit that fits at least once; the integer division
// drops the rest. With 5,400,000 ms left (90 minutes) the result is "Expires in 1h", with 59,999
// ms it is "Expires in 59s".
std::string cookie_expiry_text(std::optional<std::uint64_t> expires_at, std::uint64_t now_ms) {
    if (!expires_at) return "Session";
    // Handling the past first keeps the unsigned subtraction below from wrapping to a huge number.
    // A cookie that expires exactly now passes this test and reads "Expires in 0s".
    if (*expires_at < now_ms) return "Expired";
    std::uint64_t const d = *expires_at - now_ms;
    if (d < 60000) return "Expires in " + std::to_string(d / 1000) + "s";
    if (d < 3600000) return "Expires in " + std::to_string(d / 60000) + "m";
    if (d < 86400000) return "Expires in " + std::to_string(d / 3600000) + "h";
    return "Expires in " + std::to_string(d / 86400000) + "d";
}

std::string cookie_attribute_line(domain::cookies::Cookie const& c, std::uint64_t now_ms) {
    // Path and expiry are unconditional, so there are at least two parts. A secure session cookie
    // for "/" with no other flag gives "/  ·  Session  ·  Secure".
    std::vector<std::string> parts{c.path, cookie_expiry_text(c.expires_at, now_ms)};
    if (c.host_only) parts.emplace_back("Host only");
    if (c.secure) parts.emplace_back("Secure");
    if (c.http_only) parts.emplace_back("HttpOnly");
    if (!c.same_site.empty()) parts.push_back("SameSite=" + c.same_site);
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) line += "  \u00b7  ";
        line += parts[i];
    }
    return line;
}

// `index` belongs to the caller and runs on across calls, which keeps the delete buttons' ids
// distinct. A header uses the count before its own cookies: starting at 0 with two groups of two,
// the headers get 0 and 2 and the rows 1, 2 and 3, 4. Two headers differ as long as the group
// between them holds at least one cookie.
std::vector<pui::AnyElement> render_cookie_group(CookieGroups const& groups, std::uint64_t now_ms,
                                                 std::size_t& index, ViewContext const& cx) {
    auto const& r = cx.roles;
    std::vector<pui::AnyElement> out;
    for (auto const& [domain, cookies] : groups) {
        auto block = fixed(pui::div()).flex_col().gap(4);
        block.child(
            pui::div()
                .flex_row()
                .items_center()
                .justify_between()
                .gap(8)
                .child(code_text(domain, 12, r.text).font_weight(pui::FontWeight::Medium))
                .child(pui::div()
                           .id({"cookie-clear-domain", static_cast<std::int64_t>(index)})
                           .py(2)
                           .px(6)
                           .rounded(4)
                           .text_size(11)
                           .text_color(r.text_placeholder)
                           .cursor_pointer()
                           .hover([r](pui::StyleRefinement& s) { s.bg(r.element_hover).text_color(r.text); })
                           .on_mouse_down(pui::MouseButton::Left,
                                          press(cx.entity, true,
                                                [d = domain](VelmorApp& v, AppContext&) {
                                                    // The domain is copied into the handler because the
                                                    // press comes after this call, when `groups` may no
                                                    // longer exist.
                                                    app::cookies::clear_domain_cookies(v, d);
                                                }))
                           .child(pui::text("Clear"))));
        for (auto const* c : cookies) {
            // Counting up before the row is built gives its delete button an id no earlier row
            // has.
            ++index;
            block.child(
                pui::div()
                    .flex_row()
                    .items_center()
                    .justify_between()
                    .gap(8)
                    .py(6)
                    .px(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .rounded(6)
                    .bg(r.editor_background)
                    .child(pui::div()
                               .flex_col()
                               .gap(2)
                               .flex_grow()
                               .min_w_0()
                               .child(code_text(c->name + "=" + c->value, 11.5f, r.text)
                                          .whitespace_nowrap()
                                          .text_ellipsis())
                               .child(label_text(cookie_attribute_line(*c, now_ms), 10.5f, r.text_placeholder)
                                          .whitespace_nowrap()
                                          .text_ellipsis()))
                    .child(fixed(pui::div())
                               .id({"cookie-delete", static_cast<std::int64_t>(index)})
                               .size(20)
                               .rounded(4)
                               .flex_row()
                               .items_center()
                               .justify_center()
                               .cursor_pointer()
                               .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                               .on_mouse_down(pui::MouseButton::Left,
                                              press(cx.entity, true,
                                                    [n = c->name, d = c->domain, p = c->path](VelmorApp& v,
                                                                                              AppContext&) {
                                                        // Name, domain and path together pick the cookie to
                                                        // delete. They are copied, so the handler does not
                                                        // depend on the `Cookie` pointer still being valid
                                                        // at the press.
                                                        app::cookies::delete_cookie(v, n, d, p);
                                                    }))
                               .child(icon_box("icons/x.svg", 11, r.text_placeholder))));
        }
        out.push_back(block.into_any());
    }
    return out;
}

}  // namespace ui::request_panels
