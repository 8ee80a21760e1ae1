// The sidebar's, the linked collections', the imports' and the first-run pages' state of one
// application (`LibraryState`), held by `VelmorApp` and found through it.
// UI thread only, like the model.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/import/state.h"
#include "app/library/open_flow.h"
#include "app/library/sidebar_state.h"
#include "app/linked_watcher/linked_state.h"
#include "app/onboarding/state.h"
#include "app/velmor_app.h"

namespace app::library {

struct LibraryState {
    SidebarState sidebar;
    linked_watcher::LinkedState linked;
    // The file import and the import dialog's state.
    import::ImportState imports;
    std::optional<OpenCollectionFlow> open_flow;
    std::uint64_t open_generation = 0;
    // The first-run pages, and how they and the import dialog start scans
    // and imports.
    onboarding::OnboardingState onboarding;
    std::shared_ptr<onboarding::ImportActions> import_actions = std::make_shared<onboarding::ImportActions>();
};

LibraryState& library_state(VelmorApp const& app);

inline SidebarState& sidebar_state(VelmorApp const& app) { return library_state(app).sidebar; }
inline linked_watcher::LinkedState& linked_state(VelmorApp const& app) { return library_state(app).linked; }

}  // namespace app::library
