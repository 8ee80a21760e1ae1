// The demo views of the Changes rows, a git menu, the git dialog frame and
// the branch and stash picker (`--view git-changes-status`,
// `git-changes-staging`, `git-menu-submenu`, `git-modal-frame`,
// `git-picker-popover`, `git-picker-branches`, `git-picker-stashes`), drawn
// from panel state made up in memory.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_git_picker_view(std::string_view name);
std::optional<platform::ui::RootView> git_picker_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
