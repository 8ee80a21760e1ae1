// The rename box of the sidebar (`RenameState`): which collection is being
// renamed and the name typed so far.
#pragma once

#include <optional>
#include <string>

namespace app::model {

struct RenameState {
    std::optional<std::string> collection_id;
    std::string text;
};

}  // namespace app::model
