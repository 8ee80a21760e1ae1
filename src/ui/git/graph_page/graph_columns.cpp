/*
 * Draws the header row of the graph table and the Columns menu, and turns mouse presses on them
 * into changes of the app's git state. The header is laid out from a ready-made column layout: a
 * fixed-width graph cell first, then up to four cells that share the remaining width by their
 * fractions. A measuring box in the header reports that remaining width back into the state. A
 * press on a resize handle only records a drag there, and a right press on the header opens the
 * menu. Menu rows, by mouse or through menu_nav, end in the same toggle function.
 */
#include "ui/git/graph_page/graph_columns.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/collection_git/menu_nav.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"

namespace ui::git {

namespace pui = platform::ui;
namespace cg = app::collection_git;

namespace {

// Index 0 is the graph column and fraction column n is entry n + 1, so fraction column 0 is
// "Description". The order must match kMenuIds and graph_columns_shown, because one index c is
// used for all three.
constexpr std::array<char const*, 5> kLabels = {"Graph", "Description", "Date", "Author", "Commit"};
// These serve both as element ids and as the keys menu_nav uses to tell which row is highlighted.
constexpr std::array<char const*, 5> kMenuIds = {"git-graph-col-graph", "git-graph-col-description",
                                                 "git-graph-col-date", "git-graph-col-author",
                                                 "git-graph-col-commit"};

pui::AnyElement column_label(char const* label, chrome::Roles const& r) {
    return pui::div()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(14)
        .text_color(r.text_placeholder)
        .child(pui::text(label))
        .into_any();
}

}  // namespace

// The result of toggle_column is dropped on purpose: the transient UI is cleared even when the
// column was not allowed to flip. Whether a path filter is set is passed along as an input to that
// decision.
void toggle_graph_column(app::VelmorApp& v, std::size_t c) {
    (void)cg::graph_state::toggle_column(v.git.graph_columns_shown, c, v.git.graph_path.has_value());
    v.reset_transient_ui();
    v.git.clear_transient_ui();
}

chrome::AnyElement render_graph_header_cell(cg::GraphColumnLayout const& layout, std::size_t n,
                                            chrome::ViewContext const& cx) {
    // A zero basis makes the width come from the fraction alone and not from the label, so
    // fractions 0.5 and 0.25 give a 2 to 1 split. The zero minimum lets a cell get narrower than
    // its text, which then ends in an ellipsis.
    auto cell = pui::div()
                    .id("git-graph-header-" + std::to_string(n))
                    .relative_position()
                    .flex_grow(layout.fractions[n])
                    .flex_basis(pui::px(0))
                    .min_w_0()
                    .px(4)
                    .overflow_hidden()
                    .child(column_label(kLabels[n + 1], cx.roles));
    // A handle is added only when the layout names a neighbour to trade width with. It is 8 wide
    // and set 4 past the right edge, which centres it on the border between the two columns.
    if (auto m = cg::graph_state::column_neighbour(layout, n)) {
        cell.child(pui::div()
                       .id("git-graph-handle-" + std::to_string(n))
                       .absolute()
                       .top(0)
                       .right(-4)
                       .w(8)
                       .h_full()
                       .cursor(pui::CursorStyle::ResizeColumn)
                       .on_mouse_down(pui::MouseButton::Left,
                                      [weak = cx.entity, n, m = *m](pui::MouseDownEvent const& e,
                                                                    pui::Window& w, pui::App& ui) {
                                          w.stop_propagation();
                                          chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                              // Keeps both column numbers and the pointer's x at
                                              // the press, which is the starting point for
                                              // measuring the drag. No width changes here.
                                              v.git.graph_drag = {cg::GraphDrag::Kind::Column, n, m};
                                              v.git.graph_drag_last_x = e.position.x;
                                          });
                                      }));
    }
    return std::move(cell).into_any();
}

chrome::AnyElement render_graph_header(cg::GraphColumnLayout const& layout, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    float const graph_width = layout.graph_width;
    auto header =
        pui::div()
            .id("git-graph-header")
            .relative_position()
            .flex_row()
            .w_full()
            .flex_none()
            .items_center()
            .py(4)
            .px(6)
            .border_b(1)
            .border_color(r.border_variant)
            .child(chrome::measuring_box(
                "git-graph-header-measure", [weak = cx.entity, graph_width](pui::Bounds b, pui::App& ui) {
                    // The 12 is the header's padding of 6 on both sides. A header 900 wide with a
                    // graph of 120 leaves 900 - 12 - 120 = 768 for the fraction columns. The floor
                    // of 1 keeps the stored width positive in a very narrow window.
                    float const w = std::max(b.size.width - 12 - graph_width, 1.f);
                    (void)weak.update(ui, [&](app::VelmorApp& v, auto&) { v.git.graph_table_width = w; });
                }));
    if (layout.graph_shown)
        header.child(pui::div()
                         .w(layout.graph_width)
                         .flex_none()
                         .px(4)
                         .overflow_hidden()
                         .child(column_label(kLabels[0], r)));
    // A fraction of 0 means the column gets no cell. Skipping inside the loop keeps n as the
    // column number, so ids and drag records do not shift when an earlier column is hidden.
    for (std::size_t n = 0; n < 4; ++n)
        if (layout.fractions[n] > 0) header.child(render_graph_header_cell(layout, n, cx));
    header.on_mouse_down(pui::MouseButton::Right,
                         [weak = cx.entity](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                             w.stop_propagation();
                             chrome::update_app(weak, ui, [](app::VelmorApp& v, auto&) {
                                 // Clearing has to come before the flag is set, since the same two
                                 // calls are what close this menu in toggle_graph_column.
                                 v.reset_transient_ui();
                                 v.git.clear_transient_ui();
                                 v.git.graph_columns_menu_open = true;
                             });
                         });
    return std::move(header).into_any();
}

chrome::AnyElement render_graph_columns_menu(chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    bool const filtered = g.graph_path.has_value();
    auto menu = chrome::render_menu_surface(r)
                    .id("git-graph-columns-menu")
                    .top(30)
                    .right(6)
                    .child(pui::div()
                               .py(4)
                               .px(6)
                               .text_size(12)
                               .text_color(r.text_placeholder)
                               .child(pui::text("Columns")));
    // With a path filter the list starts at 1, so the Graph column is not offered.
    for (std::size_t c = filtered ? 1 : 0; c < 5; ++c) {
        bool const shown = g.graph_columns_shown[c];
        std::string const id = kMenuIds[c];
        auto row = pui::div().id(id).h(24).px(6).flex_row().items_center().gap(6).rounded(4).cursor_pointer();
        // The menu_nav highlight wins over the background of a shown column, and only a row with
        // neither gets a hover colour.
        if (cg::menu_nav::is_highlighted(id))
            row.bg(r.element_hover);
        else if (shown)
            row.bg(r.element_selected);
        else
            row.hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); });
        // This is the menu_nav route to the toggle, while the mouse handler below is the other
        // one; a change in what a row does belongs in toggle_graph_column so both follow. The
        // index is captured by value because the action outlives this loop pass.
        auto action = std::make_shared<std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)>>(
            [c](app::VelmorApp& v, pui::Context<app::VelmorApp>& x) {
                toggle_graph_column(v, c);
                x.notify();
            });
        // The box is added with or without a tick, so the labels stay in line.
        auto box = pui::div().size(11).flex_none().flex().items_center().justify_center();
        if (shown) box.child(chrome::icon("icons/check.svg", 11, r.text_accent));
        row.child(cg::menu_nav::nav_item(pui::div().into_any(), id, action))
            .child(std::move(box))
            .child(pui::div()
                       .flex_grow()
                       .min_w_0()
                       .overflow_hidden()
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .text_size(11.5f)
                       .text_color(r.text)
                       .child(pui::text(kLabels[c])))
            .on_mouse_down(pui::MouseButton::Left, [weak = cx.entity, c](pui::MouseDownEvent const&,
                                                                         pui::Window& w, pui::App& ui) {
                w.stop_propagation();
                chrome::update_app(weak, ui, [c](app::VelmorApp& v, auto&) { toggle_graph_column(v, c); });
            });
        menu.child(std::move(row));
    }
    return std::move(menu).into_any();
}

}  // namespace ui::git
