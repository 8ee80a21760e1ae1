/*
 * Asks for the keys of encrypted workspaces during an import. `yaak_key_rows` picks the workspace
 * indices, and `key_row` uses each index three ways: for the workspace's name, for its key text
 * and for the identity of its input field. Nothing is kept here: the texts are read from the
 * import state on each build, and both buttons pass on to the root handlers.
 */
#include "ui/root/yaak_key_modal.h"

#include "app/library/app_state.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

constexpr std::string_view kBody =
    "This workspace uses encryption in Yaak. Paste the workspace key (Yaak: Workspace Settings → "
    "Encryption → Reveal Key) to decrypt secure(…) values on import. Leave the key blank to import them "
    "as-is.";
constexpr std::string_view kPlaceholder = "Workspace key (optional) — YK…";

// Keeps a press inside a key field from bubbling on to the handlers of the elements around it.
pui::Handler<pui::MouseDownEvent> stop_modal_press() {
    return [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
}

// `index` must lie inside `yaak_workspaces`, since the name is read below without a check; the
// indices from `yaak_key_rows` do.
AnyElement key_row(std::size_t index, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& imports = app::library::library_state(cx.app).imports;
    // The field carries the workspace's index, not the row's position, so its focus and its key
    // stay with the same workspace whichever others are ticked.
    InputField const field(Tag::YaakWorkspaceKey, index);
    bool const focused = cx.app.focus.focused_field == field;
    // The key list may be shorter than the workspace list: with two keys stored, index 2 shows an
    // empty field.
    std::string const key =
        index < imports.yaak_workspace_keys.size() ? imports.yaak_workspace_keys[index] : std::string();
    auto box = pui::div()
                   .id(pui::ElementId("yaak-key-field", static_cast<std::int64_t>(index)))
                   .h(28)
                   .flex_row()
                   .items_center()
                   .rounded(5)
                   .border(1)
                   .border_color(focused ? r.border_focused : r.border)
                   .bg(pui::from_rgba(cx.palette.background))
                   .on_mouse_down(pui::MouseButton::Left, stop_modal_press())
                   .child(pui::div()
                              .flex_grow()
                              .flex_shrink()
                              .flex_basis(pui::px(0))
                              .min_w_0()
                              .h_full()
                              .text_size(12)
                              .child(cx.slots.template_field(cx, field, key, std::string(kPlaceholder))));
    // The name stays on one line and ends in an ellipsis when it is too long for the card.
    return pui::div()
        .flex_col()
        .gap(4)
        .child(pui::div()
                   .text_size(12)
                   .font_weight(pui::FontWeight::Medium)
                   .text_color(r.text)
                   .min_w_0()
                   .overflow_hidden()
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .child(pui::text(imports.yaak_workspaces[index].name)))
        .child(std::move(box))
        .into_any();
}

}  // namespace

// Example: with four workspaces of which only 0 is unencrypted, a selection of 0, 2 and 5 gives
// just 2. Index 5 is dropped by the range test, which has to come before the `encrypted` lookup.
std::vector<std::size_t> yaak_key_rows(app::VelmorApp const& app) {
    auto const& imports = app::library::library_state(app).imports;
    std::vector<std::size_t> rows;
    // The selection is an ordered set: ascending already.
    for (auto i : imports.yaak_selection)
        if (i < imports.yaak_workspaces.size() && imports.yaak_workspaces[i].encrypted) rows.push_back(i);
    return rows;
}

// The rows are worked out once per build, so the title's wording and the fields agree. The
// singular title is for exactly one row; an empty list would get the plural and no fields.
AnyElement render_yaak_key_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const rows = yaak_key_rows(cx.app);
    auto list = pui::div().id("yaak-key-rows").flex_col().gap(10);
    for (auto i : rows) list.child(key_row(i, cx));
    auto buttons = pui::div()
                       .flex_row()
                       .justify_end()
                       .gap(8)
                       .child(dialog_button(
                           "yaak-key-cancel", "Cancel", ButtonTone::Neutral, cx,
                           [](app::VelmorApp& v, auto& c) { app::root_handlers::yaak_key_cancel(v, c); }))
                       .child(dialog_button(
                           "yaak-key-import", "Import", ButtonTone::Neutral, cx,
                           [](app::VelmorApp& v, auto& c) { app::root_handlers::yaak_key_import(v, c); }));
    return modal_backdrop("yaak-key-modal", cx)
        .child(modal_card(480, cx)
                   .id("yaak-key-card")
                   .child(modal_title(
                       rows.size() == 1 ? "Encrypted Yaak workspace" : "Encrypted Yaak workspaces", r))
                   .child(pui::div()
                              .text_size(12.5f)
                              .line_height(18.f / 12.5f)
                              .text_color(r.text_placeholder)
                              .child(pui::text(std::string(kBody))))
                   .child(std::move(list))
                   .child(std::move(buttons)))
        .into_any();
}

}  // namespace ui::root
