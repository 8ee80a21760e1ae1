// The Yaak importer: a document in the shape of a Yaak export (a "resources"
// object listing workspaces, folders, requests and environments) to one
// collection per workspace, the workspaces' environments and the notes of
// the import report. Encrypted values open only with the workspace key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/import/tree.h"
#include "domain/import/yaak/request.h"
#include "domain/import/yaak/workspace_key.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace domain::import::yaak {

inline constexpr std::string_view kNoResources = "Yaak export has no `resources` block";
inline constexpr std::string_view kNoWorkspaces = "Yaak export holds no workspaces or requests";
inline constexpr std::string_view kSchemaNote =
    "yaakSchema {} is newer than the {} Velmor reads — imported as schema {}; check the result";
inline constexpr std::string_view kDescriptionsNote =
    "{} request description(s) not imported — Velmor keeps no notes on a request";
inline constexpr std::string_view kFolderDescriptionNote = "Folder description not imported";
inline constexpr std::string_view kSkippedRequestNote = "Skipped: {} request — Velmor sends HTTP only";
inline constexpr std::string_view kDecryptedNote =
    "{} encrypted value(s) decrypted with the workspace key — they are stored in plain text here, marked "
    "secret where they were environment variables";
inline constexpr std::string_view kWrongKeyNote =
    "{} encrypted value(s) did not open with the key given — check it against Reveal Key in Yaak's "
    "workspace settings; they arrive as-is";
inline constexpr std::string_view kNoKeyNote =
    "Encrypted values (`${[ secure(…) ]}`) arrive as-is — enter the workspace key (Yaak: Workspace Settings "
    "→ Encryption → Reveal Key) to decrypt them, or re-enter each one here";
inline constexpr std::string_view kUnresolvedNote =
    "Yaak template function(s) not resolved by Velmor: {} — these arrive verbatim and will be sent as "
    "written, so replace them with an environment variable if the value matters";
inline constexpr int kNewestSchema = 4;

// Works on a copy of the document.
platform::Result<ImportResult> import_export(JsonValue const& document,
                                             std::optional<WorkspaceKey> const& workspace_key);

// `workspace` is null for a workspace known only from references.
collection::RequestCollection convert_workspace(std::string const& workspace_id, JsonValue const* workspace,
                                                JsonValue const& resources,
                                                std::optional<WorkspaceKey> const& workspace_key,
                                                IdCounter& ids, ImportResult& result);

// A copy of the parent's settings with what the item's own setting objects
// turn on.
request::RequestSettings read_settings(JsonValue const& item, request::RequestSettings const& parent);

void note_skipped(std::vector<JsonValue const*> const& items, std::string_view label,
                  std::string_view collection_name, ImportResult& result);

}  // namespace domain::import::yaak
