// The git views' floating card (`StackTooltip`): a title with an optional
// key hint at its right, then its lines, drawn by the shared stacked
// tooltip. And the diff-row test: whether the entries left from a cursor
// name a selected hunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/collection_git/panel/project_diff_state.h"
#include "app/theme/palette.h"
#include "platform/ui/element.h"
#include "platform/ui/window.h"

namespace ui::git::project_diff {

struct StackTooltip {
    std::string title;
    std::optional<std::string> detail;
    std::vector<std::string> lines;
    app::theme::Theme palette;

    platform::ui::AnyElement render(platform::ui::Window& w, platform::ui::App& ui) const;
};

// The tooltip of the picker's branch and stash rows: it owns copies of what
// it is given and makes a `StackTooltip` of them each time the tooltip shows.
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> picker_row_tooltip(
    std::string title, std::optional<std::string> key_hint, std::vector<std::string> lines,
    app::theme::Theme palette);

inline constexpr std::uint8_t kHunkEntry = 1;

struct DiffRowEntry {
    std::uint8_t kind = 0;
    std::size_t index = 0;
};

// Walks from `cursor`: true at the first hunk entry whose hunk is selected,
// with the cursor after it; false with the cursor at the end. An index past
// the hunk list is passed over.
bool next_selected_hunk(std::span<DiffRowEntry const> entries, std::size_t& cursor,
                        std::span<bool const> selected);

// Whether file `file` holds the page's selected hunk, by the walk above over
// the file's hunk entries; the file header draws its highlight from it.
bool file_has_selected_hunk(app::collection_git::ProjectDiffState const& page, std::size_t file);

}  // namespace ui::git::project_diff
