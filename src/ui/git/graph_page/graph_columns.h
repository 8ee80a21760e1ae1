// The graph table's header (labels, resize handles, the measure of the
// width the fraction columns share) and its Columns menu.
#pragma once

#include <cstddef>

#include "app/collection_git/graph_columns.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

chrome::AnyElement render_graph_header(app::collection_git::GraphColumnLayout const& layout,
                                       chrome::ViewContext const& cx);
// The header cell of fraction column `n` (0 to 3).
chrome::AnyElement render_graph_header_cell(app::collection_git::GraphColumnLayout const& layout,
                                            std::size_t n, chrome::ViewContext const& cx);
chrome::AnyElement render_graph_columns_menu(chrome::ViewContext const& cx);
// The menu row's action: flips column `c` (when it may) and closes the menu.
void toggle_graph_column(app::VelmorApp& v, std::size_t c);

}  // namespace ui::git
