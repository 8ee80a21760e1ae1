/*
 * Measures, wraps and cuts shaped lines, and supplies a fixed-advance shaper. shape_line turns
 * text into glyphs that carry an x and a byte index; the functions that take a line work from
 * those glyphs and use the line's width and len as the end after the last one. They rely on glyphs
 * being in ascending order of both x and index.
 */
#include "platform/ui/text_system.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// A stray continuation byte or invalid lead byte counts as 1, so the caller's scan moves on. For
// 0xE2, c >> 4 is 14, which gives 3.
std::size_t utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

}  // namespace

float ShapedLine::x_for_index(std::size_t index) const {
    for (auto const& g : glyphs)
        if (g.index >= index) return g.x;
    return width;
}

std::size_t ShapedLine::closest_index_for_x(float x) const {
    if (glyphs.empty() || x <= 0) return 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        float next = i + 1 < glyphs.size() ? glyphs[i + 1].x : width;
        // With glyphs at x 0 and 8, x = 5 is nearer the second (5 against 3); an exact midpoint
        // also goes right.
        if (x < next)
            return (x - glyphs[i].x) < (next - x) ? glyphs[i].index
                                                  : (i + 1 < glyphs.size() ? glyphs[i + 1].index : len);
    }
    return len;
}

std::vector<WrappedLine> wrap_line(ShapedLine const& line, std::string_view text, float width) {
    std::vector<WrappedLine> out;
    std::size_t n = line.glyphs.size();
    auto x_at = [&](std::size_t gi) { return gi < n ? line.glyphs[gi].x : line.width; };
    auto idx_at = [&](std::size_t gi) { return gi < n ? line.glyphs[gi].index : line.len; };
    std::size_t start = 0;
    while (start < n) {
        // Skip spaces that begin a wrapped line.
        if (!out.empty())
            while (start < n && text[line.glyphs[start].index] == ' ') ++start;
        if (start >= n) break;
        float x0 = x_at(start);
        std::size_t end = start, last_break = SIZE_MAX;
        bool hard = false;
        // end == start lets in one glyph even when it is too wide, so the outer loop moves
        // forward; 0.01 absorbs float rounding.
        while (end < n && (x_at(end + 1) - x0 <= width + 0.01f || end == start)) {
            if (text[line.glyphs[end].index] == ' ') last_break = end;
            ++end;
            // A line break in the text ends the line whatever the width.
            if (end < n &&
                text.substr(line.glyphs[end - 1].index, line.glyphs[end].index - line.glyphs[end - 1].index)
                        .find('\n') != std::string_view::npos) {
                hard = true;
                break;
            }
        }
        // Falls back to the last space unless the word ended right at the limit. "ab cd" at 8 per
        // glyph and width 24 stops at "c", so end goes back from 3 to 2 and the pieces are [0, 2)
        // and [3, 5). last_break > start rules out an empty piece, which would stall the loop.
        if (!hard && end < n && last_break != SIZE_MAX && last_break > start &&
            text[line.glyphs[end].index] != ' ')
            end = last_break;
        // Trailing spaces do not count towards the width.
        std::size_t vis = end;
        while (vis > start && text[line.glyphs[vis - 1].index] == ' ') --vis;
        out.push_back({idx_at(start), idx_at(end), x0, x_at(vis) - x0});
        start = end;
    }
    // A line without glyphs still yields one piece, so callers get at least one.
    if (out.empty()) out.push_back({0, line.len, 0, 0});
    return out;
}

std::size_t truncate_to_fit(ShapedLine const& line, float width, float ellipsis_width) {
    if (line.width <= width + 0.01f) return line.len;
    // Keep every glyph whose end still leaves room for the ellipsis.
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
        float end = i + 1 < line.glyphs.size() ? line.glyphs[i + 1].x : line.width;
        // With five one-byte glyphs of 8, width 30 and ellipsis 8, the third ends at 24 and 24 + 8
        // > 30, so 2 bytes stay.
        if (end + ellipsis_width > width + 0.01f) return line.glyphs[i].index;
    }
    return line.len;
}

std::vector<TextRun> slice_runs(std::vector<TextRun> const& runs, std::size_t start, std::size_t end) {
    std::vector<TextRun> out;
    std::size_t pos = 0;
    for (auto const& r : runs) {
        // Clips the run [pos, pos + len) to the slice: runs of 3 and 4 bytes cut to [2, 5) give 1
        // and 2.
        std::size_t a = std::max(pos, start), b = std::min(pos + r.len, end);
        if (a < b) {
            TextRun c = r;
            c.len = b - a;
            out.push_back(c);
        }
        pos += r.len;
    }
    return out;
}

ShapedLine slice_line(ShapedLine const& line, std::size_t start, std::size_t end) {
    ShapedLine out = line;
    out.glyphs.clear();
    float x0 = line.x_for_index(start);
    for (auto const& g : line.glyphs) {
        if (g.index < start || g.index >= end) continue;
        ShapedGlyph c = g;
        c.x -= x0;
        c.index -= start;
        out.glyphs.push_back(c);
    }
    out.len = end - start;
    out.width = line.x_for_index(end) - x0;
    return out;
}

Result<void> FakeTextSystem::add_font(std::span<std::uint8_t const> data) {
    if (data.empty()) return fail("font data is empty");
    families.push_back("Font " + std::to_string(families.size() + 1));
    return {};
}

ShapedLine FakeTextSystem::shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) {
    ++shaped_count;
    ShapedLine line;
    line.font_size = font_size;
    line.ascent = font_size * 0.8f;
    line.descent = font_size * 0.2f;
    line.len = text.size();
    float step = font_size * advance;
    std::size_t run = 0, run_end = runs.empty() ? text.size() : runs[0].len;
    float x = 0;
    for (std::size_t i = 0; i < text.size();) {
        while (run + 1 < runs.size() && i >= run_end) run_end += runs[++run].len;
        std::size_t l = std::min(utf8_len(static_cast<unsigned char>(text[i])), text.size() - i);
        // A line break gets no glyph or advance but counts in len; wrap_line finds it in the gap
        // between two glyph indices.
        if (text[i] != '\n') {
            line.glyphs.push_back({x, i, static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])),
                                   static_cast<std::uint32_t>(run)});
            x += step;
        }
        i += l;
    }
    line.width = x;
    return line;
}

}  // namespace platform::ui
