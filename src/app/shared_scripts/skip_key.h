// What the shared scripts of a level are called for one request: the kind's
// label and the entry a request's skip list holds to leave them out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"

namespace app::shared_scripts {

// "Pre-request", "Post-response" or "Tests".
std::string_view script_kind_label(domain::opencollection::ScriptKind kind);

// The folder id or "collection", "|" and the kind's stored name.
std::string inherited_skip_key(std::optional<std::string_view> folder_id,
                               domain::opencollection::ScriptKind kind);

}  // namespace app::shared_scripts
