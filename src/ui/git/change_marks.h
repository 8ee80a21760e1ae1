// Two small marks shared by the git views: how much of a set of changed
// files is staged (the Changes list's boxes, the diff page's file headers)
// and the fold chevron of sections, folders and diff files.
#pragma once

#include <span>

#include "app/collection_git/status.h"
#include "platform/ui/color.h"
#include "platform/ui/elements.h"

namespace ui::git {

// 0 nothing staged, 1 partly staged, 2 every entry fully staged.
int staged_state(std::span<app::collection_git::GitStatusEntry const> entries);
// The same for entries held elsewhere (a group's, without copying them).
int staged_state_of(std::span<app::collection_git::GitStatusEntry const* const> entries);

// A 12 by 12 px chevron, right when collapsed, down when expanded.
platform::ui::Svg render_chevron_icon(bool collapsed, platform::ui::Hsla colour);

}  // namespace ui::git
