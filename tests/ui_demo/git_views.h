// The demo views of the commit graph and history rows (`--view
// git-graph-rows`, `--view git-history-rows`, `--view git-commit-card`): a fixture repository made
// with real git (merges, an octopus merge, tags, several authors) read into
// the panel state and drawn as the two lists (or one commit's card), with
// made-up avatars.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_git_view(std::string_view name);
// None for an unknown state, or when the fixture repository cannot be made.
std::optional<platform::ui::RootView> git_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
