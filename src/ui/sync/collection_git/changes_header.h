// The Changes view's header bar: View Diff with the line totals, the view
// options button and its menu, and the stage split button whose main part
// stages (or unstages) every change and whose chevron opens the changes
// menu.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "app/collection_git/status.h"
#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

struct GitPanelViews;

// At least one entry, and every entry fully staged (an "U" never is).
bool all_entries_staged(std::vector<app::collection_git::GitStatusEntry> const& entries);
// Added and removed lines over every path.
std::pair<std::uint64_t, std::uint64_t> line_totals(app::VelmorApp const& app);
// "Ctrl+G D" with the standard labels.
std::string view_diff_key_text();

platform::ui::AnyElement render_changes_header(chrome::ViewContext const& cx, GitPanelViews const& views);

}  // namespace ui::sync::collection_git
