// Views of the real root view with the sync side panel open over a sample
// model (`sync-<state>`): no repository, connected with pending changes,
// the Branches tab, and the cards of a waiting operation.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_sync_view(std::string_view name);
std::optional<platform::ui::RootView> sync_view(std::string_view name, platform::ui::App& ui);

}  // namespace demo
