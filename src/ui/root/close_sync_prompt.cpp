/*
 * Draws the prompt from the record held in the root host, and draws nothing while there is none.
 * The list of changes arrives separately from the prompt itself, so the box in the middle shows
 * rows, a failure line or a waiting line according to what the record holds in this frame. Both
 * buttons only pass the choice on to the root handlers.
 */
#include "ui/root/close_sync_prompt.h"

#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

namespace {

namespace rh = app::root_handlers;

// The most rows drawn before the rest are summed up: 9 changes give 6 rows and "and 3 more", while
// exactly 6 give no extra line.
constexpr std::size_t kShownRows = 6;

AnyElement placeholder_line(std::string text, Roles const& r) {
    return pui::div().text_color(r.text_placeholder).child(pui::text(std::move(text))).into_any();
}

// A count of zero is left out: 2 added, 0 modified and 1 removed show as "+2" and "−1", with no
// "~0" between them.
AnyElement change_row(rh::SyncChangeRow const& row, Roles const& r) {
    auto counts = pui::div().flex_row().gap(8).font_family("JetBrains Mono");
    // The lambda adds to `counts` by reference, so its calls must come before `counts` is moved
    // into the row.
    auto count = [&](std::string_view sign, std::uint64_t n, pui::Hsla colour) {
        if (n > 0)
            counts.child(
                pui::div().text_color(colour).child(pui::text(std::string(sign) + std::to_string(n))));
    };
    count("+", row.added, r.success);
    count("~", row.modified, r.warning);
    // This is the minus sign U+2212, not the ASCII hyphen.
    count("\u2212", row.removed, r.error);
    return pui::div()
        .flex_row()
        .justify_between()
        .child(pui::div().text_color(r.text).child(pui::text(std::string(row.label))))
        .child(std::move(counts))
        .into_any();
}

// `accent` picks the border, fill and hover colours together. The plain button's fill has zero
// alpha, so the card shows through until it is hovered.
AnyElement prompt_button(std::string id, std::string label, bool accent, ViewContext const& cx,
                         AppOperation action) {
    auto const& r = cx.roles;
    auto const hover = accent ? r.text_accent : r.element_hover;
    return pui::div()
        .id(std::move(id))
        .h(30)
        .px(12)
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(6)
        .border(1)
        .border_color(accent ? r.accent_translucent : r.border)
        .bg(accent ? r.accent_tint : pui::Hsla{0, 0, 0, 0})
        .text_size(12.5f)
        .font_weight(pui::FontWeight::Medium)
        .text_color(r.text)
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text(std::move(label)).nowrap())
        .into_any();
}

}  // namespace

// With the remote "origin" the text reads "These haven't been pushed to origin yet."; with no name
// the sentence leaves the remote out.
std::string close_sync_body(std::optional<std::string> const& remote_name) {
    if (!remote_name) return "These haven't been pushed yet.";
    return "These haven't been pushed to " + *remote_name + " yet.";
}

AnyElement render_close_sync_prompt(ViewContext const& cx) {
    // `root_host` is dereferenced unchecked, so `install_view_services` must have run before the
    // first draw.
    auto const& host = *cx.app.root_host;
    if (!host.close_sync_prompt) return AnyElement();
    auto const& prompt = *host.close_sync_prompt;
    auto const& r = cx.roles;
    auto changes = pui::div()
                       .id("close-sync-changes")
                       .flex_col()
                       .gap(4)
                       .p(10)
                       .rounded(8)
                       .border(1)
                       .border_color(r.border_variant)
                       .bg(r.editor_background)
                       .text_size(12.5f);
    // The order decides which state wins: known changes are shown even if an error is set too, and
    // the waiting line appears only when there is neither. A known but empty list leaves the box
    // without rows.
    if (prompt.changes) {
        auto const& rows = *prompt.changes;
        for (std::size_t i = 0; i < rows.size() && i < kShownRows; ++i) changes.child(change_row(rows[i], r));
        // The comparison also guards the unsigned subtraction, which would wrap round for fewer
        // than 6 rows.
        if (rows.size() > kShownRows)
            changes.child(placeholder_line("and " + std::to_string(rows.size() - kShownRows) + " more", r));
    } else if (prompt.error) {
        changes.child(placeholder_line("Couldn't work out what changed.", r));
    } else {
        changes.child(placeholder_line("Checking what changed…", r));
    }
    auto buttons =
        pui::div()
            .flex_row()
            .justify_end()
            .gap(8)
            .child(prompt_button("close-sync-exit", "Exit", false, cx,
                                 [](app::VelmorApp& v, auto& c) { rh::close_sync_exit(v, c); }))
            .child(prompt_button("close-sync-confirm", "Confirm", true, cx,
                                 [](app::VelmorApp& v, auto& c) { rh::close_sync_confirm(v, c); }));
    // The backdrop is given no dismiss action here, unlike the About modal's, so the choice is put
    // to the two buttons.
    return modal_backdrop("close-sync-prompt", cx)
        .child(modal_card(360, cx)
                   .id("close-sync-card")
                   .child(modal_title("Do you want to sync the changes?", r))
                   .child(modal_body(close_sync_body(host.sync_remote_name(cx.app)), r))
                   .child(std::move(changes))
                   .child(std::move(buttons)))
        .into_any();
}

}  // namespace ui::root
