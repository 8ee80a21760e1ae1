// Pins the display texts, rows and folds of a varied set of bodies to the
// digests the straightforward implementation gave, so that faster paths are
// shown to produce the same bytes; and checks the fold builder against a
// simple reference on random bracketed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "domain/response/body_view.h"
#include "domain/response/line_index.h"
#include "platform/text/white_space.h"

namespace domain::response {
namespace {

// 64-bit FNV-1a: each byte is XORed in before the multiply, and the product wraps modulo 2^64,
// which unsigned arithmetic defines. Empty input returns `h` unchanged, so passing an earlier
// result as `h` continues that hash over further bytes.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    // The bytes must be read as unsigned: with a signed char, a byte such as 0xC2 would be
    // sign-extended and flip the upper bits of `h`, changing the digest of any text that is not
    // ASCII.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Writes row starts as byte offsets, then folds as start-end/children followed by the opening
// bracket. By the rules in reference_folds, "{\n  1\n}" gives "rows 0 2 6" and "folds 0-2/1{". The
// separators are hashed too, so altering this format invalidates the whole digest table.
std::string describe(LineIndex const& index) {
    std::string out = "rows";
    for (auto r : index.rows) out += " " + std::to_string(r);
    out += "\nfolds";
    for (auto const& f : index.folds)
        out += " " + std::to_string(f.start_row) + "-" + std::to_string(f.end_row) + "/" +
               std::to_string(f.child_count) + f.bracket;
    return out;
}

// Everything the view side makes of one body, as text.
std::string outcome(std::string const& body) {
    // The raw body itself is not part of this text, only what is derived from it. Bodies that fail
    // to parse and have the same rows and folds therefore yield the same digest.
    std::string out;
    auto const pretty = parse_body_json(body);
    out += pretty ? "json:" + *pretty : std::string("none");
    out += "\n" + describe(build_line_index(body));
    if (pretty) out += "\n" + describe(build_line_index(*pretty));
    ResponseBodyView view;
    view.body = body;
    view.rebuild();
    out += "\ndisplay:" + (view.display ? *view.display : std::string("<none>"));
    out += "\n" + describe(view.line_index);
    return out;
}

// A count of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The blob row is 1315 bytes long, with a two-byte character 711 bytes into it. The list holds 41
// values on rows 3 to 43, so the fold rules give 0-45/2{ and 2-44/41[.
std::string long_pretty_lines() {
    std::string s =
        "{\n  \"blob\": \"" + std::string(700, 'x') + "\xC3\xA9" + std::string(600, 'y') + "\",\n";
    s += "  \"list\": [\n" + repeat("    1,\n", 40) + "    2\n  ]\n}";
    return s;
}

// The digest covers the text made by outcome(), not the body. The name serves only to identify the
// case in a failure message.
struct PinCase {
    char const* name;
    std::string body;
    std::uint64_t digest;
};

// Digests taken from the first implementation; a change in any byte of the
// outcome changes them.
std::vector<PinCase> pin_cases() {
    // The five bodies that share 0x455e4d2495cf6d73 are all rejected: an accepted one would put
    // its own text into the outcome. That pins the nesting limit as well, since 128 nested arrays
    // have a digest of their own while 129 fall into the rejected group.
    std::string const nbsp = "\xC2\xA0", ideo = "\xE3\x80\x80", bom = "\xEF\xBB\xBF";
    return {
        {"empty", "", 0x6752820899ad9241ull},
        {"compact object", R"({"a":[1,2]})", 0xefbf71e9342391a2ull},
        {"nested mixed",
         R"({"id":1,"neg":-5,"zero":-0,"f":1.50,"e":1E3,"big":18446744073709551616,"min":-9223372036854775809,)"
         R"("t":true,"n":null,"s":"a\/b\n\u00e9\ud83d\ude00\u0001","o":{},"l":[],"d":{"x":[[],{}]}})",
         0x8b9e1ef8342e1cull},
        {"repeated key", R"({"k":1,"j":2,"k":[3,{"k":4,"k":5}]})", 0x4c47b03af1da398eull},
        {"escaped repeated key", R"({"a":1,"\u0061":2})", 0xe8ccfb5f7df5ab84ull},
        {"white space around", " \t\r\n[1 , 2 ,\t3]\r\n ", 0x78223d9cb834ba40ull},
        {"byte order marks", bom + bom + R"({"a":"b"})", 0x11448508cd7107d0ull},
        {"unicode spaces around", nbsp + ideo + "[true]" + ideo + nbsp, 0xa50e28f35bff39e7ull},
        {"unicode space inside", "[1," + nbsp + "2]", 0x455e4d2495cf6d73ull},
        {"scalar string", R"("just text")", 0x52c238c9c609937ull},
        // Numbers are copied as the body has them.
        {"scalar number", "  12.5e-3  ", 0x845f7642664216c2ull},
        {"not json", "hello {\n  world [\n  ]\n}", 0xde322530a6624ddbull},
        {"trailing garbage", "[1,2]x", 0x455e4d2495cf6d73ull},
        {"trailing comma", "[1,2,]", 0x455e4d2495cf6d73ull},
        {"control char in string", "[\"a\tb\"]", 0x455e4d2495cf6d73ull},
        {"deep 128", repeat("[", 128) + repeat("]", 128), 0x9b09c7a248d9c8baull},
        {"deep 129", repeat("[", 129) + repeat("]", 129), 0x455e4d2495cf6d73ull},
        {"many members",
         [] {
             // Sixty members over fifty names: m0 to m9 come back with the values 50 to 59, so
             // repeated keys are also exercised in a large object.
             std::string s = "{";
             for (int i = 0; i < 60; ++i)
                 s += (i ? ",\"m" : "\"m") + std::to_string(i % 50) + "\":" + std::to_string(i);
             return s + "}";
         }(),
         0x7da5f4ed215493e2ull},
        {"pretty already", "{\n  \"a\": [\n    1,\n    2\n  ]\n}", 0xf044d326083922ecull},
        {"crlf rows", "{\r\n  \"a\": [\r\n    1\r\n  ]\r\n}\r\n", 0x4d9cb55cea522702ull},
        {"tab indents", "{\n\t\"a\": [\n\t\t1\n\t]\n}", 0xda0c7daee582f9feull},
        {"unicode indents", "{\n" + nbsp + nbsp + "\"a\": {\n" + ideo + "  1\n" + ideo + "}\n}",
         0x487308ad08261f3ull},
        {"closing then opening row", "[\n  {\n  }, {\n    1\n  }\n]", 0xddd403950a232dffull},
        {"unbalanced", "]\n[\n  {\n  [\n", 0x7bfbfc831bf5cae7ull},
        {"long lines", long_pretty_lines(), 0xe183189ced0319d6ull},
        {"invalid utf8", "{\n  \"a\": \"\xFF\xFE\",\n\xC0\xA0 [\n  \xE2\x80\n  ]\xE2\x80\n}\xC2",
         0xfd77233049a50753ull},
        {"lone continuation rows", "[\n\x80\x80{\n\x80\x80}\n]", 0x90a263c15e528f77ull},
        {"minified long",
         [] {
             std::string s = "[";
             for (int i = 0; i < 3000; ++i)
                 s += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + ",\"v\":[\"\\u00e9\"]}";
             return s + "]";
         }(),
         0x3444e640fc73ee7full},
    };
}

TEST(BodyViewPin, OutcomesKeepTheirBytes) {
    // EXPECT lets the remaining cases run after a mismatch, and the digest is printed in hex, the
    // notation of the table.
    for (auto const& c : pin_cases()) {
        std::uint64_t const got = fnv1a(outcome(c.body));
        EXPECT_EQ(got, c.digest) << c.name << ": 0x" << std::hex << got;
    }
}

// The fold rules read plainly: regions recorded as they close, then sorted.
std::vector<FoldRegion> reference_folds(std::string_view text, std::vector<std::uint32_t> const& rows) {
    struct Open {
        // Counted in bytes, so one leading two-byte white space character weighs as much as two
        // ASCII spaces.
        std::size_t indent;
        std::uint32_t row;
        std::uint32_t children;
        char bracket;
    };
    std::vector<FoldRegion> folds;
    std::vector<Open> stack;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::size_t const start = rows[i];
        // Every row but the last runs up to the next row's start and so still includes its
        // newline.
        std::size_t const end = i + 1 < rows.size() ? rows[i + 1] : text.size();
        std::string_view content = text.substr(start, end - start);
        if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
        std::string_view const trimmed = platform::text::trim(content);
        // Blank rows neither count as children nor open or close anything, but they still use up a
        // row number.
        if (trimmed.empty()) continue;
        // Works because trim_start returns a view into `content`; the pointer distance is the
        // number of bytes trimmed.
        std::size_t const indent = platform::text::trim_start(content).data() - content.data();
        auto const row = static_cast<std::uint32_t>(i);
        // A row starting with a closer only closes: "}, {" ends one region and its trailing brace
        // opens none.
        if (trimmed.front() == '}' || trimmed.front() == ']') {
            if (stack.empty()) continue;
            Open const open = stack.back();
            stack.pop_back();
            if (open.row < row) folds.push_back({open.row, row, open.children, open.bracket});
            continue;
        }
        // Must run before the push below, so that a row which opens a region is first counted as a
        // child of the enclosing one. Only rows exactly two bytes deeper count; grandchildren do
        // not.
        if (!stack.empty() && indent == stack.back().indent + 2) ++stack.back().children;
        if (trimmed.back() == '{' || trimmed.back() == '[') stack.push_back({indent, row, 0, trimmed.back()});
    }
    // Inner regions close first and are recorded first. A row opens at most one region, so start
    // rows are unique and an unstable sort gives a single possible order.
    std::sort(folds.begin(), folds.end(),
              [](auto const& a, auto const& b) { return a.start_row < b.start_row; });
    return folds;
}

// Random rows of brackets, indents (ASCII and Unicode), text and stray bytes.
std::string random_bracketed(std::mt19937& rng) {
    static char const* const pieces[] = {
        "{",    "[",  "}",   "]",   "},", "],",       "\"k\": {",     "\"k\": [",
        "1,",   "x",  "} {", "] [", "",   "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80",
        "\xFF", "\t", "\r",  " ",   "a[", "{a",       "\xC2\x85"};
    std::string text;
    // From 0 to 59 lines; zero yields an empty text.
    int const lines = static_cast<int>(rng() % 60);
    for (int l = 0; l < lines; ++l) {
        // Even indents from 0 to 8, with one extra space about a quarter of the time to break the
        // two-byte step.
        int const indent = static_cast<int>(rng() % 5) * 2 + static_cast<int>(rng() % 4 == 0);
        text.append(static_cast<std::size_t>(indent), ' ');
        int const parts = 1 + static_cast<int>(rng() % 3);
        for (int p = 0; p < parts; ++p) text += pieces[rng() % std::size(pieces)];
        if (rng() % 20 == 0) text.append(600, 'z');
        if (rng() % 8 == 0) text += "  ";
        // The last line ends in a newline only about half the time, covering both ways a text can
        // end.
        if (l + 1 < lines || rng() % 2) text += '\n';
    }
    return text;
}

TEST(BodyViewPin, FoldsMatchTheReference) {
    std::mt19937 rng(20261227);
    for (int i = 0; i < 3000; ++i) {
        std::string const text = random_bracketed(rng);
        LineIndex const index = build_line_index(text);
        // Stops at the first mismatch and prints the text, so the failing input can be read off
        // directly.
        ASSERT_EQ(index.folds, reference_folds(text, index.rows)) << "case " << i << ":\n" << text;
    }
}

// Random mixes of ASCII and Unicode white space, their broken forms and text.
std::string random_spaced(std::mt19937& rng) {
    static char const* const pieces[] = {" ",
                                         "\t",
                                         "\r",
                                         "\n",
                                         "\v",
                                         "\f",
                                         "\xC2\xA0",
                                         "\xC2\x85",
                                         "\xE3\x80\x80",
                                         "\xE2\x80\x8A",
                                         "\xE2\x80\xA8",
                                         "\xE1\x9A\x80",
                                         "\xE2\x80",
                                         "\xA0",
                                         "\x80\x80",
                                         "\xC0\xA0",
                                         "\xE0\x80\xA0",
                                         "\xF0\x9F\x98\x80",
                                         "\xFF",
                                         "a",
                                         "{",
                                         "\xC2",
                                         "\xE3\x80",
                                         "\xE2\x81\x9F"};
    std::string text;
    int const parts = static_cast<int>(rng() % 9);
    for (int p = 0; p < parts; ++p) text += pieces[rng() % std::size(pieces)];
    return text;
}

TEST(BodyViewPin, TrimMatchesTheUnicodeTrim) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Kept in a named variable because the trimmed results point into it and are compared by
        // offset from its start. For text that is all white space, that offset is the only thing
        // that can tell two empty results apart.
        std::string const text = random_spaced(rng);
        ASSERT_EQ(fast_trim(text), platform::text::trim(text)) << testing::PrintToString(text);
        ASSERT_EQ(fast_trim_start(text), platform::text::trim_start(text)) << testing::PrintToString(text);
        // The same views, not only the same bytes.
        ASSERT_EQ(fast_trim(text).data() - text.data(), platform::text::trim(text).data() - text.data());
    }
}

}  // namespace
}  // namespace domain::response
