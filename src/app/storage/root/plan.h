// `TreeWritePlan`: the files of one save before any is written, keyed by
// path (compared component by component), and the paths to remove; the last
// write or removal scheduled for a path wins. The writers fill it and
// `apply_tree_writes` carries it out.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app::storage::root {

// Who may read a written file: everyone the folder lets in, or only the
// user (0600 files, new folders 0700) for secrets and machine-local values.
enum class FileAccess { shared, owner_only };

struct PlannedFile {
    std::string bytes;
    FileAccess access = FileAccess::shared;

    friend bool operator==(PlannedFile const&, PlannedFile const&) = default;
};

struct TreeWritePlan {
    // std::filesystem::path orders and compares by component.
    std::map<std::filesystem::path, PlannedFile> writes;
    std::vector<std::filesystem::path> removals;

    void write(std::filesystem::path&& path, std::string bytes, FileAccess access = FileAccess::shared);
    void write(std::filesystem::path const& path, std::string bytes, FileAccess access = FileAccess::shared);
    void remove(std::filesystem::path const& path);
};

}  // namespace app::storage::root
