#include "domain/response/line_index.h"

#include <algorithm>
#include <array>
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

void append_line_rows(std::vector<std::uint32_t>& rows, std::string_view text, std::size_t start,
                      std::size_t end) {
    push_line_rows(rows, text, start, end);
}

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

// An open region has no end row yet: a closed one always ends after it starts.
constexpr std::uint32_t kOpen = 0;

// Regions are placed in start order as their brackets open and completed as
// they close; those never closed are dropped at the end. Fed one row at a time
// with the row's trimmed text, from its first and last byte and its indent.
// `Store` keeps the regions: it hands out a slot for each that opens, then
// hears of its children and of how it ends.
template <class Store>
class FoldScan {
public:
    [[gnu::always_inline]] void row(std::uint32_t row, std::size_t indent, char first, char last) {
        if (first == '}' || first == ']') {
            if (stack_.empty()) return;
            OpenBracket const open = stack_.back();
            stack_.pop_back();
            if (open.row < row) {
                store_.close(open.slot, row);
            } else {
                store_.drop(open.slot);
                ++unclosed_;
            }
            return;
        }
        if (!stack_.empty() && indent == stack_.back().indent + 2) store_.count_child(stack_.back().slot);
        if (last == '{' || last == '[') stack_.push_back({indent, row, store_.open({row, kOpen, 0, last})});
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
        store_.reserve(rows / 4 + 1);
        stack_.reserve(64);
    }

    auto finish() && {
        for (auto const& open : stack_) store_.drop(open.slot);
        return std::move(store_).finish(unclosed_ + stack_.size() > 0);
    }

private:
    Store store_;
    std::vector<OpenBracket> stack_;
    std::size_t unclosed_ = 0;
};

// All regions in one vector, in start order.
class FoldVector {
public:
    std::size_t open(FoldRegion region) {
        folds_.push_back(region);
        return folds_.size() - 1;
    }
    void count_child(std::size_t slot) { ++folds_[slot].child_count; }
    void close(std::size_t slot, std::uint32_t row) { folds_[slot].end_row = row; }
    // It stays open, and goes at the end.
    void drop(std::size_t) {}
    void reserve(std::size_t n) { folds_.reserve(n); }
    std::vector<FoldRegion> finish(bool some_dropped) && {
        if (some_dropped) std::erase_if(folds_, [](FoldRegion const& f) { return f.end_row == kOpen; });
        return std::move(folds_);
    }

private:
    std::vector<FoldRegion> folds_;
};

}  // namespace

std::vector<FoldRegion> fold_regions(std::string_view text, std::vector<std::uint32_t> const& rows) {
    FoldScan<FoldVector> scan;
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
    FoldScan<FoldVector> scan;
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
    FoldScan<FoldVector> scan;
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

namespace {

void put_varint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>(static_cast<unsigned char>(v) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

std::uint64_t get_varint(std::string_view bytes, std::size_t& at) {
    std::uint64_t v = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        auto const b = static_cast<unsigned char>(bytes[at++]);
        v |= std::uint64_t{b & 0x7Fu} << shift;
        if (b < 0x80) break;
    }
    return v;
}

constexpr std::size_t kFoldBlock = 32;

// Each region of a block as three numbers: its start after the one before
// (the block's first row for the first), its row count and its child count
// with the bracket.
void put_region(std::string& out, FoldRegion const& f, std::uint32_t before) {
    put_varint(out, f.start_row - before);
    put_varint(out, f.end_row - f.start_row);
    put_varint(out, (std::uint64_t{f.child_count} << 1) | (f.bracket == '[' ? 1u : 0u));
}

FoldRegion get_region(std::string_view bytes, std::size_t& at, std::uint32_t before) {
    FoldRegion f;
    f.start_row = before + static_cast<std::uint32_t>(get_varint(bytes, at));
    f.end_row = f.start_row + static_cast<std::uint32_t>(get_varint(bytes, at));
    auto const kids = get_varint(bytes, at);
    f.child_count = static_cast<std::uint32_t>(kids >> 1);
    f.bracket = (kids & 1) ? '[' : '{';
    return f;
}

// Slots are the regions' places in start order; a block of them is written
// once every region in it has closed or been dropped.
class FoldBlockStore {
public:
    std::size_t open(FoldRegion region) {
        std::size_t const slot = opened_++;
        if (slot % kFoldBlock == 0) {
            blocks.push_back({region.start_row, 0, 0});
            pending_.push_back({static_cast<std::uint32_t>(slot / kFoldBlock), {}, 0});
        }
        pending_.back().folds[slot % kFoldBlock] = region;
        return slot;
    }
    void count_child(std::size_t slot) { ++region(slot).child_count; }
    void close(std::size_t slot, std::uint32_t row) {
        region(slot).end_row = row;
        settle(slot);
    }
    void drop(std::size_t slot) {
        region(slot).end_row = kOpen;
        settle(slot);
    }
    void reserve(std::size_t) {}
    FoldBlockStore finish(bool) && {
        // Only the last block is left, not full: every region has settled.
        while (!pending_.empty()) write(pending_.size() - 1);
        return std::move(*this);
    }

    std::vector<FoldIndex::Block> blocks;
    std::string bytes;
    std::size_t count = 0;

private:
    struct Pending {
        std::uint32_t block = 0;
        std::array<FoldRegion, kFoldBlock> folds;
        std::uint32_t settled = 0;
    };

    Pending& pending_of(std::size_t slot) {
        auto const block = static_cast<std::uint32_t>(slot / kFoldBlock);
        // The blocks of the open regions, the newest last: few, and the one
        // asked for is usually near the end.
        for (std::size_t k = pending_.size(); k-- > 0;)
            if (pending_[k].block == block) return pending_[k];
        return pending_.back();
    }
    FoldRegion& region(std::size_t slot) { return pending_of(slot).folds[slot % kFoldBlock]; }

    // A block is written when all its regions have settled, which only a
    // full one can.
    void settle(std::size_t slot) {
        auto const block = static_cast<std::uint32_t>(slot / kFoldBlock);
        for (std::size_t k = pending_.size(); k-- > 0;) {
            if (pending_[k].block != block) continue;
            if (++pending_[k].settled == kFoldBlock) write(k);
            return;
        }
    }

    void write(std::size_t k) {
        Pending const& p = pending_[k];
        auto& header = blocks[p.block];
        header.offset = static_cast<std::uint32_t>(bytes.size());
        std::uint32_t before = header.first_row;
        std::size_t const in_block = std::min(kFoldBlock, opened_ - std::size_t{p.block} * kFoldBlock);
        for (std::size_t i = 0; i < in_block; ++i) {
            FoldRegion const& f = p.folds[i];
            if (f.end_row == kOpen) continue;
            put_region(bytes, f, before);
            before = f.start_row;
            ++header.count;
        }
        count += header.count;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(k));
    }

    std::vector<Pending> pending_;
    std::size_t opened_ = 0;
};

}  // namespace

struct FoldIndexBuilder::Scan {
    FoldScan<FoldBlockStore> scan;
};

FoldIndexBuilder::FoldIndexBuilder() : scan_(std::make_unique<Scan>()) {}
FoldIndexBuilder::FoldIndexBuilder(FoldIndexBuilder&&) noexcept = default;
FoldIndexBuilder& FoldIndexBuilder::operator=(FoldIndexBuilder&&) noexcept = default;
FoldIndexBuilder::~FoldIndexBuilder() = default;

void FoldIndexBuilder::printed_row(std::uint32_t row, std::size_t indent, char first, char last) {
    scan_->scan.row(row, indent, first, last);
}

void FoldIndexBuilder::row(std::uint32_t row, std::string_view content) { scan_->scan.row_of(row, content); }

FoldIndex FoldIndexBuilder::finish() && {
    FoldBlockStore store = std::move(scan_->scan).finish();
    FoldIndex out;
    out.blocks_ = std::move(store.blocks);
    out.bytes_ = std::move(store.bytes);
    out.count_ = store.count;
    return out;
}

std::optional<FoldRegion> FoldIndex::starting_at(std::size_t row) const {
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                               [](std::size_t r, Block const& b) { return r < b.first_row; });
    if (it == blocks_.begin()) return std::nullopt;
    --it;
    std::size_t at = it->offset;
    std::uint32_t before = it->first_row;
    for (std::uint32_t k = 0; k < it->count; ++k) {
        FoldRegion const f = get_region(bytes_, at, before);
        if (f.start_row == row) return f;
        if (f.start_row > row) break;
        before = f.start_row;
    }
    return std::nullopt;
}

std::vector<FoldRegion> FoldIndex::regions() const {
    std::vector<FoldRegion> out;
    out.reserve(count_);
    for (Block const& b : blocks_) {
        std::size_t at = b.offset;
        std::uint32_t before = b.first_row;
        for (std::uint32_t k = 0; k < b.count; ++k) {
            out.push_back(get_region(bytes_, at, before));
            before = out.back().start_row;
        }
    }
    return out;
}

}  // namespace domain::response
