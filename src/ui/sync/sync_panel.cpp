// The sync side panel's frame: tabs, tab content, state card, message line,
// footer with the selectors and the push button, the connected row or the
// connect form, and the resize handle.
#include "ui/sync/sync_panel.h"

#include "app/collection_git/menu_nav.h"

#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/sync_remote.h"
#include "app/shell/git_host.h"
#include "app/shell/settings_ops.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/resize_handle.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/entry_actions.h"
#include "ui/widgets/tooltips.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using app::model::SyncPanelTab;
using Tag = app::model::SyncOp::Tag;
namespace nav = app::collection_git::menu_nav;

AnyElement tab(std::string id, std::string label, std::optional<std::size_t> count, bool selected,
               SyncPanelTab index, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto t = pui::div()
                 .id(std::move(id))
                 .flex_1()
                 .h_full()
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .gap(4)
                 .cursor_pointer()
                 .border_b(1)
                 .border_color(selected ? r.border : r.border.opacity(0.6f))
                 .on_mouse_down(pui::MouseButton::Left,
                                chrome::press_action_listener(cx.entity,
                                                              [index](VelmorApp& v, auto&) {
                                                                  v.reset_transient_ui();
                                                                  v.sync.panel_tab = index;
                                                              }))
                 .child(pui::div()
                            .text_size(12)
                            .text_color(selected ? r.text : r.text_placeholder)
                            .child(pui::text(std::move(label)).nowrap()));
    if (!selected) t.bg(pui::from_rgba(cx.palette.background).opacity(0.6f));
    if (count)
        t.child(pui::div()
                    .text_size(10.5f)
                    .text_color(r.text_placeholder)
                    .child(pui::text(std::to_string(*count))));
    return std::move(t).into_any();
}

std::size_t ticked_count(VelmorApp const& app) {
    auto const& s = app.sync.remote->scope;
    std::size_t n = s.history + s.favorites + s.collections + s.settings;
    if (s.environments && app::git_sync::ops::active_env_key(app)) ++n;
    return n;
}

std::string workspace_name(VelmorApp const& app) {
    if (!app.active_workspace_id()) return "Default";
    return app::workspaces::active_workspace_name(app);
}

AnyElement scope_header(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto branch = app::git_sync::ops::active_branch(app);
    auto tip = branch ? "Branch `" + *branch + "` \u2014 click to copy"
                      : std::string("This workspace's branch in the sync repo");
    auto hover = r.element_hover;
    auto options = pui::div()
                       .id("sync-view-options")
                       .size(22)
                       .rounded(4)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .cursor_pointer()
                       .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                       .on_mouse_down(pui::MouseButton::Left,
                                      chrome::press_action_listener(cx.entity,
                                                                    [](VelmorApp& v, auto&) {
                                                                        bool const was =
                                                                            v.transient.sync_first_picker;
                                                                        v.reset_transient_ui();
                                                                        v.transient.sync_first_picker = !was;
                                                                    }))
                       .child(chrome::icon("icons/sliders.svg", 14, r.text_placeholder));
    if (app.transient.sync_first_picker) options.bg(r.element_hover);
    auto row = pui::div()
                   .w_full()
                   .flex_none()
                   .min_h(32)
                   .pl(4)
                   .pr(8)
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(4)
                   .relative_position()
                   .child(pui::div()
                              .id("sync-branch-name")
                              .h(22)
                              .px(6)
                              .rounded(4)
                              .gap(4)
                              .min_w_0()
                              .flex_row()
                              .items_center()
                              .cursor_pointer()
                              .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                              .tooltip(build_tooltip(tip, r))
                              .on_mouse_down(
                                  pui::MouseButton::Left,
                                  chrome::press_action_listener(
                                      cx.entity,
                                      [b = branch.value_or("")](VelmorApp& v, pui::Context<VelmorApp>& c) {
                                          (void)c.app().platform().write_to_clipboard(b);
                                          v.set_status("Copied branch name");
                                      }))
                              .child(chrome::icon("icons/refresh-sync.svg", 12, r.text_placeholder))
                              .child(pui::div()
                                         .text_size(11.5f)
                                         .text_color(r.text_muted)
                                         .text_ellipsis()
                                         .child(pui::text(workspace_name(app)).nowrap())))
                   .child(std::move(options));
    // Menus are drawn above the rows that follow them.
    if (app.transient.sync_first_picker) row.child(pui::deferred(render_sync_options_menu(cx)).priority(1));
    return std::move(row).into_any();
}

bool message_line_shown(VelmorApp const& app) {
    if (!app.git_host->sync_message) return false;
    auto const tag = static_cast<std::uint8_t>(app.sync.op.tag);
    bool const encryption = tag >= 7;
    if (!encryption) return true;
    return app::shell::sync_state_belongs_to(app::shell::settings_page_shown(app), tag);
}

AnyElement workspace_menu(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto menu = chrome::render_menu_surface(r).id("sync-workspace-menu").bottom(24).left(0);
    auto const current = app.active_workspace_id();
    for (std::size_t n = 0; n < app.profile.workspaces.size(); ++n) {
        auto const& w = app.profile.workspaces[n];
        bool const chosen = current == w.id;
        auto hover = r.element_hover;
        auto id = "sync-workspace-option-" + std::to_string(n);
        auto choose = sync_workspace_entry_action(w.id);
        auto entry = pui::div()
                         .id(id)
                         .h(24)
                         .p(6)
                         .rounded(4)
                         .gap(6)
                         .flex_row()
                         .items_center()
                         .cursor_pointer()
                         .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                         .on_mouse_down(pui::MouseButton::Left,
                                        chrome::press_action_listener(
                                            cx.entity, [choose](VelmorApp& v, auto& c) { (*choose)(v, c); }));
        auto slot = pui::div().size(13).flex_none();
        if (chosen) slot.child(chrome::icon("icons/check.svg", 13, r.text_accent));
        entry.child(std::move(slot))
            .child(pui::div().text_size(11.5f).text_color(r.text).child(pui::text(w.name).nowrap()));
        if (chosen) entry.bg(r.element_selected);
        if (nav::is_highlighted(id)) entry.bg(hover);
        menu.child(nav::nav_item(std::move(entry).into_any(), std::move(id), std::move(choose)));
    }
    return std::move(menu).into_any();
}

AnyElement footer(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const connected = app.sync.remote.has_value();
    auto hover = r.element_hover;
    auto name = connected ? app::git_sync::sync_repo_name(app.sync.remote->url) : std::string("(no repo)");
    auto selector =
        pui::div()
            .id("sync-workspace-selector")
            .h(20)
            .px(4)
            .rounded(4)
            .flex_row()
            .items_center()
            .cursor_pointer()
            .relative_position()
            .text_size(11.5f)
            .text_color(connected ? r.text : r.text_placeholder)
            .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
            .tooltip(build_tooltip("Sync Another Workspace", r))
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(cx.entity,
                                                         [](VelmorApp& v, auto&) {
                                                             bool const was = v.transient.sync_second_picker;
                                                             v.reset_transient_ui();
                                                             v.transient.sync_second_picker = !was;
                                                         }))
            .child(pui::text(workspace_name(app)).nowrap());
    if (app.transient.sync_second_picker)
        selector.bg(r.element_hover).child(pui::deferred(workspace_menu(cx)).priority(1));
    auto left =
        pui::div()
            .flex_grow()
            .min_w_0()
            .flex_row()
            .items_center()
            .gap(2)
            .child(chrome::icon("icons/refresh-sync.svg", 13, r.text_placeholder))
            .child(pui::div()
                       .id("sync-remote-selector")
                       .h(20)
                       .px(4)
                       .rounded(4)
                       .flex_row()
                       .items_center()
                       .cursor_pointer()
                       .text_size(11.5f)
                       .text_color(connected ? r.text : r.text_placeholder)
                       .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                       .on_mouse_down(pui::MouseButton::Left,
                                      chrome::press_action_listener(
                                          cx.entity,
                                          [](VelmorApp& v, auto&) {
                                              v.reset_transient_ui();
                                              if (!v.sync.remote) {
                                                  v.sync.setup_open = true;
                                                  v.focus_field(app::model::InputFieldTag::SyncRemoteUrl);
                                              }
                                          }))
                       .child(pui::text(name).nowrap()))
            .child(pui::div().text_size(11.5f).opacity(0.4f).text_color(r.text_muted).child(pui::text("/")))
            .child(std::move(selector));
    auto row = pui::div()
                   .w_full()
                   .flex_none()
                   .pt(6)
                   .pb(6)
                   .px(8)
                   .border_t(1)
                   .border_color(r.border.opacity(0.8f))
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(4)
                   .child(std::move(left));
    if (connected) row.child(render_sync_push_button(cx));
    return std::move(row).into_any();
}

AnyElement small_button(std::string id, std::string icon_path, std::string tip, ViewContext const& cx,
                        chrome::AppOperation action) {
    auto const& r = cx.roles;
    auto hover = r.element_hover;
    return pui::div()
        .id(std::move(id))
        .size(20)
        .rounded(4)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
        .tooltip(build_tooltip(std::move(tip), r))
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(chrome::icon(std::move(icon_path), 12, r.text_muted))
        .into_any();
}

AnyElement connected_row(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& url = cx.app.sync.remote->url;
    auto hover = r.element_hover;
    return pui::div()
        .w_full()
        .flex_none()
        .p(6)
        .gap(6)
        .flex_row()
        .items_center()
        .justify_between()
        .border_t(1)
        .border_color(r.border.opacity(0.8f))
        .child(pui::div()
                   .id("sync-connected-url")
                   .flex_grow()
                   .min_w_0()
                   .pt(2)
                   .pb(2)
                   .px(4)
                   .rounded(4)
                   .cursor_pointer()
                   .font_family("JetBrains Mono")
                   .text_size(11)
                   .text_color(r.text_muted)
                   .text_ellipsis()
                   .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                   .tooltip(build_tooltip("Copy Repo URL", r))
                   .on_mouse_down(
                       pui::MouseButton::Left,
                       chrome::press_action_listener(cx.entity,
                                                     [url](VelmorApp& v, pui::Context<VelmorApp>& c) {
                                                         (void)c.app().platform().write_to_clipboard(url);
                                                         v.set_status("Copied repo URL");
                                                     }))
                   // A password in the address is never drawn.
                   .child(pui::text(app::git_sync::display_sync_url(url)).nowrap()))
        .child(small_button("sync-connected-remove", "icons/x.svg", "Disconnect Repo", cx,
                            [](VelmorApp& v, auto&) { app::git_sync::ops::disconnect_sync_repo(v); }))
        .child(small_button("sync-connected-add", "icons/refresh-sync.svg", "Refresh Branches", cx,
                            [](VelmorApp& v, auto& c) { app::git_sync::ops::refresh_sync_branches(v, c); }))
        .into_any();
}

}  // namespace

std::function<AnyElement(pui::Window&, pui::App&)> build_tooltip(std::string text,
                                                                 chrome::Roles const& roles) {
    return widgets::meta_tooltip_builder(std::nullopt, std::nullopt, std::move(text), roles);
}

AnyElement render_sync_panel(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const connected = app.sync.remote.has_value();
    bool const on_scope = app.sync.panel_tab != SyncPanelTab::branches;
    auto tabs =
        pui::div()
            .w_full()
            .h(32)
            .flex_none()
            .flex_row()
            .child(tab("sync-tab-scope", "Scope", connected ? std::optional(ticked_count(app)) : std::nullopt,
                       on_scope, SyncPanelTab::scope, cx))
            .child(pui::div().w(1).h_full().bg(r.border_variant))
            .child(tab("sync-tab-branches", "Branches",
                       app.sync.branches.empty() ? std::nullopt : std::optional(app.sync.branches.size()),
                       !on_scope, SyncPanelTab::branches, cx));
    auto content = pui::div().flex_col().flex_grow().min_h(0.f).min_w_0();
    if (!on_scope)
        content.child(render_sync_branch_list(cx));
    else if (!connected)
        content.child(render_sync_empty_card(cx));
    else
        content.child(scope_header(cx)).child(render_sync_entries(cx));
    auto panel = pui::div()
                     .id("sync-side-panel")
                     .flex_col()
                     .flex_shrink_0()
                     .w(app.layout.sync_panel_width)
                     .min_w(300)
                     .min_h(0.f)
                     .h_full()
                     .overflow_hidden()
                     .relative_position()
                     .bg(r.panel_background)
                     .border_l(1)
                     .border_color(r.border)
                     .child(std::move(tabs))
                     .child(std::move(content));
    if (auto card = render_sync_state_card(cx)) panel.child(std::move(*card));
    if (message_line_shown(app))
        panel.child(pui::div()
                        .id("sync-message")
                        .w_full()
                        .flex_none()
                        .pt(4)
                        .pb(4)
                        .px(8)
                        .border_t(1)
                        .border_color(r.border_variant)
                        .text_size(11.5f)
                        .line_height(15.f / 11.5f)
                        .text_color(r.text_placeholder)
                        .child(pui::text(*app.git_host->sync_message)));
    panel.child(footer(cx));
    if (!connected || app.sync.setup_open)
        panel.child(render_sync_connect_form(cx));
    else
        panel.child(connected_row(cx));
    panel.child(chrome::render_resize_handle("sync-panel-resize", app::model::DragKind::SyncPanel,
                                             app.layout.sync_panel_width, cx));
    return std::move(panel).into_any();
}

}  // namespace ui::sync
