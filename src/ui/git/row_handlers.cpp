/*
 * Each press handler first writes the selection into `v.git` and then calls the panel operations
 * with the sha and subject captured in `RowCommit`. The load-more pair reads nothing itself; it
 * raises a page size and sets `refresh_requested`. Both menu paths go through `open_commit_menu`
 * and afterwards record in `history_menu_from_graph` which list the menu belongs to.
 */
#include "ui/git/row_handlers.h"
#include "app/collection_git/panel/panel_ops.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;

void graph_load_more(app::VelmorApp& v) {
    v.git.graph_page_size += kGraphPageStep;
    v.git.refresh_requested = true;
}

void history_load_more(app::VelmorApp& v) {
    v.git.history_page_size += kHistoryPageStep;
    v.git.refresh_requested = true;
}

void press_graph_row(app::VelmorApp& v, GitCx& cx, RowCommit const& c, int click_count) {
    if (v.any_field_focused()) v.clear_focus();
    v.git.graph_selection = c.row;
    v.git.graph_list.scroll_to_item(c.row);
    git_panel::load_commit_details(v, cx);
    if (click_count > 1) git_panel::open_commit_diff(v, c.sha, c.subject, cx);
}

void open_graph_row_menu(app::VelmorApp& v, GitCx& cx, RowCommit const& c, std::vector<std::string> tags,
                         pui::Point at, std::optional<std::string> ref) {
    v.git.graph_selection = c.row;
    v.git.graph_list.scroll_to_item(c.row);
    git_panel::load_commit_details(v, cx);
    git_panel::open_commit_menu(v, c.sha, c.subject, std::move(tags), at);
    // The menu is optional, so it is tested after the call and before `ref` is written through it.
    // `ref` is assigned even when it is nullopt.
    if (!v.git.history_menu) return;
    v.git.history_menu_from_graph = true;
    v.git.history_menu->ref = std::move(ref);
}

void press_history_row(app::VelmorApp& v, GitCx& cx, RowCommit const& c) {
    v.git.history_selection = c.row;
    v.git.history_keyboard_nav = false;
    if (v.any_field_focused()) v.clear_focus();
    git_panel::open_commit_diff(v, c.sha, c.subject, cx);
}

void open_history_row_menu(app::VelmorApp& v, RowCommit const& c, std::vector<std::string> tags,
                           pui::Point at) {
    v.git.history_selection = c.row;
    open_history_tag_menu(v, c, std::move(tags), at);
}

void open_history_tag_menu(app::VelmorApp& v, RowCommit const& c, std::vector<std::string> tags,
                           pui::Point at) {
    git_panel::open_commit_menu(v, c.sha, c.subject, std::move(tags), at);
    if (v.git.history_menu) v.git.history_menu_from_graph = false;
}

pui::Handler<pui::MouseDownEvent> row_press(pui::WeakEntity<app::VelmorApp> weak, RowPress fn, bool stop) {
    return [weak = std::move(weak), fn = std::move(fn), stop](pui::MouseDownEvent const& e, pui::Window& w,
                                                              pui::App& ui) {
        // Done before the update, so the press is kept from the elements below even when the
        // application is gone and `fn` does not run.
        if (stop) w.stop_propagation();
        (void)weak.update(ui, [&](app::VelmorApp& v, GitCx& cx) {
            fn(v, cx, e);
            cx.notify();
        });
    };
}

}  // namespace ui::git
