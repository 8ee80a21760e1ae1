/*
 * Draws the menus opened at a stored pointer position. Each render function reads its own optional
 * in `app.transient`, returns an empty element while that is unset, and otherwise fills a
 * `menu_panel` with rows and anchors it at the stored point. Pressing a `menu_row` closes the
 * transient UI and then calls the matching `root_handlers` function. The response menu first
 * derives a list of entries from the model, which both the drawing and `response_menu_rows` use,
 * so labels and drawn rows keep the same order.
 */
#include "ui/root/pointer_menus.h"

#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"
#include "ui/root_texts.h"

namespace ui::root {

namespace rh = app::root_handlers;
using keymap::KeymapCommand;

namespace {

// Wider than the default of 12 in `menu_row`, to keep label and key hint apart when the panel is
// just as wide as its longest row.
constexpr float kPointerRowGap = 16;

AnyElement at_point(pui::Point at, pui::Div panel) {
    return pui::into_any(pui::anchored().position(at).child(std::move(panel)));
}

struct ResponseMenuState {
    bool has_text = false;
    bool has_selection = false;
    bool is_error = false;
    bool has_response = false;
    bool can_copy_visible = false;
};

// The braces fill the first four fields in declaration order, so reordering the struct would
// silently mix up these flags. `response` may be null, and is tested before its `error` is read.
ResponseMenuState response_menu_state(app::VelmorApp const& app) {
    auto const* response = app::response::active_response(app);
    ResponseMenuState s{app::response::active_response_text(app).has_value(),
                        app.response_ui.selection.has_value(), response && response->error.has_value(),
                        response != nullptr};
    // The body tab with a folded region (an error shows no body lines).
    s.can_copy_visible = s.has_text && !s.is_error &&
                         app.layout.response_panel == domain::persistence::ResponsePanel::body &&
                         !app.response_viewer.collapsed_blocks.empty();
    return s;
}

}  // namespace

AnyElement render_request_menu(ViewContext const& cx) {
    auto const& menu = cx.app.transient.request_menu;
    if (!menu) return AnyElement();
    // Copied out of the menu state, and again into each row's lambda: by the time an action runs,
    // `menu_row` has already reset the transient UI, so a reference into `request_menu` could no
    // longer be relied on.
    std::string id = menu->target_id;
    auto panel = menu_panel(cx).id("request-menu").min_w(160);
    panel.child(menu_row(
        "request-menu-rename", "Rename", cx.app.shortcut_label(KeymapCommand::RenameItem), cx,
        [id](app::VelmorApp& v, auto& c) { rh::rename_request_item(v, id, c); }, kPointerRowGap));
    panel.child(menu_row(
        "request-menu-clear-name", "Clear Name", "", cx,
        [id](app::VelmorApp& v, auto& c) { rh::clear_request_name_item(v, id, c); }, kPointerRowGap));
    return at_point(menu->at, std::move(panel));
}

AnyElement render_collections_menu(ViewContext const& cx) {
    auto const& at = cx.app.transient.sidebar_menu;
    // The overlay table makes the same test before building; this one keeps the dereference at the
    // end valid for a direct call too.
    if (!at) return AnyElement();
    // At least as wide as the menu asks; wider when a label and its key need it.
    auto panel = menu_panel(cx).id("collections-menu").min_w(220);
    panel.child(menu_row(
        "collections-menu-new", "New Collection", "", cx,
        [](app::VelmorApp& v, auto& c) { rh::new_collection_item(v, c); }, kPointerRowGap));
    panel.child(menu_row(
        "collections-menu-open", "Open Collection", cx.app.shortcut_label(KeymapCommand::OpenCollection), cx,
        [](app::VelmorApp& v, auto& c) { rh::open_collection_item(v, c); }, kPointerRowGap));
    panel.child(menu_row(
        "collections-menu-import", "Import Collection\u2026",
        cx.app.shortcut_label(KeymapCommand::ImportCollection), cx,
        [](app::VelmorApp& v, auto& c) { rh::import_collection_item(v, c); }, kPointerRowGap));
    return at_point(*at, std::move(panel));
}

namespace {

enum class ResponseRow { copy, copy_visible, select_all, save };

// `row` selects the action and `label` is the text, so the drawing code never has to compare
// strings.
struct ResponseMenuEntry {
    ResponseRow row;
    std::string label;
};

// The rows the menu shows for the model as it is; the menu and its row list
// both read them.
std::vector<ResponseMenuEntry> response_menu_entries(app::VelmorApp const& app) {
    // For a text response on the body tab with one folded block and nothing selected, all four
    // rows appear: copy, Copy Visible, Select All, Save As. For an error that has text, just copy
    // and Save As remain.
    auto const s = response_menu_state(app);
    std::vector<ResponseMenuEntry> rows;
    if (s.has_text) rows.push_back({ResponseRow::copy, std::string(rh::copy_item_label(app))});
    if (s.can_copy_visible) rows.push_back({ResponseRow::copy_visible, "Copy Visible"});
    // Offered while nothing is selected; once a selection exists, the row drops out.
    if (!s.has_selection && !s.is_error) rows.push_back({ResponseRow::select_all, "Select All"});
    if (s.has_response) rows.push_back({ResponseRow::save, "Save As..."});
    return rows;
}

}  // namespace

std::vector<std::string> response_menu_rows(app::VelmorApp const& app) {
    std::vector<std::string> rows;
    // The loop keeps the temporary vector alive to its end, so the labels can be moved out of it
    // instead of copied.
    for (auto& e : response_menu_entries(app)) rows.push_back(std::move(e.label));
    return rows;
}

AnyElement render_response_menu(ViewContext const& cx) {
    auto const& at = cx.app.transient.response_body_menu;
    if (!at) return AnyElement();
    auto panel = menu_panel(cx).id("response-menu").min_w(180);
    for (auto& e : response_menu_entries(cx.app)) {
        // There is no default case, so a compiler with switch warnings can point out a new
        // `ResponseRow` that isn't handled. Without a case, its label would appear in
        // `response_menu_rows` but not in the menu.
        switch (e.row) {
            case ResponseRow::copy:
                panel.child(menu_row(
                    "response-menu-copy", std::move(e.label), "Ctrl+C", cx,
                    [](app::VelmorApp& v, auto& c) { rh::copy_response_item(v, c); }, kPointerRowGap));
                break;
            // This row is built by `render_response_copy_menu`; the entry's own label is used by
            // `response_menu_rows` alone.
            case ResponseRow::copy_visible: panel.child(render_response_copy_menu(cx)); break;
            case ResponseRow::select_all:
                panel.child(menu_row(
                    "response-menu-select-all", std::move(e.label), "Ctrl+A", cx,
                    [](app::VelmorApp& v, auto& c) { rh::select_all_response_item(v, c); }, kPointerRowGap));
                break;
            case ResponseRow::save:
                panel.child(menu_row(
                    "response-menu-save", std::move(e.label), "", cx,
                    [](app::VelmorApp& v, auto& c) { rh::save_response_as_item(v, c); }, kPointerRowGap));
                break;
        }
    }
    return at_point(*at, std::move(panel));
}

}  // namespace ui::root
