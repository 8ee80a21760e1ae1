/*
 * Measures the row with every item drawn and, only when that is too wide, sets aside the menu
 * button's width and fills the row from the left. The kept item is then swapped in, and whatever
 * is not shown becomes the folded list.
 */
#include "components/fold_plan.h"

#include <algorithm>
#include <numeric>

namespace components {

namespace {

float row_width(std::span<float const> widths, std::vector<std::size_t> const& items, float gap) {
    float w = 0;
    for (std::size_t i : items) w += widths[i];
    return w + (items.empty() ? 0 : gap * static_cast<float>(items.size() - 1));
}

}  // namespace

FoldPlan plan_fold(std::span<float const> widths, float gap, float room, float menu_width,
                   std::optional<std::size_t> keep) {
    FoldPlan plan;
    std::vector<std::size_t> all(widths.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    // An index past the row would be read from `widths` further down, so it counts as no kept
    // item.
    if (keep && *keep >= widths.size()) keep.reset();
    // A hair of rounding in the laid-out widths must not fold an item.
    constexpr float kSlack = 0.5f;
    if (room <= 0 || row_width(widths, all, gap) <= room + kSlack) {
        plan.shown = std::move(all);
        return plan;
    }
    float const budget = room - menu_width - gap + kSlack;
    auto fits = [&](std::vector<std::size_t> const& items) {
        return row_width(widths, items, gap) <= budget;
    };
    for (std::size_t i = 0; i < widths.size(); ++i) {
        plan.shown.push_back(i);
        if (!fits(plan.shown)) {
            plan.shown.pop_back();
            break;
        }
    }
    // The kept index lies beyond the shown prefix, so appending it keeps row order. Widths 50, 50,
    // 50, gap 10, room 130, menu 20 leave a budget of 100.5: item 0 is shown, and keeping item 2
    // needs 110, so item 0 goes. The kept item stays even when it alone is too wide.
    if (keep && std::ranges::find(plan.shown, *keep) == plan.shown.end()) {
        // The kept item takes the place of the last ones that fit.
        plan.shown.push_back(*keep);
        while (plan.shown.size() > 1 && !fits(plan.shown)) plan.shown.erase(plan.shown.end() - 2);
    }
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (std::ranges::find(plan.shown, i) == plan.shown.end()) plan.folded.push_back(i);
    return plan;
}

}  // namespace components
