/*
 * Builds the panel that edits the variables of one scope: a picker for a collection or folder, a
 * line telling where the rows are written, and a row per variable. `render_env_panel` chooses the
 * header by the tab in `app.layout` and leaves the list to `render_env_variables`, which calls
 * `variable_row` with the index of each variable. The elements are built from the model as it
 * stands at the call, with the open state of the two menus read from `app.transient`. Changes
 * happen later, in press listeners that call the app or the `env::` operations, so nothing is
 * modified while building.
 */
#include "ui/environment/env_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "app/environments/panel_scope.h"
#include "app/environments/variable_table.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/picker_pieces.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/request_panels/kit.h"
#include "ui/widgets/tooltips.h"

namespace ui::environment {

namespace pui = platform::ui;
namespace env = app::environments;
using chrome::Roles;
using chrome::ViewContext;
using domain::persistence::EnvPanelTab;
using Tag = app::model::InputFieldTag;

namespace {

// Replaces the alpha rather than scaling it: a colour at 0.5 passed with 0.32 comes out at 0.32,
// not 0.16.
pui::Hsla alpha(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

// Counts the characters of UTF-8 text by skipping continuation bytes, whose top two bits are 10.
// "é" is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not, so the result is
// 1. Empty text gives 0.
std::size_t scalar_count(std::string_view s) {
    return static_cast<std::size_t>(
        std::ranges::count_if(s, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The number beside a picker entry leaves out disabled variables, so three variables with one
// switched off show as 2.
std::size_t enabled_count(std::vector<domain::request::EnvVar> const& vars) {
    return static_cast<std::size_t>(std::ranges::count_if(vars, [](auto const& v) { return v.enabled; }));
}

// `min_w_0` on both the group and the text's box lets them become narrower than the name, so a
// long name ends in an ellipsis instead of pushing the count out of the row.
pui::AnyElement name_group(char const* icon_path, std::string name, Roles const& r) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(7)
        .flex_grow()
        .min_w_0()
        .child(chrome::icon(icon_path, 14, r.text))
        .child(pui::div().min_w_0().overflow_hidden().child(pui::text(std::move(name)).nowrap().ellipsis()))
        .into_any();
}

pui::AnyElement count_text(std::size_t n, Roles const& r) {
    return pui::div()
        .flex_none()
        .font_family("JetBrains Mono")
        .text_size(11)
        .text_color(r.text_placeholder)
        .child(pui::text(std::to_string(n)))
        .into_any();
}

pui::AnyElement empty_menu_text(std::string text, Roles const& r) {
    return pui::div()
        .py(8)
        .px(9)
        .text_size(12)
        .text_color(r.text_placeholder)
        .child(pui::text(std::move(text)))
        .into_any();
}

// The card is placed absolutely, 38 px below the top of the picker's wrapper and as wide as it, so
// opening a menu doesn't push the variable rows down. Beyond 440 px it scrolls. A left press that
// reaches the card itself has its propagation stopped there, so it doesn't go on to handlers
// behind the menu.
pui::AnyElement menu_card(char const* id, std::vector<pui::AnyElement> items, Roles const& r) {
    auto card = pui::deferred(
        pui::div()
            .id(id)
            .absolute()
            .top(38)
            .left(0)
            .w_full()
            .p(6)
            .rounded(8)
            .border(1)
            .border_color(r.border_variant)
            .bg(r.elevated_surface)
            .shadows(chrome::overlay_shadow(r))
            .flex_col()
            .gap(4)
            .max_h(440)
            .overflow_y_scroll()
            .occlude()
            .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                      pui::App&) { w.stop_propagation(); })
            .children(std::move(items)));
    card.priority(1);
    return pui::into_any(std::move(card));
}

// Which collection and which file the tier's rows are written to.
std::optional<pui::AnyElement> write_target_line(ViewContext const& cx) {
    // An empty target gives no element at all, and the callers test the optional before they add
    // anything around it.
    auto target = env::scope_write_target(cx.app);
    if (target.empty()) return std::nullopt;
    auto const& r = cx.roles;
    return pui::div()
        .id("env-write-target")
        .pt(6)
        .min_w_0()
        .text_size(11)
        .text_color(r.text_placeholder)
        .child(pui::text("Writes to " + target))
        .into_any();
}

// Serves both pickers: `folder` chooses the open flag, the label, the element ids and the list.
// The menu's entries are gathered only while it is open, so a closed picker doesn't walk the
// folder tree.
pui::AnyElement picker(ViewContext const& cx, bool folder) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    bool const open = folder ? app.transient.env_folder_picker : app.transient.env_collection_picker;
    std::string label;
    if (folder) {
        // `selected_folder` gives a pair of the collection and the folder in it. The label uses
        // the second, the menu below uses the first to know whose tree to list.
        auto sel = app.selected_folder();
        label = sel ? sel->second->name : "Select folder";
    } else {
        // Without a chosen scope the active collection stands in. The menu falls back in the same
        // way when it marks the current entry, and the two must stay alike or the label and the
        // open-folder icon would name different collections.
        auto const* c = app.selected_scope_collection();
        if (!c) c = app.active_collection();
        label = c ? c->name : "Select collection";
    }
    auto button =
        chrome::picker_button(folder ? "env-folder-picker" : "env-collection-picker", open, r)
            .when(!open,
                  [&](pui::Div& d) {
                      // The hover look is added only while the menu is closed. Its colours are
                      // captured by value, so the closure doesn't refer back to `r`.
                      d.hover([h = r.element_hover, b = r.border](pui::StyleRefinement& s) {
                          s.bg(h).border_col(b);
                      });
                  })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(cx.entity,
                                                         [folder](auto& v, auto&) {
                                                             if (folder)
                                                                 v.toggle_env_folder_picker();
                                                             else
                                                                 v.toggle_env_collection_picker();
                                                         }))
            .child(chrome::icon("icons/folder.svg", 14, open ? r.text_accent : r.text))
            .child(
                pui::div().flex_grow().min_w_0().overflow_hidden().text_size(12.5f).text_color(r.text).child(
                    pui::text(label).nowrap().ellipsis()))
            .child(request_panels::chevron_down_icon(open, open ? r.text_accent : r.text_placeholder));
    // The relative wrapper is what the absolutely placed menu card is measured from; the card is
    // added to it as a second child after the button.
    auto wrapper = pui::div().relative_position().w_full().child(std::move(button));
    if (open) {
        std::vector<pui::AnyElement> items;
        if (folder) {
            auto sel = app.selected_folder();
            // A selected folder keeps its own collection's tree in the menu even when another
            // collection is active. With neither a selected folder nor an active collection,
            // `source` is null and a hint takes the place of the list.
            auto const* source = sel ? sel->first : app.active_collection();
            if (!source) {
                items.push_back(empty_menu_text("Open a request from a collection to see its folders.", r));
            } else {
                std::vector<EnvFolderOption> options;
                // The walk starts at depth 0 and puts a parent before its children, the order the
                // indented rows need to read as a tree.
                collect_env_folder_options(source->items, source->id, 0, options);
                if (options.empty()) items.push_back(empty_menu_text("This collection has no folders.", r));
                for (auto const& o : options) {
                    // Compares whole scope ids, so the string built in
                    // `collect_env_folder_options` must have exactly the form stored in
                    // `env_editing_id`. The same string goes to `select_scope` on a press.
                    bool const selected = app.layout.env_editing_id == o.scope_id;
                    auto outer = pui::div().relative_position().w_full();
                    // One vertical guide line per level above the row. At depth 2 the lines stand
                    // at 21 - 7 = 14 and 42 - 7 = 35 px, and the row itself starts at 42 px; a
                    // top-level folder has no line and no indent.
                    for (std::size_t k = 1; k <= o.depth; ++k)
                        outer.child(pui::div()
                                        .absolute()
                                        .top(0)
                                        .bottom(0)
                                        .left(21.f * static_cast<float>(k) - 7.f)
                                        .w(1)
                                        .bg(r.border));
                    auto row =
                        chrome::picker_option_row(pui::ElementId(o.element_id.c_str()), r)
                            .when(selected, [&](pui::Div& d) { d.bg(r.element_hover); })
                            .on_mouse_down(pui::MouseButton::Left,
                                           chrome::press_action_listener(cx.entity,
                                                                         [id = o.scope_id](auto& v, auto&) {
                                                                             // The id was copied into the listener because
                                                                             // `options` is a local that is gone by the time of a
                                                                             // press. Selecting a scope is followed by clearing
                                                                             // the picker's flag, which closes the menu.
                                                                             v.select_scope(id);
                                                                             v.transient.env_folder_picker =
                                                                                 false;
                                                                         }))
                            .child(name_group(selected ? "icons/folder_open.svg" : "icons/folder.svg", o.name,
                                              r))
                            .child(count_text(o.enabled_count, r));
                    outer.child(pui::div()
                                    .flex_row()
                                    .flex_grow()
                                    .min_w_0()
                                    .pl(21.f * static_cast<float>(o.depth))
                                    .child(std::move(row)));
                    // The guides were added to `outer` before the row, and the finished entry is
                    // moved into the list, so `outer` must not be used after this.
                    items.push_back(std::move(outer).into_any());
                }
            }
        } else {
            auto const& list = app.profile.collection_list();
            if (list.empty()) items.push_back(empty_menu_text("No collections yet.", r));
            auto const* scope = app.selected_scope_collection();
            if (!scope) scope = app.active_collection();
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto const& c = list[i];
                // `scope` may still be null here, when no collection is selected or active; then
                // no entry is marked as current.
                bool const current = scope && scope->id == c.id;
                // The element id comes from the position ("env-col-opt-0" for the first), but the
                // listener holds the collection's own id, so a press acts on the collection that
                // was drawn and not on whatever has that position later.
                items.push_back(
                    chrome::picker_option_row(pui::ElementId(fmt::format("env-col-opt-{}", i).c_str()), r)
                        .on_mouse_down(pui::MouseButton::Left,
                                       chrome::press_action_listener(cx.entity,
                                                                     [id = c.id](auto& v, auto&) {
                                                                         v.show_collection_variables(id);
                                                                         v.transient.env_collection_picker =
                                                                             false;
                                                                     }))
                        .child(name_group(current ? "icons/folder_open.svg" : "icons/folder.svg", c.name, r))
                        .child(count_text(enabled_count(c.variables.as_vector()), r))
                        .into_any());
            }
        }
        wrapper.child(
            menu_card(folder ? "env-folder-menu-card" : "env-collection-menu-card", std::move(items), r));
    }
    auto header =
        pui::div().flex_none().flex_col().py(6).px(12).bg(r.elevated_surface).child(std::move(wrapper));
    // The write target goes inside the header, under the picker. In the Global tab, which has no
    // picker, `render_env_panel` adds the line itself.
    if (auto line = write_target_line(cx)) header.child(std::move(*line));
    return std::move(header).into_any();
}

constexpr std::string_view kSecretTip = "Secret: kept on this machine only, blank in the shared file";
constexpr std::string_view kMakeSecretTip = "Make secret: keep the value on this machine only";
constexpr std::string_view kPlainTextNote =
    "Until you make it secret with the eye button, this value is saved as plain text to ";

// `action` receives the app when the press is handled, so callers capture only what identifies the
// variable, such as its index, and never the app.
pui::AnyElement toggle_button(ViewContext const& cx, pui::ElementId id, char const* icon_path,
                              pui::Hsla colour, std::function<void(app::VelmorApp&)> action) {
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .w(20)
        .h(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(cx.entity, [action](auto& v, auto&) { action(v); }))
        .child(chrome::icon(icon_path, 13, colour))
        .into_any();
}

// A press on a masked value puts the caret in its field, which keeps the
// value masked while it is edited.
pui::AnyElement value_field_element(ViewContext const& cx, app::model::InputField field,
                                    domain::request::EnvVar const& var, bool focused, std::int64_t row) {
    // A value that isn't secret takes the slot's field whether focused or not; the branches below
    // deal with secrets alone.
    if (!var.secret) return cx.slots.template_field(cx, field, var.value, "value");
    if (focused)
        return fields::render_template_field(cx.app, field, var.value, "value",
                                             fields::FieldLayout::Standalone, true, cx.palette,
                                             request_panels::field_cx(cx))
            .size_full()
            .into_any();
    // An unfocused secret is drawn as plain asterisks, not as a field, so it needs its own press
    // handler to gain focus. Once focused, the next build takes the branch above. An empty secret
    // has no asterisks, and `min_h(26)` keeps the area tall enough to press.
    return pui::div()
        .id(pui::ElementId("env-var-masked", row))
        .px(8)
        .min_h(26)
        .flex_row()
        .items_center()
        .cursor(pui::CursorStyle::IBeam)
        .on_mouse_down(
            pui::MouseButton::Left,
            chrome::press_action_listener(cx.entity, [field](auto& v, auto&) { v.focus_field(field); }))
        .child(pui::text(std::string(var.value.size(), '*')).nowrap())
        .into_any();
}

// The index `i` ties the row together: the key and value fields, the element ids and the handlers
// are all made from it. It must therefore be the variable's position in the list currently
// selected in the app. `var` is read only while building; the listeners capture `i` and not the
// reference.
pui::AnyElement variable_row(ViewContext const& cx, std::size_t i, domain::request::EnvVar const& var,
                             bool local_shown) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    auto const key_field = app::model::InputField(Tag::EnvVarKey, i);
    auto const value_field = app::model::InputField(Tag::EnvVarValue, i);
    auto const& f = app.focus.focused_field;
    // Focus in either the key or the value counts for the whole row, for its border and its
    // opacity.
    bool const focused = f && (*f == key_field || *f == value_field);
    bool const expanded = app.cell_should_expand(value_field, var.value);
    // A radius of 999 px gives a one-line row fully round ends. A value that expands over several
    // lines makes the row taller, so the row and its key cell change to 14 px corners.
    float const radius = expanded ? 14.f : 999.f;
    auto const tint = chrome::mix(r.editor_background, r.text, 0.08f);
    auto const ii = static_cast<std::int64_t>(i);
    auto enabled_box =
        pui::div()
            .id(pui::ElementId("env-var-enabled", ii))
            .w(16)
            .h(16)
            .flex_none()
            .ml(6)
            .mr(4)
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(5)
            .border(1.5f)
            .border_color(var.enabled ? r.text_accent : r.border)
            .bg(var.enabled ? r.text_accent : tint)
            .cursor_pointer()
            .hover([a = alpha(r.text_accent, 0.32f)](pui::StyleRefinement& s) { s.border_col(a); })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(
                               cx.entity, [i](auto& v, auto&) { env::toggle_env_var_enabled(v, i); }));
    if (var.enabled) enabled_box.child(chrome::icon("icons/check.svg", 11, r.editor_background));
    // The width follows the number of characters, not bytes, so a key with accented letters gets
    // no wider cell than an ASCII key of equal length.
    auto const width = env::env_key_width(scalar_count(var.key));
    auto key_cell = pui::div()
                        .w(width)
                        .min_h(26)
                        .flex_none()
                        .rounded(radius)
                        .bg(tint)
                        .overflow_hidden()
                        .font_family("JetBrains Mono")
                        .text_size(12)
                        .text_color(r.text_accent)
                        .child(cx.slots.template_field(cx, key_field, var.key, "key"));
    auto value_inner = value_field_element(cx, value_field, var, focused, ii);
    // Positioned relatively because the completion popup is added as its child further down.
    // `min_w_0` lets the cell give way in a narrow panel, while the key cell and the buttons keep
    // their widths.
    auto value_cell = pui::div()
                          .relative_position()
                          .flex_grow()
                          .min_w_0()
                          .min_h(26)
                          .mr(4)
                          .font_family("JetBrains Mono")
                          .text_size(12)
                          .child(std::move(value_inner));
    // A narrow panel cuts a long value: the pointer on it shows it whole.
    if (!var.secret && !focused && !var.value.empty())
        value_cell.id(pui::ElementId("env-var-value", ii))
            .tooltip(widgets::long_text_tooltip_builder(var.value, r));
    // Asked for the value field only; the key cell has no popup. The slot returns nothing when
    // there is no popup to show, and the cell then stays as it is.
    if (auto popup = cx.slots.completion_popup(cx, value_field)) value_cell.child(std::move(*popup));
    // A disabled row is dimmed to 45 %, except while one of its fields has focus, so that it can
    // be edited at full strength.
    auto row =
        pui::div()
            .id(pui::ElementId("env-var-row", ii))
            .flex_row()
            .items_center()
            .gap(2)
            .p(4)
            .min_h(34)
            .flex_none()
            .rounded(radius)
            .border(1)
            .border_color(focused ? r.border_focused : r.border)
            .bg(r.editor_background)
            .when(!var.enabled && !focused, [](pui::Div& d) { d.opacity(0.45f); })
            .child(std::move(enabled_box))
            .child(std::move(key_cell))
            .child(std::move(value_cell))
            .child(pui::div()
                       .tooltip(widgets::meta_tooltip_builder(
                           var.secret ? "icons/eye-off.svg" : "icons/eye.svg", std::nullopt,
                           std::string(var.secret ? kSecretTip : kMakeSecretTip), r))
                       .child(toggle_button(cx, pui::ElementId("env-var-secret", ii),
                                            var.secret ? "icons/eye-off.svg" : "icons/eye.svg",
                                            var.secret ? r.text_accent : r.text_placeholder,
                                            [i](app::VelmorApp& v) { env::toggle_env_var_secret(v, i); })));
    // The local switch is offered only for a linked environment, as told by the caller. Other
    // scopes go straight from the secret button to the delete button.
    if (local_shown) {
        std::string name = "environment";
        if (auto const* e = app.selected_environment()) name = e->name;
        // The tip tells the variable's present state, not what a press will do. For a local
        // variable in an environment named "dev" it reads "Local only: kept in dev.local.yml,
        // gitignored"; the word "environment" fills in when none is selected.
        auto tip = var.local ? fmt::format("Local only: kept in {}.local.yml, gitignored", name)
                             : std::string("Committed: written to the project's environment file");
        row.child(pui::div()
                      .tooltip(widgets::meta_tooltip_builder("icons/hard-drive.svg", std::nullopt, tip, r))
                      .child(toggle_button(cx, pui::ElementId("env-var-local", ii), "icons/hard-drive.svg",
                                           var.local ? r.text_accent : r.text_placeholder,
                                           [i](app::VelmorApp& v) { v.toggle_scope_variable_local(i); })));
    }
    // The group name links the button to the icon's box inside it: hovering anywhere on the 26 px
    // circle turns the cross red, not just hovering the 13 px cross.
    row.child(
        pui::div()
            .id(pui::ElementId("env-var-delete", ii))
            .group("kv-delete")
            .w(26)
            .h(26)
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(999)
            .cursor_pointer()
            .hover([e = alpha(r.error, 0.10f)](pui::StyleRefinement& s) { s.bg(e); })
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity, [i](auto& v, auto&) { env::delete_env_var(v, i); }))
            .child(pui::div()
                       .text_color(r.text_placeholder)
                       .group_hover("kv-delete", [e = r.error](pui::StyleRefinement& s) { s.text_color(e); })
                       .child(pui::svg().path("icons/x.svg").size(13))));
    // Typing a value that is no secret: where it goes as it is typed.
    bool const typing_value = f && *f == value_field;
    // The note needs all of these: focus in the value and not the key, a variable neither secret
    // nor local, and a known write target. Any one failing leaves `target` empty.
    auto const target =
        typing_value && !var.secret && !var.local ? env::scope_write_target(app) : std::string();
    // Without a note the row is returned bare. With one, both go into a column that takes the
    // row's place in the list, so the note sits right under the value being typed.
    if (target.empty()) return std::move(row).into_any();
    return pui::div()
        .flex_col()
        .flex_none()
        .gap(4)
        .child(std::move(row))
        .child(pui::div()
                   .id(pui::ElementId("env-var-plain-note", ii))
                   .px(12)
                   .text_size(11)
                   .text_color(r.text_placeholder)
                   .child(pui::text(std::string(kPlainTextNote) + target)))
        .into_any();
}

}  // namespace

// Appends to `out` without clearing it, so a fresh listing needs an empty vector. Items that
// aren't folders are skipped. Folder A holding folder B gives A at depth 0 and then B at depth 1,
// before A's next sibling.
void collect_env_folder_options(std::vector<domain::collection::CollectionItem> const& items,
                                std::string const& collection_id, std::size_t depth,
                                std::vector<EnvFolderOption>& out) {
    for (auto const& item : items) {
        auto const* f = item.folder();
        if (!f) continue;
        // For collection "c1" and folder "f2" the scope id is the folder prefix followed by
        // "c1:f2". Nested folders add no path, only their own id. The count covers the folder's
        // own variables and not those of its subfolders.
        out.push_back({f->name, std::string(app::kFolderScopePrefix) + collection_id + ":" + f->id,
                       "env-folder-menu-" + f->id, enabled_count(f->variables), depth});
        collect_env_folder_options(f->children, collection_id, depth + 1, out);
    }
}

// The 12 px box is returned even without a path, so whatever stands beside it keeps its place.
pui::AnyElement small_icon(std::optional<std::string> const& path, Roles const& r) {
    auto box = pui::div().w(12).h(12).flex_none().flex_row().items_center().justify_center();
    if (path) box.child(pui::svg().path(*path).size(12).color(r.text_accent));
    return std::move(box).into_any();
}

pui::AnyElement render_env_variables(ViewContext const& cx) {
    auto const& r = cx.roles;
    // A null list means that no scope is selected, which is different from a selected scope with
    // no variables: here the hint fills the panel and there is no add button.
    auto const* list = cx.app.selected_variables();
    if (!list)
        return pui::div()
            .id("env-variables-empty")
            .flex_grow()
            .flex_shrink(1)
            .min_h(0.f)
            .flex_row()
            .items_center()
            .justify_center()
            .py(20)
            .px(16)
            .bg(r.editor_background)
            .text_size(11.5f)
            .text_color(r.text_placeholder)
            .child(pui::text(cx.app.layout.env_panel_tab == EnvPanelTab::folder
                                 ? "Select a folder to edit its variables"
                                 : "Select or create an environment to edit its variables"))
            .into_any();
    // Depends on the scope and not on a variable, so it is asked once and passed to each row.
    bool const local_shown = env::scope_is_linked_environment(cx.app);
    // `min_h(0)` allows the list to be shorter than its rows, which is what makes it scroll inside
    // the panel instead of stretching it.
    auto rows = pui::div()
                    .id("env-variables")
                    .flex_grow()
                    .flex_shrink(1)
                    .min_h(0.f)
                    .p(12)
                    .overflow_y_scroll()
                    .flex_col()
                    .gap(8);
    // Only the message replaces the rows; the add button below is still drawn, so the first
    // variable can be created here.
    if (list->empty())
        rows.child(pui::div()
                       .py(4)
                       .text_size(11.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text("No variables yet")));
    for (std::size_t i = 0; i < list->size(); ++i) rows.child(variable_row(cx, i, (*list)[i], local_shown));
    rows.child(request_panels::render_add_row_button("env-add-variable", "Add variable", cx,
                                                     [](app::VelmorApp& v, auto&) { env::add_env_var(v); }));
    return pui::div()
        .flex_grow()
        .flex_shrink(1)
        .min_h(0.f)
        .flex_col()
        .bg(r.editor_background)
        .child(std::move(rows))
        .into_any();
}

pui::AnyElement render_env_panel(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto body = pui::div().id("env-panel-body").flex_col().flex_grow().min_h(0.f);
    auto const tab = cx.app.layout.env_panel_tab;
    // The collection and folder tabs share this branch, with the flag telling `picker` which one
    // to build. The divider follows in both cases, since their header is drawn even without a
    // write target.
    if (tab != EnvPanelTab::global) {
        body.child(picker(cx, tab == EnvPanelTab::folder));
        // The Global tab has nothing to pick, so its header is just the write target. If there is
        // none, the divider is left out too and the variables start at the top.
        body.child(pui::div().w_full().h(1).flex_none().bg(r.border_variant));
    } else if (auto line = write_target_line(cx)) {
        body.child(pui::div().flex_none().pb(6).px(12).bg(r.elevated_surface).child(std::move(*line)));
        body.child(pui::div().w_full().h(1).flex_none().bg(r.border_variant));
    }
    // Added last and allowed to grow, so the variables take the height that the header leaves.
    body.child(render_env_variables(cx));
    return std::move(body).into_any();
}

}  // namespace ui::environment
