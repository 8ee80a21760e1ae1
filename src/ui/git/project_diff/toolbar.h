// The 32 px bar above the project diff (`render_diff_toolbar`): fold all,
// unified/split, the title and scope pills of a working-tree diff, the line
// counts, and either the commit's graph and host buttons or the hunk
// navigation, hunk and whole-status staging and Commit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/chrome/view_context.h"

namespace ui::git::project_diff {

// What the toolbar decides from the page and the status each frame.
struct ToolbarFacts {
    bool has_files = false;
    bool any_collapsed = false;
    // Of the target hunk; none without one.
    std::optional<app::collection_git::HunkStageState> target_state;
    bool has_hunks = false;
    bool working_tree = false;
    bool has_unstaged = false;
    bool has_staged = false;
    bool unstage_all_mode = false;
    std::optional<std::string> commit_link;
};

ToolbarFacts toolbar_facts(app::VelmorApp const& app);

// The host button's icon for a hosting-site name.
std::string_view host_icon(std::string_view site);

// Switches the open diff to the split or unified layout and keeps it as
// the preference; false when nothing changed.
bool set_diff_layout(app::VelmorApp& v, bool split);

platform::ui::AnyElement render_diff_toolbar(chrome::ViewContext const& cx, std::uint64_t added,
                                             std::uint64_t removed);

}  // namespace ui::git::project_diff
