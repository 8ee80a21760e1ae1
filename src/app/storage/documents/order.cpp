#include "app/storage/documents/order.h"

#include <algorithm>
#include <compare>
#include <limits>

namespace app::storage::documents {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

std::vector<std::int64_t> evenly(std::size_t n) {
    std::vector<std::int64_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = kOrderStep * static_cast<std::int64_t>(i + 1);
    return out;
}

// Positions of the longest strictly increasing subsequence of the keys
// that are set, ascending; the classic patience method with predecessors.
template <class Key>
std::vector<std::size_t> kept_positions(std::span<std::optional<Key> const> v) {
    std::vector<std::size_t> tails;  // position of the smallest last key per length
    std::vector<std::ptrdiff_t> before(v.size(), -1);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        auto it = std::lower_bound(tails.begin(), tails.end(), *v[i],
                                   [&](std::size_t p, Key const& key) { return *v[p] < key; });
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

// b - a for b >= a, which can exceed the signed range.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
    return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

// Where a linked file sorts: by number (none as the largest), then by path.
struct Place {
    std::int64_t seq;
    std::size_t rank;
    auto operator<=>(Place const&) const = default;
};

using Numbers = std::vector<std::int64_t>;

// The smallest numbers that put the items in order after `lo`, ties taken
// where the paths sort right; none when they run past `hi`.
std::optional<Numbers> tight_fill(std::optional<Place> lo, std::optional<Place> hi,
                                  std::span<std::size_t const> ranks) {
    Numbers out;
    out.reserve(ranks.size());
    auto prev = lo;
    for (auto rank : ranks) {
        Place here{prev ? prev->seq : kSmallest, rank};
        if (prev && here <= *prev) {
            if (here.seq == kLargest) return std::nullopt;
            ++here.seq;
        }
        out.push_back(here.seq);
        prev = here;
    }
    if (hi && prev && !(*prev < *hi)) return std::nullopt;
    return out;
}

// Numbers for the items strictly between `lo` and `hi` (none: an end of the
// list). Spread out when there is room, so later additions find some too.
std::optional<Numbers> fill_gap(std::optional<Place> lo, std::optional<Place> hi,
                                std::span<std::size_t const> ranks) {
    auto const k = static_cast<std::int64_t>(ranks.size());
    if (k == 0) return Numbers{};
    auto const count = static_cast<std::uint64_t>(k);
    Numbers out(ranks.size());
    bool const open_above = !hi || hi->seq == kLargest;
    if (open_above && (!lo || lo->seq < kLargest)) {
        // After the last number, or before the files that hold none.
        std::int64_t const base = lo ? lo->seq : 0;
        if ((distance(base, kLargest) - 1) / static_cast<std::uint64_t>(kOrderStep) >= count) {
            for (std::int64_t i = 1; i <= k; ++i)
                out[static_cast<std::size_t>(i - 1)] = base + kOrderStep * i;
            return out;
        }
    } else if (!open_above && !lo) {
        // Before the first: above 0 when it leaves room, else below it.
        if (hi->seq > k) {
            auto const step = hi->seq / (k + 1);
            for (std::int64_t i = 1; i <= k; ++i) out[static_cast<std::size_t>(i - 1)] = step * i;
            return out;
        }
        if (distance(kSmallest, hi->seq) / static_cast<std::uint64_t>(kOrderStep) > count) {
            for (std::int64_t i = 1; i <= k; ++i)
                out[static_cast<std::size_t>(i - 1)] = hi->seq - kOrderStep * (k + 1 - i);
            return out;
        }
    } else if (!open_above) {
        auto const room = distance(lo->seq, hi->seq);
        if (room > count) {
            auto const step = room / (count + 1);
            for (std::int64_t i = 1; i <= k; ++i)
                out[static_cast<std::size_t>(i - 1)] = static_cast<std::int64_t>(
                    static_cast<std::uint64_t>(lo->seq) + step * static_cast<std::uint64_t>(i));
            return out;
        }
    }
    return tight_fill(lo, hi, ranks);
}

}  // namespace

std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> values) {
    std::size_t const n = values.size();
    if (n == 0) return {};
    std::vector<std::optional<std::int64_t>> keys(n);
    for (std::size_t i = 0; i < n; ++i)
        if (values[i] >= 1) keys[i] = values[i];
    auto const kept = kept_positions<std::int64_t>(keys);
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

std::vector<std::optional<std::int64_t>> linked_orders(std::span<LinkedPlace const> items) {
    std::size_t const n = items.size();
    std::vector<std::size_t> path_ranks(n);
    std::vector<std::optional<Place>> places(n);
    for (std::size_t i = 0; i < n; ++i) {
        path_ranks[i] = items[i].path_rank;
        if (!items[i].fresh) places[i] = Place{items[i].seq.value_or(kLargest), items[i].path_rank};
    }
    auto kept = kept_positions<Place>(places);

    std::vector<std::optional<std::int64_t>> out(n);
    // Gap j lies between kept[j - 1] and kept[j], the list's ends standing
    // in for those that do not exist. A gap the items do not fit gives up
    // one of its kept neighbours, so those files move with them.
    auto bound = [&](std::ptrdiff_t j) -> std::optional<Place> {
        if (j < 0 || j >= static_cast<std::ptrdiff_t>(kept.size())) return std::nullopt;
        return places[kept[static_cast<std::size_t>(j)]];
    };
    auto fill_between = [&](std::ptrdiff_t left, std::ptrdiff_t right) -> std::optional<Numbers> {
        std::size_t const from = left < 0 ? 0 : kept[static_cast<std::size_t>(left)] + 1;
        std::size_t const to =
            right >= static_cast<std::ptrdiff_t>(kept.size()) ? n : kept[static_cast<std::size_t>(right)];
        return fill_gap(bound(left), bound(right),
                        std::span<std::size_t const>(path_ranks).subspan(from, to - from));
    };
    for (std::ptrdiff_t j = 0; j <= static_cast<std::ptrdiff_t>(kept.size());) {
        auto const filled = fill_between(j - 1, j);
        if (filled) {
            std::size_t const from = j == 0 ? 0 : kept[static_cast<std::size_t>(j - 1)] + 1;
            // The largest number sorts as none does; a file without one is plainer.
            for (std::size_t i = 0; i < filled->size(); ++i)
                if ((*filled)[i] != kLargest) out[from + i] = (*filled)[i];
            ++j;
            continue;
        }
        bool const has_right = j < static_cast<std::ptrdiff_t>(kept.size());
        bool const has_left = j > 0;
        bool const right_fits = has_right && fill_between(j - 1, j + 1).has_value();
        if (has_right && (right_fits || !has_left || !fill_between(j - 2, j).has_value())) {
            kept.erase(kept.begin() + j);
        } else {
            // The left neighbour moves; the gap before it is filled again.
            kept.erase(kept.begin() + (j - 1));
            --j;
        }
    }
    for (auto p : kept) out[p] = items[p].seq;
    return out;
}

}  // namespace app::storage::documents
