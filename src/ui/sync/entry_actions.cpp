// The pickers' keyboard entry actions and the changes tree's checkbox cell.
#include "ui/sync/entry_actions.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using Ctx = pui::Context<VelmorApp>;

template <class F>
MenuAction action(F f) {
    return std::make_shared<std::function<void(VelmorApp&, Ctx&)>>(std::move(f));
}

// Draws the box itself. The git views' `render_git_entry_checkbox` is to
// take this call's place once it exists.
AnyElement entry_checkbox_mark(chrome::CheckState state, bool flag, chrome::Roles const& roles) {
    return chrome::render_checkbox(state, flag, roles);
}

}  // namespace

MenuAction git_target_entry_action(std::string collection_id) {
    return action([id = std::move(collection_id)](VelmorApp& v, Ctx& cx) {
        v.select_git_target(id, cx);
        v.reset_transient_ui();
    });
}

MenuAction sync_workspace_entry_action(std::string workspace_id) {
    return action([id = std::move(workspace_id)](VelmorApp& v, Ctx&) {
        v.workspace_switch.sync_workspace = id;
        v.transient.sync_second_picker = false;
        v.reset_transient_ui();
    });
}

MenuAction coauthor_entry_action(app::collection_git::CommitAuthor author) {
    auto shared = std::make_shared<app::collection_git::CommitAuthor const>(std::move(author));
    return action([shared](VelmorApp& v, Ctx&) {
        v.add_coauthor(*shared);
        v.reset_transient_ui();
    });
}

MenuAction graph_column_entry_action(std::uint8_t column) {
    return action([column](VelmorApp& v, Ctx&) {
        toggle_graph_column(v, column);
        v.reset_transient_ui();
    });
}

void toggle_graph_column(VelmorApp& app, std::uint8_t column) {
    auto& shown = app.git.graph_columns_shown;
    if (column >= shown.size()) return;
    bool const one_path = app.git.graph_path.has_value();
    auto visible = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), true));
    if (one_path && shown[0]) --visible;
    if (visible > 1 || !shown[column]) shown[column] = !shown[column];
}

AnyElement render_checkbox_cell(std::string id, chrome::CheckState state, bool flag, CheckboxRow row,
                                chrome::ViewContext const& cx) {
    return pui::div()
        .id(std::move(id))
        .size(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity, row = std::move(row)](pui::MouseDownEvent const& e, pui::Window& w,
                                                                pui::App& ui) {
                           if (e.button != pui::MouseButton::Left) return;
                           w.stop_propagation();
                           (void)weak.update(ui, [&](VelmorApp& v, Ctx& c) {
                               v.git.shift_held = e.modifiers.shift;
                               if (!row.disabled) v.click_entry_stage_box(row.path, c);
                               c.notify();
                           });
                       })
        .child(entry_checkbox_mark(state, flag, cx.roles))
        .into_any();
}

}  // namespace ui::sync
