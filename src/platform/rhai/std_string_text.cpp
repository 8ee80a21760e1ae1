/*
 * Works on UTF-8 text by turning character counts into byte offsets and then cutting or searching
 * bytes. skip_chars does the walking for slice, split and replace_all, while find is the byte
 * search beneath split, split_rev and replace_all. Slices and split pieces are views into the
 * caller's text, so that text must outlive them; case mapping and replacement build new strings.
 */
#include "platform/rhai/std_string_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string.h>

#include <algorithm>

#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace platform::rhai::string_text {

namespace {

// Continuation bytes have the bit form 10xxxxxx: "é" is C3 A9, and A9 & C0 gives 80, so only C3
// starts a character.
bool is_continuation(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

bool is_ascii(std::string_view s) {
    for (char b : s)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

std::string map_case(std::string_view s, bool upper) {
    // For ASCII letters the root locale gives the same mapping as plain arithmetic, so such text
    // skips the round trip through UTF-16.
    if (is_ascii(s)) {
        std::string out(s);
        for (char& b : out) {
            if (upper && b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
            if (!upper && b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        }
        return out;
    }
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // The root locale keeps the result independent of the machine's language settings; under
    // Turkish rules "i" would not become "I".
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

char32_t map_char(char32_t c, bool upper) {
    std::string one;
    utf8_append(one, c);
    std::string mapped = map_case(one, upper);
    size_t i = 0;
    char32_t first = utf8_next(mapped, i);
    // The mapping counts only if decoding one character used up all of it. "ß" maps to "SS": the
    // first "S" ends at byte 1 of 2, so "ß" itself comes back.
    return i == mapped.size() ? first : c;
}

}  // namespace

size_t skip_chars(std::string_view s, size_t from, uint64_t n) {
    size_t i = from;
    for (; n > 0 && i < s.size(); --n) {
        // Steps over a lead byte and then its continuation bytes. In "aéb" (61 C3 A9 62), two
        // characters from byte 0 end at byte 3.
        ++i;
        while (i < s.size() && is_continuation(s[i])) ++i;
    }
    // A `from` beyond the text skips the loop, and this brings it back to the end.
    return std::min(i, s.size());
}

size_t from_end_clamped(int64_t start, size_t count) {
    // Expects a negative start. INT64_MIN has no positive counterpart in int64_t, so its magnitude
    // 2^63 is written out. With 5 characters, -2 gives 3 and -9 gives 0.
    uint64_t back = start == INT64_MIN ? uint64_t{1} << 63 : static_cast<uint64_t>(-start);
    return back > count ? 0 : count - static_cast<size_t>(back);
}

std::optional<size_t> char_index(int64_t i, size_t count) {
    if (i >= 0) {
        if (static_cast<uint64_t>(i) >= count) return std::nullopt;
        return static_cast<size_t>(i);
    }
    uint64_t back = i == INT64_MIN ? uint64_t{1} << 63 : static_cast<uint64_t>(-i);
    // With 5 characters, -5 is position 0 and -6 is outside. Unlike from_end_clamped, nothing is
    // clamped here.
    if (back > count) return std::nullopt;
    return count - static_cast<size_t>(back);
}

size_t find(std::string_view s, std::string_view needle, size_t from) {
    // Keeps `s.size() - from` from wrapping. A `from` equal to the size passes, so an empty needle
    // still matches at the very end.
    if (from > s.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    // glibc's memmem is two-way for long needles: no quadratic worst case.
    void const* at = memmem(s.data() + from, s.size() - from, needle.data(), needle.size());
    return at ? static_cast<size_t>(static_cast<char const*>(at) - s.data()) : std::string_view::npos;
}

size_t replaced_size(std::string_view s, std::string_view find_text, std::string_view with) {
    if (find_text.empty()) {
        size_t added = 0;
        // An empty search text matches once before each character and once at the end, hence the
        // count plus one. A total too large for size_t is reported as SIZE_MAX.
        if (__builtin_mul_overflow(utf8_count(s) + 1, with.size(), &added) ||
            __builtin_add_overflow(added, s.size(), &added))
            return SIZE_MAX;
        return added;
    }
    size_t size = s.size();
    for (size_t at = string_text::find(s, find_text); at != std::string_view::npos;
         at = string_text::find(s, find_text, at + find_text.size()))
        size = size - find_text.size() + with.size();
    return size;
}

std::string_view slice(std::string_view s, int64_t start, int64_t len) {
    // Past this check `len` is positive, so the cast to uint64_t further down keeps its value.
    if (s.empty() || len <= 0) return {};
    size_t count = utf8_count(s);
    size_t offset;
    if (start < 0)
        offset = from_end_clamped(start, count);
    else if (static_cast<uint64_t>(start) >= count)
        return {};
    else
        offset = static_cast<size_t>(start);
    // Character positions become byte offsets here. For "héllo" with start -3 and length 2, the
    // offset is 2, the bytes run from 3 to 5, and the result is "ll".
    size_t from = char_offset(s, offset);
    size_t to = skip_chars(s, from, static_cast<uint64_t>(len));
    return s.substr(from, to - from);
}

CharSpan range_span(int64_t from, int64_t to, bool inclusive) {
    // With start at least 0 and end at least start, the subtraction cannot overflow. The range
    // 2..=4 gives start 2 and length 3.
    int64_t start = std::max<int64_t>(from, 0);
    int64_t end = std::max(to, start);
    int64_t len = end - start;
    // An inclusive range to the largest integer still means "to the end".
    if (inclusive) len = len == INT64_MAX ? len : len + 1;
    return {start, len};
}

std::string to_upper(std::string_view s) { return map_case(s, true); }
std::string to_lower(std::string_view s) { return map_case(s, false); }
char32_t to_upper(char32_t c) { return map_char(c, true); }
char32_t to_lower(char32_t c) { return map_char(c, false); }

std::vector<std::string_view> split_white_space(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0, piece = 0;
    bool in_piece = false;
    while (i < s.size()) {
        size_t ws = platform::text::white_space_length_at(s, i);
        if (ws) {
            if (in_piece) out.push_back(s.substr(piece, i - piece));
            in_piece = false;
            i += ws;
            continue;
        }
        if (!in_piece) {
            piece = i;
            in_piece = true;
        }
        // Moves by whole characters, so white space is only looked for where a character begins.
        ++i;
        while (i < s.size() && is_continuation(s[i])) ++i;
    }
    if (in_piece) out.push_back(s.substr(piece));
    return out;
}

std::vector<std::string_view> split(std::string_view s, std::string_view delim, size_t max_pieces) {
    std::vector<std::string_view> out;
    size_t start = 0;
    if (delim.empty()) {
        // Matches sit at every character boundary, the first one at 0.
        size_t at = 0;
        // One place is held back for the rest of the text, so a limit of 1 returns the text whole.
        // Without a limit "ab" gives "", "a", "b", "".
        while (max_pieces == 0 || out.size() + 1 < max_pieces) {
            out.push_back(s.substr(start, at - start));
            start = at;
            if (at == s.size()) break;
            at = skip_chars(s, at, 1);
        }
        out.push_back(s.substr(start));
        return out;
    }
    while (max_pieces == 0 || out.size() + 1 < max_pieces) {
        size_t at = string_text::find(s, delim, start);
        if (at == std::string_view::npos) break;
        out.push_back(s.substr(start, at - start));
        start = at + delim.size();
    }
    // Runs even when nothing matched, so there is at least one piece, and "a," split on "," ends
    // with an empty one.
    out.push_back(s.substr(start));
    return out;
}

std::vector<std::string_view> split_rev(std::string_view s, std::string_view delim, size_t max_pieces) {
    std::vector<std::string_view> out;
    size_t end = s.size();
    if (delim.empty()) {
        size_t at = s.size();
        while (max_pieces == 0 || out.size() + 1 < max_pieces) {
            out.push_back(s.substr(at, end - at));
            end = at;
            if (at == 0) break;
            // Walks back to the lead byte of the previous character, so a piece never begins
            // inside one.
            do --at;
            while (at > 0 && is_continuation(s[at]));
        }
        out.push_back(s.substr(0, end));
        return out;
    }
    // Searching the reversed bytes from the start finds the matches nearest
    // the end first, in linear time.
    std::string rs(s.rbegin(), s.rend()), rdelim(delim.rbegin(), delim.rend());
    size_t start = 0;
    while (max_pieces == 0 || out.size() + 1 < max_pieces) {
        size_t at = string_text::find(rs, rdelim, start);
        if (at == std::string_view::npos) break;
        // Offset `at` in the reversed text is `s.size() - at` in `s`. For "a,b,c" with a limit of
        // 2, the match at 1 yields "c", then `end` becomes 3 and "a,b" is left.
        out.push_back(s.substr(s.size() - at, at - start));
        start = at + delim.size();
        end = s.size() - start;
    }
    out.push_back(s.substr(0, end));
    return out;
}

std::string replace_all(std::string_view s, std::string_view find_text, std::string_view with) {
    std::string out;
    // The size is worked out beforehand so the appends need not reallocate; an unrepresentable
    // size makes reserve throw.
    out.reserve(replaced_size(s, find_text, with));
    if (find_text.empty()) {
        out.append(with);
        for (size_t i = 0; i < s.size();) {
            size_t next = skip_chars(s, i, 1);
            out.append(s.substr(i, next - i)).append(with);
            i = next;
        }
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = string_text::find(s, find_text, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start)).append(with);
        // The search goes on in `s` behind the match, so inserted text is never searched itself.
        start = at + find_text.size();
    }
    out.append(s.substr(start));
    return out;
}

}  // namespace platform::rhai::string_text
