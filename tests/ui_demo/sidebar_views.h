// The sidebar's demo views (`--view sidebar-<state>`): the collections tree
// with favourites, folders and requests, the history, the project, a folder
// rename in progress and the folder and collection context menus.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_sidebar_view(std::string_view name);
std::optional<platform::ui::RootView> sidebar_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
