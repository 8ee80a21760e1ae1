// Views of the real root view over a sample model (`root-<state>`): plain,
// a request open, the app menu and the About modal.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_root_view(std::string_view name);
std::optional<platform::ui::RootView> root_view(std::string_view name, platform::ui::App& ui);

}  // namespace demo
