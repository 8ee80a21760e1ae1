/*
 * Lays out the environment panel around an editor that the env_panel slot supplies. The selected
 * tab lives in the layout state as a persisted tab value, and tab_of translates a scope kind into
 * it for both drawing and selecting. A press on a tab goes through select_scope_tab, which may
 * also move the editor to another scope and then saves. The dots are worked out from the app's
 * data on each render, so nothing has to keep them up to date.
 */
#include "ui/chrome/env_panel_frame.h"

#include <algorithm>
#include <array>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/picker_pieces.h"
#include "ui/chrome/resize_handle.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;
using app::ScopeKind;
using Tag = app::model::InputFieldTag;

namespace {

// Indexed by the numeric value of ScopeKind in scope_tab, so the order must match the enumerators.
// A further kind needs a label here, or that index runs past the end.
constexpr std::array<const char*, 3> kScopeLabels = {"Folder", "Collection", "Global"};

// Switched-off variables do not count, and an empty list gives false.
bool any_enabled(std::vector<domain::variables::EnvVar> const& vars) {
    return std::ranges::any_of(vars, [](auto const& v) { return v.enabled; });
}

// An id alone is not enough: it must match an environment in the list. An id left over from a
// removed environment therefore counts as no choice.
bool names_one_of(std::optional<std::string> const& id,
                  std::vector<domain::variables::Environment> const& envs) {
    return id && std::ranges::any_of(envs, [&](auto const& e) { return e.id == *id; });
}

// Workspace leaves the switch for the final return, so it maps to the global tab, as would a value
// outside the enumerators. With no default case, a compiler can warn when a new kind is not
// handled.
domain::persistence::EnvPanelTab tab_of(ScopeKind kind) {
    switch (kind) {
        case ScopeKind::Folder: return domain::persistence::EnvPanelTab::folder;
        case ScopeKind::Collection: return domain::persistence::EnvPanelTab::collection;
        case ScopeKind::Workspace: break;
    }
    return domain::persistence::EnvPanelTab::global;
}

AnyElement switcher(ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const open = cx.app.environment_switcher.open;
    // Empty when no environment is active; the button then shows "No Environment" with its icon
    // and text in the placeholder colour.
    auto const name = cx.app.active_environment_name();
    return pui::div()
        .flex_none()
        .py(6)
        .px(12)
        .bg(r.elevated_surface)
        .child(picker_button("env-switcher-button", open, r)
                   .hover([h = r.element_hover, b = r.border](pui::StyleRefinement& s) {
                       s.bg(h).border_col(b);
                   })
                   .on_mouse_down(
                       pui::MouseButton::Left,
                       press_action_listener(cx.entity,
                                             [](app::VelmorApp& v, auto&) { v.open_environment_switcher(); }))
                   .child(icon("icons/variable.svg", 14, name ? r.text_accent : r.text_placeholder))
                   .child(pui::div()
                              .id("env-switcher-name")
                              .flex_grow()
                              .min_w_0()
                              .overflow_hidden()
                              .text_size(12.5f)
                              .text_color(name ? r.text : r.text_placeholder)
                              .child(pui::text(name.value_or("No Environment")).nowrap().ellipsis()))
                   .child(request_panels::chevron_down_icon(open, open ? r.text_accent : r.text_placeholder)))
        .into_any();
}

AnyElement scope_tab(ScopeKind kind, ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const selected = cx.app.layout.env_panel_tab == tab_of(kind);
    // Serves as both the tab's element id and its index into kScopeLabels.
    auto const k = static_cast<std::size_t>(kind);
    auto tab =
        pui::div()
            .id(pui::ElementId("env-tab", static_cast<std::int64_t>(k)))
            .flex_1()
            .flex_row()
            .items_center()
            .justify_center()
            .gap(4)
            .h(24)
            .rounded(4)
            .text_size(11.5f)
            .cursor_pointer()
            .text_color(selected ? r.text_accent : r.text_muted)
            .when(selected, [&](pui::Div& d) { d.bg(r.accent_tint); })
            .when(!selected,
                  [&](pui::Div& d) { d.hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); }); })
            .on_mouse_down(pui::MouseButton::Left,
                           press_action_listener(
                               cx.entity, [kind](app::VelmorApp& v, auto&) { select_scope_tab(v, kind); }))
            .child(pui::text(kScopeLabels[k]));
    // The dot is independent of the selection: a tab that is not selected still shows it, in the
    // placeholder colour.
    if (scope_tab_has_dot(cx.app, kind))
        tab.child(
            pui::div().w(5).h(5).flex_none().rounded(2.5f).bg(selected ? r.text_accent : r.text_placeholder));
    return std::move(tab).into_any();
}

AnyElement divider(Roles const& r) {
    return pui::div().h(1).w_full().flex_none().bg(r.border_variant).into_any();
}

}  // namespace

bool scope_tab_has_dot(app::VelmorApp const& app, ScopeKind kind) {
    switch (kind) {
        case ScopeKind::Folder:
            // One enabled variable in any folder of the chain is enough. Entries with a null
            // folder are skipped.
            return std::ranges::any_of(app.active_folder_chain(), [](auto const& pair) {
                return pair.second && any_enabled(pair.second->variables);
            });
        // Either a chosen environment that exists or one enabled collection variable gives the
        // dot, so a chosen environment counts even if it has no variables.
        case ScopeKind::Collection: {
            auto const* c = app.active_collection();
            if (!c) return false;
            return names_one_of(c->active_environment_id, c->environments) ||
                   any_enabled(c->variables.as_vector());
        }
        // The same rule as for a collection, applied to the profile's environments and its global
        // variables.
        case ScopeKind::Workspace: {
            auto const& e = app.profile.environments;
            return names_one_of(e.active_environment_id, e.environments) ||
                   any_enabled(e.globals.variables.as_vector());
        }
    }
    // Reached only by a value outside the enumerators.
    return false;
}

void select_scope_tab(app::VelmorApp& app, ScopeKind kind) {
    app.layout.env_panel_tab = tab_of(kind);
    // Pressing the tab of a kind that is already selected keeps the scope being edited: with one
    // particular folder open, a press on Folder does not jump to another.
    if (!app.selected_scope_is(kind)) {
        app.layout.env_editing_id = app.scope_id_for_kind(kind);
        // The fields are about to show another scope's values, so focus left in one of them would
        // carry typing over into that scope.
        app.clear_focus_in(
            {Tag::EnvName, Tag::EnvVarKey, Tag::EnvVarValue, Tag::EnvCaptureName, Tag::EnvCaptureExpression});
    }
    // Outside the condition, because the tab itself may have changed even when the scope did not.
    app.save();
}

AnyElement render_env_panel_frame(ViewContext const& cx) {
    auto const& r = cx.roles;
    // Used for the panel and as the starting width of the resize strip, so the two must come from
    // the same value.
    float const width = cx.app.layout.env_panel_width;
    auto tabs = pui::div()
                    .w_full()
                    .flex_row()
                    .items_center()
                    .gap(2)
                    .p(2)
                    .rounded(6)
                    .border(1)
                    .border_color(r.border)
                    .bg(r.element_background);
    // Sets the tabs from left to right, from the narrowest scope to the widest.
    for (auto kind : {ScopeKind::Folder, ScopeKind::Collection, ScopeKind::Workspace})
        tabs.child(scope_tab(kind, cx));
    return pui::div()
        .id("env-side-panel")
        .relative_position()
        .flex_col()
        .w(width)
        .min_w(app::model::kMinEnvPanelWidth)
        .flex_shrink_0()
        .min_h(0.f)
        .bg(r.panel_background)
        .border_l(1)
        .border_color(r.border)
        .child(switcher(cx))
        .child(divider(r))
        .child(pui::div().flex_none().py(6).px(12).bg(r.elevated_surface).child(std::move(tabs)))
        .child(divider(r))
        .child(cx.slots.env_panel(cx))
        .child(render_resize_handle("env-panel-resize", app::model::DragKind::SidePanel, width, cx))
        .into_any();
}

}  // namespace ui::chrome
