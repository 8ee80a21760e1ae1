/*
 * Keeps the last built rows with their inputs, so that cached_view rebuilds only when one of those
 * inputs differs.
 */
#include "app/collection_git/changes/changes_memo.h"

namespace app::collection_git::git_changes {

std::shared_ptr<ChangesView const> cached_view(ChangesViewCache& cache, std::uint64_t status_generation,
                                               std::vector<GitStatusEntry> const& entries,
                                               GitPanelPrefs const& prefs,
                                               std::vector<std::string> const& collapsed_groups,
                                               std::vector<std::string> const& collapsed_folders) {
    // Entries are compared by address and count, not content, so an edit in place is noticed only
    // through the generation. A null view forces the first build.
    if (cache.view && cache.status_generation == status_generation && cache.entries_data == entries.data() &&
        cache.entries_size == entries.size() && cache.prefs == prefs &&
        cache.collapsed_groups == collapsed_groups && cache.collapsed_folders == collapsed_folders)
        return cache.view;
    // Replaces the pointer, not the rows behind it, so a reader still holding the earlier view
    // keeps it unchanged.
    cache.view =
        std::make_shared<ChangesView const>(build_view(entries, prefs, collapsed_groups, collapsed_folders));
    cache.status_generation = status_generation;
    cache.entries_data = entries.data();
    cache.entries_size = entries.size();
    cache.prefs = prefs;
    cache.collapsed_groups = collapsed_groups;
    cache.collapsed_folders = collapsed_folders;
    return cache.view;
}

}  // namespace app::collection_git::git_changes
