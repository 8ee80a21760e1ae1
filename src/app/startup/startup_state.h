// What the start-up loader hands to the construction of `VelmorApp`
// (`StartupState`): the profile as read and repaired, the side files (cookie
// jar, sync remote, theme list), the load message and whether the active
// workspace's collections are still to be loaded. Moved whole from the
// loader's thread to the UI thread and consumed by `build_app`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/storage/snapshot.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"
#include "app/theme/registry.h"
#include "domain/cookies/jar.h"
#include "domain/response/body_view.h"
#include "domain/sync/records.h"

namespace app::startup {

// What the side-file thread reads.
struct SideFiles {
    domain::cookies::CookieJar cookie_jar;
    std::optional<domain::sync::SyncRemote> sync_remote;
    theme::ThemeRegistry themes;
    // The side files that failed, for the load message.
    storage::tree_read::LoadErrors errors;
};

struct StartupState {
    // History, favourites, tabs, environments, session choices, layout,
    // settings, workspaces and, unless they load later, collections.
    storage::ProfileSnapshot profile;
    // The local session's active workspace as written there.
    std::optional<std::string> local_active_workspace;
    domain::cookies::CookieJar cookie_jar;
    std::optional<domain::sync::SyncRemote> sync_remote;
    // With the settings' theme active.
    theme::ThemeRegistry themes;
    // "Velmor could not load ..." when anything failed.
    std::optional<std::string> load_message;
    // The active workspace's collections load after the window opens.
    bool collections_loading = false;
    // The display form of the active tab's kept response, built here so the
    // first frame does not build it.
    std::optional<domain::response::ResponseBodyView> active_response_view;
    // The overlays the profile's load read, for the collection loads the
    // loader's thread starts; taken out before the state is handed over.
    std::shared_ptr<storage::tree_read::OverlayFiles const> overlays;
};

}  // namespace app::startup
