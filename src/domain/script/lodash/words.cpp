// lodash's word splitting and deburring, over Unicode scalar values.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/lodash/text_ops.h"
#include "platform/rhai/format.h"

namespace domain::script::lodash {

namespace {

namespace rhai = platform::rhai;

using Chars = std::vector<char32_t>;

bool lower(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xdf && c <= 0xf6) || (c >= 0xf8 && c <= 0xff);
}
bool upper(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xde);
}
bool digit(char32_t c) { return c >= '0' && c <= '9'; }
// Takes in '_' (0x5f) and both apostrophes, so a contraction has to be matched before its
// apostrophe would split the word.
bool word_break(char32_t c) {
    return c <= 0x2f || (c >= 0x3a && c <= 0x40) || (c >= 0x5b && c <= 0x60) || (c >= 0x7b && c <= 0xbf) ||
           c == 0xd7 || c == 0xf7 || (c >= 0x2000 && c <= 0x206f) || c == 0xfeff || c == 0x1680 ||
           c == 0x180e || c == 0x3000;
}
// Letters lodash counts as neither case (and other characters outside
// its classes).
bool misc(char32_t c) {
    // Characters above U+FFFF and from U+2700 to U+27BF fall into none of the classes, so no word
    // contains them and split_words steps over them.
    return c <= 0xffff && !word_break(c) && !digit(c) && !(c >= 0x2700 && c <= 0x27bf) && !lower(c) &&
           !upper(c);
}
bool misc_lower(char32_t c) { return lower(c) || misc(c); }
bool misc_upper(char32_t c) { return upper(c) || misc(c); }
// std::isalnum is defined only for unsigned char values and EOF, so the range test has to come
// first. Unlike word_break, this counts '_' as part of a word, as the \b of a regular expression
// does.
bool ascii_word(char32_t c) { return (c < 0x80 && std::isalnum(static_cast<int>(c))) || c == '_'; }

// The matching methods take a start index and give the index past the match, or none; nothing is
// consumed until split_words moves on. The character vector is held by reference and has to
// outlive the matcher.
struct WordMatcher {
    Chars const& s;
    // Initialized from s, so it must stay declared after it.
    std::size_t n = s.size();

    // The 0 past the end matches no letter, digit or apostrophe, which lets contraction and
    // ordinal look ahead without bounds tests.
    char32_t at(std::size_t i) const { return i < n ? s[i] : 0; }
    bool is(std::size_t i, bool (*p)(char32_t)) const { return i < n && p(s[i]); }

    // An apostrophe and d, ll, m, re, s, t or ve (capitals for the upper
    // form); the end past it, or none.
    std::optional<std::size_t> contraction(std::size_t i, bool capitals) const {
        if (!(at(i) == '\'' || at(i) == 0x2019)) return std::nullopt;
        static constexpr std::string_view kTails[] = {"d", "ll", "m", "re", "s", "t", "ve"};
        // No tail begins with another, so their order does not matter. What follows the tail is
        // left to the caller's test.
        for (auto tail : kTails) {
            std::size_t k = 0;
            for (; k < tail.size(); ++k) {
                char want = capitals ? static_cast<char>(tail[k] - 'a' + 'A') : tail[k];
                if (at(i + 1 + k) != static_cast<char32_t>(want)) break;
            }
            if (k == tail.size()) return i + 1 + tail.size();
        }
        return std::nullopt;
    }

    // run(i): the longest run of p from i; the ends tried longest first, each
    // with its contraction first.
    template <class Then>
    std::optional<std::size_t> run_then(std::size_t i, bool (*p)(char32_t), bool capitals, Then then) const {
        std::size_t end = i;
        while (is(end, p)) ++end;
        // Shortening the run step by step does the backtracking of a regular expression; e > i
        // keeps at least one character. For "don't" the run ends at 3, the contraction from there
        // at 5, and 5 is the end of the text.
        for (std::size_t e = end; e > i; --e) {
            if (auto c = contraction(e, capitals); c && then(*c)) return *c;
            if (then(e)) return e;
        }
        return std::nullopt;
    }

    std::optional<std::size_t> lower_word(std::size_t i) const {
        auto ahead = [&](std::size_t e) { return e == n || word_break(s[e]) || upper(s[e]); };
        // In "XMLParserError" at index 3 the capital P is followed by "arser" up to 9, where the
        // capital E satisfies ahead, giving Parser.
        if (is(i, upper))
            if (auto e = run_then(i + 1, lower, false, ahead)) return e;
        return run_then(i, lower, false, ahead);
    }
    std::optional<std::size_t> upper_word(std::size_t i) const {
        // At the start of "XMLParserError" the run reaches 4, where "a" fails the test. At 3
        // stands a capital with a lower-case letter after it, so the word is XML and P is left for
        // Parser.
        auto ahead = [&](std::size_t e) {
            return e == n || word_break(s[e]) || (upper(s[e]) && is(e + 1, misc_lower));
        };
        return run_then(i, misc_upper, true, ahead);
    }
    std::optional<std::size_t> misc_word(std::size_t i) const {
        // Without a condition on what follows, the longest run wins. This catches words that end
        // at a digit, which lower_word refuses: "foo1" gives foo, then 1.
        auto any = [](std::size_t) { return true; };
        if (is(i, upper))
            if (auto e = run_then(i + 1, misc_lower, false, any)) return e;
        return run_then(i, misc_lower, false, any);
    }
    // Needed for capitals that end at a digit: the matchers before it refuse "AB1", which gives AB
    // here.
    std::optional<std::size_t> capitals(std::size_t i) const {
        return run_then(i, upper, true, [](std::size_t) { return true; });
    }
    // \d*(?:1st|2nd|3rd|(?![123])\dth) and a word boundary or [a-z_] (for
    // the lower form; [A-Z_] for the upper one) after it.
    std::optional<std::size_t> ordinal(std::size_t i, bool capitals) const {
        std::size_t end = i;
        while (is(end, digit)) ++end;
        auto suffix = [&](std::size_t q, char32_t d, std::string_view tail) -> std::optional<std::size_t> {
            if (at(q) != d) return std::nullopt;
            for (std::size_t k = 0; k < tail.size(); ++k) {
                char32_t want =
                    capitals ? static_cast<char32_t>(tail[k] - 'a' + 'A') : static_cast<char32_t>(tail[k]);
                if (at(q + 1 + k) != want) return std::nullopt;
            }
            return q + 1 + tail.size();
        };
        // Tries the suffix digit from the end of the digit run backwards; counting down inside the
        // condition stops the loop properly even when i is 0. In "21st", q = 1 matches '1' and
        // "st" and gives 4.
        for (std::size_t q = end + 1; q-- > i;) {
            std::optional<std::size_t> e;
            // The digits 1, 2 and 3 do not take "th", so "11th" is no ordinal and splits into 11
            // and th.
            if (!(e = suffix(q, '1', "st")) && !(e = suffix(q, '2', "nd")) && !(e = suffix(q, '3', "rd")) &&
                is(q, digit) && at(q) != '1' && at(q) != '2' && at(q) != '3')
                e = suffix(q, at(q), "th");
            if (!e) continue;
            bool boundary = *e == n || !ascii_word(s[*e]);
            char32_t next = at(*e);
            // In the lower form a capital may follow directly: "1stPlace" gives 1st, while
            // "1stplace" is not matched as an ordinal.
            bool follow = capitals ? (next >= 'a' && next <= 'z') || next == '_'
                                   : (next >= 'A' && next <= 'Z') || next == '_';
            if (boundary || follow) return e;
        }
        return std::nullopt;
    }
    std::optional<std::size_t> digits(std::size_t i) const {
        std::size_t e = i;
        while (is(e, digit)) ++e;
        return e > i ? std::optional<std::size_t>(e) : std::nullopt;
    }

    // The order decides the result: lower_word and upper_word test what follows and so go before
    // the laxer misc_word and capitals, and ordinal goes before digits, which would cut "1st"
    // after the 1.
    std::optional<std::size_t> word_at(std::size_t i) const {
        if (auto e = lower_word(i)) return e;
        if (auto e = upper_word(i)) return e;
        if (auto e = misc_word(i)) return e;
        if (auto e = capitals(i)) return e;
        if (auto e = ordinal(i, true)) return e;
        if (auto e = ordinal(i, false)) return e;
        return digits(i);
    }
};

Chars decoded_chars(std::string_view text) {
    Chars out;
    for (std::size_t i = 0; i < text.size();) out.push_back(rhai::utf8_next(text, i));
    return out;
}

std::string text_of(Chars const& s, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) rhai::utf8_append(out, s[i]);
    return out;
}

// The basic Latin letters of U+00C0 to U+017F ("" for a character lodash
// leaves alone).
std::string_view deburred(char32_t c) {
    static constexpr std::string_view kLatin1[] = {
        "A", "A", "A", "A", "A", "A", "Ae", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // c0
        "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "Th", "ss",  // d0
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // e0
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // f0
    };
    static constexpr std::string_view kExtendedA[] = {
        "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c",  "C", "c", "C", "c", "D", "d",  // 100
        "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e",  "E", "e", "G", "g", "G", "g",  // 110
        "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i",  "I", "i", "I", "i", "I", "i",  // 120
        "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L",  "l", "L", "l", "L", "l", "L",  // 130
        "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",  // 140
        "O", "o", "Oe", "oe", "R", "r", "R", "r", "R", "r",  "S", "s", "S", "s", "S", "s",  // 150
        "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u",  "U", "u", "U", "u", "U", "u",  // 160
        "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z",  "z", "Z", "z", "Z", "z", "s",  // 170
    };
    // The tables hold one entry per code point, so the range tests also guard the index: é
    // (U+00E9) is entry 0x29 of the first table, "e".
    if (c >= 0xc0 && c <= 0xff) return kLatin1[c - 0xc0];
    if (c >= 0x100 && c <= 0x17f) return kExtendedA[c - 0x100];
    return {};
}

bool combining_mark(char32_t c) {
    return (c >= 0x300 && c <= 0x36f) || (c >= 0xfe20 && c <= 0xfe2f) || (c >= 0x20d0 && c <= 0x20ff);
}

}  // namespace

std::vector<std::string> split_words(std::string_view text) {
    Chars s = decoded_chars(text);
    WordMatcher m{s};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < s.size();) {
        // A match ends past i and a miss steps one character, so the loop advances in either case.
        if (auto e = m.word_at(i)) {
            words.push_back(text_of(s, i, *e));
            i = *e;
        } else {
            ++i;
        }
    }
    return words;
}

std::string deburr(std::string_view text) {
    std::string out;
    for (char32_t c : decoded_chars(text)) {
        // deburred has no entry for marks and would let them through, so they are dropped first:
        // "e" followed by U+0301 leaves "e".
        if (combining_mark(c)) continue;
        auto plain = deburred(c);
        if (plain.empty())
            rhai::utf8_append(out, c);
        else
            out += plain;
    }
    return out;
}

}  // namespace domain::script::lodash
