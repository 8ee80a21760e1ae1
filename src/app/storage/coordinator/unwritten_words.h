// The change a collection held over its folder, in the words the window
// tells it with when the change could not be put back (`held_change_words`):
// "the folder “Items” renamed to “Things”", "the request “A” removed", and
// so on, from the two trees as read from disk. Used by the storage writer
// when it keeps a refused collection.
#pragma once

#include <string>

#include "domain/collection/model.h"

namespace app::storage::coordinator {

// At most three changes named, in tree order, then "and <n> more"; empty
// when the trees hold the same.
std::string held_change_words(domain::collection::RequestCollection const& on_disk,
                              domain::collection::RequestCollection const& held);

}  // namespace app::storage::coordinator
