// The graph page's column model: the widths stored for the four fraction
// columns read safely, one frame's layout (the Graph column's width from
// the lane count, the shares of the visible fraction columns), the
// neighbour a resize handle trades width with, and hiding or showing a
// column while at least one stays.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "app/collection_git/panel/panel_state.h"

namespace app::collection_git {

// Used while a path filter hides the Graph column and the widths are untouched.
inline constexpr std::array<float, 4> kPathHistoryColumns = {0.72f, 0.12f, 0.10f, 0.06f};
inline constexpr float kGraphLanePitch = 16;

// One frame's column widths: the Graph column's fixed width and the four
// fraction columns' shares (0 for a hidden one).
struct GraphColumnLayout {
    bool graph_shown = false;
    float graph_width = 0;
    std::array<float, 4> fractions{};
    friend bool operator==(GraphColumnLayout const&, GraphColumnLayout const&) = default;
};

namespace graph_state {

// Stored widths that are not finite, negative or sum to 0 read as the
// defaults, so a damaged preference never hides every column.
std::array<float, 4> usable_fractions(std::array<float, 4> const& stored);
// `visible`: Graph, Description, Date, Author, Commit.
GraphColumnLayout column_layout(std::array<bool, 5> const& visible, std::array<float, 4> const& stored,
                                std::size_t lane_count, bool path_filter);
// The next shown fraction column after `n`, whose width a handle on `n`
// trades with; none for the last one.
std::optional<std::size_t> column_neighbour(GraphColumnLayout const& layout, std::size_t n);
// Flips column `c` unless it is the last one shown (Graph does not count
// under a path filter). Whether it flipped.
bool toggle_column(std::array<bool, 5>& visible, std::size_t c, bool path_filter);

}  // namespace graph_state
}  // namespace app::collection_git
