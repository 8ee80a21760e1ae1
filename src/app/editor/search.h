// The request body's search bar (`BodySearch`): whether it shows and which
// match is current. The matches themselves are recomputed from the body and
// the search text whenever they are needed (`VelmorApp::body_search_matches`).
#pragma once

#include <cstdint>

#include "platform/ui/element.h"

namespace app::editor {

// The body editor's lines, for scrolling a match into view.
inline constexpr float kBodyLineHeight = 23;
inline constexpr float kBodyTopPadding = 12;

struct BodySearch {
    bool open = false;
    bool match_active = false;
    std::uint64_t match_index = 0;
    // The body editor's scroll area.
    platform::ui::ScrollHandle body_scroll;
};

}  // namespace app::editor
