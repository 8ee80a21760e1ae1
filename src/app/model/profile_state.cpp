#include "app/model/profile_state.h"

#include <atomic>

namespace app::model {

namespace {

// One count for every state, so a mark never stands for two edits of a list
// that moved from one state to another.
std::atomic<std::uint64_t> collection_edits{0};

}  // namespace

CollectionList& ProfileState::collections_mut() {
    collections_version = collection_edits.fetch_add(1, std::memory_order_relaxed) + 1;
    if (collections.use_count() != 1) collections = std::make_shared<CollectionList const>(*collections);
    // Only this handle refers to the list now, and every list it holds was
    // made here or handed over by a loader as the one owner.
    return const_cast<CollectionList&>(*collections);
}

}  // namespace app::model
