#include "app/linked_watcher/tab_versions.h"

#include "app/library/app_state.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"

namespace app::linked_watcher {

void take_newer_version(VelmorApp& app) {
    auto const tab = app.active_tab();
    if (!tab.saved_request_id) return;
    reload_active_request(app, tab.collection_id, *tab.saved_request_id);
    app.set_status(std::string(kReloadedRequest), false);
}

void open_tab_conflict(VelmorApp& app) {
    auto const* saved = app.active_saved_request();
    if (!saved) return;
    library::linked_state(app).disk_conflict =
        DiskConflict{*app.active_tab().collection_id, saved->id, saved->name};
    app.set_status(std::string(kModifiedExternally), false);
}

bool sync_active_tab(VelmorApp& app) {
    if (app.tabs.tabs.empty()) return false;
    auto const* saved = app.active_saved_request();
    if (!saved) return false;
    auto& tab = app.active_tab_mut();
    if (!tab.saved_base && !tab.saved_base_unknown) tab.saved_base = saved->request;
    switch (model::tab_sync(tab, saved->request)) {
        case model::TabSync::ChangedElsewhere: take_newer_version(app); return true;
        case model::TabSync::BothChanged: open_tab_conflict(app); break;
        case model::TabSync::InStep: tab.saved_base = saved->request; break;
        case model::TabSync::Edited: break;
    }
    return false;
}

void note_saved_bases(VelmorApp& app) {
    for (auto& tab : app.tabs.tabs)
        if (!tab.saved_base && !tab.saved_base_unknown)
            if (auto const* saved = app.saved_request_of(tab)) tab.saved_base = saved->request;
}

bool write_pending_edits(VelmorApp& app) {
    if (!app.settings.autosave_requests || app.tabs.tabs.empty()) return false;
    std::vector<model::RequestTab*> order;
    auto& active = app.active_tab_mut();
    order.push_back(&active);
    for (auto& tab : app.tabs.tabs)
        if (&tab != &active) order.push_back(&tab);
    bool wrote = false;
    for (auto* tab : order) {
        // One tab's write makes another on the same request one with edits
        // on both sides, which waits for the user.
        auto const* saved = app.saved_request_of(*tab);
        if (!saved || model::tab_sync(*tab, saved->request) != model::TabSync::Edited) continue;
        std::string const id = saved->id;
        if (!app.copy_tab_into_collection(*tab, id)) continue;
        app.suppress_linked_events(*tab->collection_id);
        wrote = true;
    }
    return wrote;
}

}  // namespace app::linked_watcher
