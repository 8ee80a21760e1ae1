// The laid-out lines of a text input, shared by its element (which lays out
// and paints) and its entity (which hit-tests and moves the caret). Line
// starts follow every edit incrementally; lines are shaped only when asked
// for (the ones in view, the caret's), cached by their content, so a
// keystroke costs the edited line and the lines in view. Lines not shaped yet
// count the rows their length suggests until they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/text_system.h"

namespace input {

// What a line is shaped from: the source text (the input's text, or its
// placeholder while that is empty) and how it is displayed.
struct LineSource {
    std::string_view text;
    // Masked or single-line: the display text has no line breaks.
    bool one_line = false;
    bool masked = false;
    // The styled runs over bytes [start, end) of the source text.
    std::function<std::vector<platform::ui::TextRun>(std::size_t start, std::size_t end)> runs;
};

// One shaped line of the display text, with its wrap boundaries.
struct LaidLine {
    std::string display;
    platform::ui::ShapedLine shaped;
    std::vector<platform::ui::TextRun> runs;
    // Starts of the visual rows, relative to the line; the first is 0.
    std::vector<std::size_t> row_starts;
    std::optional<float> wrapped_at;
    bool failed = false;  // the text system did not cover the line
};

class TextLayout {
public:
    explicit TextLayout(platform::ui::TextSystem* text_system) : text_system_(text_system) {}

    // ---- the line index of the source text ----
    void reset(std::string_view text, bool one_line);
    // After bytes [start, old_end) were replaced by `inserted_len` bytes; `text`
    // is the text after the edit.
    void splice(std::string_view text, std::size_t start, std::size_t old_end, std::size_t inserted_len);
    bool one_line() const { return one_line_; }
    std::size_t line_count() const { return starts_.size(); }
    std::size_t line_start(std::size_t k) const { return starts_[k]; }
    // Bytes of line k without its line feed.
    std::size_t line_length(std::size_t k) const;
    // The line that holds byte `offset`.
    std::size_t line_of(std::size_t offset) const;
    std::size_t source_length() const { return length_; }

    // ---- geometry ----
    // Font size and line height in pixels; the wrap width, none for no wrapping.
    void set_metrics(float font_size, float line_height, std::optional<float> wrap_width);
    float font_size() const { return font_size_; }
    float line_height() const { return line_height_; }
    std::optional<float> wrap_width() const { return wrap_width_; }
    std::size_t rows(std::size_t k) const { return rows_[k]; }
    std::size_t total_rows();
    float line_top(std::size_t k);
    // The last line whose top is at or above `y` (the first when `y` is above all).
    std::size_t line_at_y(float y);
    // Sum of rows times the line height; at least one line height.
    float content_height();
    // The widest line, capped at the wrap width.
    float content_width(LineSource const& src);
    // Shapes every line (for measuring), so that rows and widths are exact.
    void shape_all(LineSource const& src);

    // ---- shaped lines ----
    std::shared_ptr<LaidLine const> line(std::size_t k, LineSource const& src);
    // The (start, end) byte ranges of the line's visual rows, relative to it.
    std::vector<std::pair<std::size_t, std::size_t>> wrapped_rows(std::size_t k, LineSource const& src);
    // Both in coordinates relative to the text origin with the scroll added.
    std::size_t index_for_point(platform::ui::Point p, LineSource const& src);
    platform::ui::Point point_for_index(std::size_t offset, LineSource const& src);
    // The row of line k that holds `in_line` (an offset relative to the line).
    std::size_t row_of(LaidLine const& l, std::size_t in_line) const;
    // Drops shaped lines that no query asked for since the previous call.
    void end_frame();
    // Whether shaping failed: then the layout counts as having no lines.
    bool failed() const { return failed_; }
    void clear_failed() { failed_ = false; }

    // Set by the element after painting: the layout matches what is on screen.
    bool valid = false;
    // Length of the real text (0 while the placeholder shows).
    std::size_t text_len = 0;
    // Lines shaped since the layout was made (for measuring what a frame costs).
    std::size_t shaped_lines = 0;

private:
    struct Key {
        std::string text;
        std::vector<std::pair<std::size_t, platform::ui::Font>> fonts;
        float size = 0;
        friend bool operator==(Key const&, Key const&) = default;
    };
    struct KeyHash {
        std::size_t operator()(Key const& k) const;
    };
    using Cache = std::unordered_map<Key, std::shared_ptr<LaidLine>, KeyHash>;

    std::string display_text(std::size_t k, LineSource const& src) const;
    void wrap(LaidLine& l) const;
    std::size_t estimated_rows(std::size_t bytes) const;
    void mark_dirty(std::size_t from) { dirty_from_ = std::min(dirty_from_, from); }
    void reestimate_all();
    void update_prefix();
    float average_advance();

    platform::ui::TextSystem* text_system_;
    std::vector<std::size_t> starts_{0};
    std::vector<std::uint32_t> rows_{1};
    std::vector<bool> exact_{false};
    std::vector<std::uint64_t> rows_before_{0, 1};  // rows of the lines before line k
    std::size_t dirty_from_ = 0;
    std::size_t length_ = 0;
    bool one_line_ = false;

    float font_size_ = 14, line_height_ = 18;
    std::optional<float> wrap_width_;
    std::optional<float> average_advance_;
    std::optional<std::size_t> longest_;  // bytes of the longest line, while known
    bool failed_ = false;
    Cache current_, previous_;
};

}  // namespace input
