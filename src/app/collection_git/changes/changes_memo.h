// The memo of the changes list: a SipHash-1-3 (both keys zero) of
// everything the rows depend on (the status entries, every panel
// preference, the folded groups and folders) and the rows last built for
// it, shared with whoever reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/collection_git/changes/change_rows.h"

namespace app::collection_git::git_changes {

std::uint64_t changes_view_hash(std::vector<GitStatusEntry> const& entries, GitPanelPrefs const& prefs,
                                std::vector<std::string> const& collapsed_groups,
                                std::vector<std::string> const& collapsed_folders);

struct ChangesViewCache {
    std::uint64_t hash = 0;
    std::shared_ptr<ChangesView const> view;
};

// The cached rows when the inputs hash the same, else freshly built ones,
// which the cache then keeps.
std::shared_ptr<ChangesView const> cached_view(ChangesViewCache& cache,
                                               std::vector<GitStatusEntry> const& entries,
                                               GitPanelPrefs const& prefs,
                                               std::vector<std::string> const& collapsed_groups,
                                               std::vector<std::string> const& collapsed_folders);

}  // namespace app::collection_git::git_changes
