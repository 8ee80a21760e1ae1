// The environment side panel below its scope tabs (`render_env_panel`): the
// folder or collection picker with its menu, a separator and the variable
// table (`render_env_variables`), one row per variable with its enabled
// box, key and value cells, secret and local-only toggles and delete
// button, then "Add variable". The entry the window's env panel slot calls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::environment {

struct EnvFolderOption {
    std::string name;
    std::string scope_id;
    std::string element_id;
    std::size_t enabled_count = 0;
    std::size_t depth = 0;
};

// Depth first, parents before their subfolders, requests skipped.
void collect_env_folder_options(std::vector<domain::collection::CollectionItem> const& items,
                                std::string const& collection_id, std::size_t depth,
                                std::vector<EnvFolderOption>& out);

platform::ui::AnyElement render_env_panel(chrome::ViewContext const& cx);
platform::ui::AnyElement render_env_variables(chrome::ViewContext const& cx);
// A 12 by 12 box, with the icon when a path is given.
platform::ui::AnyElement small_icon(std::optional<std::string> const& path, chrome::Roles const& r);

}  // namespace ui::environment
