// The sidebar's and the linked collections' state of one application
// (`LibraryState`), kept beside `VelmorApp` and found through it: the entry
// follows the application's `ViewServices` object, which moves with it, and
// is dropped once that object is gone. UI thread only, like the model.
#pragma once

#include "app/library/sidebar_state.h"
#include "app/linked_watcher/linked_state.h"
#include "app/velmor_app.h"

namespace app::library {

struct LibraryState {
    SidebarState sidebar;
    linked_watcher::LinkedState linked;
};

LibraryState& library_state(VelmorApp const& app);

inline SidebarState& sidebar_state(VelmorApp const& app) { return library_state(app).sidebar; }
inline linked_watcher::LinkedState& linked_state(VelmorApp const& app) { return library_state(app).linked; }

}  // namespace app::library
