// The git graph page tab's title and tooltip lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::collection_git {

// The filter path's last segment, else the target folder's, else "Git Graph".
std::string git_graph_tab_title(std::optional<std::string_view> path_filter,
                                std::optional<std::string_view> target_folder);
// "Path History" and the path, or "Git Graph"; then the folder's last name.
std::vector<std::string> git_graph_tab_tooltip(std::optional<std::string_view> path_filter,
                                               std::optional<std::string_view> target_folder);

}  // namespace app::collection_git
