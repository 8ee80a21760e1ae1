#include "ui/git/project_diff/stack_tooltip.h"

#include <memory>
#include <utility>

#include "app/collection_git/panel/project_diff_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/roles.h"

namespace ui::git::project_diff {

namespace pui = platform::ui;
namespace cg = app::collection_git;

pui::AnyElement StackTooltip::render() const {
    auto const roles = chrome::Roles::from(palette);
    auto header = pui::div()
                      .flex_row()
                      .items_center()
                      .justify_between()
                      .gap(16)
                      .text_size(14)
                      .text_color(roles.text)
                      .child(pui::text(title));
    if (detail) header.child(pui::div().text_color(roles.text_muted).child(pui::text(*detail)));
    auto panel = pui::div()
                     .id("stack-tooltip")
                     .flex_col()
                     .rounded(4)
                     .border(1)
                     .border_color(roles.border)
                     .bg(roles.elevated_surface)
                     .shadows(chrome::overlay_shadow(roles))
                     .p(8)
                     .child(std::move(header));
    for (auto const& line : lines)
        panel.child(pui::div().text_size(12).text_color(roles.text_muted).child(pui::text(line)));
    return pui::div().pl(10).pt(8).child(std::move(panel)).into_any();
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
