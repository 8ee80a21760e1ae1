// The notice cards of a sync operation that waits: connecting, the two
// choosers (first sync, differing settings) and the missing repository.
#include "app/git_sync/ops/sync_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using Tag = app::model::SyncOp::Tag;
using Choice = std::function<void(VelmorApp&, std::uint8_t, pui::Context<VelmorApp>&)>;

pui::Div notice_card(chrome::Roles const& r) {
    return pui::div()
        .flex_col()
        .flex_none()
        .gap(8)
        .p(8)
        .border_t(1)
        .border_color(r.warning.opacity(0.35f))
        .bg(r.warning.opacity(0.08f));
}

AnyElement button(std::string id, std::string label, bool primary, ViewContext const& cx,
                  chrome::AppOperation action) {
    auto const& r = cx.roles;
    auto const hover = primary ? r.accent_hover : r.element_hover;
    return pui::div()
        .id(std::move(id))
        .h(24)
        .px(8)
        .rounded(5)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .bg(primary ? r.text_accent : r.element_background)
        .text_color(primary ? r.editor_background : r.text)
        .text_size(11.5f)
        .font_weight(pui::FontWeight::Medium)
        .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text(std::move(label)).nowrap())
        .into_any();
}

AnyElement cancel_button(ViewContext const& cx, std::string label = "Cancel") {
    return button("sync-cancel", std::move(label), false, cx, [](VelmorApp& v, pui::Context<VelmorApp>&) {
        app::git_sync::ops::cancel_sync_operation(v);
    });
}

AnyElement chooser(std::string message, std::string const& prefix, Choice choice, ViewContext const& cx) {
    auto row = pui::div().flex_row().flex_wrap().items_center().gap(6);
    struct Option {
        char const* label;
        char const* key;
        bool primary;
        std::uint8_t index;
    };
    for (auto o : {Option{"Merge Both", "merge", true, 0}, Option{"Use Remote", "remote", false, 1},
                   Option{"Use Local", "local", false, 2}})
        row.child(button(
            prefix + "-" + o.key, o.label, o.primary, cx,
            [choice, index = o.index](VelmorApp& v, pui::Context<VelmorApp>& c) { choice(v, index, c); }));
    row.child(cancel_button(cx, "Later"));
    return notice_card(cx.roles)
        .child(chrome::render_note_text(std::move(message), cx.roles))
        .child(std::move(row))
        .into_any();
}

}  // namespace

std::optional<AnyElement> render_sync_state_card(ViewContext const& cx) {
    auto const& op = cx.app.sync.op;
    auto const& r = cx.roles;
    switch (op.tag) {
        case Tag::Connecting:
            return notice_card(r)
                .child(pui::div()
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .child(chrome::render_accent_spinner(pui::ElementId("sync-connecting-spinner"),
                                                                cx.app.settings.animations, r))
                           .child(chrome::render_note_text("Connecting with your git credentials\u2026", r)))
                .child(pui::div().flex_row().flex_wrap().items_center().gap(6).child(cancel_button(cx)))
                .into_any();
        case Tag::BranchHasData:
            return chooser(
                op.text +
                    " already has synced data, and this workspace has local data. Choose how the first "
                    "sync goes:",
                "sync-initial",
                [](VelmorApp& v, std::uint8_t i, pui::Context<VelmorApp>& c) {
                    app::git_sync::ops::resolve_first_sync_choice(v, i, c);
                },
                cx);
        case Tag::SettingsDiffer:
            return chooser(
                "The synced settings differ from this machine's. Choose which wins:", "sync-settings",
                [](VelmorApp& v, std::uint8_t i, pui::Context<VelmorApp>& c) {
                    app::git_sync::ops::resolve_settings_choice(v, i, c);
                },
                cx);
        case Tag::RepoMissing:
            return notice_card(r)
                .child(chrome::render_note_text(
                    "That repo doesn't exist yet. Velmor can create it with your own credentials \u2014 the "
                    "gh CLI "
                    "on GitHub, or push-to-create on GitLab/Gitea \u2014 and push this workspace to it.",
                    r))
                .child(pui::div()
                           .flex_row()
                           .flex_wrap()
                           .items_center()
                           .gap(6)
                           .child(button("sync-create-repo", "Create & Push", true, cx,
                                         [](VelmorApp& v, pui::Context<VelmorApp>& c) {
                                             app::git_sync::ops::create_missing_sync_repo(v, c);
                                         }))
                           .child(cancel_button(cx)))
                .into_any();
        default: return std::nullopt;
    }
}

AnyElement render_message_line(std::string text, platform::ui::Hsla colour) {
    return pui::div()
        .w_full()
        .flex_none()
        .pt(4)
        .pb(4)
        .pr(8)
        .pl(10)
        .text_size(11)
        .line_height(15.f / 11)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

}  // namespace ui::sync
