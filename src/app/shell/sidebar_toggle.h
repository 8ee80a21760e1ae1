// The sidebar's toggle, shared by its status-bar button and the
// `velmor::CollapseSidebar` command that the button names as its shortcut.
#pragma once

#include "app/velmor_app.h"

namespace app::shell {

// A git panel docked in the sidebar's place closes first, giving the
// collections back (nothing is saved then); otherwise the sidebar hides or
// shows and the layout is saved.
void toggle_sidebar(VelmorApp& app);

}  // namespace app::shell
