/*
 * Keeps an index of line starts with a row count per line, and turns points into byte offsets and
 * back. reset builds the index and splice patches it; both guess rows from byte lengths, and line
 * replaces the guess with the real count when it shapes a line. A changed count lowers
 * `dirty_from_`, and update_prefix later rebuilds the running totals in `rows_before_` from there.
 * `starts_`, `rows_` and `exact_` run in parallel, and `starts_[0]` stays 0, which the searches
 * rely on.
 */
#include "input/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace input {

using platform::ui::Point;
using platform::ui::ShapedLine;
using platform::ui::TextRun;

namespace {

// Until lines have been shaped, a byte is taken to be this wide (in font sizes).
constexpr float kDefaultAdvance = 0.55f;

void hash_mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

}  // namespace

// Equality compares the whole key, so a font property left out here costs at most a collision.
std::size_t TextLayout::KeyHash::operator()(Key const& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    for (auto const& [len, font] : k.fonts) {
        hash_mix(h, len);
        hash_mix(h, std::hash<std::string_view>{}(font.family));
        // Weight and slant share one number without clashing: weight 400 gives 800 upright and 801
        // italic.
        hash_mix(h, static_cast<std::size_t>(font.weight) * 2 + (font.italic ? 1 : 0));
    }
    hash_mix(h, std::hash<float>{}(k.size));
    return h;
}

void TextLayout::reset(std::string_view text, bool one_line) {
    one_line_ = one_line;
    length_ = text.size();
    // There is at least one line, even for empty text, and a closing line feed opens an empty last
    // line: "ab\ncd\n" gives starts 0, 3 and 6.
    starts_.assign(1, 0);
    std::size_t longest = 0, from = 0;
    if (!one_line) {
        for (void const* hit; (hit = std::memchr(text.data() + from, '\n', text.size() - from)) != nullptr;) {
            std::size_t nl = static_cast<std::size_t>(static_cast<char const*>(hit) - text.data());
            longest = std::max(longest, nl - from);
            from = nl + 1;
            starts_.push_back(from);
        }
    }
    longest_ = std::max(longest, text.size() - from);
    rows_.assign(starts_.size(), 1);
    exact_.assign(starts_.size(), false);
    if (wrap_width_)
        for (std::size_t k = 0; k < starts_.size(); ++k)
            rows_[k] = static_cast<std::uint32_t>(estimated_rows(line_length(k)));
    dirty_from_ = 0;
    failed_ = false;
    // Overwrites `text_len`, so a caller laying out a placeholder has to set it to 0 after this
    // call; splice does the same.
    text_len = length_;
}

void TextLayout::splice(std::string_view text, std::size_t start, std::size_t old_end,
                        std::size_t inserted_len) {
    length_ = text.size();
    text_len = length_;
    // Line feeds in the text do not split it here, so the index keeps its single entry.
    if (one_line_) {
        longest_ = length_;
        exact_[0] = false;
        rows_[0] = static_cast<std::uint32_t>(estimated_rows(length_));
        mark_dirty(0);
        return;
    }
    // Lines that began inside the replaced bytes go; those after them move.
    auto first = std::upper_bound(starts_.begin(), starts_.end(), start);
    // Removes the starts in (start, old_end]. A line beginning exactly at `old_end` goes too,
    // because the line feed before it was replaced. In "ab\ncd\nef", with starts 0, 3 and 6,
    // replacing bytes 1 to 4 by "X" removes 3 and moves 6 by -2, leaving 0 and 4.
    auto last = std::upper_bound(first, starts_.end(), old_end);
    std::size_t i1 = static_cast<std::size_t>(first - starts_.begin());
    std::size_t removed = static_cast<std::size_t>(last - first);
    // The longest line stays known unless one of the lines the edit touched was it.
    if (longest_) {
        // `starts_` still describes the old text while `length_` is already new, so the old length
        // is worked back: 12 bytes after 5 replaced 3 means 10 before.
        std::size_t old_length = length_ - inserted_len + (old_end - start);
        for (std::size_t k = i1 - 1; k < i1 + removed; ++k) {
            std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - 1 : old_length;
            // Another line may now be the longest; content_width recounts when it next needs the
            // figure.
            if (end - starts_[k] >= *longest_) longest_.reset();
        }
    }
    std::vector<std::size_t> added;
    for (std::size_t j = 0; j < inserted_len; ++j)
        if (text[start + j] == '\n') added.push_back(start + j + 1);
    auto const delta =
        static_cast<std::ptrdiff_t>(inserted_len) - static_cast<std::ptrdiff_t>(old_end - start);
    for (auto it = last; it != starts_.end(); ++it)
        *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + delta);
    starts_.erase(first, last);
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i1), added.begin(), added.end());
    // The same entries leave and enter all three vectors, or line numbers would no longer match
    // their rows.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i1),
                rows_.begin() + static_cast<std::ptrdiff_t>(i1 + removed));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i1), added.size(), 1);
    exact_.erase(exact_.begin() + static_cast<std::ptrdiff_t>(i1),
                 exact_.begin() + static_cast<std::ptrdiff_t>(i1 + removed));
    exact_.insert(exact_.begin() + static_cast<std::ptrdiff_t>(i1), added.size(), false);
    // The line that held the edit and the new ones have new content.
    for (std::size_t k = i1 - 1; k < i1 + added.size(); ++k) {
        exact_[k] = false;
        rows_[k] = static_cast<std::uint32_t>(estimated_rows(line_length(k)));
        if (longest_) longest_ = std::max(*longest_, line_length(k));
    }
    mark_dirty(i1 - 1);
}

std::size_t TextLayout::line_length(std::size_t k) const {
    std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] - 1 : length_;
    return end - starts_[k];
}

std::size_t TextLayout::line_of(std::size_t offset) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

void TextLayout::set_metrics(float font_size, float line_height, std::optional<float> wrap_width) {
    bool same_font = font_size == font_size_ && line_height == line_height_;
    bool same_wrap = wrap_width == wrap_width_;
    font_size_ = font_size;
    line_height_ = line_height;
    wrap_width_ = wrap_width;
    // A new wrap width alone keeps the measured average, which depends only on the font.
    if (!same_font) average_advance_.reset();
    if (!same_font || !same_wrap) reestimate_all();
}

void TextLayout::reestimate_all() {
    for (std::size_t k = 0; k < starts_.size(); ++k) {
        exact_[k] = false;
        rows_[k] = static_cast<std::uint32_t>(estimated_rows(line_length(k)));
    }
    mark_dirty(0);
}

float TextLayout::average_advance() { return average_advance_.value_or(font_size_ * kDefaultAdvance); }

std::size_t TextLayout::estimated_rows(std::size_t bytes) const {
    // An empty line still takes one row. Otherwise, at font size 14 with nothing measured, 100
    // bytes count as 770 pixels, which at a wrap width of 300 makes 3 rows.
    if (!wrap_width_ || *wrap_width_ <= 0 || bytes == 0) return 1;
    float adv = average_advance_.value_or(font_size_ * kDefaultAdvance);
    float width = static_cast<float>(bytes) * adv;
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(width / *wrap_width_)));
}

void TextLayout::update_prefix() {
    // Entry k sums the rows before line k, so there is one entry more than lines, the last being
    // the total. Entries up to `dirty_from_` are still right and the rebuild continues from them.
    if (dirty_from_ >= starts_.size() && rows_before_.size() == starts_.size() + 1) return;
    std::size_t from = std::min(dirty_from_, starts_.size());
    if (rows_before_.size() != starts_.size() + 1) {
        rows_before_.resize(starts_.size() + 1);
        from = std::min(from, starts_.size());
    }
    if (from == 0) rows_before_[0] = 0;
    for (std::size_t k = from; k < starts_.size(); ++k) rows_before_[k + 1] = rows_before_[k] + rows_[k];
    dirty_from_ = starts_.size();
}

std::size_t TextLayout::total_rows() {
    update_prefix();
    return static_cast<std::size_t>(rows_before_.back());
}

float TextLayout::line_top(std::size_t k) {
    update_prefix();
    // Passing the line count gives the bottom edge of the last line.
    return static_cast<float>(rows_before_[std::min(k, starts_.size())]) * line_height_;
}

std::size_t TextLayout::line_at_y(float y) {
    update_prefix();
    if (y <= 0 || line_height_ <= 0) return 0;
    auto row = static_cast<std::uint64_t>(std::floor(y / line_height_));
    // The last line whose first row is at or above that row.
    auto it = std::upper_bound(rows_before_.begin(),
                               rows_before_.begin() + static_cast<std::ptrdiff_t>(starts_.size()), row);
    return static_cast<std::size_t>(it - rows_before_.begin()) - 1;
}

float TextLayout::content_height() {
    if (failed_) return line_height_;
    return std::max(line_height_, static_cast<float>(total_rows()) * line_height_);
}

float TextLayout::content_width(LineSource const& src) {
    if (failed_) return 0;
    float widest = 0;
    if (starts_.size() == 1) {
        widest = line(0, src)->shaped.width;
    } else {
        // Covers just the lines asked for since the last end_frame; the others enter through the
        // estimate below.
        for (auto const& [key, l] : current_) widest = std::max(widest, l->shaped.width);
        if (!longest_) {
            std::size_t n = 0;
            for (std::size_t k = 0; k < starts_.size(); ++k) n = std::max(n, line_length(k));
            longest_ = n;
        }
        // Lines out of view count by their length.
        widest = std::max(widest, static_cast<float>(*longest_) * average_advance());
    }
    if (wrap_width_) widest = std::min(widest, std::max(0.f, *wrap_width_));
    return widest;
}

void TextLayout::shape_all(LineSource const& src) {
    for (std::size_t k = 0; k < starts_.size(); ++k) (void)line(k, src);
}

// Each replacement is byte for byte, a mask included, so an offset into the display text is also
// an offset into the source line.
std::string TextLayout::display_text(std::size_t k, LineSource const& src) const {
    std::size_t s = starts_[k], n = line_length(k);
    if (src.masked) return std::string(n, '*');
    std::string d(src.text.substr(s, n));
    for (char& c : d)
        if (c == '\r' || (c == '\n' && src.one_line)) c = ' ';
    return d;
}

void TextLayout::wrap(LaidLine& l) const {
    l.row_starts.assign(1, 0);
    l.wrapped_at = wrap_width_;
    // The small tolerance keeps a line that fits exactly from wrapping through rounding.
    if (!wrap_width_ || l.shaped.width <= *wrap_width_ + 0.01f) return;
    auto pieces = platform::ui::wrap_line(l.shaped, l.display, std::max(0.f, *wrap_width_));
    for (std::size_t i = 1; i < pieces.size(); ++i) l.row_starts.push_back(pieces[i].start);
}

std::shared_ptr<LaidLine const> TextLayout::line(std::size_t k, LineSource const& src) {
    k = std::min(k, starts_.size() - 1);
    Key key;
    key.text = display_text(k, src);
    key.size = font_size_;
    std::vector<TextRun> runs;
    if (src.runs) runs = src.runs(starts_[k], starts_[k] + line_length(k));
    // Only the length and font of a run enter the key, so lines that agree in these, the text and
    // the size share one shaped line.
    for (auto const& r : runs) key.fonts.emplace_back(r.len, r.font);
    std::shared_ptr<LaidLine> l;
    if (auto it = current_.find(key); it != current_.end()) {
        l = it->second;
    } else if (auto old = previous_.find(key); old != previous_.end()) {
        l = old->second;
        current_.emplace(std::move(key), l);
    } else {
        l = std::make_shared<LaidLine>();
        l->display = key.text;
        l->runs = runs;
        l->shaped = text_system_ ? text_system_->shape_line(l->display, font_size_, runs) : ShapedLine{};
        l->failed = l->shaped.len != l->display.size();
        ++shaped_lines;
        // Shorter lines leave the average alone. Each new sample weighs one eighth: an average of
        // 8 and a sample of 16 give 9. Row counts already estimated are not redone when the
        // average moves.
        if (l->display.size() >= 16 && l->shaped.width > 0) {
            float adv = l->shaped.width / static_cast<float>(l->display.size());
            average_advance_ = average_advance_ ? (*average_advance_ * 7 + adv) / 8 : adv;
        }
        current_.emplace(std::move(key), l);
    }
    // Cached lines report their failure again on each request; the flag holds until reset or
    // clear_failed.
    if (l->failed) failed_ = true;
    // A cached line may have been wrapped at another width. Its shape does not depend on that, so
    // only the row starts are redone, in place: holders of the pointer see the new ones.
    if (l->wrapped_at != wrap_width_ || l->row_starts.empty()) wrap(*l);
    auto r = static_cast<std::uint32_t>(l->row_starts.size());
    if (!exact_[k] || rows_[k] != r) {
        // Only the totals after this line depend on its count, so they are rebuilt just when it
        // changes.
        if (rows_[k] != r) mark_dirty(k);
        rows_[k] = r;
        exact_[k] = true;
    }
    return l;
}

std::vector<std::pair<std::size_t, std::size_t>> TextLayout::wrapped_rows(std::size_t k,
                                                                          LineSource const& src) {
    auto l = line(k, src);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < l->row_starts.size(); ++i)
        out.emplace_back(l->row_starts[i],
                         i + 1 < l->row_starts.size() ? l->row_starts[i + 1] : l->display.size());
    return out;
}

std::size_t TextLayout::row_of(LaidLine const& l, std::size_t in_line) const {
    // An offset on a wrap boundary belongs to the later row: with row starts 0 and 10, offset 9 is
    // on row 0 and 10 on row 1.
    auto it = std::upper_bound(l.row_starts.begin(), l.row_starts.end(), in_line);
    return it == l.row_starts.begin() ? 0 : static_cast<std::size_t>(it - l.row_starts.begin()) - 1;
}

std::size_t TextLayout::index_for_point(Point p, LineSource const& src) {
    if (text_len == 0 || failed_ || starts_.empty()) return 0;
    std::size_t k = line_at_y(p.y);
    auto l = line(k, src);
    float top = line_top(k);
    std::size_t rows = l->row_starts.size();
    // The line was picked by a row count that may have been an estimate, and shaping can leave
    // fewer rows, so the row is clamped to those that exist.
    auto row = static_cast<std::ptrdiff_t>(std::floor((p.y - top) / line_height_));
    std::size_t r =
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(row, 0, static_cast<std::ptrdiff_t>(rows) - 1));
    std::size_t row_start = l->row_starts[r];
    std::size_t row_end = r + 1 < rows ? l->row_starts[r + 1] : l->display.size();
    float target = std::max(0.f, p.x) + l->shaped.x_for_index(row_start);
    std::size_t in_line = l->display.size();
    auto const& glyphs = l->shaped.glyphs;
    bool found = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].x < target) continue;
        found = true;
        if (i == 0) {
            in_line = glyphs[i].index;
        } else {
            float prev = glyphs[i - 1].x;
            // The nearer glyph start wins and a tie goes to the earlier one: between starts 8 and
            // 16, a target of 13 picks 16 and 12 picks 8.
            in_line = glyphs[i].x - target < target - prev ? glyphs[i].index : glyphs[i - 1].index;
        }
        break;
    }
    if (!found) {
        if (l->display.size() == 1) in_line = target > l->shaped.width / 2 ? 1 : 0;
        // Beyond the last glyph: the end of the line, unless it sits nearer
        // the last glyph's start.
        else if (!glyphs.empty() && target - glyphs.back().x < l->shaped.width - target)
            in_line = glyphs.back().index;
    }
    // The search ran over the glyphs of the whole line, so its result may lie outside the row that
    // was hit.
    in_line = std::clamp(in_line, row_start, row_end);
    return std::min(starts_[k] + in_line, text_len);
}

Point TextLayout::point_for_index(std::size_t offset, LineSource const& src) {
    if (failed_ || starts_.empty()) return {0, 0};
    offset = std::min(offset, text_len);
    std::size_t k = line_of(offset);
    auto l = line(k, src);
    std::size_t in_line = std::min(offset - starts_[k], l->display.size());
    std::size_t r = row_of(*l, in_line);
    // Glyph positions run on across the whole unwrapped line, so the row's own start is
    // subtracted.
    float x = l->shaped.x_for_index(in_line) - l->shaped.x_for_index(l->row_starts[r]);
    return {x, line_top(k) + static_cast<float>(r) * line_height_};
}

void TextLayout::end_frame() {
    // A line found in `previous_` is put back into `current_` by line, so an entry is dropped only
    // after a full frame without a request.
    previous_ = std::move(current_);
    current_.clear();
}

}  // namespace input
