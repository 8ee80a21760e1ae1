// The linked collections a workspace's document holds as far as this process
// knows, per data root and workspace: as a load listed them, or as the
// newest save posted for the workspace writes them. A switch to a workspace
// reads those folders while the saves still run; the load checks them
// against the document once the saves are done.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/storage/documents/profile_documents.h"

namespace app::storage::coordinator {

void note_saved_links(std::filesystem::path const& root, std::string_view workspace_id,
                      std::vector<documents::LinkedCollection> links);

// None when no save of the workspace was posted.
std::vector<documents::LinkedCollection> saved_links(std::filesystem::path const& root,
                                                     std::string_view workspace_id);

}  // namespace app::storage::coordinator
