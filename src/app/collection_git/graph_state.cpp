/*
 * Steps through match positions with wrap-around and turns mouse movement into new column
 * fractions or a clamped panel width, keeping no state between calls.
 */
#include "app/collection_git/graph_state.h"

#include "app/collection_git/graph_columns.h"

#include <algorithm>
#include <numeric>

namespace app::collection_git::graph_state {

std::optional<std::size_t> step_match(std::vector<std::size_t> const& matches,
                                      std::optional<std::size_t> selection, bool forward) {
    if (matches.empty()) return std::nullopt;
    if (!selection) return forward ? matches.front() : matches.back();
    if (forward) {
        // Both searches need `matches` in ascending order, while the selection itself need not be
        // a match. With matches 2, 5, 9 and selection 5, forward gives 9 and backward gives 2;
        // forward from 9 wraps to 2.
        auto it = std::upper_bound(matches.begin(), matches.end(), *selection);
        return it == matches.end() ? matches.front() : *it;
    }
    auto it = std::lower_bound(matches.begin(), matches.end(), *selection);
    return it == matches.begin() ? matches.back() : *std::prev(it);
}

std::optional<std::size_t> next_match_after(std::vector<std::size_t> const& matches,
                                            std::optional<std::size_t> selection) {
    return step_match(matches, selection, true);
}

bool drag_column(std::array<float, 4>& widths, std::size_t left, std::size_t right, float dx,
                 float table_width) {
    if (right > 3 || left > 3 || table_width <= 0) return false;
    widths = usable_fractions(widths);
    float const total = std::accumulate(widths.begin(), widths.end(), 0.0f);
    float const low = 0.02f * total - widths[left];
    float const high = widths[right] - 0.02f * total;
    // Two columns already below 4% together: nothing can move.
    if (low > high) return false;
    // Scales pixels to the unit of the fractions, then limits the move so that neither column
    // drops below its 2%. With a sum of 1, 30 pixels on a 600 wide table pass 0.05 from right to
    // left.
    float const delta = std::clamp(dx / table_width * total, low, high);
    if (delta == 0) return false;
    widths[left] += delta;
    widths[right] -= delta;
    return true;
}

float drag_details(float width, float dx) {
    return std::clamp(width - dx, kGraphDetailsMinWidth, kGraphDetailsMaxWidth);
}

}  // namespace app::collection_git::graph_state
