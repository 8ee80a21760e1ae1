/*
 * Finds character, word and line boundaries in UTF-8 text, converts offsets to and from UTF-16,
 * and keeps the undo history. Offsets are first moved to a character start; the functions then
 * step by characters or scan the bytes for line feeds, which cannot occur inside a multi-byte
 * sequence. Word results are widened to grapheme boundaries so that no cluster is split.
 * `EditHistory` stores each edit as removed text, inserted text and an offset, and moves whole
 * groups between its two stacks. Replay relies on the text being exactly as the neighbouring group
 * left it.
 */
#include "input/buffer.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace input {

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether `c` belongs to the run that `word_range_at` extends through.
bool in_run(char32_t c, CharClass cls) { return c != '\n' && char_class(c) == cls; }

char32_t char_before(std::string_view text, std::size_t p) {
    return char_at(text, previous_char_boundary(text, p));
}

// The size check comes first so that `memchr` is not called on the null data pointer an empty view
// may hold.
std::size_t find_newline(std::string_view text, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    void const* hit = std::memchr(text.data() + from, '\n', text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<char const*>(hit) - text.data())
               : std::string_view::npos;
}

// Searches [0, before) only: a line feed at `before` itself is not found, because it belongs to
// the line it ends.
std::size_t find_newline_before(std::string_view text, std::size_t before) {
    if (before == 0) return std::string_view::npos;
    void const* hit = memrchr(text.data(), '\n', std::min(before, text.size()));
    return hit ? static_cast<std::size_t>(static_cast<char const*>(hit) - text.data())
               : std::string_view::npos;
}

}  // namespace

std::size_t normalize_offset(std::string_view text, std::size_t offset) {
    // The text length is a valid result, so the loop tests `p < text.size()` before it reads. In
    // "é" (two bytes) offset 1 becomes 0, while 2 stays 2.
    std::size_t p = std::min(offset, text.size());
    while (p > 0 && p < text.size() && is_continuation(text[p])) --p;
    return p;
}

bool is_char_boundary(std::string_view text, std::size_t offset) {
    return offset == 0 || offset >= text.size() || !is_continuation(text[offset]);
}

std::size_t next_char_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p >= text.size()) return text.size();
    ++p;
    while (p < text.size() && is_continuation(text[p])) ++p;
    return p;
}

std::size_t previous_char_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p == 0) return 0;
    --p;
    while (p > 0 && is_continuation(text[p])) --p;
    return p;
}

// Returns 0 at the end of the text, which a real NUL character also gives, so callers compare the
// offset with the length first.
char32_t char_at(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p >= text.size()) return 0;
    auto b = static_cast<unsigned char>(text[p]);
    if (b < 0x80) return b;
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // sequence. For the bytes E2 82 AC the length is 3, the lead contributes 2, and two shifts by
    // 6 bits build U+20AC.
    std::size_t len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || p + len > text.size()) return 0xFFFD;
    char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        auto cont = static_cast<unsigned char>(text[p + i]);
        if ((cont & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (cont & 0x3F);
    }
    // Rejects overlong forms, surrogates and values above U+10FFFF, which have the right bit
    // pattern but are not valid UTF-8.
    if ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    return c;
}

CharClass char_class(char32_t c) {
    // ASCII is decided here without a call to ICU. The range from '\t' to '\r' includes the line
    // feed, so a line feed counts as white space and the motions below have to test for it
    // separately.
    if (c < 0x80) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) return CharClass::Whitespace;
        if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return CharClass::Word;
        return CharClass::Other;
    }
    auto const ch = static_cast<UChar32>(c);
    if (u_isUWhiteSpace(ch)) return CharClass::Whitespace;
    if (u_isUAlphabetic(ch)) return CharClass::Word;
    auto gc = u_charType(ch);
    // Numbers that are not alphabetic still belong to words, for example the superscript two
    // (U+00B2).
    if (gc == U_DECIMAL_DIGIT_NUMBER || gc == U_LETTER_NUMBER || gc == U_OTHER_NUMBER) return CharClass::Word;
    return CharClass::Other;
}

std::size_t next_word_end(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p >= text.size()) return text.size();
    char32_t last = char_at(text, p);
    p = next_char_boundary(text, p);
    // Without this return the loop would run on into the next line, since a line feed has the same
    // class as spaces.
    if (last == '\n') return p;
    while (p < text.size()) {
        char32_t c = char_at(text, p);
        bool same = char_class(c) == char_class(last);
        // A change of class ends the motion unless it leaves white space. From 0 in "  foo bar"
        // the loop crosses both spaces, goes on through "foo" and stops at 5.
        if (!same && char_class(last) != CharClass::Whitespace) break;
        if (c == '\n') break;
        last = c;
        p = next_char_boundary(text, p);
    }
    return ceil_grapheme_boundary(text, p);
}

// The mirror of `next_word_end`: `p` is the start of the last character taken, and the loop looks
// at the one before it. From 4 in "ab  cd" it crosses the spaces and "ab" and returns 0; directly
// after a line feed it takes only that line feed.
std::size_t previous_word_start(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p == 0) return 0;
    p = previous_char_boundary(text, p);
    char32_t last = char_at(text, p);
    if (last == '\n') return p;
    while (p > 0) {
        char32_t c = char_before(text, p);
        bool same = char_class(c) == char_class(last);
        if (!same && char_class(last) != CharClass::Whitespace) break;
        if (c == '\n') break;
        last = c;
        p = previous_char_boundary(text, p);
    }
    return floor_grapheme_boundary(text, p);
}

std::pair<std::size_t, std::size_t> word_range_at(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    char32_t c = 0;
    // The character after the offset decides the class; at the end of a line or of the text the
    // one before it does, so offset 2 in "ab\n" still gives {0, 2}. With no character on either
    // side in the line, the range is empty.
    if (p < text.size() && text[p] != '\n') {
        c = char_at(text, p);
    } else {
        if (p == 0) return {p, p};
        c = char_before(text, p);
        if (c == '\n') return {p, p};
    }
    CharClass cls = char_class(c);
    std::size_t a = p, b = p;
    while (a > 0 && in_run(char_before(text, a), cls)) a = previous_char_boundary(text, a);
    while (b < text.size() && in_run(char_at(text, b), cls)) b = next_char_boundary(text, b);
    // A run can end inside a cluster, for instance between a letter and a combining mark of
    // another class, so both ends move outward.
    return {floor_grapheme_boundary(text, a), ceil_grapheme_boundary(text, b)};
}

// An offset on a line feed gets the start of the line which that line feed ends. Example: in
// "ab\ncd" offset 2 gives 0 and offset 3 gives 3.
std::size_t line_start_at(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    std::size_t nl = find_newline_before(text, p);
    return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t line_end_at(std::string_view text, std::size_t offset) {
    std::size_t nl = find_newline(text, normalize_offset(text, offset));
    return nl == std::string_view::npos ? text.size() : nl;
}

std::pair<std::size_t, std::size_t> line_range_for(std::string_view text, std::size_t start,
                                                   std::size_t end) {
    start = normalize_offset(text, start);
    end = normalize_offset(text, end);
    std::size_t first = line_start_at(text, start);
    // Stepping back onto the line feed makes the search below find that one rather than the next.
    // For "ab\ncd" with [0, 3), `end` becomes 2 and the result is {0, 3}. A bare caret at column 0
    // has `start == end` and keeps its line.
    if (start < end && (end == 0 || text[end - 1] == '\n')) --end;
    std::size_t nl = find_newline(text, std::max(end, first));
    return {first, nl == std::string_view::npos ? text.size() : nl + 1};
}

std::vector<std::size_t> selected_line_starts(std::string_view text, std::size_t start, std::size_t end) {
    auto [a, b] = line_range_for(text, start, end);
    std::vector<std::size_t> starts{a};
    // The result holds at least the first line. The test `nl + 1 < b` drops the start of the line
    // after the range: "a\nb\nc" with [0, 4) has the range {0, 4}, and the starts are 0 and 2.
    for (std::size_t nl = find_newline(text, a); nl != std::string_view::npos && nl + 1 < b;
         nl = find_newline(text, nl + 1))
        starts.push_back(nl + 1);
    return starts;
}

std::pair<std::size_t, std::size_t> line_indentation(std::string_view text, std::size_t offset) {
    std::size_t s = line_start_at(text, offset);
    std::size_t n = 0;
    while (s + n < text.size() && (text[s + n] == ' ' || text[s + n] == '\t')) ++n;
    return {s, n};
}

std::vector<NonblankLine> nonblank_selected_lines(std::string_view text,
                                                  std::vector<std::size_t> const& starts) {
    std::vector<NonblankLine> out;
    for (std::size_t s : starts) {
        auto [line, indent] = line_indentation(text, s);
        std::size_t e = line_end_at(text, line);
        std::size_t from = line + indent;
        // Lines that are empty or hold only spaces and tabs have `from == e` and are left out.
        // `content` is a view into `text`, so the result must be used before the text changes.
        if (from < e) out.push_back({line, indent, text.substr(from, e - from)});
    }
    return out;
}

std::size_t char_column(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    std::size_t n = 0;
    // Each character has exactly one byte that is not a continuation byte, so counting those needs
    // no decoding.
    for (std::size_t i = line_start_at(text, p); i < p; ++i)
        if (!is_continuation(text[i])) ++n;
    return n;
}

std::size_t utf16_units(std::string_view piece) {
    // Eight bytes at a time: every byte that starts a character is one unit,
    // and a four-byte lead one more. Bodies of many megabytes are counted
    // whenever an input method asks where the caret is.
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::size_t n = 0, i = 0;
    for (; i + 8 <= piece.size(); i += 8) {
        std::uint64_t x;
        // Copying the bytes avoids an unaligned read. Byte order does not matter, since only the
        // number of marked bytes is used.
        std::memcpy(&x, piece.data() + i, 8);
        if ((x & kHigh) == 0) {
            n += 8;
            continue;
        }
        // The shift brings bit 6 of each byte under its bit 7, so what stays set marks bytes of
        // the form 10xxxxxx. Bits that cross into the next byte land in its low bits, which
        // `kHigh` masks out.
        std::uint64_t continuation = x & kHigh & ~(x << 1);
        // Marks bytes whose top four bits are all set. Example: four ASCII letters and one
        // four-byte character fill the word with 3 continuation bytes and 1 such lead, so 8 - 3 +
        // 1 = 6 units.
        std::uint64_t four_byte_lead = x & (x << 1) & (x << 2) & (x << 3) & kHigh;
        n += 8 - static_cast<std::size_t>(std::popcount(continuation)) +
             static_cast<std::size_t>(std::popcount(four_byte_lead));
    }
    // The last seven bytes at most are counted singly by the same rule, which also lets a
    // character straddle two blocks.
    for (; i < piece.size(); ++i) {
        auto b = static_cast<unsigned char>(piece[i]);
        n += static_cast<std::size_t>((b & 0xC0) != 0x80) + static_cast<std::size_t>(b >= 0xF0);
    }
    return n;
}

std::size_t utf16_length_at(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    return p < text.size() && static_cast<unsigned char>(text[p]) >= 0xF0 ? 2 : 1;
}

std::size_t offset_to_utf16(std::string_view text, std::size_t offset) {
    return utf16_units(text.substr(0, normalize_offset(text, offset)));
}

std::pair<std::size_t, std::size_t> utf16_range_to_offsets(std::string_view text, std::size_t start16,
                                                           std::size_t end16) {
    // Each end is counted from the start of the text, so the cost grows with the offset. For a
    // lone four-byte character, target 1 takes the whole character, reaches 2 units and gives byte
    // offset 4.
    auto map = [&](std::size_t target) {
        std::size_t p = 0, units = 0;
        while (p < text.size() && units < target) {
            units += utf16_length_at(text, p);
            p = next_char_boundary(text, p);
        }
        return p;
    };
    return {map(start16), map(end16)};
}

std::string replace_range(std::string& text, std::size_t start, std::size_t end, std::string_view with) {
    start = normalize_offset(text, start);
    end = normalize_offset(text, end);
    if (end < start) end = start;
    // The removed text has to be copied before the replacement overwrites it; undo needs it to
    // restore the range.
    std::string removed = text.substr(start, end - start);
    text.replace(start, end - start, with);
    return removed;
}

void EditHistory::record(std::size_t offset, std::string removed, std::string inserted,
                         SelectionState const& before, SelectionState const& after, Clock time) {
    // A new edit changes the text that the redo groups' offsets refer to, so they can no longer be
    // replayed.
    redo_.clear();
    if (!undo_.empty() && !undo_.back().closed) {
        EditGroup& g = undo_.back();
        // A time that is not later than the group's counts as no gap, which keeps the subtraction
        // from going negative.
        Clock since = time > g.time ? time - g.time : Clock{0};
        // The gap runs from the group's latest edit, not its first: edits at 0, 200 and 400 ms
        // form one step, while a gap of exactly 300 ms starts another. During composition the gap
        // is ignored, but a closed group still takes no more edits.
        if (composing || since < kUndoGroupInterval) {
            g.edits.push_back({std::move(removed), std::move(inserted), offset});
            // Only `after` and `time` move forward; `before` keeps the selection from ahead of the
            // group's first edit, which is what undo restores.
            g.after = after;
            g.time = time;
            return;
        }
    }
    EditGroup g;
    g.edits.push_back({std::move(removed), std::move(inserted), offset});
    g.before = before;
    g.after = after;
    g.time = time;
    undo_.push_back(std::move(g));
}

std::optional<SelectionState> EditHistory::undo(std::string& text, Splice const& splice) {
    if (undo_.empty()) return std::nullopt;
    EditGroup g = std::move(undo_.back());
    undo_.pop_back();
    // Each offset is valid in the text as it was when its edit was applied, so the edits are taken
    // back newest first. The inserted length gives the range to replace.
    for (auto it = g.edits.rbegin(); it != g.edits.rend(); ++it) {
        std::size_t end = it->offset + it->inserted.size();
        if (splice)
            splice(text, it->offset, end, it->removed);
        else
            replace_range(text, it->offset, end, it->removed);
    }
    // Closing the group keeps later typing from joining it once redo has put it back on the undo
    // stack.
    g.closed = true;
    composing = false;
    SelectionState before = g.before;
    redo_.push_back(std::move(g));
    return before;
}

std::optional<SelectionState> EditHistory::redo(std::string& text, Splice const& splice) {
    if (redo_.empty()) return std::nullopt;
    EditGroup g = std::move(redo_.back());
    redo_.pop_back();
    // Redo replays in the recorded order, for the same reason that undo goes backwards.
    for (auto const& e : g.edits) {
        std::size_t end = e.offset + e.removed.size();
        if (splice)
            splice(text, e.offset, end, e.inserted);
        else
            replace_range(text, e.offset, end, e.inserted);
    }
    SelectionState after = g.after;
    undo_.push_back(std::move(g));
    return after;
}

void EditHistory::close_group() {
    if (!undo_.empty()) undo_.back().closed = true;
}

void EditHistory::reset() {
    undo_.clear();
    redo_.clear();
    composing = false;
}

}  // namespace input
