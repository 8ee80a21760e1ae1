// Which items of a row are drawn and which fold into the row's menu: the
// rule every strip of the window follows when its items do not fit. Items
// keep their whole width and their order; the ones past the room fold, the
// kept item (the selected tab) is always drawn, and the menu button takes
// its place at the row's end only when something folds.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace components {

struct FoldPlan {
    std::vector<std::size_t> shown;   // in row order
    std::vector<std::size_t> folded;  // in row order
};

// `widths` of the items in row order, `gap` between two of them, `room` the
// width the row has (0 or less until it was measured: all are drawn), and
// `menu_width` of the button that opens the menu of the folded ones.
FoldPlan plan_fold(std::span<float const> widths, float gap, float room, float menu_width,
                   std::optional<std::size_t> keep = std::nullopt);

}  // namespace components
