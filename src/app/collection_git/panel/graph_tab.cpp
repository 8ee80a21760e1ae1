// The git graph page's tab: opening it and closing it (with what it loaded).
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/shell_links.h"
#include "app/velmor_app.h"

namespace app {

namespace links = collection_git::shell_links;
using Tag = model::InputFieldTag;

// Opening a tab that is already open keeps graph_loaded and asks for a refresh. A tab that was
// closed drops the flag, so its old list does not count as loaded. The test stands before
// show_graph_page so that it sees the state from before this call.
void collection_git::panel::open_git_graph_tab(VelmorApp& app) {
    app.reset_transient_ui();
    app.git.clear_transient_ui();
    links::leave_settings_page(app);
    if (!app.pages.git_graph_open) app.git.graph_loaded = false;
    links::show_graph_page(app);
    app.git.refresh_requested = true;
    app.clear_focus();
    links::scroll_active_tab_into_view(app);
}

// The path filter, details, selection, pending commit and grown page size go with the tab, so the
// next opening starts from an unfiltered first page.
void collection_git::panel::close_git_graph_tab(VelmorApp& app) {
    links::leave_graph_page(app);
    app.git.graph_path.reset();
    app.git.commit_details.reset();
    app.git.graph_pending_sha.reset();
    app.git.history_menu.reset();
    app.git.graph_selection.reset();
    app.git.graph_loaded = false;
    app.git.graph_page_size = collection_git::kGraphPageSize;
    // The generation moves on whenever the listing changes its subject, here and where
    // show_commit_in_graph drops the path filter.
    ++app.git.graph_generation;
    // Focus is dropped if it sits in the graph's search field; a field elsewhere keeps the
    // keyboard.
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::GitGraphSearch) app.clear_focus();
    links::scroll_active_tab_into_view(app);
}

void collection_git::panel::show_commit_in_graph(VelmorApp& app, std::string sha) {
    app.git.clear_transient_ui();
    open_git_graph_tab(app);
    if (app.git.graph_path) {
        app.git.graph_path.reset();
        ++app.git.graph_generation;
        app.git.graph_page_size = collection_git::kGraphPageSize;
        app.git.commit_details.reset();
        app.git.graph_selection.reset();
        app.git.refresh_requested = true;
    }
    for (std::size_t i = 0; i < app.git.graph_commits.size(); ++i)
        if (app.git.graph_commits[i].sha == sha) {
            app.git.graph_selection = i;
            app.git.graph_list.scroll_to_item(i);
            app.git.graph_pending_sha.reset();
            return;
        }
    // Selected once the graph has loaded.
    app.git.graph_pending_sha = std::move(sha);
}

}  // namespace app
