#include "domain/response/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "domain/response/formatted_body.h"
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

namespace {

// Regions are placed in start order as their brackets open and completed as
// they close; those never closed are dropped at the end. Fed one row at a time
// with the row's trimmed text, from its first and last byte and its indent.
class FoldScan {
public:
    [[gnu::always_inline]] void row(std::uint32_t row, std::size_t indent, char first, char last) {
        if (first == '}' || first == ']') {
            if (stack_.empty()) return;
            OpenBracket const open = stack_.back();
            stack_.pop_back();
            if (open.row < row)
                folds_[open.slot].end_row = row;
            else
                ++unclosed_;
            return;
        }
        if (!stack_.empty() && indent == stack_.back().indent + 2) ++folds_[stack_.back().slot].child_count;
        if (last == '{' || last == '[') {
            stack_.push_back({indent, row, folds_.size()});
            folds_.push_back({row, kOpen, 0, last});
        }
    }

    // A row of any text: white space around it is trimmed first.
    void row_of(std::uint32_t at, std::string_view content) {
        if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
        std::string_view const trimmed = trim_inline(content);
        if (trimmed.empty()) return;
        // Leading white space is where the trimmed text starts.
        row(at, static_cast<std::size_t>(trimmed.data() - content.data()), trimmed.front(), trimmed.back());
    }

    // A region takes two rows at least; JSON commonly has one in four.
    void reserve(std::size_t rows) {
        folds_.reserve(rows / 4 + 1);
        stack_.reserve(64);
    }

    std::vector<FoldRegion> finish() && {
        if (unclosed_ + stack_.size() > 0)
            std::erase_if(folds_, [](FoldRegion const& f) { return f.end_row == kOpen; });
        return std::move(folds_);
    }

private:
    // An open region has no end row yet: a closed one always ends after it starts.
    static constexpr std::uint32_t kOpen = 0;
    std::vector<FoldRegion> folds_;
    std::vector<OpenBracket> stack_;
    std::size_t unclosed_ = 0;
};

}  // namespace

std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows) {
    FoldScan scan;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t const start = std::min<std::size_t>(rows[i], text.size());
        std::size_t end = i + 1 < rows.size() ? std::min<std::size_t>(rows[i + 1], text.size()) : text.size();
        if (end < start) end = start;
        scan.row_of(offset32(i), text.substr(start, end - start));
    }
    return std::move(scan).finish();
}

namespace {

// The end of line `i` (its line feed, or the end of the text), or none when
// the reported starts do not make a line there.
std::optional<std::size_t> line_end(std::string_view text, std::span<std::uint32_t const> starts,
                                    std::size_t i) {
    std::size_t const start = starts[i];
    std::size_t const next = i + 1 < starts.size() ? std::size_t{starts[i + 1]} : text.size() + 1;
    if (next <= start + 1 || next > text.size() + 1) return std::nullopt;
    return next - 1;
}

// Rows and folds of printed lines when some are long enough to be cut into
// rows: those rows' texts are read as any text's.
LineIndex pretty_index_with_long_lines(std::string_view text, std::span<std::uint32_t const> starts,
                                       std::span<std::uint8_t const> depths) {
    LineIndex index;
    index.rows.reserve(starts.size());
    FoldScan scan;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        auto const end = line_end(text, starts, i);
        if (!end) return build_line_index(text);
        std::size_t const start = starts[i];
        std::size_t const indent = std::size_t{depths[i]} * 2;
        if (*end - start <= kMaxRowBytes) {
            if (start + indent >= *end) return build_line_index(text);
            auto const row = offset32(index.rows.size());
            index.rows.push_back(offset32(start));
            scan.row(row, indent, text[start + indent], text[*end - 1]);
            continue;
        }
        std::size_t const first = index.rows.size();
        push_line_rows(index.rows, text, start, *end);
        for (std::size_t k = first; k < index.rows.size(); ++k) {
            std::size_t const row_end = k + 1 < index.rows.size() ? index.rows[k + 1] : *end;
            scan.row_of(offset32(k), text.substr(index.rows[k], row_end - index.rows[k]));
        }
    }
    index.folds = std::move(scan).finish();
    return index;
}

}  // namespace

LineIndex build_pretty_line_index(std::string_view text, std::vector<std::uint32_t> line_starts,
                                  std::span<std::uint8_t const> depths) {
    if (text.empty() || text.size() > kMaxRowOffset || line_starts.empty() ||
        line_starts.size() != depths.size() || line_starts.front() != 0)
        return build_line_index(text);
    // Lines of a row each, the usual case: the rows are the lines.
    FoldScan scan;
    scan.reserve(line_starts.size());
    std::uint32_t const* const starts = line_starts.data();
    std::uint8_t const* const levels = depths.data();
    std::size_t const count = line_starts.size();
    std::size_t const size = text.size();
    char const* const bytes = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const start = starts[i];
        // Each line but the last ends at the line feed before the next.
        std::size_t const next = i + 1 < count ? std::size_t{starts[i + 1]} : size + 1;
        if (next <= start + 1 || next > size + 1) [[unlikely]]
            return build_line_index(text);
        std::size_t const end = next - 1;
        if (end - start > kMaxRowBytes) [[unlikely]]
            return pretty_index_with_long_lines(text, line_starts, depths);
        // The printer's lines are the indent, then a token, and end in one:
        // no white space to look for.
        std::size_t const indent = std::size_t{levels[i]} * 2;
        if (start + indent >= end) [[unlikely]]
            return build_line_index(text);
        scan.row(offset32(i), indent, bytes[start + indent], bytes[end - 1]);
    }
    LineIndex index;
    index.rows = std::move(line_starts);
    index.folds = std::move(scan).finish();
    return index;
}

LineIndex build_line_index(std::string_view text) {
    LineIndex index;
    append_row_starts(index.rows, text, 0);
    if (index.rows.empty()) index.rows.push_back(0);
    index.folds = fold_regions(text, index.rows);
    return index;
}

}  // namespace domain::response
