/*
 * Draws the stacked tooltip card and answers whether a diff file holds the selected hunk. The
 * card's colours are worked out from the palette at each draw. The selection test turns a file's
 * hunks into row entries and flags, then hands them to the same cursor walk that takes any span of
 * row entries.
 */
#include "ui/git/project_diff/stack_tooltip.h"

#include <memory>
#include <utility>

#include "app/collection_git/panel/project_diff_state.h"
#include "ui/chrome/roles.h"
#include "ui/widgets/tooltips.h"

namespace ui::git::project_diff {

namespace pui = platform::ui;
namespace cg = app::collection_git;

pui::AnyElement StackTooltip::render(pui::Window& w, pui::App& ui) const {
    return widgets::stack_tooltip(title, detail, lines, chrome::Roles::from(palette))(w, ui);
}

std::function<pui::AnyElement(pui::Window&, pui::App&)> picker_row_tooltip(
    std::string title, std::optional<std::string> key_hint, std::vector<std::string> lines,
    app::theme::Theme palette) {
    return [tip = StackTooltip{std::move(title), std::move(key_hint), std::move(lines), std::move(palette)}](
               pui::Window& w, pui::App& ui) {
        StackTooltip const view = tip;
        return view.render(w, ui);
    };
}

bool next_selected_hunk(std::span<DiffRowEntry const> entries, std::size_t& cursor,
                        std::span<bool const> selected) {
    while (cursor < entries.size()) {
        // The cursor moves before the test, so a second call goes on after the hit. With hunk
        // entries 0 and 1 and only hunk 1 selected, the first call returns true with the cursor at
        // 2 and the next returns false.
        auto const e = entries[cursor++];
        if (e.kind == kHunkEntry && e.index < selected.size() && selected[e.index]) return true;
    }
    return false;
}

bool file_has_selected_hunk(cg::ProjectDiffState const& page, std::size_t file) {
    if (!page.files || file >= page.files->size()) return false;
    auto const count = (*page.files)[file].hunks.size();
    // One hunk entry per hunk, in the file's order: what its rows hold, read
    // without walking the whole page's rows for every header drawn.
    std::vector<DiffRowEntry> entries(count);
    for (std::size_t h = 0; h < count; ++h) entries[h] = {kHunkEntry, h};
    // Plain bools: a vector<bool> has no span.
    auto selected = std::make_unique<bool[]>(count);
    // At most one flag is set. The bound keeps a selection past the file's hunks, such as 5 of 3,
    // from writing outside the array.
    if (page.selected_hunk && page.selected_hunk->first == file && page.selected_hunk->second < count)
        selected[page.selected_hunk->second] = true;
    std::size_t cursor = 0;
    return next_selected_hunk(entries, cursor, std::span<bool const>(selected.get(), count));
}

}  // namespace ui::git::project_diff
