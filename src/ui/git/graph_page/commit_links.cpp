/*
 * Renders the two link-like buttons of the commit details, which share one look and differ in
 * icon, text and press action. A press stops its event, then updates the app through the weak
 * entity handle and asks for a redraw. The e-mail button also reads back the copy mark that its
 * press records, which is how it switches to its "copied" look.
 */
#include "ui/git/graph_page/commit_links.h"

#include <chrono>

#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/git/history_rows.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

namespace pui = platform::ui;

namespace {

// The shared look of the two buttons.
pui::Div link_button(std::string id, chrome::Roles const& r) {
    // The width limit is the parent's full width, so a long address is cut inside the button. The
    // hover colour is captured by value because the callback outlives this call.
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .flex_none()
        .items_center()
        .gap(6)
        .h(28)
        .max_w(pui::relative(1))
        .px(6)
        .rounded(4)
        .cursor_pointer()
        .text_size(12)
        .text_color(r.text_placeholder)
        .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); });
}

}  // namespace

// The match is exact and case-sensitive: "gitlab" falls through to the last line.
std::string_view host_icon(std::string_view site) {
    if (site == "GitLab") return "icons/zed/gitlab.svg";
    if (site == "Codeberg") return "icons/zed/codeberg.svg";
    if (site == "Bitbucket") return "icons/zed/bitbucket.svg";
    return "icons/zed/github.svg";
}

// The state holds a single mark, a kind with its time, so a mark of another kind gives false here
// even if this kind was copied a moment ago.
bool copied_recently(app::collection_git::CollectionGitState const& g, std::string_view kind,
                     platform::ui::Duration now) {
    if (!g.graph_copied || g.graph_copied->first != kind) return false;
    auto const at = g.graph_copied->second;
    // A mark later than `now` counts as zero elapsed time instead of a negative span.
    auto const elapsed = now > at ? now - at : platform::ui::Duration{0};
    // The cast drops fractions: 1.9 s becomes 1 and still counts, 2.0 s does not.
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() < 2;
}

chrome::AnyElement render_copy_email_button(std::string email, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    // Worked out once per render, so the check and the "Email Copied!" text stay until a frame is
    // drawn after the time has run out.
    bool const copied = copied_recently(cx.app.git, "email", cx.ui.dispatcher().now());
    auto const created = pui::from_rgba(cx.palette.created);
    return link_button("git-graph-detail-copy-email", r)
        .child(copied ? chrome::icon("icons/zed/check.svg", 14, created)
                      : chrome::icon("icons/zed/envelope.svg", 14, r.text_placeholder))
        .child(ellipsis_line(email, 12, r.text_placeholder))
        .tooltip(
            widgets::meta_tooltip_builder(std::nullopt, email, copied ? "Email Copied!" : "Copy Email", r))
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity, email](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                           w.stop_propagation();
                           // The handler runs after this function has returned, so it owns a copy
                           // of the address and holds the app only weakly.
                           chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto& c) {
                               (void)c.app().platform().write_to_clipboard(email);
                               // The kind must be the same "email" that the render code passes to
                               // `copied_recently`, or the check would not show.
                               app::collection_git::panel::mark_graph_copied(v, "email", c);
                               c.notify();
                           });
                       })
        .into_any();
}

chrome::AnyElement render_host_link(std::string sha, app::collection_git::HostingWebBase const& web,
                                    chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    // The site name picks both icon and label; the press passes on only the sha, so the address to
    // open is worked out from the app's state at that time, not from `web`.
    return link_button("git-graph-detail-host", r)
        .child(chrome::icon(std::string(host_icon(web.site)), 14, r.text_placeholder))
        .child(ellipsis_line("View on " + web.site, 12, r.text_placeholder))
        .tooltip(widgets::simple_tooltip_builder("Open the commit on the hosting site", r))
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity, sha](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                           w.stop_propagation();
                           chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto& c) {
                               app::collection_git::panel::open_commit_on_host(v, sha, c);
                               c.notify();
                           });
                       })
        .into_any();
}

}  // namespace ui::git
