// Finding an environment by id in a list, for the environment, capture and
// variable operations: the first with the id; none for no id.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "domain/variables/env_var.h"

namespace app::environments {

inline domain::variables::Environment const* environment_by_id(
    std::vector<domain::variables::Environment> const& envs, std::optional<std::string_view> id) {
    if (!id) return nullptr;
    for (auto const& e : envs)
        if (e.id == *id) return &e;
    return nullptr;
}

}  // namespace app::environments
