/*
 * Turns load errors into the paths that were not read below the given areas, and hands them over
 * to replace those held for the root. Paths are compared as text after normalising, without
 * touching the disk.
 */
#include "app/storage/tree_read/unloaded_files.h"

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/tree_read/collection_tree.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;

namespace {

// The area itself counts, as its relative path is ".". For the area "/a", "/a/b" gives "b" and is
// inside, while "/c" gives "../c" and is not. An empty result means the two cannot be related,
// such as an absolute and a relative path.
bool at_or_below(fs::path const& path, fs::path const& area) {
    auto rel = path.lexically_relative(area);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::vector<fs::path> unloaded_paths_of(std::span<fs::path const> areas, std::span<LoadError const> errors) {
    std::vector<fs::path> out;
    for (auto const& e : errors) {
        if (e.message.starts_with(kSameIdNotice)) continue;
        auto path = e.path.lexically_normal();
        // "a/b/" names the folder b, as the pruning walks it.
        if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
        bool inside = false;
        for (auto const& area : areas) inside = inside || at_or_below(path, area.lexically_normal());
        if (!inside) continue;
        // Without its root or folder file, nothing below the folder was read.
        auto const name = path.filename();
        if (name == domain::opencollection::kRootFileName || name == domain::opencollection::kFolderFileName)
            path = path.parent_path();
        out.push_back(std::move(path));
    }
    return out;
}

void keep_unloaded_files(fs::path const& root, std::span<fs::path const> areas,
                         std::span<LoadError const> errors) {
    coordinator::replace_unloaded_paths(root, areas, unloaded_paths_of(areas, errors));
}

}  // namespace app::storage::tree_read
