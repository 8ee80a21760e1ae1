/*
 * Fixes the document type for the shared JSON reader, and returns that reader's result and
 * recorded errors unchanged.
 */
#include "app/storage/tree_read/workspace_document.h"

#include "app/storage/tree_read/json_document.h"

namespace app::storage::tree_read {

std::optional<documents::WorkspaceDocument> read_workspace_document(std::filesystem::path const& path,
                                                                    LoadErrors& errors) {
    return parse_json_file<documents::WorkspaceDocument>(path, errors);
}

}  // namespace app::storage::tree_read
