// Checks a proposed branch name against git-like reference-name rules and
// names the first rule it breaks. Used by the branch picker's create row and
// the branch creation.
#pragma once

#include <optional>
#include <string_view>

namespace app::collection_git {

// The message of the first failed rule; none when the name is acceptable.
// The caller has trimmed the name and replaced spaces by "-".
std::optional<std::string_view> validate_branch_name(std::string_view name);

}  // namespace app::collection_git
