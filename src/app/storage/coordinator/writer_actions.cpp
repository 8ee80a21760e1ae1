#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/tree_write/profile_tree.h"

namespace app::storage::coordinator {

platform::Result<void> save_profile(std::filesystem::path const& root, ProfileSnapshot const& snapshot) {
    auto plan = tree_write::write_profile_tree(root, snapshot, known_workspaces(root));
    auto applied = root::apply_tree_writes(plan);
    // What this save wrote is this process's own from now on.
    std::vector<std::string> ids;
    for (auto const& w : snapshot.workspaces) ids.push_back(w.id);
    if (ids.empty()) ids.emplace_back(tree_write::kLegacyWorkspaceId);
    note_known_workspaces(root, ids);
    if (!applied) return platform::fail(std::move(applied).error().message);
    return {};
}

WriterActions profile_writer_actions() {
    WriterActions actions;
    actions.save = save_profile;
    actions.write_file = [](std::filesystem::path const& path, std::string_view bytes) -> platform::Result<void> {
        if (auto written = root::write_managed_file(path, bytes); !written)
            return platform::fail(std::move(written).error().message);
        return {};
    };
    return actions;
}

}  // namespace app::storage::coordinator
