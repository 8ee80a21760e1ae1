// The memo of the changes list: the rows last built and what they were built
// from (the status generation, every panel preference, the folded groups and
// folders), shared with whoever reads them. Comparing a generation number
// keeps a frame from reading every status entry just to learn nothing moved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/collection_git/changes/change_rows.h"

namespace app::collection_git::git_changes {

struct ChangesViewCache {
    std::uint64_t status_generation = 0;
    // Where the entries lived and how many: a replaced list that missed its
    // generation bump still shows.
    GitStatusEntry const* entries_data = nullptr;
    std::size_t entries_size = 0;
    GitPanelPrefs prefs;
    std::vector<std::string> collapsed_groups;
    std::vector<std::string> collapsed_folders;
    std::shared_ptr<ChangesView const> view;
};

// The cached rows when the inputs are the same, else freshly built ones,
// which the cache then keeps. `status_generation` must change whenever the
// entries do, in place or by replacement.
std::shared_ptr<ChangesView const> cached_view(ChangesViewCache& cache, std::uint64_t status_generation,
                                               std::vector<GitStatusEntry> const& entries,
                                               GitPanelPrefs const& prefs,
                                               std::vector<std::string> const& collapsed_groups,
                                               std::vector<std::string> const& collapsed_folders);

}  // namespace app::collection_git::git_changes
