// One workspace of Insomnia's local data as an Insomnia export document of
// format 4: the workspace and every document whose parent chain reaches it,
// depth first, for the Insomnia importer. Reads the stores afresh each call.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/json/value.h"
#include "platform/result.h"

namespace domain::onboarding::insomnia {

inline constexpr std::string_view kWorkspaceGone = "That Insomnia workspace no longer exists";

// A copy of the document without "type", with "_type" set to `type`.
platform::json::Value to_export_resource(platform::json::Value const& document, std::string_view type);

platform::Result<platform::json::Value> read_insomnia_workspace(std::filesystem::path const& folder,
                                                                std::string_view workspace_id);

}  // namespace domain::onboarding::insomnia
