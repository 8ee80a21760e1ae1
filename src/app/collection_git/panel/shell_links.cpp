/*
 * Passes the panel's requests on to the application's page flags, layout, focus and tabs. The show
 * functions turn the other pages' active flags off but leave their open flags, while the leave
 * functions clear both flags of their own page. Opening an item looks it up in its collection
 * first, then selects a tab that already holds it, and only then opens a new one.
 */
#include "app/collection_git/panel/shell_links.h"

#include <algorithm>

#include "app/library/library_actions.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::collection_git::shell_links {

bool reset_transient_ui(VelmorApp& app) {
    // Read before the clearing, which would lose the answer.
    bool const was_open = app.git.has_transient_ui();
    app.git.clear_transient_ui();
    return was_open;
}

bool graph_page_shown(VelmorApp const& app) { return app.pages.git_graph_page_active; }

void show_project_diff_page(VelmorApp& app) {
    app.pages.project_diff_open = true;
    app.pages.project_diff_page_active = true;
    // `git_graph_open` stays set, so `refresh_git_status` still gets past its visibility gate for
    // a graph page that is open behind this one.
    app.pages.git_graph_page_active = false;
    app.extensions.page_active = false;
}

void show_graph_page(VelmorApp& app) {
    app.pages.git_graph_open = true;
    app.pages.git_graph_page_active = true;
    app.pages.project_diff_page_active = false;
    app.extensions.page_active = false;
}

void leave_project_diff_page(VelmorApp& app) {
    app.pages.project_diff_page_active = false;
    app.pages.project_diff_open = false;
}
void leave_graph_page(VelmorApp& app) {
    app.pages.git_graph_page_active = false;
    app.pages.git_graph_open = false;
}

void scroll_active_tab_into_view(VelmorApp& app) { app.scroll_active_tab_into_view(); }

void leave_settings_page(VelmorApp& app) {
    if (!app.settings_window.open) return;
    shell::close_settings_page(app);
    using Tag = model::InputFieldTag;
    app.clear_focus_in(
        {Tag::SettingsSearch, Tag::KeymapSearch, Tag::ThemeGallerySearch, Tag::YaakWorkspaceKey});
}

bool linked_watcher_active(VelmorApp const& app) { return linked_watcher::linked_watch_active(app); }

bool sidebar_collapsed(VelmorApp const& app) { return app.layout.sidebar_collapsed; }

bool open_request_in_tab(VelmorApp& app, std::string_view collection_id, std::string_view item_id) {
    auto const& list = app.profile.collection_list();
    auto c = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; });
    if (c == list.end()) return false;
    if (!domain::collection::find_request_by_id(c->items, item_id))
        return domain::collection::find_folder(c->items, item_id) != nullptr;
    std::string const owner(collection_id), id(item_id);
    // Both ids must match, so a tab of another collection is not taken for this one even if its
    // request id is the same.
    for (auto const& tab : app.tabs.tabs)
        if (tab.collection_id == owner && tab.saved_request_id == id) {
            // The call gets its own copy of the id rather than a reference into the tab list, and
            // the loop ends right after it.
            app.select_request_tab(std::string(tab.id));
            return true;
        }
    // As the sidebar opens it: the stored response read back, the request
    // page shown and the response panel following the new tab.
    return library::open_request_in_tab(app, owner, id, app.tabs.tabs.size()).has_value();
}

}  // namespace app::collection_git::shell_links
