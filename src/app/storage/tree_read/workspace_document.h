// Reading a workspace folder's "workspace.json" by the first two steps of
// the document rule (header not checked): the parsed document, or nothing
// with the failure recorded unless the file is missing.
#pragma once

#include <filesystem>
#include <optional>

#include "app/storage/documents/profile_documents.h"
#include "app/storage/tree_read/load_error.h"

namespace app::storage::tree_read {

std::optional<documents::WorkspaceDocument> read_workspace_document(std::filesystem::path const& path,
                                                                    LoadErrors& errors);

}  // namespace app::storage::tree_read
