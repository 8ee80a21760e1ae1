#include "domain/response/line_index.h"

#include <algorithm>
#include <limits>

#include "platform/text/white_space.h"

namespace domain::response {

namespace {

constexpr std::size_t kMaxRowOffset = std::numeric_limits<std::uint32_t>::max();

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::uint32_t offset32(std::size_t n) { return static_cast<std::uint32_t>(n); }

bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Unicode white space off both ends, without decoding the middle: the general
// trim reads a whole row forward to find its end.
std::string_view trim_row(std::string_view row) {
    row = platform::text::trim_start(row);
    while (!row.empty()) {
        auto const c = static_cast<unsigned char>(row.back());
        if (c >= 0x80) return platform::text::trim_end(row);
        if (!is_ascii_space(c)) break;
        row.remove_suffix(1);
    }
    return row;
}

struct OpenBracket {
    std::size_t indent = 0;
    std::uint32_t row = 0;
    std::uint32_t child_count = 0;
    char bracket = '{';
};

}  // namespace

void append_row_starts(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t from) {
    // Row starts are 32-bit: whatever lies past 4 GiB stays in the last row
    // rather than wrapping around to an earlier offset.
    text = text.substr(0, std::min<std::size_t>(text.size(), kMaxRowOffset));
    std::size_t p = std::min(from, text.size());
    for (;;) {
        std::size_t const lf = text.find('\n', p);
        std::size_t const end = lf == std::string_view::npos ? text.size() : lf;
        if (end - p <= kMaxRowBytes) {
            rows.push_back(offset32(p));
        } else {
            std::size_t s = p;
            for (;;) {
                rows.push_back(offset32(s));
                std::size_t t = std::min(s + kMaxRowBytes, end);
                while (t > s && t < end && is_continuation(text[t])) --t;
                if (t <= s || t >= end) break;
                s = t;
            }
        }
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

std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows) {
    std::vector<FoldRegion> folds;
    std::vector<OpenBracket> stack;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t const start = std::min<std::size_t>(rows[i], text.size());
        std::size_t end = i + 1 < rows.size() ? std::min<std::size_t>(rows[i + 1], text.size()) : text.size();
        if (end < start) end = start;
        std::string_view content = text.substr(start, end - start);
        if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
        std::string_view const trimmed = trim_row(content);
        if (trimmed.empty()) continue;
        // Leading white space is where the trimmed text starts.
        std::size_t const indent = static_cast<std::size_t>(trimmed.data() - content.data());
        auto const row = offset32(i);
        if (trimmed.front() == '}' || trimmed.front() == ']') {
            if (stack.empty()) continue;
            OpenBracket const open = stack.back();
            stack.pop_back();
            if (open.row < row) folds.push_back({open.row, row, open.child_count, open.bracket});
            continue;
        }
        if (!stack.empty() && indent == stack.back().indent + 2) ++stack.back().child_count;
        if (trimmed.back() == '{' || trimmed.back() == '[') stack.push_back({indent, row, 0, trimmed.back()});
    }
    std::sort(folds.begin(), folds.end(),
              [](FoldRegion const& a, FoldRegion const& b) { return a.start_row < b.start_row; });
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
