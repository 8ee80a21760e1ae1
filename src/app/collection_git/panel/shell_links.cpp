#include "app/collection_git/panel/shell_links.h"

#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::collection_git::shell_links {

bool reset_transient_ui(VelmorApp& app) {
    bool const was_open = app.git.has_transient_ui();
    app.git.clear_transient_ui();
    return was_open;
}

bool graph_page_shown(VelmorApp const& app) { return app.pages.git_graph_page_active; }

void show_project_diff_page(VelmorApp& app) {
    app.pages.project_diff_open = true;
    app.pages.project_diff_page_active = true;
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

bool open_request_in_tab(VelmorApp& app, std::string_view item_id) {
    for (auto const& c : app.profile.collection_list()) {
        auto const* saved = domain::collection::find_request_by_id(c.items, item_id);
        if (!saved) continue;
        for (auto const& tab : app.tabs.tabs)
            if (tab.collection_id == c.id && tab.saved_request_id == saved->id) {
                app.tabs.active_id = tab.id;
                linked_watcher::sync_active_tab(app);
                return true;
            }
        model::RequestTab tab;
        tab.id = std::string(model::kRequestTabPrefix) + std::to_string(app.tabs.counter++);
        tab.request = saved->request;
        tab.saved_base = saved->request;
        tab.response = saved->response;
        tab.collection_id = c.id;
        tab.saved_request_id = saved->id;
        app.tabs.active_id = tab.id;
        app.tabs.tabs.push_back(std::move(tab));
        return true;
    }
    for (auto const& c : app.profile.collection_list())
        if (domain::collection::find_folder(c.items, item_id)) return true;
    return false;
}

}  // namespace app::collection_git::shell_links
