// `SyncSnapshot`: one workspace's synchronised lists (history, favourites,
// collections) as read from a sync tree or taken from this machine, the
// value the sync merges compare and produce.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "domain/collection/model.h"

namespace domain::sync {

struct SyncSnapshot {
    std::vector<collection::SavedRequest> history;
    std::vector<collection::SavedRequest> favorites;
    std::vector<collection::RequestCollection> collections;
    // Milliseconds since the Unix epoch.
    std::uint64_t updated_at = 0;
    std::uint32_t version = 1;

    bool operator==(SyncSnapshot const&) const = default;

    // Copies of the lists, in their order.
    static SyncSnapshot from_lists(std::span<collection::SavedRequest const> history,
                                   std::span<collection::SavedRequest const> favorites,
                                   std::span<collection::RequestCollection const> collections,
                                   std::uint64_t updated_at) {
        return {{history.begin(), history.end()},
                {favorites.begin(), favorites.end()},
                {collections.begin(), collections.end()},
                updated_at,
                1};
    }
};

}  // namespace domain::sync
