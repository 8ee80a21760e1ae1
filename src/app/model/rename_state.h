// The rename box of the sidebar (`RenameState`): which collection is being
// renamed and the name typed so far.
#pragma once

#include <optional>
#include <string>

namespace app::model {

struct RenameState {
    std::optional<std::string> collection_id;
    std::string text;
    // The collection was just made and has no folder yet: the rename's end
    // gives it one named after the name it ends with.
    bool new_collection = false;
};

}  // namespace app::model
