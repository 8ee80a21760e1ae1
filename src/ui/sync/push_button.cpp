// The sync panel's split push button with its menu (Push, Pull, Pull
// Settings) and the Scope tab's options menu.
#include "app/collection_git/menu_nav.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using Tag = app::model::SyncOp::Tag;
namespace nav = app::collection_git::menu_nav;

AnyElement menu_entry(std::string id, std::string label, std::string icon_path, ViewContext const& cx,
                      chrome::AppOperation action) {
    auto const& r = cx.roles;
    auto hover = r.element_hover;
    // The keyboard runs the action alone: the navigation closes the menu first.
    auto keyboard =
        std::make_shared<std::function<void(VelmorApp&, pui::Context<VelmorApp>&)>>(std::move(action));
    auto entry =
        pui::div()
            .id(id)
            .h(24)
            .px(6)
            .gap(6)
            .rounded(4)
            .flex_row()
            .items_center()
            .cursor_pointer()
            .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(cx.entity,
                                                         [keyboard](VelmorApp& v, auto& c) {
                                                             v.reset_transient_ui();
                                                             (*keyboard)(v, c);
                                                         }))
            .child(chrome::icon(std::move(icon_path), 12, r.text_placeholder))
            .child(pui::div().flex_1().min_w_0().text_size(11.5f).text_color(r.text).text_ellipsis().child(
                pui::text(std::move(label)).nowrap()));
    if (nav::is_highlighted(id)) entry.bg(hover);
    return nav::nav_item(std::move(entry).into_any(), std::move(id), std::move(keyboard));
}

AnyElement divider(chrome::Roles const& r) {
    return pui::div().h(1).w_full().my(2).bg(r.border_variant).into_any();
}

void pull(VelmorApp& v, pui::Context<VelmorApp>& c) { app::git_sync::ops::sync_pull(v, c); }
void pull_settings(VelmorApp& v, pui::Context<VelmorApp>& c) { app::git_sync::ops::pull_sync_settings(v, c); }

}  // namespace

AnyElement render_sync_push_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const tag = cx.app.sync.op.tag;
    bool const busy = tag != Tag::Idle;
    bool const syncing = tag == Tag::Connecting || tag == Tag::Running;
    bool const menu_open = cx.app.transient.sync_push_menu;
    auto const ink = busy ? r.text_placeholder : r.text;
    auto hover = r.element_hover;
    auto main = pui::div()
                    .id("sync-push")
                    .h_full()
                    .px(6)
                    .gap(4)
                    .rounded_corners({4, 0, 0, 4})
                    .flex_row()
                    .items_center()
                    .cursor_pointer()
                    .text_size(11.5f)
                    .font_weight(pui::FontWeight::Medium)
                    .text_color(ink)
                    .tooltip(build_tooltip("Push this workspace to its own branch", r))
                    .on_mouse_down(pui::MouseButton::Left,
                                   chrome::press_action_listener(cx.entity, [](VelmorApp& v, auto& c) {
                                       app::git_sync::ops::sync_push(v, app::model::SyncTrigger::manual, c);
                                   }));
    if (!busy) main.hover([hover](pui::StyleRefinement& s) { s.background = hover; });
    if (syncing)
        main.child(chrome::render_accent_spinner(pui::ElementId("sync-push-spinner"),
                                                 cx.app.settings.animations, r))
            .child(pui::text("Syncing\u2026").nowrap());
    else
        main.child(chrome::icon("icons/arrow-up.svg", 12, ink)).child(pui::text("Push").nowrap());
    auto chevron = pui::div()
                       .id("sync-push-menu")
                       .w(20)
                       .rounded_corners({0, 4, 4, 0})
                       .h_full()
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .cursor_pointer()
                       .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                       .on_mouse_down(pui::MouseButton::Left,
                                      chrome::press_action_listener(cx.entity,
                                                                    [](VelmorApp& v, auto&) {
                                                                        bool const was =
                                                                            v.transient.sync_push_menu;
                                                                        v.reset_transient_ui();
                                                                        v.transient.sync_push_menu = !was;
                                                                    }))
                       .child(request_panels::chevron_down_icon(false, r.text_placeholder));
    if (menu_open) chevron.bg(r.element_hover);
    auto root = pui::div()
                    .id("sync-push-button")
                    .flex_none()
                    .flex_row()
                    .items_center()
                    .h(22)
                    .rounded(5)
                    .bg(r.element_background)
                    .border(1)
                    .border_color(r.border.opacity(0.8f))
                    .relative_position()
                    .child(std::move(main))
                    .child(pui::div().w(1).h_full().bg(r.border.opacity(0.8f)))
                    .child(std::move(chevron));
    if (menu_open)
        root.child(pui::deferred(
                       chrome::render_menu_surface(r)
                           .id("sync-push-menu-surface")
                           .bottom(26)
                           .right(0)
                           .child(menu_entry("sync-push-menu-push", "Push", "icons/arrow-up.svg", cx,
                                             [](VelmorApp& v, auto& c) {
                                                 app::git_sync::ops::sync_push(
                                                     v, app::model::SyncTrigger::manual, c);
                                             }))
                           .child(menu_entry("sync-push-menu-pull", "Pull", "icons/arrow-down.svg", cx, pull))
                           .child(divider(r))
                           .child(menu_entry("sync-push-menu-pull-settings", "Pull Settings",
                                             "icons/arrow-down.svg", cx, pull_settings)))
                       .priority(1));
    return std::move(root).into_any();
}

AnyElement render_sync_options_menu(ViewContext const& cx) {
    auto const& r = cx.roles;
    std::string url = cx.app.sync.remote ? cx.app.sync.remote->url : std::string();
    return chrome::render_menu_surface(r)
        .id("sync-options-menu")
        .top(26)
        .right(0)
        .child(menu_entry("sync-menu-pull", "Pull", "icons/arrow-down.svg", cx, pull))
        .child(
            menu_entry("sync-menu-pull-settings", "Pull Settings", "icons/arrow-down.svg", cx, pull_settings))
        .child(divider(r))
        .child(menu_entry("sync-menu-open-url", "Copy Repo URL", "icons/copy.svg", cx,
                          [url](VelmorApp& v, pui::Context<VelmorApp>& c) {
                              (void)c.app().platform().write_to_clipboard(url);
                              v.set_status("Copied repo URL");
                          }))
        .child(menu_entry("sync-menu-refresh", "Refresh Branches", "icons/refresh-sync.svg", cx,
                          [](VelmorApp& v, auto& c) { app::git_sync::ops::refresh_sync_branches(v, c); }))
        .child(divider(r))
        .child(menu_entry("sync-menu-disconnect", "Disconnect Repo", "icons/x.svg", cx,
                          [](VelmorApp& v, auto&) { app::git_sync::ops::disconnect_sync_repo(v); }))
        .into_any();
}

}  // namespace ui::sync
