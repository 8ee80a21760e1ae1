// The commit graph page (`render_git_graph`): the search bar over the
// table, the body (a state message, or the header, the commit list, the
// Columns menu and the detail panel of the selected commit). A plain view
// of the git panel state; every press changes that state and redraws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/collection_git/graph_columns.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

// What the page's body shows, tested in this order.
enum class GraphBody : std::uint8_t { Error, NoTarget, Loading, Empty, Table };
GraphBody graph_body_state(app::VelmorApp const& app);

// The search bar's values of one frame.
struct GraphSearchView {
    std::vector<std::size_t> matches;
    // 1 + the selected row's place among the matches; 0 when it is none.
    std::size_t position = 0;
    bool pending = false;
    bool nothing_found = false;
};
GraphSearchView graph_search_view(app::VelmorApp const& app);

// This frame's column layout of the page.
app::collection_git::GraphColumnLayout graph_layout(app::collection_git::CollectionGitState const& g);

chrome::AnyElement render_git_graph(chrome::ViewContext const& cx);
chrome::AnyElement render_graph_search_bar(chrome::ViewContext const& cx, GraphSearchView const& search);

}  // namespace ui::git
