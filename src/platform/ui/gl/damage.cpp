#include "platform/ui/gl/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::ui::gl {

namespace {

bool same(DrawRecord const& a, DrawRecord const& b) {
    return a.kind == b.kind && a.count == b.count &&
           (a.count == 0 || std::memcmp(a.data, b.data, a.count * sizeof(float)) == 0);
}

std::uint64_t hash_of(DrawRecord const& r) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ r.kind;
    for (std::uint32_t i = 0; i < r.count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, r.data + i, sizeof word);
        h = (h ^ word) * 0x100000001b3ull;
    }
    return h ^ (h >> 29);
}

struct Extent {
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    void add(Bounds const& a) {
        if (!(a.size.width > 0 && a.size.height > 0)) return;
        if (!any) {
            any = true;
            left = a.left(), top = a.top(), right = a.right(), bottom = a.bottom();
            return;
        }
        left = std::min(left, a.left());
        top = std::min(top, a.top());
        right = std::max(right, a.right());
        bottom = std::max(bottom, a.bottom());
    }
};

// The positions of `values` (-1: none) in one longest strictly increasing
// run through them, flagged in `keep`.
void longest_increasing(std::vector<std::int32_t> const& values, std::vector<bool>& keep) {
    std::vector<std::size_t> tails;  // position ending the best run of each length
    std::vector<std::int64_t> before(values.size(), -1);
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (values[j] < 0) continue;
        auto at = std::lower_bound(tails.begin(), tails.end(), values[j],
                                   [&](std::size_t t, std::int32_t v) { return values[t] < v; });
        if (at != tails.begin()) before[j] = static_cast<std::int64_t>(*(at - 1));
        if (at == tails.end())
            tails.push_back(j);
        else
            *at = j;
    }
    keep.assign(values.size(), false);
    for (std::int64_t j = tails.empty() ? -1 : static_cast<std::int64_t>(tails.back()); j >= 0; j = before[j])
        keep[static_cast<std::size_t>(j)] = true;
}

}  // namespace

// Instances drawn alike at the start and at the end of both frames are set
// aside first (most frames change one region); the rest are paired by their
// numbers, and the pairs that keep their order among each other stay. A
// pixel that no other instance of either frame reaches is then covered by
// the same instances in the same order in both.
std::optional<Bounds> changed_area(std::span<DrawRecord const> before, std::span<DrawRecord const> after) {
    std::size_t const n0 = before.size(), n1 = after.size();
    std::size_t head = 0;
    while (head < n0 && head < n1 && same(before[head], after[head])) ++head;
    std::size_t tail = 0;
    while (tail < n0 - head && tail < n1 - head && same(before[n0 - 1 - tail], after[n1 - 1 - tail])) ++tail;
    auto const old_mid = before.subspan(head, n0 - head - tail);
    auto const new_mid = after.subspan(head, n1 - head - tail);

    // The old instances sorted by their hash; each run of one hash is
    // handed out from its start, earliest instance first.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> olds(old_mid.size());
    for (std::uint32_t i = 0; i < old_mid.size(); ++i) olds[i] = {hash_of(old_mid[i]), i};
    std::sort(olds.begin(), olds.end());
    std::vector<std::uint32_t> next(olds.size());
    for (std::uint32_t k = 0; k < olds.size(); ++k) next[k] = k;
    std::vector<std::int32_t> match(new_mid.size(), -1);
    for (std::size_t j = 0; j < new_mid.size(); ++j) {
        std::uint64_t h = hash_of(new_mid[j]);
        auto run = std::lower_bound(olds.begin(), olds.end(), std::pair<std::uint64_t, std::uint32_t>{h, 0});
        if (run == olds.end() || run->first != h) continue;
        auto const start = static_cast<std::size_t>(run - olds.begin());
        std::uint32_t& k = next[start];
        if (k >= olds.size() || olds[k].first != h) continue;
        std::uint32_t i = olds[k].second;
        if (!same(old_mid[i], new_mid[j])) continue;
        ++k;
        match[j] = static_cast<std::int32_t>(i);
    }
    std::vector<bool> keep;
    longest_increasing(match, keep);

    Extent changed;
    std::vector<bool> old_kept(old_mid.size(), false);
    for (std::size_t j = 0; j < new_mid.size(); ++j) {
        if (keep[j])
            old_kept[static_cast<std::size_t>(match[j])] = true;
        else
            changed.add(new_mid[j].area);
    }
    for (std::size_t i = 0; i < old_mid.size(); ++i)
        if (!old_kept[i]) changed.add(old_mid[i].area);
    if (!changed.any) return std::nullopt;
    return Bounds{{changed.left, changed.top}, {changed.right - changed.left, changed.bottom - changed.top}};
}

}  // namespace platform::ui::gl
