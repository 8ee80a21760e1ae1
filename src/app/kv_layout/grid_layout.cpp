/*
 * Packs table rows into lines of cells and slides the cells when the packing changes.
 * `kv_row_cell_width` estimates each row's width from its text, and `update` fills lines with
 * them, stretches each line to the available width and stores the result. The stored cells are
 * final positions; `tween_offset` gives what to add to them while a move runs.
 */
#include "app/kv_layout/grid_layout.h"

#include <algorithm>
#include <cmath>

namespace app::kv_layout {

namespace {

float code_points(std::string const& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so "é" in two bytes counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return static_cast<float>(n);
}

}  // namespace

// An empty row without notes gets the minimums, 96 + 170 + 74 = 340; a key of 10 code points needs
// (75 + 22) / 0.95, about 102.
float kv_row_cell_width(domain::request::KeyValue const& row, bool notes_shown) {
    float const key = std::min(240.f, std::max(96.f, (7.5f * code_points(row.key) + 22) / 0.95f));
    float const value = std::max(170.f, (7.5f * code_points(row.value) + 22) / 0.95f);
    float fixed = 74;
    if (notes_shown)
        fixed = 74 + 4 + std::min(280.f, std::max(120.f, (7.2f * code_points(row.description) + 22) / 0.95f));
    return value + fixed + key;
}

KvCell KvGridLayout::tween_offset(std::size_t k, Instant now) const {
    if (k >= tweens.size() || !tweens[k].start) return {};
    float const p = components::seconds_between(*tweens[k].start, now) / kCellMoveSeconds;
    if (p >= 1) return {};
    float const left = 1 - components::ease(p);
    return {tweens[k].dx * left, tweens[k].dy * left, tweens[k].dwidth * left};
}

bool KvGridLayout::animating(Instant now) const {
    return std::any_of(tweens.begin(), tweens.end(), [&](KvCellTween const& t) {
        return t.start && components::seconds_between(*t.start, now) < kCellMoveSeconds;
    });
}

void KvGridLayout::update(std::vector<float> const& widths, float wrap, float available,
                          std::optional<std::string> const& tab, bool animate, Instant now) {
    std::size_t const n = widths.size(), before = cells.size();
    std::vector<KvCell> old(before);
    // Taken with the running offsets before anything changes, so an interrupted slide goes on from
    // where the cells are seen.
    for (std::size_t k = 0; k < before; ++k) {
        auto d = tween_offset(k, now);
        old[k] = {cells[k].x + d.x, cells[k].y + d.y, cells[k].width + d.width};
    }
    row_heights.resize(n, kDefaultRowHeight);

    std::vector<std::vector<std::size_t>> packed;
    float used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The first row always opens a line, which keeps `packed.back()` valid.
        if (i > 0 && wrap >= used + kCellGap + widths[i]) {
            packed.back().push_back(i);
            used += kCellGap + widths[i];
        } else {
            packed.push_back({i});
            used = widths[i];
        }
    }

    std::vector<KvCell> placed(n);
    float y = 0;
    for (auto const& line : packed) {
        float sum = 0, height = 0;
        for (auto i : line) sum += widths[i];
        auto const m = static_cast<float>(line.size());
        // The difference is shared equally and may be negative: a lone cell of 340 grows by 160 in
        // 500 and shrinks by 40 in 300.
        float const extra = (available - sum - kCellGap * (m - 1)) / m;
        float x = 0;
        for (auto i : line) {
            float const w = std::max(0.f, widths[i] + extra);
            placed[i] = {x, y, w};
            x += w + kCellGap;
            height = std::max(height, row_heights[i]);
        }
        y += height + kLineGap;
    }

    bool const lines_changed = packed != lines;
    // Another tab's rows are different rows, so nothing slides between them.
    if (!tab_id || tab_id != tab) {
        tweens.assign(n, {});
    } else if (animate && lines_changed && n == before && width > 0) {
        // (A layout made before the panel was measured has nothing to slide from.)
        for (std::size_t k = 0; k < n; ++k) {
            // Old minus new: the offset starts at the former place and eases to zero.
            float const dx = old[k].x - placed[k].x, dy = old[k].y - placed[k].y,
                        dw = old[k].width - placed[k].width;
            if (std::abs(dx) > 0.5f || std::abs(dy) > 0.5f || std::abs(dw) > 0.5f)
                tweens[k] = {now, dx, dy, dw};
            else
                tweens[k] = {};
        }
    } else if (n != before) {
        tweens.assign(n, {});
    }
    tweens.resize(n);
    // Stored last, because the tests above compare with the previous lines, width and tab.
    lines = std::move(packed);
    cells = std::move(placed);
    width = available;
    tab_id = tab;
}

}  // namespace app::kv_layout
