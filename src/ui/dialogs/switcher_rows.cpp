/*
 * Builds the rows of the workspace and environment switchers, the tabs and lines of the import
 * report, the theme selector's list and the small delete button that other pickers also use. Each
 * function reads app state, returns finished elements and leaves changes to the root handlers
 * called from a press or a hover. The two switchers share one row frame, an icon slot and a label
 * column, and mark the highlighted row by its position in the rows given. The theme rows are drawn
 * a range at a time and use theme indices, so a filter does not change what a row refers to.
 */
#include "ui/dialogs/switcher_rows.h"

#include <fmt/format.h>

#include "app/root_handlers/rows.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::dialogs {

namespace pui = platform::ui;
using platform::ui::Hsla;
namespace rh = app::root_handlers;
using ui::chrome::press_action_listener;
using ui::chrome::Roles;
using ui::chrome::ViewContext;

namespace {

// A 12 by 12 slot that holds the icon in the accent colour, or stays empty.
AnyElement small_icon(std::optional<std::string> path, Roles const& roles) {
    // The slot keeps its size without an icon, so labels line up whether or not a row is checked.
    auto slot = pui::div().flex_none().w(12).h(12).flex_row().items_center().justify_center();
    if (path) slot.child(ui::chrome::icon(*path, 12, roles.text_accent));
    return slot.into_any();
}

// The frame every switcher row shares.
pui::Div row_frame(pui::ElementId id, bool highlighted, bool tall, Roles const& roles) {
    // Copied because the hover callback outlives this call, while the highlight callback may use
    // the reference to the roles.
    Hsla const hover = roles.element_hover;
    // The taller 44 px height makes room for a hint line under the label; callers pass `tall`
    // exactly when they also pass a hint.
    return pui::div()
        .id(std::move(id))
        .flex_none()
        .h(tall ? 44 : 34)
        .px(8)
        .flex_row()
        .items_center()
        .gap(8)
        .rounded(5)
        .cursor_pointer()
        .when(highlighted, [&](pui::Div& d) { d.bg(roles.element_hover); })
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); });
}

// A label line cut with "…", and the hint line below it when there is one.
AnyElement label_column(std::string label, std::optional<std::string> hint, Roles const& roles) {
    // A zero basis and zero minimum width let the column shrink below its text. Without them a
    // long label would push the tier text and the delete button out of the row instead of being
    // cut.
    auto column = pui::div().flex_grow(1).flex_shrink(1).flex_basis(pui::px(0)).min_w_0().flex_col();
    column.child(pui::div()
                     .text_size(12.5f)
                     .text_color(roles.text)
                     .whitespace_nowrap()
                     .overflow_hidden()
                     .text_ellipsis()
                     .child(pui::text(std::move(label))));
    if (hint)
        column.child(pui::div()
                         .text_size(11)
                         .text_color(roles.text_placeholder)
                         .whitespace_nowrap()
                         .overflow_hidden()
                         .text_ellipsis()
                         .child(pui::text(std::move(*hint))));
    return column.into_any();
}

// The one rule for when two environment names are the same: "Prod" and "prod" match. The tier
// lookup and the check mark both depend on it.
bool same_name(std::string_view a, std::string_view b) { return platform::ascii::equals_ignoring_case(a, b); }

bool holds(std::vector<domain::variables::Environment> const& envs, std::string_view name) {
    for (auto const& e : envs)
        if (same_name(e.name, name)) return true;
    return false;
}

}  // namespace

// Looks for the name in the active collection and in the profile's own environments. "dev" in the
// one and "Dev" in the other give "Collection · Global". With no active collection only "Global"
// can come out, and a name found in neither place gives an empty string, which the switcher takes
// as no tier label.
std::string environment_tiers(app::VelmorApp const& app, std::string_view name) {
    auto const* collection = app.active_collection();
    bool const in_collection = collection && holds(collection->environments, name);
    bool const in_workspace = holds(app.profile.environments.environments, name);
    if (in_collection && in_workspace) return "Collection · Global";
    if (in_collection) return "Collection";
    if (in_workspace) return "Global";
    return "";
}

// Only a count of exactly 1 drops the "s": 1 and 0 give "1 collection · 0 tabs".
std::string workspace_detail(std::size_t collections, std::size_t tabs) {
    auto counted = [](std::size_t n, std::string_view word) {
        return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
    };
    return counted(collections, "collection") + " · " + counted(tabs, "tab");
}

// Gives one element for each entry, in order, so a position here is the same position that the
// highlight counts.
std::vector<AnyElement> render_workspace_switcher_rows(
    ViewContext const& cx, std::span<app::model::WorkspacePickerEntry const> rows) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    std::vector<AnyElement> out;
    // Trimmed once for both the label and the hint, so a search of spaces alone counts as nothing
    // typed.
    std::string const typed(platform::text::trim(app.boxes.workspace_search));
    for (std::size_t p = 0; p < rows.size(); ++p) {
        bool const highlighted = p == app.workspace_switcher.highlight;
        auto const& row = rows[p];
        if (row.kind == app::model::WorkspacePickerEntry::Kind::Create) {
            std::optional<std::string> hint;
            // The hint explains a label that is the user's own text. Typing " Api " gives the
            // label "Api" over "Create New Workspace" in a 44 px row; with an empty search, or
            // while naming, there is no hint and the row is 34 px.
            if (!typed.empty() && !app.workspace_switcher.naming) hint = "Create New Workspace";
            bool const tall = hint.has_value();
            out.push_back(row_frame(pui::ElementId("workspace-create-row"), highlighted, tall, r)
                              .on_mouse_down(pui::MouseButton::Left,
                                             press_action_listener(cx.entity, rh::press_workspace_create))
                              .child(small_icon("icons/plus.svg", r))
                              .child(label_column(typed.empty() ? "Create Workspace" : typed, hint, r))
                              .into_any());
            continue;
        }
        // An entry may point past the end of the workspaces. An empty element takes its place,
        // which avoids reading out of bounds and keeps the following rows at their positions.
        if (row.index >= app.profile.workspaces.size()) {
            out.push_back(pui::div().into_any());
            continue;
        }
        auto const& w = app.profile.workspaces[row.index];
        bool const active = app.profile.active_workspace && *app.profile.active_workspace == w.id;
        // The press carries a copy of the workspace's id rather than its index or a reference, so
        // it still names the same workspace if the list changes before the press.
        auto frame =
            row_frame(pui::ElementId("workspace-row-" + w.id), highlighted, false, r)
                .on_mouse_down(
                    pui::MouseButton::Left,
                    press_action_listener(
                        cx.entity, [id = w.id](auto& a, auto& c) { rh::press_workspace_row(a, id, c); }))
                .child(small_icon(active ? std::optional<std::string>("icons/check.svg") : std::nullopt, r))
                .child(pui::div()
                           .flex_grow(1)
                           .flex_shrink(1)
                           .flex_basis(pui::px(0))
                           .min_w_0()
                           .text_size(12.5f)
                           .text_color(r.text)
                           .child(pui::text(w.name)));
        // The right end holds either the counts or a delete button. The counts come from the
        // collections and tabs loaded now, so they fit only the active workspace, which has no
        // delete button; another one gets it only when at least two workspaces exist.
        if (active) {
            // The collections may be absent, which counts as 0.
            std::size_t const collections = app.profile.collections ? app.profile.collections->size() : 0;
            frame.child(pui::div()
                            .flex_none()
                            .text_size(11)
                            .text_color(r.text_placeholder)
                            .child(pui::text(workspace_detail(collections, app.tabs.tabs.size()))));
        } else if (app.profile.workspaces.size() >= 2) {
            frame.child(render_row_delete_button(
                pui::ElementId("workspace-delete-" + w.id), r,
                press_action_listener(cx.entity, [id = w.id, name = w.name](auto& a, auto& c) {
                    rh::press_workspace_delete(a, id, name, c);
                })));
        }
        out.push_back(std::move(frame).into_any());
    }
    return out;
}

// Each row kind first fills in the label, icon, tier, hint and active flag, and one shared part
// then builds the element. A new kind therefore only needs a case that sets these values.
std::vector<AnyElement> render_environment_switcher_rows(ViewContext const& cx,
                                                         std::span<app::model::EnvironmentRow const> rows) {
    using Kind = app::model::EnvironmentRow::Kind;
    auto const& app = cx.app;
    auto const& r = cx.roles;
    std::string const typed(platform::text::trim(app.boxes.environment_search));
    // Empty when no environment is in effect; that is the case in which the "No Environment" row
    // is the active one.
    auto const in_effect = app.active_environment_name();
    std::vector<AnyElement> out;
    for (std::size_t p = 0; p < rows.size(); ++p) {
        auto const& row = rows[p];
        std::string label;
        std::optional<std::string> icon_path, tier, hint;
        bool active = false;
        switch (row.kind) {
            case Kind::NoEnvironment:
                label = "No Environment";
                active = !in_effect;
                break;
            case Kind::Named: {
                label = row.name;
                // Matched by the same rule as the tiers, so the check mark appears even when the
                // name in effect differs from the row's in case.
                active = in_effect && same_name(*in_effect, row.name);
                if (auto tiers = environment_tiers(app, row.name); !tiers.empty()) tier = std::move(tiers);
                break;
            }
            // A create row never becomes active, so its plus icon is not replaced by the check
            // below.
            case Kind::Create:
                label = typed.empty() ? "Create Environment" : typed;
                icon_path = "icons/plus.svg";
                if (!typed.empty() && !app.environment_switcher.naming) hint = "Create New Environment";
                break;
        }
        if (active) icon_path = "icons/check.svg";
        // The press handler keeps a copy of the whole row, since the span is only borrowed for
        // this call. The element id uses the position instead of the name.
        auto frame =
            row_frame(pui::ElementId("env-switcher-row-" + std::to_string(p)),
                      p == app.environment_switcher.highlight, hint.has_value(), r)
                .on_mouse_down(
                    pui::MouseButton::Left,
                    press_action_listener(cx.entity,
                                          [row](auto& a, auto& c) { rh::press_environment_row(a, row, c); }))
                .child(small_icon(icon_path, r))
                .child(label_column(label, hint, r));
        if (tier)
            frame.child(
                pui::div().flex_none().text_size(11).text_color(r.text_placeholder).child(pui::text(*tier)));
        // "No Environment" and the create row have nothing to delete, and the environment in
        // effect offers no delete button until another choice is made.
        if (row.kind == Kind::Named && !active)
            frame.child(render_row_delete_button(
                pui::ElementId("env-switcher-delete-" + std::to_string(p)), r,
                press_action_listener(cx.entity, [name = row.name](auto& a, auto& c) {
                    rh::press_environment_delete(a, name, c);
                })));
        out.push_back(std::move(frame).into_any());
    }
    return out;
}

// Each tab pairs a kind with its label. The kind decides the selected tab and is what a press
// reports; the position serves only for the element id, so kinds need not be in order or start at
// 0.
std::vector<AnyElement> render_import_report_tabs(ViewContext const& cx,
                                                  std::span<std::pair<std::uint8_t, std::string> const> tabs,
                                                  std::uint8_t selected) {
    auto const& r = cx.roles;
    std::vector<AnyElement> out;
    for (std::size_t p = 0; p < tabs.size(); ++p) {
        auto const& [kind, label] = tabs[p];
        bool const on = kind == selected;
        Hsla const hover = r.element_hover;
        // Only an unselected tab gets a hover background, so the selected tab keeps its accent
        // tint under the pointer. The kind is copied into the press handler because the tab list
        // is borrowed for this call.
        out.push_back(
            pui::div()
                .id(pui::ElementId("import-report-tab", static_cast<std::int64_t>(p)))
                .flex_row()
                .items_center()
                .h(24)
                .px(10)
                .rounded(4)
                .text_size(11.5f)
                .cursor_pointer()
                .text_color(on ? r.text_accent : r.text_muted)
                .when(on, [&](pui::Div& d) { d.bg(r.accent_tint); })
                .when(!on,
                      [hover](pui::Div& d) { d.hover([hover](pui::StyleRefinement& s) { s.bg(hover); }); })
                .on_mouse_down(
                    pui::MouseButton::Left,
                    press_action_listener(
                        cx.entity, [k = kind](auto& a, auto& c) { rh::press_import_report_tab(a, k, c); }))
                .child(pui::text(label))
                .into_any());
    }
    return out;
}

// Line heights are given as a ratio to the text size. The marker at 11 and the item at 11.5 both
// come out 17 px high, so with both aligned to the top the marker sits level with the item's first
// line; the message at 13 gets 19 px.
AnyElement render_flagged_line(Roles const& roles, std::string_view marker, Hsla marker_colour,
                               std::string item, std::string message) {
    return pui::div()
        .flex_row()
        .gap(8)
        .items_start()
        .child(pui::div()
                   .flex_none()
                   .w(12)
                   .text_size(11)
                   .line_height(17.0f / 11.0f)
                   .text_color(marker_colour)
                   .child(pui::text(std::string(marker))))
        .child(pui::div()
                   .flex_grow(1)
                   .min_w_0()
                   .flex_col()
                   .gap(2)
                   .child(pui::div()
                              .font_family("JetBrains Mono")
                              .text_size(11.5f)
                              .line_height(17.0f / 11.5f)
                              .text_color(roles.text_placeholder)
                              .child(pui::text(std::move(item))))
                   .child(pui::div()
                              .text_size(13)
                              .line_height(19.0f / 13.0f)
                              .text_color(roles.text)
                              .child(pui::text(std::move(message)))))
        .into_any();
}

AnyElement render_flagged_line_row(Roles const& roles, domain::import::ImportNote const& issue) {
    // A skipped item shows a filled marker in the error colour, and one that was kept with a note
    // shows a hollow marker in the warning colour.
    return render_flagged_line(roles, issue.skipped ? "●" : "○", issue.skipped ? roles.error : roles.warning,
                               issue.location, issue.message);
}

bool flagged_line_shown(domain::import::ImportNote const& issue, std::uint8_t mode) {
    // Mode 0 shows every note, 1 the skipped ones and 2 the others, so 1 and 2 together cover each
    // note once. Another value, such as 3, shows nothing.
    return mode == 0 || (mode == 1 && issue.skipped) || (mode == 2 && !issue.skipped);
}

std::vector<AnyElement> render_flagged_line_rows(Roles const& roles,
                                                 std::span<domain::import::ImportNote const> issues,
                                                 std::uint8_t mode) {
    std::vector<AnyElement> out;
    // Notes keep their given order, and hidden ones leave no empty element, so the result can be
    // shorter than the input.
    for (auto const& issue : issues)
        if (flagged_line_shown(issue, mode)) out.push_back(render_flagged_line_row(roles, issue));
    return out;
}

// Draws the part of the filtered list from `start` up to but not including `end`, cut to the
// matches there are now. With matches 4, 7 and 9, a range of 1 to 5 draws themes 7 and 9.
std::vector<AnyElement> render_theme_selector_rows(app::VelmorApp const& app, Roles const& r,
                                                   pui::WeakEntity<app::VelmorApp> const& weak,
                                                   std::size_t start, std::size_t end) {
    auto const indices = app.filtered_theme_indices();
    std::vector<AnyElement> out;
    for (std::size_t pos = start; pos < end && pos < indices.size(); ++pos) {
        // From here on `i` is the theme's index in the full list. The highlight, the preview, the
        // press and the element id all use it, so they do not shift when the filter changes.
        std::size_t const i = indices[pos];
        // An index past the theme list gives a row with no name rather than a read out of bounds.
        std::string const name = i < app.themes.themes.size() ? app.themes.themes[i].name : std::string();
        bool const highlighted = i == app.theme_selector.selected;
        Hsla const hover = r.element_hover;
        // The highlighted row gets no hover style, so its selected background stays while the
        // pointer is on it.
        auto inner =
            pui::div()
                .size_full()
                .px(6)
                .py(4)
                .rounded(4)
                .flex_row()
                .items_center()
                .justify_between()
                .gap(4)
                .cursor_pointer()
                .when(highlighted, [&](pui::Div& d) { d.bg(r.element_selected); })
                .when(!highlighted,
                      [hover](pui::Div& d) { d.hover([hover](pui::StyleRefinement& s) { s.bg(hover); }); })
                // Every move over the row previews it; the event goes on.
                .on_mouse_move([weak, i](pui::MouseMoveEvent const&, pui::Window&, pui::App& ui) {
                    (void)weak.update(ui, [&](app::VelmorApp& a, auto& c) { rh::hover_theme_row(a, i, c); });
                })
                .on_mouse_down(
                    pui::MouseButton::Left,
                    press_action_listener(weak, [i](auto& a, auto& c) { rh::press_theme_row(a, i, c); }))
                .child(pui::div()
                           .min_w_0()
                           .overflow_hidden()
                           .whitespace_nowrap()
                           .text_ellipsis()
                           .text_size(14)
                           .text_color(r.text)
                           .child(pui::text(name)));
        // The check marks the remembered theme by name, while the highlight follows the selected
        // index, so the two can be on different rows while other themes are previewed.
        if (app.theme_selector.remembered && *app.theme_selector.remembered == name)
            inner.child(ui::chrome::icon("icons/zed/check.svg", 16, r.text_muted));
        // The outer box has a fixed height of 28 and the inner one fills it, so a row is the same
        // height with or without the check icon.
        out.push_back(pui::div()
                          .id(pui::ElementId("theme-row-" + std::to_string(i)))
                          .w_full()
                          .h(28)
                          .px(4)
                          .child(std::move(inner))
                          .into_any());
    }
    return out;
}

std::vector<AnyElement> render_theme_selector_rows(ViewContext const& cx, std::size_t start,
                                                   std::size_t end) {
    // For callers that hold a view context; the longer overload serves the list renderer below,
    // which has only the roles and a weak entity.
    return render_theme_selector_rows(cx.app, cx.roles, cx.entity, start, end);
}

// The returned renderer can outlive the render that made it, so it owns its roles and holds the
// app weakly. It reads the filter and selection afresh on each call, but the colours stay as they
// were when it was made.
pui::RangeRenderer theme_selector_list_items(Roles roles, pui::WeakEntity<app::VelmorApp> weak) {
    return [roles = std::move(roles), weak = std::move(weak)](std::size_t start, std::size_t end,
                                                              pui::Window&, pui::App& ui) {
        auto view = weak.upgrade();
        // With the app gone there is nothing to read, so the list gets no rows.
        if (!view) return std::vector<AnyElement>();
        return render_theme_selector_rows(view->read(ui), roles, weak, start, end);
    };
}

// The caller supplies the element id, which has to differ from row to row, and the complete press
// handler, so the same button can delete a workspace or an environment or close a project.
AnyElement render_row_delete_button(pui::ElementId id, Roles const& roles,
                                    pui::Handler<pui::MouseDownEvent> on_press) {
    // Copied out of the roles because the hover callback runs later, when the reference may no
    // longer be valid.
    Hsla const tint = roles.error_tint, error = roles.error;
    return pui::div()
        .id(std::move(id))
        .flex_none()
        .w(18)
        .h(18)
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .text_size(13)
        .text_color(roles.text_placeholder)
        .hover([tint, error](pui::StyleRefinement& s) { s.bg(tint).text_color(error); })
        .on_mouse_down(pui::MouseButton::Left, std::move(on_press))
        .child(pui::text("×"))
        .into_any();
}

}  // namespace ui::dialogs
