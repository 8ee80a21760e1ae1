/*
 * Puts the graph page together: a search bar on top and below it either a message or the commit
 * table with the detail panel beside it. One function picks the body's state from the git state,
 * and the search result is worked out once per drawing and handed to both the bar and the table.
 * The table copies what its rows need into a context that travels with the list's callback.
 * Drawing also writes in one place, where the list's scroll state is reset on a new row count.
 */
#include "ui/git/graph_page/graph_page.h"

#include <algorithm>
#include <memory>

#include "app/collection_git/panel/panel_ops.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/git/graph_page/graph_columns.h"
#include "ui/git/graph_page/graph_details.h"
#include "ui/git/graph_rows.h"

namespace ui::git {

namespace pui = platform::ui;
namespace cg = app::collection_git;

// The order decides which state wins. An error shows even without a target, a missing target shows
// a message instead of a spinner that might not end, and an empty list counts as Empty only once
// loading is done.
GraphBody graph_body_state(app::VelmorApp const& app) {
    auto const& g = app.git;
    if (g.graph_error) return GraphBody::Error;
    if (!app::collection_git::panel::current_git_target(app)) return GraphBody::NoTarget;
    if (!g.graph_loaded) return GraphBody::Loading;
    if (g.graph_commits.empty()) return GraphBody::Empty;
    return GraphBody::Table;
}

// Combines the matching rows with the state of the stored search. Position counts from 1: with
// matches 2, 5, 9 and row 5 selected it is 2. With row 6 selected the lookup lands on 9, which
// differs, so the position stays unset. The lookup needs the matches in ascending order.
GraphSearchView graph_search_view(app::VelmorApp const& app) {
    GraphSearchView out;
    out.matches = app::collection_git::panel::graph_search_matches(app);
    auto const& g = app.git;
    if (g.graph_selection) {
        auto it = std::lower_bound(out.matches.begin(), out.matches.end(), *g.graph_selection);
        if (it != out.matches.end() && *it == *g.graph_selection)
            out.position = static_cast<std::size_t>(it - out.matches.begin()) + 1;
    }
    auto const& s = g.graph_search;
    // A stored search counts only if its text and case setting equal what the box holds now. This
    // keeps an answer to earlier text from being shown as "nothing found" while the user is still
    // typing.
    bool const belongs = s && s->query == platform::text::trim(app.boxes.git_graph_search) &&
                         s->case_sensitive == g.graph_search_case_sensitive;
    out.pending = belongs && s->pending;
    out.nothing_found = belongs && !s->pending && s->shas.empty();
    return out;
}

// Header, rows and panel all draw from one such layout per pass, which keeps the header cells
// lined up with the columns below.
cg::GraphColumnLayout graph_layout(cg::CollectionGitState const& g) {
    return cg::graph_state::column_layout(g.graph_columns_shown, g.graph_column_widths, g.graph_lane_count,
                                          g.graph_path.has_value());
}

namespace {

pui::AnyElement state_message(std::string text, bool loading, chrome::ViewContext const& cx) {
    auto msg = pui::div()
                   .id("git-graph-empty")
                   .flex_row()
                   .flex_grow()
                   .size_full()
                   .gap(4)
                   .items_center()
                   .justify_center()
                   .text_size(16)
                   .text_color(cx.roles.text_placeholder)
                   .child(pui::text(std::move(text)));
    if (loading)
        msg.child(pui::div()
                      .id("git-graph-loading")
                      .child(chrome::render_accent_spinner(pui::ElementId("git-graph-loading", 1),
                                                           cx.app.settings.animations, cx.roles)));
    return std::move(msg).into_any();
}

pui::AnyElement table(cg::GraphColumnLayout const& layout, GraphSearchView const& search,
                      chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    std::size_t const count = graph_item_count(g);
    // A new count (a reload, a longer page) starts again at the top.
    auto& list_state = g.graph_list.state();
    // The handle gives write access even through the const state, so this happens while drawing
    // and has to come before the list is built from it. An unchanged count keeps the scroll
    // offset.
    if (list_state.count != count) {
        list_state.count = count;
        list_state.offset = 0;
    }
    GraphRowsContext ctx;
    // The rows get a search text only when something matched; otherwise the context keeps its
    // default.
    if (!search.matches.empty()) {
        ctx.search_text = std::string(platform::text::trim(cx.app.boxes.git_graph_search));
        ctx.case_sensitive = g.graph_search_case_sensitive;
    }
    // Left at its default when the graph column is hidden, so the rows reserve no width from the
    // layout for it.
    if (layout.graph_shown) ctx.graph_width = layout.graph_width;
    ctx.column_weights = layout.fractions;
    ctx.palette = cx.palette;
    // The context is copied into the callback, and the shared pointer lets those copies use one
    // list of matches instead of duplicating it.
    ctx.match_rows = std::make_shared<std::vector<std::size_t> const>(search.matches);
    ctx.app = cx.entity;
    // A plain pointer, so the slots must outlive the list's callback.
    ctx.slots = &cx.slots;
    auto list = pui::uniform_list("git-graph-rows", count,
                                  [ctx](std::size_t b, std::size_t e, pui::Window& w, pui::App& ui) {
                                      return render_git_graph_range(ctx, b, e, w, ui);
                                  })
                    .track_scroll(g.graph_list);
    auto column = pui::div()
                      .relative_position()
                      .flex_col()
                      .flex_1()
                      .flex_basis(pui::px(0))
                      .h_full()
                      .min_w_0()
                      .child(render_graph_header(layout, cx))
                      .child(pui::div()
                                 .id("git-graph-list")
                                 .flex_col()
                                 .flex_grow()
                                 .min_w_0()
                                 .min_h(0.f)
                                 .child(std::move(list)));
    // Hung on the table's column and not on the whole row, so the menu belongs to the table's
    // corner even when the detail panel is open.
    if (g.graph_columns_menu_open) column.child(render_graph_columns_menu(cx));
    auto row = pui::div().flex_row().size_full().min_w_0().child(std::move(column));
    // The panel has a fixed width and the column a zero basis, so the table gives up the space
    // when the panel appears.
    if (auto details = render_graph_details(cx)) row.child(std::move(*details));
    return std::move(row).into_any();
}

}  // namespace

chrome::AnyElement render_git_graph(chrome::ViewContext const& cx) {
    // Computed before the state is known because the search bar is drawn in all states, not only
    // above the table.
    auto const search = graph_search_view(cx.app);
    auto body = pui::div().flex_row().flex_grow().min_h(0.f).min_w_0();
    auto const& g = cx.app.git;
    switch (graph_body_state(cx.app)) {
        case GraphBody::Error:
            // Reading the error is valid here because the Error state is returned only when one is
            // set.
            body.child(state_message("Error loading: " + *g.graph_error, false, cx));
            break;
        case GraphBody::NoTarget:
        case GraphBody::Empty: body.child(state_message("No commits found", false, cx)); break;
        case GraphBody::Loading: body.child(state_message("Loading", true, cx)); break;
        case GraphBody::Table: body.child(table(graph_layout(g), search, cx)); break;
    }
    return pui::div()
        .id("git-graph")
        .relative_position()
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .child(render_graph_search_bar(cx, search))
        .child(std::move(body))
        .into_any();
}

}  // namespace ui::git
