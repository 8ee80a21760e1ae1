// What the response panel, its body viewer and the environment table keep
// on `VelmorApp` between frames (`ResponseUi`): the body search and its two
// toggles, the mouse selection and its drag, the copy instants, the saved
// examples' open card, the body list's scroll and scrollbar fade, the tab
// strip's scroll and origin, the panel's bounds, the cached row map and the
// Visualizer's row settings and preview cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/json_rows.h"
#include "components/scrollbars.h"
#include "components/tween.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/element.h"
#include "platform/ui/geometry.h"
#include "platform/ui/list.h"

namespace app::model {

// The rows of the body viewer: every line (`lines` empty, `count` lines),
// or only the line indices listed, in increasing order.
struct VisibleRows {
    bool all = true;
    std::size_t count = 0;
    std::vector<std::uint32_t> lines;

    std::size_t size() const { return all ? count : lines.size(); }
    std::size_t line_at(std::size_t row) const { return all ? row : lines[row]; }
};

// The Visualizer tab's preview, kept until its key changes.
struct VisualizerPreview {
    enum class Kind : std::uint8_t { empty, none, html, table, image };
    struct Key {
        // The shown body: its view version and text (identity and length).
        std::uint64_t view_version = 0;
        char const* body = nullptr;
        std::size_t length = 0;
        // Lower-cased; empty without a Content-Type header.
        std::string content_type;
        std::string row_filter;
        std::optional<std::string> row_sort;
        bool rows_reversed = false;

        bool operator==(Key const&) const = default;
    };
    Key key;
    Kind kind = Kind::empty;
    // The HTML text. A large body's is shared instead, with its row starts
    // (lines cut as the body viewer cuts them), and shown a row at a time.
    std::string text;
    std::shared_ptr<std::string const> lines_text;
    std::shared_ptr<std::vector<std::uint32_t> const> line_starts;
    // A large body's table is made off the UI thread; meanwhile the preview
    // is loading and keeps the rows it had, if any.
    bool loading = false;
    // Every element of the array as parsed (kept while only the row settings
    // change), and the positions in it of the rows shown, in order.
    std::shared_ptr<std::vector<components::JsonRow> const> parsed;
    std::shared_ptr<std::vector<std::uint32_t> const> shown;
    std::size_t rows = 0;
    // "PNG", "JPEG", "WebP", "GIF", "BMP" or "TIFF", with the bytes to draw
    // and the size their header names; or why they cannot be drawn.
    std::string image_format;
    std::shared_ptr<std::vector<std::uint8_t> const> image;
    int image_width = 0, image_height = 0;
    std::string image_problem;
};

struct ResponseUi {
    bool search_open = false;
    bool search_case_sensitive = false;
    bool search_whole_word = false;
    // Byte offsets into the shown text, start < end.
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    bool drag = false;
    std::size_t drag_anchor = 0;
    bool autoscroll = false;
    platform::ui::Point last_pointer;
    std::optional<platform::ui::Duration> copied_at;
    // The card shown open; SIZE_MAX closes them all.
    std::optional<std::size_t> expanded_example;
    std::optional<std::pair<std::size_t, platform::ui::Duration>> copied_example;

    // The Visualizer's table rows: kept when they hold the filter (in lower
    // case), sorted by their text while a sort is set, and reversed.
    std::string visualizer_row_filter;
    std::optional<std::string> visualizer_row_sort;
    bool visualizer_rows_reversed = false;
    std::optional<VisualizerPreview> visualizer_preview;
    // Raised for each table started in the background; only the newest lands.
    std::uint64_t visualizer_generation = 0;
    bool visualizer_job_pending = false;
    platform::ui::UniformListScrollHandle visualizer_scroll;
    components::ScrollbarDrag visualizer_scrollbar_drag;

    platform::ui::UniformListScrollHandle body_scroll;
    components::ScalarTween scrollbar_fade;
    components::ScrollbarDrag scrollbar_drag;
    platform::ui::ScrollHandle tab_strip_scroll;
    float tab_strip_origin = 0;
    std::optional<platform::ui::Bounds> panel_bounds;

    // The row map of (view version, fold generation).
    struct RowCache {
        std::uint64_t version = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<VisibleRows const> rows;
    };
    mutable RowCache row_cache;
};

}  // namespace app::model
