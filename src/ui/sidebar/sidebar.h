// The left sidebar (`render_sidebar`): the History / Collections / Project
// switcher, the search field, one virtual list of history entries or of the
// collections tree, the hover card with a cut-off request's full URL and
// the resize handle; and the two row menus the root view places above the
// window (`render_folder_context_menu`, `render_collection_context_menu`).
// Views keep nothing: everything is read from `VelmorApp` each frame.
#pragma once

#include "app/library/sidebar_rows.h"
#include "ui/chrome/view_context.h"

namespace ui::sidebar {

using platform::ui::AnyElement;

// The sidebar slot's view.
AnyElement render_sidebar(chrome::ViewContext const& cx);

// The row element of one collections-list row.
AnyElement render_sidebar_row(chrome::ViewContext const& cx, app::library::SidebarRows const& rows,
                              std::size_t index, bool overflow);

// One saved request's row; `collection_id` is set for rows of the tree.
enum class RowContext : std::uint8_t { History, Favorites, Collection };
AnyElement render_request_row(chrome::ViewContext const& cx, std::string const& prefix,
                              domain::collection::SavedRequest const& request, RowContext context,
                              std::optional<std::string> const& collection_id, float inset, bool overflow);

// Empty elements while their menu is closed.
AnyElement render_folder_context_menu(chrome::ViewContext const& cx);
AnyElement render_collection_context_menu(chrome::ViewContext const& cx);

}  // namespace ui::sidebar
