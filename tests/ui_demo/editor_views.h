// The request editor's demo views (`--view editor-<state>`): the tab bar over
// the Params panel as a list, a grid and bulk text, the Headers, Vars,
// Settings, Cookies and Assert panels, an open variable completion, the
// missing-variable popup, the save-target menu and the scripts side panel.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_editor_view(std::string_view name);
// None for an unknown state.
std::optional<platform::ui::RootView> editor_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
