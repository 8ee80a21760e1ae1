#include "app/storage/tree_read/unloaded_files.h"

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/root/paths.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;

std::vector<fs::path> unloaded_paths_of(fs::path const& workspace_folder, std::span<LoadError const> errors) {
    auto const folder = workspace_folder.lexically_normal();
    std::vector<fs::path> out;
    for (auto const& e : errors) {
        auto path = e.path.lexically_normal();
        auto rel = path.lexically_relative(folder);
        if (rel.empty() || *rel.begin() == "..") continue;
        // Without its root or folder file, nothing below the folder was read.
        auto const name = path.filename();
        if (name == domain::opencollection::kRootFileName || name == domain::opencollection::kFolderFileName)
            path = path.parent_path();
        out.push_back(std::move(path));
    }
    return out;
}

void keep_unloaded_files(fs::path const& root, std::string_view workspace_id,
                         std::span<LoadError const> errors) {
    auto paths = unloaded_paths_of(root::workspace_dir(root, workspace_id), errors);
    if (!paths.empty()) coordinator::note_unloaded_paths(root, paths);
}

}  // namespace app::storage::tree_read
