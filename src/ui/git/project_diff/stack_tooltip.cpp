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

bool next_selected_hunk(std::span<DiffRowEntry const> entries, std::size_t& cursor,
                        std::span<bool const> selected) {
    while (cursor < entries.size()) {
        auto const e = entries[cursor++];
        if (e.kind == kHunkEntry && e.index < selected.size() && selected[e.index]) return true;
    }
    return false;
}

bool file_has_selected_hunk(cg::ProjectDiffState const& page, std::size_t file) {
    if (!page.files || file >= page.files->size()) return false;
    std::vector<DiffRowEntry> entries;
    for (auto const& row : page.rows)
        if (auto const* h = std::get_if<cg::diff_row::HunkHeader>(&row); h && h->file == file)
            entries.push_back({kHunkEntry, h->hunk});
    auto const count = (*page.files)[file].hunks.size();
    // Plain bools: a vector<bool> has no span.
    auto selected = std::make_unique<bool[]>(count);
    if (page.selected_hunk && page.selected_hunk->first == file && page.selected_hunk->second < count)
        selected[page.selected_hunk->second] = true;
    std::size_t cursor = 0;
    return next_selected_hunk(entries, cursor, std::span<bool const>(selected.get(), count));
}

}  // namespace ui::git::project_diff
