// The save-target menu under the collection button (`render_collection_menu`):
// the search field, the Favorites row, the collections in scope as a tree
// and the entries that create a collection or a folder from the typed text.
#pragma once

#include <vector>

#include "app/collection_menu/save_target.h"
#include "ui/request_panels/kit.h"

namespace ui::request_panels {

// Tree row `ix`: a collection row with its expand toggle, or a folder row
// under its guide lines; empty when its collection or folder is gone.
pui::AnyElement collection_menu_list_row(ViewContext const& cx, app::collection_menu::MenuRows const& tree,
                                         std::size_t ix);
// "Create collection" and "New Folder", as the entries offer them.
void render_collection_menu_create_rows(pui::Div& menu,
                                        std::vector<app::collection_menu::MenuEntry> const& entries,
                                        ViewContext const& cx);

pui::Div render_collection_menu(ViewContext const& cx);

}  // namespace ui::request_panels
