// The save-target menu under the collection button (`render_collection_menu`):
// the search field, the Favorites row, the collections in scope as a tree
// and the entries that create a collection or a folder from the typed text.
#pragma once

#include "ui/request_panels/kit.h"

namespace ui::request_panels {

pui::Div render_collection_menu(ViewContext const& cx);

}  // namespace ui::request_panels
