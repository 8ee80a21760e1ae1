// What the git panel asks of the application shell: the window-wide reset
// of transient UI, the main area's page flags for the project diff and graph
// pages, the title-bar strip, and opening a collection item in a tab. One
// place, so the panel's operations read the same whatever shape the shell's
// own records take.
#pragma once

#include <string_view>

namespace app {
class VelmorApp;
}

namespace app::collection_git::shell_links {

// Closes the window's transient UI and the panel's; whether any was open.
bool reset_transient_ui(VelmorApp& app);
bool graph_page_shown(VelmorApp const& app);
// Makes the page the one shown (the others off).
void show_project_diff_page(VelmorApp& app);
void show_graph_page(VelmorApp& app);
// The page is no longer shown (the main area falls back to its tabs).
void leave_project_diff_page(VelmorApp& app);
void leave_graph_page(VelmorApp& app);
void scroll_active_tab_into_view(VelmorApp& app);
// The settings page gives way to a git page; its fields lose the keyboard.
void leave_settings_page(VelmorApp& app);
// The linked-folder watcher runs and has no changes waiting; the panel then
// polls less often.
bool linked_watcher_active(VelmorApp const& app);
// Whether the side panel column is collapsed.
bool sidebar_collapsed(VelmorApp const& app);
// Opens that collection's saved request with that id in a tab (an open one
// is selected); a folder id opens nothing yet. False when the collection has
// no item with the id.
bool open_request_in_tab(VelmorApp& app, std::string_view collection_id, std::string_view item_id);

}  // namespace app::collection_git::shell_links
