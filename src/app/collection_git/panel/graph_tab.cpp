// The git graph page's tab: opening it and closing it (with what it loaded).
#include "app/collection_git/panel/shell_links.h"
#include "app/velmor_app.h"

namespace app {

namespace links = collection_git::shell_links;
using Tag = model::InputFieldTag;

void VelmorApp::open_git_graph_tab() {
    reset_transient_ui();
    git.clear_transient_ui();
    links::leave_settings_page(*this);
    if (!pages.git_graph_open) git.graph_loaded = false;
    links::show_graph_page(*this);
    git.refresh_requested = true;
    clear_focus();
    links::scroll_active_tab_into_view(*this);
}

void VelmorApp::close_git_graph_tab() {
    links::leave_graph_page(*this);
    git.graph_path.reset();
    git.commit_details.reset();
    git.graph_pending_sha.reset();
    git.history_menu.reset();
    git.graph_selection.reset();
    git.graph_loaded = false;
    git.graph_page_size = collection_git::kGraphPageSize;
    ++git.graph_generation;
    if (focus.focused_field && focus.focused_field->tag() == Tag::GitGraphSearch) clear_focus();
    links::scroll_active_tab_into_view(*this);
}

void VelmorApp::show_commit_in_graph(std::string sha) {
    git.clear_transient_ui();
    open_git_graph_tab();
    if (git.graph_path) {
        git.graph_path.reset();
        ++git.graph_generation;
        git.graph_page_size = collection_git::kGraphPageSize;
        git.commit_details.reset();
        git.graph_selection.reset();
        git.refresh_requested = true;
    }
    for (std::size_t i = 0; i < git.graph_commits.size(); ++i)
        if (git.graph_commits[i].sha == sha) {
            git.graph_selection = i;
            git.graph_list.scroll_to_item(i);
            git.graph_pending_sha.reset();
            return;
        }
    // Selected once the graph has loaded.
    git.graph_pending_sha = std::move(sha);
}

}  // namespace app
