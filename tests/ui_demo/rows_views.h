// The demo views of the root's picker rows and the open-collection chooser
// (`--view rows-<state>`): rows-switchers (workspace, environment and theme
// rows), rows-report (import report tabs and issues) and rows-chooser,
// drawn from sample data.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_rows_view(std::string_view name);
// None for an unknown state.
std::optional<platform::ui::RootView> rows_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
