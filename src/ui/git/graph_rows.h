// The rows of the commit graph page's list: one 30 px table line per loaded
// commit (the lane drawing, the refs as chips and the subject with the
// search matches tinted, the date, the author and the short hash), a "Load
// more commits" line below a full page, and the lane painter of the Graph
// cell. Rows keep no state; the page builds the visible ones every frame
// from the panel state and the `GraphRowsContext` it captures.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/collection_git/graph_lanes.h"
#include "app/collection_git/panel/panel_state.h"
#include "app/theme/palette.h"
#include "components/graph_edges.h"
#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

inline constexpr float kGraphRowHeight = 30;
inline constexpr float kLanePitch = 16;
inline constexpr float kLaneMargin = 12;
inline constexpr float kDotDiameter = 7;
inline constexpr float kDotGap = 5;
inline constexpr float kLaneReach = 16.f / 3.f;

struct GraphRowsContext {
    // Trimmed; none while no search is active.
    std::optional<std::string> search_text;
    bool case_sensitive = false;
    // None while the Graph column is hidden.
    std::optional<float> graph_width;
    // Description, Date, Author, Commit; 0 hides a column.
    std::array<float, 4> column_weights{};
    app::theme::Theme palette;
    // The rows whose commits match the search, ascending.
    std::shared_ptr<std::vector<std::size_t> const> match_rows;
    platform::ui::WeakEntity<app::VelmorApp> app;
    chrome::ViewSlots const* slots = nullptr;
};

// The loaded commits, plus the load-more line once a full page is loaded.
std::size_t graph_item_count(app::collection_git::CollectionGitState const& g);
// Accent `colour` mod the theme's accents (at most 13; at least 1).
platform::ui::Rgba lane_accent(app::theme::Theme const& palette, std::uint64_t colour);
// Byte ranges of the non-overlapping occurrences of the trimmed `query`,
// left to right; ASCII-only case folding unless `case_sensitive`.
std::vector<std::pair<std::size_t, std::size_t>> subject_match_ranges(std::string_view subject,
                                                                      std::string_view query,
                                                                      bool case_sensitive);

// The lines of one row's Graph cell, by colour index.
components::EdgePathMap graph_lane_paths(platform::ui::Bounds cell,
                                         app::collection_git::GraphLaneRow const& r);
// Strokes the lines colour by colour, then the dot, clipped to the cell.
void paint_graph_lanes(platform::ui::Bounds cell, app::collection_git::GraphLaneRow const& r,
                       app::theme::Theme const& palette, platform::ui::Window& w);

// A text cell of a fraction column: `text` when emphasised, else muted; the
// caller adds the text.
platform::ui::Div render_graph_row_cell(float fraction, bool emphasised, chrome::Roles const& roles);

// "Load more commits", `height` high; a left press runs `grow` and redraws.
platform::ui::AnyElement render_load_more_row(std::string id, float height,
                                              platform::ui::WeakEntity<app::VelmorApp> weak,
                                              void (*grow)(app::VelmorApp&), chrome::Roles const& r);

// The rows `begin` to `end` of a list, each built by `row(index, cx)` with one
// view context made from `palette`; none once the application is gone.
template <class Row>
std::vector<platform::ui::AnyElement> build_row_range(app::theme::Theme const& palette,
                                                      platform::ui::WeakEntity<app::VelmorApp> const& weak,
                                                      chrome::ViewSlots const* slots, std::size_t begin,
                                                      std::size_t end, platform::ui::Window& w,
                                                      platform::ui::App& ui, Row&& row) {
    std::vector<platform::ui::AnyElement> out;
    auto entity = weak.upgrade();
    if (!entity) return out;
    auto const roles = chrome::Roles::from(palette);
    chrome::ViewContext const cx{
        entity->read(ui), palette, roles, weak, w, ui, slots ? *slots : chrome::product_slots()};
    for (std::size_t i = begin; i < end; ++i) out.push_back(row(i, cx));
    return out;
}

// Row `index`: a commit row, the load-more row, or an empty element.
platform::ui::AnyElement render_git_graph_rows(GraphRowsContext const& ctx, std::size_t index,
                                               chrome::ViewContext const& cx);
// The list's range renderer over `ctx`.
std::vector<platform::ui::AnyElement> render_git_graph_range(GraphRowsContext const& ctx, std::size_t begin,
                                                             std::size_t end, platform::ui::Window& w,
                                                             platform::ui::App& ui);

}  // namespace ui::git
