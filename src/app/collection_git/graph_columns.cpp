/*
 * Turns stored column settings into one frame's layout and answers questions about it. `visible`
 * has five entries with Graph first, the fractions only four, so fraction n belongs to `visible[n
 * + 1]`.
 */
#include "app/collection_git/graph_columns.h"

#include <algorithm>
#include <cmath>

namespace app::collection_git::graph_state {

std::array<float, 4> usable_fractions(std::array<float, 4> const& stored) {
    float sum = 0;
    for (float f : stored) {
        // One bad value rejects the whole set, as the others only make sense as shares together
        // with it.
        if (!std::isfinite(f) || f < 0) return kGraphColumnWidths;
        sum += f;
    }
    // Finite values can still add up to infinity, hence the second test.
    if (!(sum > 0) || !std::isfinite(sum)) return kGraphColumnWidths;
    return stored;
}

GraphColumnLayout column_layout(std::array<bool, 5> const& visible, std::array<float, 4> const& stored,
                                std::size_t lane_count, bool path_filter) {
    GraphColumnLayout out;
    auto fractions = usable_fractions(stored);
    if (path_filter) {
        // Equality with the defaults is the sign that the widths are untouched; widths set by the
        // user stay.
        if (fractions == kGraphColumnWidths) fractions = kPathHistoryColumns;
    } else if (visible[0]) {
        out.graph_shown = true;
        // Room for at least six lanes: 3 lanes give 6 * 16 + 24 = 120, and 10 lanes give 184.
        out.graph_width = static_cast<float>(std::max<std::size_t>(lane_count, 6)) * kGraphLanePitch + 24;
    }
    // The remaining shares are not scaled up, so they may add up to less than 1.
    for (std::size_t n = 0; n < 4; ++n) out.fractions[n] = visible[n + 1] ? fractions[n] : 0.f;
    return out;
}

std::optional<std::size_t> column_neighbour(GraphColumnLayout const& layout, std::size_t n) {
    // A hidden column has the share 0 and is passed over.
    for (std::size_t m = n + 1; m < 4; ++m)
        if (layout.fractions[m] > 0) return m;
    return std::nullopt;
}

bool toggle_column(std::array<bool, 5>& visible, std::size_t c, bool path_filter) {
    if (c >= visible.size()) return false;
    std::size_t shown = 0;
    for (std::size_t i = path_filter ? 1 : 0; i < visible.size(); ++i) shown += visible[i] ? 1 : 0;
    // Only hiding can be refused; showing a hidden column is allowed however few are shown.
    if (shown <= 1 && visible[c]) return false;
    visible[c] = !visible[c];
    return true;
}

}  // namespace app::collection_git::graph_state
