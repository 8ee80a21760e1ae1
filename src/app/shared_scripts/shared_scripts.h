// Editing the collection's and folders' shared scripts: the scripts side
// panel's state (`ScriptsPanel`: which level and kind it shows), the scopes
// above the active request that can carry scripts (`ScriptScopeChoice`) and
// those that do (`SharedScriptScope`), and the summary of a scope's kinds.
// The operations are `VelmorApp`'s (shared_scripts.cpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/field_texts.h"
#include "domain/opencollection/runtime.h"

namespace app::shared_scripts {

inline constexpr std::string_view kCollectionLabel = "Collection";
inline constexpr std::string_view kFolderLabel = "Folder";

struct ScriptsPanel {
    // Whether the panel edits a folder's scripts rather than the collection's.
    bool folder_level = false;
    domain::opencollection::ScriptKind kind = domain::opencollection::ScriptKind::before_request;
};

struct ScriptScopeChoice {
    model::ScriptsScope scope;
    std::string label;  // "Collection" or "Folder"
    std::string name;

    bool operator==(ScriptScopeChoice const&) const = default;
};

struct SharedScriptScope {
    model::ScriptsScope scope;
    std::string name;
    // The non-blank scripts, in stored order.
    std::vector<domain::opencollection::RuntimeScript> scripts;
    std::string label;

    bool operator==(SharedScriptScope const&) const = default;
};

// "Pre-request", "Post-response" and "Tests" for the kinds present, each
// once, in order of first appearance, joined by ", ".
std::string script_kind_summary(SharedScriptScope const& scope);

}  // namespace app::shared_scripts
