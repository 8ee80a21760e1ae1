#include "app/model/profile_state.h"

namespace app::model {

CollectionList& ProfileState::collections_mut() {
    ++collections_version;
    if (collections.use_count() != 1) collections = std::make_shared<CollectionList const>(*collections);
    // Only this handle refers to the list now, and every list it holds was
    // made here or handed over by a loader as the one owner.
    return const_cast<CollectionList&>(*collections);
}

}  // namespace app::model
