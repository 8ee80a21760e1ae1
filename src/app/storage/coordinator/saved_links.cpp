/*
 * Keeps one process-wide map, behind a mutex, from a data root and workspace to the linked
 * collections last noted for that pair. Noting replaces the list and reading hands out a copy, so
 * no caller holds a reference into the map once the lock is gone.
 */
#include "app/storage/coordinator/saved_links.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"

namespace app::storage::coordinator {

namespace {

struct SavedLinks {
    std::mutex saved_links_mutex;  // guards by_workspace
    std::map<std::pair<std::filesystem::path, std::string>, std::vector<documents::LinkedCollection>,
             std::less<>>
        by_workspace;
};

// Never destroyed, as the other writer-side registries.
SavedLinks& saved() {
    static auto* state = new SavedLinks();
    return *state;
}

}  // namespace

void note_saved_links(std::filesystem::path const& root, std::string_view workspace_id,
                      std::vector<documents::LinkedCollection> links) {
    auto& state = saved();
    std::lock_guard lock(state.saved_links_mutex);
    // Assigned, not merged: a second note for the pair drops the first list. An empty list is
    // stored too, and reads the same as a pair never noted.
    state.by_workspace[{path_key(root), std::string(workspace_id)}] = std::move(links);
}

std::vector<documents::LinkedCollection> saved_links(std::filesystem::path const& root,
                                                     std::string_view workspace_id) {
    auto& state = saved();
    std::lock_guard lock(state.saved_links_mutex);
    auto it = state.by_workspace.find(std::pair{path_key(root), std::string(workspace_id)});
    return it == state.by_workspace.end() ? std::vector<documents::LinkedCollection>{} : it->second;
}

}  // namespace app::storage::coordinator
