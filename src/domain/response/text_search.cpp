#include "domain/response/text_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/buffer.h"

namespace domain::response {

namespace {

char fold(char c, bool case_sensitive) {
    return !case_sensitive && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool word_char_at(std::string_view text, std::size_t p) {
    return input::char_class(input::char_at(text, p)) == input::CharClass::Word;
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first position in [p, limit) whose byte folds to `first` (itself
// folded), or `limit`: a library search for one byte, or for a letter in
// either case sixteen bytes at a time.
std::size_t next_candidate(std::string_view text, std::size_t p, std::size_t limit, char first,
                           bool case_sensitive) {
    if (p >= limit) return limit;
    if (case_sensitive || first < 'a' || first > 'z') {
        void const* hit = std::memchr(text.data() + p, first, limit - p);
        return hit ? static_cast<std::size_t>(static_cast<char const*>(hit) - text.data()) : limit;
    }
    char const upper = static_cast<char>(first - 'a' + 'A');
#if defined(__SSE2__)
    __m128i const lower_byte = _mm_set1_epi8(first);
    __m128i const upper_byte = _mm_set1_epi8(upper);
    for (; p + 16 <= limit; p += 16) {
        __m128i const block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + p));
        auto const mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, lower_byte), _mm_cmpeq_epi8(block, upper_byte))));
        if (mask) return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    while (p < limit && text[p] != first && text[p] != upper) ++p;
    return p;
}

// The matches of `text` that start at `p` or later and before `limit`, at
// `base` on in the whole text; returns where the next one may start.
std::size_t scan_matches(std::string_view text, std::size_t p, std::size_t limit, std::string_view query,
                         bool case_sensitive, bool whole_word, std::size_t base, TextMatches& out) {
    char const first = fold(query[0], case_sensitive);
    while (p < limit) {
        p = next_candidate(text, p, limit, first, case_sensitive);
        if (p >= limit) break;
        std::size_t k = 1;
        while (k < query.size() && fold(text[p + k], case_sensitive) == fold(query[k], case_sensitive)) ++k;
        if (k < query.size()) {
            ++p;
            continue;
        }
        std::size_t const end = p + query.size();
        if (whole_word && ((p > 0 && word_char_at(text, input::previous_char_boundary(text, p))) ||
                           (end < text.size() && word_char_at(text, end)))) {
            p = input::next_char_boundary(text, p);
            continue;
        }
        out.emplace_back(base + p, base + end);
        p = end;
    }
    return p;
}

}  // namespace

TextMatches find_text_matches(std::string_view text, std::string_view query, bool case_sensitive,
                              bool whole_word) {
    TextMatches out;
    if (text.empty() || query.empty() || query.size() > text.size()) return out;
    scan_matches(text, 0, text.size() - query.size() + 1, query, case_sensitive, whole_word, 0, out);
    return out;
}

bool contains_text(std::string_view text, std::string_view query, bool case_sensitive) {
    if (query.empty()) return true;
    if (query.size() > text.size()) return false;
    char const first = fold(query[0], case_sensitive);
    std::size_t const limit = text.size() - query.size() + 1;
    for (std::size_t p = next_candidate(text, 0, limit, first, case_sensitive); p < limit;
         p = next_candidate(text, p + 1, limit, first, case_sensitive)) {
        std::size_t k = 1;
        while (k < query.size() && fold(text[p + k], case_sensitive) == fold(query[k], case_sensitive)) ++k;
        if (k == query.size()) return true;
    }
    return false;
}

TextMatchStream::TextMatchStream(std::string_view query, bool case_sensitive, bool whole_word,
                                 std::size_t hold)
    : query_(query), case_sensitive_(case_sensitive), whole_word_(whole_word), hold_(hold) {}

void TextMatchStream::feed(std::string_view piece) {
    if (query_.empty()) return;
    held_.append(piece);
    if (held_.size() - (next_ - base_) >= hold_) scan(false);
}

TextMatches TextMatchStream::finish() && {
    if (!query_.empty()) scan(true);
    return std::move(found_);
}

// What the scan reads around a match start stays within the character
// before it and the characters of the match and after it. Before the end,
// only what is held up to its last character start is searched (bytes after
// it may belong with bytes to come), and only starts whose match ends before
// that, so that the character after a match is whole; held text starts at a
// character, so walks back over a character stop where they would in the
// whole text.
void TextMatchStream::scan(bool at_end) {
    std::size_t const n = query_.size();
    std::size_t visible = held_.size();
    std::size_t limit = 0;
    if (at_end) {
        limit = visible >= n ? visible - n + 1 : 0;
    } else {
        while (visible > 0 && is_utf8_continuation(held_[visible - 1])) --visible;
        // `visible` ends at the start of the last character held.
        if (visible == 0) return;
        --visible;
        limit = visible > n ? visible - n : 0;
    }
    std::string_view const text = std::string_view(held_).substr(0, visible);
    std::size_t p = next_ - base_;
    if (p < limit) p = scan_matches(text, p, limit, query_, case_sensitive_, whole_word_, base_, found_);
    next_ = base_ + p;
    if (at_end) return;
    // Kept: from the character before the one the next start is in.
    std::size_t a = p;
    while (a > 0 && is_utf8_continuation(held_[a])) --a;
    if (a == 0) return;
    std::size_t s = a - 1;
    while (s > 0 && is_utf8_continuation(held_[s])) --s;
    held_.erase(0, s);
    base_ += s;
}

}  // namespace domain::response
