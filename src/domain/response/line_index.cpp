#include "domain/response/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/white_space.h"

namespace domain::response {

namespace {

constexpr std::size_t kMaxRowOffset = std::numeric_limits<std::uint32_t>::max();

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::uint32_t offset32(std::size_t n) { return static_cast<std::uint32_t>(n); }

bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The length of the white-space character that ends `text`, or 0. ASCII bytes
// always stand alone; a longer white-space character is at most three bytes,
// and its lead byte is the only place a character covering the end can start.
std::size_t white_space_length_before_end(std::string_view text) {
    std::size_t const n = text.size();
    auto const last = static_cast<unsigned char>(text[n - 1]);
    if (last < 0x80) return is_ascii_space(last) ? 1 : 0;
    std::size_t lead = n - 1;
    while (lead > 0 && n - lead < 3 && is_continuation(text[lead])) --lead;
    if (is_continuation(text[lead])) return 0;
    std::size_t const length = platform::text::white_space_length_at(text, lead);
    return length == n - lead ? length : 0;
}

// Leading white space; runs of plain spaces, the usual indent, are skipped
// eight bytes at a time.
[[gnu::always_inline]] inline std::string_view trim_start_inline(std::string_view text) {
    std::size_t i = 0;
    std::size_t const n = text.size();
    constexpr std::uint64_t spaces = 0x2020202020202020ull;
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        std::uint64_t const other = word ^ spaces;
        if (other) {
            i += static_cast<std::size_t>(std::countr_zero(other)) / 8;
            break;
        }
        i += 8;
    }
    while (i < n) {
        auto const c = static_cast<unsigned char>(text[i]);
        std::size_t const length =
            c < 0x80 ? std::size_t{is_ascii_space(c)} : platform::text::white_space_length_at(text, i);
        if (length == 0) break;
        i += length;
    }
    return text.substr(i);
}

[[gnu::always_inline]] inline std::string_view trim_inline(std::string_view text) {
    text = trim_start_inline(text);
    while (!text.empty()) {
        std::size_t const length = white_space_length_before_end(text);
        if (length == 0) break;
        text.remove_suffix(length);
    }
    return text;
}

// Pushes the row starts of the line [p, end): one row, or rows of at most
// kMaxRowBytes each cut before a character boundary.
void push_line_rows(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t p, std::size_t end) {
    if (end - p <= kMaxRowBytes) {
        rows.push_back(offset32(p));
        return;
    }
    std::size_t s = p;
    for (;;) {
        rows.push_back(offset32(s));
        std::size_t t = std::min(s + kMaxRowBytes, end);
        while (t > s && t < end && is_continuation(text[t])) --t;
        if (t <= s || t >= end) break;
        s = t;
    }
}

struct OpenBracket {
    std::size_t indent = 0;
    std::uint32_t row = 0;
    // Where its region waits in the output, in start order.
    std::size_t slot = 0;
};

}  // namespace

std::string_view fast_trim_start(std::string_view text) { return trim_start_inline(text); }

std::string_view fast_trim(std::string_view text) { return trim_inline(text); }

void append_row_starts(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t from) {
    // Row starts are 32-bit: whatever lies past 4 GiB stays in the last row
    // rather than wrapping around to an earlier offset.
    text = text.substr(0, std::min<std::size_t>(text.size(), kMaxRowOffset));
    std::size_t p = std::min(from, text.size());
    std::size_t i = p;
#if defined(__SSE2__)
    // Line feeds sixteen bytes at a time: pretty JSON lines are short, and a
    // search call per line costs more than the line.
    __m128i const line_feed = _mm_set1_epi8('\n');
    for (; i + 16 <= text.size(); i += 16) {
        __m128i const block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feed)));
        while (mask) {
            std::size_t const lf = i + static_cast<std::size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            push_line_rows(rows, text, p, lf);
            p = lf + 1;
        }
    }
#endif
    for (;;) {
        std::size_t const lf = text.find('\n', std::max(i, p));
        std::size_t const end = lf == std::string_view::npos ? text.size() : lf;
        push_line_rows(rows, text, p, end);
        if (lf == std::string_view::npos) break;
        p = lf + 1;
    }
}

void extend_row_starts(std::vector<std::uint32_t>& rows, std::string_view text) {
    std::size_t from = 0;
    if (!rows.empty()) {
        from = rows.back();
        rows.pop_back();
    }
    if (from > text.size()) {
        rows.clear();
        from = 0;
    }
    append_row_starts(rows, text, from);
    if (rows.empty()) rows.push_back(0);
}

// Regions are placed in start order as their brackets open and completed as
// they close; those never closed are dropped at the end.
std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows) {
    // An open region has no end row yet: a closed one always ends after it starts.
    constexpr std::uint32_t kOpen = 0;
    std::vector<FoldRegion> folds;
    std::vector<OpenBracket> stack;
    std::size_t unclosed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t const start = std::min<std::size_t>(rows[i], text.size());
        std::size_t end = i + 1 < rows.size() ? std::min<std::size_t>(rows[i + 1], text.size()) : text.size();
        if (end < start) end = start;
        std::string_view content = text.substr(start, end - start);
        if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
        std::string_view const trimmed = trim_inline(content);
        if (trimmed.empty()) continue;
        // Leading white space is where the trimmed text starts.
        std::size_t const indent = static_cast<std::size_t>(trimmed.data() - content.data());
        auto const row = offset32(i);
        if (trimmed.front() == '}' || trimmed.front() == ']') {
            if (stack.empty()) continue;
            OpenBracket const open = stack.back();
            stack.pop_back();
            if (open.row < row)
                folds[open.slot].end_row = row;
            else
                ++unclosed;
            continue;
        }
        if (!stack.empty() && indent == stack.back().indent + 2) ++folds[stack.back().slot].child_count;
        if (trimmed.back() == '{' || trimmed.back() == '[') {
            stack.push_back({indent, row, folds.size()});
            folds.push_back({row, kOpen, 0, trimmed.back()});
        }
    }
    if (unclosed + stack.size() > 0)
        std::erase_if(folds, [](FoldRegion const& f) { return f.end_row == kOpen; });
    return folds;
}

LineIndex build_line_index(std::string_view text) {
    LineIndex index;
    append_row_starts(index.rows, text, 0);
    if (index.rows.empty()) index.rows.push_back(0);
    index.folds = fold_regions(text, index.rows);
    return index;
}

}  // namespace domain::response
