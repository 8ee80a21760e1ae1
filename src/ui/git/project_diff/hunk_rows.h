// The rows of the project diff that belong to a hunk or a conflict block:
// the wrapper of a changed line that selects and hovers its hunk and, on the
// hunk's first changed row, hangs the controls tab (Stage/Unstage and
// Restore) while the hunk is selected or hovered; and the header of one
// conflict block with its Use Ours / Use Theirs / Use Both buttons.
#pragma once

#include <cstddef>

#include "ui/chrome/view_context.h"

namespace ui::git::project_diff {

using platform::ui::AnyElement;

struct HunkRowInput {
    std::size_t row = 0;
    std::size_t file = 0;
    std::size_t hunk = 0;
    // The row shows an added or removed line (on either side).
    bool changed = false;
    // The row holds the hunk's first added or removed line.
    bool first_change = false;
};

// Whether the row carries the hunk's controls this frame.
bool hunk_controls_shown(app::VelmorApp const& app, HunkRowInput const& in);

AnyElement render_hunk_row(chrome::ViewContext const& cx, HunkRowInput const& in, AnyElement line);

// "Current" and "Incoming" stand in for empty labels.
std::string conflict_side_label(std::string const& label, bool ours);

AnyElement render_conflict_header(chrome::ViewContext const& cx, std::size_t file, std::size_t block,
                                  app::collection_git::ConflictBlock const& conflict);

}  // namespace ui::git::project_diff
