// The commit graph page's arithmetic that needs no application: stepping
// through search matches, and the column and details-panel divider drags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace app::collection_git {

inline constexpr float kGraphDetailsMinWidth = 300;
inline constexpr float kGraphDetailsMaxWidth = 900;
// The keys that jump to either end of a list move by this much.
inline constexpr std::int64_t kGraphHugeStep = (std::int64_t{1} << 62) - 1;

// The divider being dragged on the graph page.
struct GraphDrag {
    enum class Kind : std::uint8_t { None, Column, DetailsPanel };
    Kind kind = Kind::None;
    // Column: the columns left and right of the divider.
    std::size_t left = 0;
    std::size_t right = 0;
    friend bool operator==(GraphDrag const&, GraphDrag const&) = default;
};

namespace graph_state {

// The match F3 (forward) or Shift+F3 goes to from `selection`; none
// without matches.
std::optional<std::size_t> step_match(std::vector<std::size_t> const& matches,
                                      std::optional<std::size_t> selection, bool forward);
// The first match after `selection`, wrapping; the first without one.
std::optional<std::size_t> next_match_after(std::vector<std::size_t> const& matches,
                                            std::optional<std::size_t> selection);
// One mouse move of a column divider by `dx` pixels on a table `table_width`
// wide; each of the two columns keeps 2% of the sum. Whether it changed.
bool drag_column(std::array<float, 4>& widths, std::size_t left, std::size_t right, float dx,
                 float table_width);
// The details panel's width after a move by `dx` (left widens it).
float drag_details(float width, float dx);

}  // namespace graph_state
}  // namespace app::collection_git
