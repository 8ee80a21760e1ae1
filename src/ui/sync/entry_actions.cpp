// The pickers' keyboard entry actions.
#include "ui/sync/entry_actions.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"

namespace ui::sync {

namespace {

using app::VelmorApp;
using Ctx = platform::ui::Context<VelmorApp>;

template <class F>
MenuAction action(F f) {
    return std::make_shared<std::function<void(VelmorApp&, Ctx&)>>(std::move(f));
}

}  // namespace

MenuAction git_target_entry_action(std::string collection_id) {
    return action([id = std::move(collection_id)](VelmorApp& v, Ctx& cx) {
        app::collection_git::panel::select_git_target(v, id, cx);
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
        app::collection_git::panel::add_coauthor(v, *shared);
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

}  // namespace ui::sync
