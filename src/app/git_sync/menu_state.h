// Whether one of the sync panel's menus (the push menu, the options menu,
// the workspace menu) is open: the keyboard's menu navigation serves them
// then as it serves the git panel's.
#pragma once

#include "app/velmor_app.h"

namespace app::git_sync {

inline bool sync_menu_open(VelmorApp const& app) {
    auto const& t = app.transient;
    return t.sync_push_menu || t.sync_first_picker || t.sync_second_picker;
}

}  // namespace app::git_sync
