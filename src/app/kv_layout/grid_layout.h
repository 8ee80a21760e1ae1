// The packed grid of the params and headers tables (`KvGridLayout`): rows
// side by side in lines up to the wrap width, each line stretched to the
// available width, and cells that changed line slide to their new place over
// 0.22 s. Recomputed every frame from the rows' estimated widths
// (`kv_row_cell_width`); the table measures the heights back into it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "components/tween.h"
#include "domain/request/rows.h"

namespace app::kv_layout {

using components::Instant;

inline constexpr float kCellGap = 16;
inline constexpr float kLineGap = 8;
inline constexpr float kDefaultRowHeight = 34;
inline constexpr float kCellMoveSeconds = 0.22f;

struct KvCell {
    float x = 0;
    float y = 0;
    float width = 0;
};

struct KvCellTween {
    // None: at rest.
    std::optional<Instant> start;
    float dx = 0;
    float dy = 0;
    float dwidth = 0;
};

struct KvGridLayout {
    std::vector<std::vector<std::size_t>> lines;
    std::vector<KvCell> cells;
    std::vector<KvCellTween> tweens;
    std::vector<float> row_heights;
    std::optional<std::string> tab_id;
    float width = 0;

    // `wrap` 0 puts every row on a line of its own.
    void update(std::vector<float> const& widths, float wrap, float available,
                std::optional<std::string> const& tab, bool animate, Instant now);
    // What is left of row k's slide at `now`: x, y and width to add.
    KvCell tween_offset(std::size_t k, Instant now) const;
    bool animating(Instant now) const;
};

// (7.5 k + 22) / 0.95 within 96..240 for the key, at least 170 for the
// value, 74 fixed, plus 4 and the note within 120..280 when notes show.
float kv_row_cell_width(domain::request::KeyValue const& row, bool notes_shown);

}  // namespace app::kv_layout
