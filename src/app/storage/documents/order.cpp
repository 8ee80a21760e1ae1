#include "app/storage/documents/order.h"

#include <algorithm>

namespace app::storage::documents {

namespace {

std::vector<std::int64_t> evenly(std::size_t n) {
    std::vector<std::int64_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = kOrderStep * static_cast<std::int64_t>(i + 1);
    return out;
}

// Positions of the longest strictly increasing subsequence of the values
// of at least 1, ascending; the classic patience method with predecessors.
std::vector<std::size_t> kept_positions(std::span<std::int64_t const> v) {
    std::vector<std::size_t> tails;  // position of the smallest last value per length
    std::vector<std::ptrdiff_t> before(v.size(), -1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] < 1) continue;
        auto it = std::lower_bound(tails.begin(), tails.end(), v[i],
                                   [&](std::size_t p, std::int64_t value) { return v[p] < value; });
        auto length = static_cast<std::size_t>(it - tails.begin());
        if (length > 0) before[i] = static_cast<std::ptrdiff_t>(tails[length - 1]);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<std::size_t> kept;
    if (tails.empty()) return kept;
    for (auto p = static_cast<std::ptrdiff_t>(tails.back()); p >= 0; p = before[static_cast<std::size_t>(p)])
        kept.push_back(static_cast<std::size_t>(p));
    std::reverse(kept.begin(), kept.end());
    return kept;
}

}  // namespace

std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> values) {
    std::size_t const n = values.size();
    if (n == 0) return {};
    auto const kept = kept_positions(values);
    if (kept.empty()) return evenly(n);
    std::vector<std::int64_t> out(n);
    std::int64_t a = 0;
    std::size_t b = 0;
    for (auto p : kept) {
        std::int64_t const f = values[p];
        auto const gap = static_cast<std::int64_t>(p - b);
        if (gap > 0) {
            // f > a always holds, so the difference does not overflow.
            auto const room = static_cast<std::uint64_t>(f) - static_cast<std::uint64_t>(a);
            if (room <= static_cast<std::uint64_t>(gap)) return evenly(n);
            auto const step = static_cast<std::int64_t>(room / static_cast<std::uint64_t>(gap + 1));
            for (std::int64_t k = 1; k <= gap; ++k) out[b + static_cast<std::size_t>(k - 1)] = a + k * step;
        }
        out[p] = f;
        a = f;
        b = p + 1;
    }
    // Values after the last kept one continue in steps of 1000; near the top
    // of the range that would overflow, so the whole list starts over.
    for (std::size_t i = b, k = 1; i < n; ++i, ++k) {
        if (a > INT64_MAX - kOrderStep * static_cast<std::int64_t>(k)) return evenly(n);
        out[i] = a + kOrderStep * static_cast<std::int64_t>(k);
    }
    return out;
}

}  // namespace app::storage::documents
