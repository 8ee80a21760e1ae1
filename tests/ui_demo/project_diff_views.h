// The demo views of the project diff page (`--view project-diff-<state>`,
// with "-dark" at the end for the dark theme): unified and split JSON and
// YAML changes with word highlights, a fully staged hunk with its controls
// tab, two conflict blocks, a commit with its header and host button, a
// stash, and the loading, error and empty states. Made-up diffs, no git.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_project_diff_view(std::string_view name);
std::optional<platform::ui::RootView> project_diff_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
