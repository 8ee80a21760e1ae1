// The branch, remote and stash picker: the values every row of a frame
// needs (`PickerViewModel`), the floating card, the row widget, the branch
// and stash rows, the filter row with its branch filter menu, the popover
// the branch buttons host and the modal the root view draws with its tabs
// and footer. Rows act only while the row they were drawn for is still at
// their index, so a list that changed under the pointer is never acted on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/collection_git/picker_state.h"
#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

struct PickerViewModel {
    std::optional<std::size_t> hovered_delete;
    std::optional<app::collection_git::DefaultBranchChoice> default_base;
    std::optional<std::string> current_branch;
    chrome::Roles roles;
    // Unix seconds, read once per frame.
    std::int64_t now = 0;
    bool twelve_hour = false;
    bool alt_held = false;

    static PickerViewModel make(chrome::ViewContext const& cx);
};

// The inputs of each list, hashed (FNV-1a 64); equal inputs, equal keys.
std::uint64_t branch_list_key(app::collection_git::CollectionGitState const& g, std::size_t row_count);
std::uint64_t stash_list_key(app::collection_git::CollectionGitState const& g, std::size_t matches);

// The card of both forms, `width` px wide; a left press focuses the filter
// and Alt changes redraw the rows.
platform::ui::Div render_picker_surface(float width, chrome::ViewContext const& cx);

// Row `index` of the branch list (headers included); an empty element past
// the end.
platform::ui::AnyElement render_branch_row(PickerViewModel const& vm, std::size_t index,
                                           chrome::ViewContext const& cx);
// Item `index` of the filtered stash list.
platform::ui::AnyElement render_stash_row(PickerViewModel const& vm, std::size_t index,
                                          chrome::ViewContext const& cx);

platform::ui::AnyElement render_git_picker_filter(bool stash_tab, chrome::ViewContext const& cx);
// The list, "Remote name can't be empty", or none.
std::optional<platform::ui::AnyElement> render_git_picker_branches(PickerViewModel const& vm,
                                                                   chrome::ViewContext const& cx);

// Drawn by the branch buttons while the picker is open as a popover: a
// zero-size anchor whose card opens upwards, 8 px inside the window.
platform::ui::AnyElement render_git_picker_popover(chrome::ViewContext const& cx);
// Drawn by the root view while the picker is open as a modal.
platform::ui::AnyElement render_git_picker(chrome::ViewContext const& cx);

}  // namespace ui::git
