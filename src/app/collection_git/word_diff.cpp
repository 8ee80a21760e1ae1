/*
 * Finds which parts of two lines differ by cutting each into tokens and computing a longest common
 * subsequence of them. The UTF-8 decoder feeds the classifier, which decides where a token ends,
 * and token texts are compared byte for byte. A table filled from the ends back to the start is
 * then walked forward to mark the shared tokens, and the unmarked ones are joined into byte
 * ranges. The limits on bytes and tokens keep the quadratic table small.
 */
#include "app/collection_git/word_diff.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>

#include "platform/text/white_space.h"

namespace app::collection_git::word_diff {
namespace {

enum class CharClass { Word, Space, Punct };

// The scalar value at `i` and its length; an invalid byte reads as itself
// (length 1) and classes as punctuation.
std::size_t next_char(std::string_view s, std::size_t i, char32_t& out, bool& valid) {
    auto c = static_cast<unsigned char>(s[i]);
    valid = true;
    if (c < 0x80) {
        out = c;
        return 1;
    }
    // The top bits of the lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // stray continuation byte gives 0 and falls through to the invalid case.
    std::size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len != 0 && i + len <= s.size()) {
        // The mask keeps the payload bits of the lead byte. For C3 A9 it leaves 3, and 3 << 6 |
        // 0x29 gives 0xE9.
        std::uint32_t cp = c & (0x7F >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len && ok; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values above 0x10FFFF are refused even when the
        // continuation bytes are well formed.
        if (ok && !((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                    (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
            out = static_cast<char32_t>(cp);
            return len;
        }
    }
    valid = false;
    out = c;
    return 1;
}

CharClass classify(char32_t c, bool valid) {
    if (!valid) return CharClass::Punct;
    if (c < 0x80) {
        if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return CharClass::Word;
    } else {
        auto cp = static_cast<UChar32>(c);
        if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return CharClass::Word;
        auto type = u_charType(cp);
        if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER)
            return CharClass::Word;
    }
    if (platform::text::is_white_space(c)) return CharClass::Space;
    return CharClass::Punct;
}

bool same(std::string_view a, ByteRange x, std::string_view b, ByteRange y) {
    return a.substr(x.start, x.end - x.start) == b.substr(y.start, y.end - y.start);
}

std::vector<ByteRange> uncommon(std::vector<ByteRange> const& tokens, std::vector<bool> const& common) {
    std::vector<ByteRange> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (common[k]) continue;
        // Touching tokens merge: with tokens [0,3), [3,4), [4,7) and only the last one common, the
        // result is the single range [0,4).
        if (!out.empty() && out.back().end == tokens[k].start)
            out.back().end = tokens[k].end;
        else
            out.push_back(tokens[k]);
    }
    return out;
}

}  // namespace

std::vector<ByteRange> tokenize(std::string_view text) {
    std::vector<ByteRange> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c;
        bool valid;
        std::size_t len = next_char(text, i, c, valid);
        CharClass cls = classify(c, valid);
        std::size_t end = i + len;
        if (cls != CharClass::Punct) {
            while (end < text.size()) {
                std::size_t l = next_char(text, end, c, valid);
                if (classify(c, valid) != cls) break;
                end += l;
            }
        }
        tokens.push_back({i, end});
        i = end;
    }
    return tokens;
}

std::optional<std::pair<std::vector<ByteRange>, std::vector<ByteRange>>> word_ranges(
    std::string_view old_text, std::string_view new_text) {
    if (old_text == new_text || old_text.size() > kMaxBytes || new_text.size() > kMaxBytes)
        return std::nullopt;
    auto a = tokenize(old_text);
    auto b = tokenize(new_text);
    std::size_t n = a.size(), m = b.size();
    if (n < 1 || n > kMaxTokens || m < 1 || m > kMaxTokens) return std::nullopt;

    std::size_t w = m + 1;
    // at(i, j) is the length of the longest common subsequence of the tokens from i and from j
    // onward. The extra row and column stay 0 as the base case, and at most 160 tokens a side keep
    // every value within 16 bits.
    std::vector<std::uint16_t> table((n + 1) * w, 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return table[i * w + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = same(old_text, a[i], new_text, b[j]) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                            : std::max(at(i + 1, j), at(i, j + 1));
    if (at(0, 0) == 0) return std::nullopt;

    std::vector<bool> common_a(n, false), common_b(m, false);
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        // Step past whichever token loses no common length; on a tie the old side moves first. For
        // "foo(1)" and "foo(2)" the walk marks "foo", "(" and ")", leaving [4,5) on both sides.
        if (same(old_text, a[i], new_text, b[j])) {
            common_a[i++] = true;
            common_b[j++] = true;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            ++j;
        } else {
            ++i;
        }
    }
    return std::pair{uncommon(a, common_a), uncommon(b, common_b)};
}

}  // namespace app::collection_git::word_diff
