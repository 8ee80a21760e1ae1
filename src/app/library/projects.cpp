#include "app/library/projects.h"

#include <algorithm>

#include "app/library/app_state.h"

namespace app::library {

using domain::persistence::SidebarView;

void push_recent_project(VelmorApp& app, std::string_view collection_id) {
    auto& recent = sidebar_state(app).recent_projects;
    std::erase(recent, collection_id);
    recent.insert(recent.begin(), std::string(collection_id));
    if (recent.size() > kRecentProjectLimit) recent.resize(kRecentProjectLimit);
}

void open_as_project(VelmorApp& app, std::string_view collection_id) {
    app.transient.collection_menu.reset();
    auto const& list = app.profile.collection_list();
    if (std::none_of(list.begin(), list.end(), [&](auto const& c) { return c.id == collection_id; })) return;
    push_recent_project(app, collection_id);
    app.layout.project_collection_id = std::string(collection_id);
    app.layout.sidebar_view = SidebarView::project;
    app.layout.sidebar_collapsed = false;
    app.save();
}

void close_project(VelmorApp& app) {
    app.reset_transient_ui();
    if (!app.layout.project_collection_id) {
        app.set_status(std::string(kNoProjectOpen), false);
        return;
    }
    app.layout.project_collection_id.reset();
    if (app.layout.sidebar_view == SidebarView::project) app.layout.sidebar_view = SidebarView::collections;
    app.save();
    app.set_status(std::string(kProjectClosed), false);
}

void arm_collection_delete(VelmorApp& app, std::string_view collection_id) {
    // The root's confirmation holds it (and its 2-second disarm).
    app.root_host->pending_unlink.clear();
    app.root_host->pending_collection_delete = {std::string(collection_id), std::nullopt};
    app.transient.collection_menu.reset();
}

void arm_collection_unlink(VelmorApp& app, std::string_view collection_id) {
    app.root_host->pending_collection_delete.clear();
    app.root_host->pending_unlink = {std::string(collection_id), std::nullopt};
    app.transient.collection_menu.reset();
}

}  // namespace app::library
