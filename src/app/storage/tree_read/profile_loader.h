// The start-up read of a profile (`load_profile`): the manifest check, the
// settings and UI documents, the workspace list, the choice of the active
// workspace and its environments, globals, history, favourites and session,
// as one `ProfileSnapshot` with every failure in one error list. Collections
// are left to the start-up code's own steps.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/storage/snapshot.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"

namespace app::storage::tree_read {

struct LoadedProfile {
    ProfileSnapshot snapshot;
    LoadErrors errors;
    // What the local session names as the active workspace, as written
    // there (it may name a workspace that is gone).
    std::optional<std::string> local_active_workspace;
    // The overlays as read for the active workspace, for the collection
    // loads that follow; none when no workspace was loaded.
    std::shared_ptr<OverlayFiles const> overlays;
};

// The layout the UI document holds, in place of the snapshot's own.
void apply_layout(domain::persistence::UiDocument const& document, ProfileSnapshot& snapshot);

// Never fails and writes nothing; without a manifest it is a first start and
// returns the empty snapshot.
LoadedProfile load_profile(std::filesystem::path const& root);

}  // namespace app::storage::tree_read
