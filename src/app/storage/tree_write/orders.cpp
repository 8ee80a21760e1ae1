/*
 * Renumbers siblings in their given sequence so that orders strictly rise, keeping the longest run
 * of values that already does. The rest are spaced between kept neighbours; if a gap is too
 * narrow, or nothing is positive, all become 1000, 2000 and so on.
 */
#include "app/storage/tree_write/orders.h"

#include <algorithm>

namespace app::storage::tree_write {

std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> v) {
    std::size_t const n = v.size();
    std::vector<std::int64_t> spread(n);
    for (std::size_t i = 0; i < n; ++i) spread[i] = static_cast<std::int64_t>(i + 1) * 1000;
    if (n == 0) return {};
    // Longest strictly increasing run of positive values, kept as they are.
    std::vector<std::size_t> tails, prev(n, SIZE_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        if (v[i] < 1) continue;
        // The lower bound lets an equal value replace a tail rather than extend the run, which
        // keeps it strict.
        auto it = std::lower_bound(tails.begin(), tails.end(), v[i],
                                   [&](std::size_t p, std::int64_t x) { return v[p] < x; });
        if (it != tails.begin()) prev[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    if (tails.empty()) return spread;
    std::vector<std::size_t> kept;
    for (std::size_t p = tails.back(); p != SIZE_MAX; p = prev[p]) kept.push_back(p);
    std::reverse(kept.begin(), kept.end());
    std::vector<std::int64_t> out(n);
    std::int64_t a = 0;
    std::size_t b = 0;
    for (auto p : kept) {
        std::int64_t const f = v[p];
        auto const gap = static_cast<std::int64_t>(p - b);
        if (gap > 0) {
            // Needs `gap` free integers between a and f: 1000, 0, 2000 yields 1500, but 1000, 0,
            // 1001 has no room.
            if (f - a <= gap) return spread;
            std::int64_t const g = (f - a) / (gap + 1);
            for (std::int64_t k = 1; k <= gap; ++k) out[b + static_cast<std::size_t>(k - 1)] = a + k * g;
        }
        out[p] = f;
        a = f;
        b = p + 1;
    }
    for (std::size_t i = b, k = 1; i < n; ++i, ++k) out[i] = a + static_cast<std::int64_t>(k) * 1000;
    return out;
}

}  // namespace app::storage::tree_write
