/*
 * Checks the text builtins, and those that texts share with arrays, in two ways: by calling the
 * C++ functions directly on built values, and by running snippets through a script engine. Most
 * results are compared as debug text, in which strings keep their quotes, undefined shows as ()
 * and null as null; text() gives the bare characters instead. Each run_script call builds its own
 * engine, so no snippet sees another's state. Tests that need a special limit or a call context
 * build the engine themselves.
 */
#include "domain/script/js/string_builtins.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"
#include "domain/script/js/utf16.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

// A letter, an emoji outside the Basic Multilingual Plane, a letter.
std::string const kEmojiText = "a\U0001F600b";
// Stands for half a surrogate pair wherever a cut leaves one alone, because UTF-8 has no encoding
// for a lone surrogate.
std::string const kFFFD = "\uFFFD";

// Positions count UTF-16 units, not bytes or code points: in kEmojiText "a" is unit 0, the emoji
// is units 1 and 2, and "b" is unit 3, so the length is 4.
TEST(ScriptValueStrings, SurrogateCuts) {
    Value t = str(kEmojiText);
    EXPECT_EQ(rhai::debug_text(js_length(t)), "4");
    EXPECT_EQ(js_at(t, num(1)).text(), kFFFD);
    EXPECT_EQ(js_at(t, num(2)).text(), kFFFD);
    EXPECT_EQ(js_string_char_at(t, num(1)), kFFFD);
    // Units 1 and 2 are both halves of the emoji, so it comes out whole; the next slice ends at 2
    // and keeps only the first half.
    EXPECT_EQ(js_slice(t, "slice", num(1), num(3)).text(), "\U0001F600");
    EXPECT_EQ(js_slice(t, "slice", num(1), num(2)).text(), kFFFD);
    // substring swaps its bounds when the start is past the end, so (3, 1) reads the same units as
    // (1, 3).
    EXPECT_EQ(js_slice(t, "substring", num(3), num(1)).text(), "\U0001F600");
    // The second number of substr is a length, not an end: two units from 2 are the emoji's second
    // half and "b".
    EXPECT_EQ(js_slice(t, "substr", num(2), num(2)).text(), kFFFD + "b");
    // A number receiver is not sliced as its digits, which would give "2345"; js_search below does
    // read a number as text.
    EXPECT_EQ(js_slice(num(12345), "slice", num(1), undef()).text(), "");
    // Padding is measured in units too. A target of 3 leaves two units beside "x", enough for the
    // whole emoji; a target of 2 leaves one, so the filler is cut in half.
    EXPECT_EQ(js_string_pad_start(str("x"), num(3), str("\U0001F600")), "\U0001F600x");
    EXPECT_EQ(js_string_pad_start(str("x"), num(2), str("\U0001F600")), kFFFD + "x");
}

TEST(ScriptValueStrings, Conversions) {
    // Undefined turns into the same text as null here, and a shared cell is looked through to the
    // value it holds.
    EXPECT_EQ(js_string(undef()), "null");
    EXPECT_EQ(js_string(cell(undef())), "null");
    EXPECT_EQ(js_string(null()), "null");
    EXPECT_EQ(js_string(flt(3.0)), "3");
    // Numbers as String() writes them, not as plain texts.
    EXPECT_EQ(js_string(flt(1.0 / 0.0)), "Infinity");
    EXPECT_EQ(js_string(flt(-1.0 / 0.0)), "-Infinity");
    // From 1e21 on, JavaScript writes numbers with an exponent.
    EXPECT_EQ(js_string(flt(1e21)), "1e+21");
    EXPECT_EQ(js_string(flt(-0.0)), "0");
    EXPECT_EQ(js_string_char_at(undef(), num(0)), "");
    // Only the ends are trimmed, so the space inside "a b" stays. The trimmed set reaches past
    // ASCII to U+0085, the byte order mark and the ideographic space.
    EXPECT_EQ(js_trim("\u0085 \t\n a b \uFEFF\u3000"), "a b");
    EXPECT_EQ(js_trim_start("\uFEFF x "), "x ");
    EXPECT_EQ(js_trim_end(" x \u2028"), " x");
    EXPECT_EQ(js_trim("  "), "");
    // The expected string is built with a length because a "\0" literal would be read as an empty
    // text.
    EXPECT_EQ(js_string_from_char_code({num(-1)}), std::string(1, '\0'));
    // Each argument is made a number, cut to an integer and reduced to 16 bits: 65601 - 65536 = 65
    // is "A", the text "66" is "B" and 67.9 is "C".
    EXPECT_EQ(js_string_from_char_code({num(65 + 65536), str("66"), flt(67.9)}), "ABC");
    EXPECT_EQ(js_string_from_char_code({}), "");
    // Two halves given as neighbouring arguments join into one code point, so the units must be
    // collected before they are encoded as UTF-8.
    EXPECT_EQ(js_string_from_char_code({num(0xD83D), num(0xDE00)}), "\U0001F600");
    EXPECT_EQ(js_string_from_char_code({num(0xD83D)}), kFFFD);
    EXPECT_EQ(js_string_from_char_code({flt(kInf)}), "\uFFFF");
}

TEST(ScriptValueStrings, AtAndLength) {
    Value list = arr({str("x"), str("y"), str("z")});
    struct Case {
        char const* name;
        Value receiver, index;
        char const* result;
    };
    // The index is cut to an integer, with NaN and undefined as 0. A negative one counts from the
    // end: -1 is 3 - 1 = 2, "z", while -4 gives -1, still outside, so the result is undefined.
    Case const cases[] = {
        {"fraction", list, flt(1.7), R"("y")"},    {"NaN", list, flt(kNaN), R"("x")"},
        {"undefined", list, undef(), R"("x")"},    {"negative", list, num(-1), R"("z")"},
        {"too negative", list, num(-4), "()"},     {"empty array", arr(), num(0), "()"},
        {"a number", num(5), num(0), "()"},        {"text index", list, str("2"), R"("z")"},
        {"string", str("abc"), num(-1), R"("c")"},
    };
    for (auto const& c : cases) EXPECT_EQ(rhai::debug_text(js_at(c.receiver, c.index)), c.result) << c.name;

    // A map's length is its number of entries, and the "__js_proto" entry counts as well.
    EXPECT_EQ(rhai::debug_text(js_length(obj({{"a", num(1)}, {"b", num(2)}, {"__js_proto", obj()}}))), "3");
    EXPECT_EQ(rhai::debug_text(js_length(num(5))), "0");
    // A host object has a length only when it answers as_array; otherwise the result is undefined,
    // not the 0 a number gives.
    EXPECT_EQ(rhai::debug_text(js_length(make_host([](TestHost&) {}))), "()");
    EXPECT_EQ(
        rhai::debug_text(js_length(make_host([](TestHost& h) { h.array = std::vector<Value>{num(1)}; }))),
        "1");
}

TEST(ScriptValueStrings, PadAndRepeat) {
    // The padded length is capped at 100000 units, so a huge target gives a shorter text and no
    // error. An infinite target below meets the same cap.
    EXPECT_EQ(utf16_length(js_string_pad_start(str("x"), num(200000), str("ab"))), 100000u);
    // An empty filler can never reach the target, so the text comes back unchanged; an undefined
    // filler means a space.
    EXPECT_EQ(js_string_pad_start(str("abc"), num(10), str("")), "abc");
    EXPECT_EQ(js_string_pad_start(str("abc"), num(5), undef()), "  abc");
    // The target leaves 7 - 3 = 4 units, which hold "12" twice.
    EXPECT_EQ(js_string_pad_start(str("abc"), num(7), str("12")), "1212abc");
    // Receiver and filler are both turned into text first, so the number 0 pads the number 5.
    EXPECT_EQ(js_string_pad_start(num(5), num(3), num(0)), "005");
    EXPECT_EQ(js_string_pad_start(str("abc"), flt(kInf), str("-")).size(), 100000u);
    EXPECT_EQ(run_script(R"(js_string_repeat("ab", 3))"), R"("ababab")");
    EXPECT_EQ(run_script(R"(js_string_repeat("ab", 0))"), R"("")");
    // The sign is tested before the fraction is dropped; cut first, -0.5 would become 0 and pass.
    EXPECT_EQ(run_script(R"(js_string_repeat("a", -0.5))"),
              "error: RangeError: String.repeat count must be a finite non-negative number");
    EXPECT_EQ(run_script(R"(js_string_repeat("a", 1.0 / 0.0))"),
              "error: RangeError: String.repeat count must be a finite non-negative number");
    EXPECT_EQ(run_script(R"(js_string_repeat("a", 100001))"),
              "error: RangeError: String.repeat count exceeds the script limit");
    // The fraction is dropped before the upper limit is tested: 100000.9 counts as 100000 and
    // passes, while 100001 above fails.
    EXPECT_EQ(run_script(R"(js_string_repeat("a", 100000.9).len())"), "100000");
    EXPECT_EQ(run_script(R"(js_string_repeat("a", "2"))"), R"("aa")");
    // The count is in range, the text it builds is not.
    EXPECT_EQ(run_script(R"(let s = js_string_repeat("x", 100000); js_string_repeat(s, 100000))"),
              "error: RangeError: Invalid string length");
}

TEST(ScriptValueStrings, Match) {
    struct Case {
        char const* name;
        char const* text;
        char const* source;
        char const* flags;
        // The two expected texts differ only when nothing matches: js_string_match then gives
        // undefined, js_string_match_or_null gives null.
        char const* match;
        char const* or_null;
    };
    // With the g flag the result lists the matches; without it, the first match and then its
    // groups, where a group that took no part is undefined. A pattern that cannot be compiled
    // counts as no match and raises no error.
    Case const cases[] = {
        {"global ignoring case", "aAba", "a", "gi", R"(["a", "A", "a"])", R"(["a", "A", "a"])"},
        {"global without a match", "xyz", "a", "g", "()", "null"},
        {"groups, one left out", "ac", "(a)(b)?(c)", "", R"(["ac", "a", (), "c"])",
         R"(["ac", "a", (), "c"])"},
        {"first match only", "a1b2", "\\d", "", R"(["1"])", R"(["1"])"},
        {"no match", "abc", "x", "", "()", "null"},
        {"a source that does not compile", "abc", "(", "", "()", "null"},
        {"a look-ahead the engine refuses", "abc", "a(?=b)", "", "()", "null"},
        {"multi-line", "x\nab", "^a", "m", R"(["a"])", R"(["a"])"},
        {"dot over a line break", "a\nb", "a.b", "s", R"(["a\nb"])", R"(["a\nb"])"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(rhai::debug_text(js_string_match(str(c.text), c.source, c.flags)), c.match) << c.name;
        EXPECT_EQ(rhai::debug_text(js_string_match_or_null(str(c.text), c.source, c.flags)), c.or_null)
            << c.name;
    }
}

TEST(ScriptValueStrings, Search) {
    // The number 1 stands at both ends, index 0 and index 4, so a result shows which way the
    // search went and where it started.
    Value with_nan = arr({num(1), flt(kNaN), arr({num(1), num(2)}), str("x"), num(1)});
    struct Case {
        char const* name;
        Value receiver;
        char const* method;
        Value search, position;
        char const* result;
    };
    // Arrays are compared by content and numbers by value, so a new [1, 2] is found at 2 and 1.0
    // equals 1. A negative start counts from the end: -1 is 5 - 1 = 4. In texts a start past the
    // end is clamped to the length, hence 3 for the empty needle in "abc".
    Case const cases[] = {
        {"includes NaN", with_nan, "includes", flt(kNaN), undef(), "true"},
        {"indexOf an equal new array", with_nan, "indexOf", arr({num(1), num(2)}), undef(), "2"},
        {"indexOf a float by value", with_nan, "indexOf", flt(1.0), num(1), "4"},
        {"indexOf from a negative start", with_nan, "indexOf", num(1), num(-1), "4"},
        {"lastIndexOf", with_nan, "lastIndexOf", num(1), undef(), "4"},
        {"lastIndexOf from a position", with_nan, "lastIndexOf", num(1), num(3), "0"},
        {"lastIndexOf from before the start", with_nan, "lastIndexOf", num(1), num(-9), "-1"},
        {"indexOf in a text", str("abcabc"), "indexOf", str("c"), num(3), "5"},
        {"indexOf past the end", str("abc"), "indexOf", str("c"), num(9), "-1"},
        {"indexOf of empty text", str("abc"), "indexOf", str(""), num(9), "3"},
        {"lastIndexOf in a text", str("abcabc"), "lastIndexOf", str("b"), undef(), "4"},
        {"lastIndexOf with position NaN", str("abab"), "lastIndexOf", str("a"), flt(kNaN), "0"},
        {"lastIndexOf with NaN misses later ones", str("bab"), "lastIndexOf", str("a"), flt(kNaN), "-1"},
        {"UTF-16 positions", str(kEmojiText), "indexOf", str("b"), undef(), "3"},
        {"a longer needle", str("ab"), "includes", str("abc"), undef(), "false"},
        {"a number receiver", num(12345), "indexOf", num(34), undef(), "2"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(rhai::debug_text(js_search(c.receiver, c.method, c.search, c.position)), c.result)
            << c.name;
}

TEST(ScriptValueStrings, TextsPastTheEnginesLimitFail) {
    auto engine = script_engine();
    // Set on this engine before any script runs. run_script would not do here, since it builds a
    // new engine without this limit.
    engine.limits.max_string_size = 100;
    auto run = [&](char const* script) {
        auto r = engine.eval(script);
        return r ? rhai::debug_text(*r) : "error: " + error_text(r.error());
    };
    // One of ten letters is replaced by ten characters: 9 + 10 = 19, well under 100. Replacing all
    // eleven letters below would give 110.
    EXPECT_EQ(run(R"(js_replace("aaaaaaaaaa", "a", "0123456789", false).len())"), "19");
    EXPECT_EQ(run(R"(js_replace("aaaaaaaaaaa", "a", "0123456789", true))"),
              "error: RangeError: Invalid string length");
    EXPECT_EQ(run(R"(js_string_repeat("0123456789", 11))"), "error: RangeError: Invalid string length");
    // Each literal has 40 characters and is allowed by itself; only the joined text of 120 passes
    // the limit.
    EXPECT_EQ(
        run(R"(js_concat("0123456789012345678901234567890123456789", ["0123456789012345678901234567890123456789",
                                                                          "0123456789012345678901234567890123456789"]))"),
        "error: RangeError: Invalid string length");
}

TEST(ScriptValueStrings, ReplaceAndConcat) {
    // An empty search text matches once, at the front, even when all matches are to be replaced.
    EXPECT_EQ(run_script(R"(js_replace("abab", "", "X", true))"), R"("Xabab")");
    // The replacement goes in as it stands; "$&" is not expanded to the matched text.
    EXPECT_EQ(run_script(R"(js_replace("abab", "b", "$&", false))"), R"("a$&ab")");
    // The search goes on after the replaced part, so matches at 0 and 2 are replaced and the
    // overlapping one at 1 is not.
    EXPECT_EQ(run_script(R"(js_replace("aaaa", "aa", "b", true))"), R"("bb")");
    // A function pointer is inserted as its text and not called. The raw literal needs the x
    // delimiter because the expected text itself contains a parenthesis followed by a quote.
    EXPECT_EQ(run_script(R"(js_replace(12, 2, Fn("f"), true))"), R"x("1Fn(f)")x");
    // The second array is the argument list. Array arguments are opened one level, so [2, [3]]
    // adds 2 and [3].
    EXPECT_EQ(run_script(R"(js_concat([1], [1, [2, [3]]]))"), "[1, 1, 2, [3]]");
    // In a text, undefined adds nothing but null adds its name.
    EXPECT_EQ(run_script(R"(js_concat("a", [1, (), js_null()]))"), R"("a1null")");
    EXPECT_EQ(run_script(R"(js_concat(5, ["x"]))"), R"("5x")");
    auto engine = script_engine();
    // This host has its own concat method, which takes the call and receives the arguments; the
    // other has none, so its display text is joined with "1".
    Value host = make_host([](TestHost& h) { h.methods.push_back({"concat", str("answered")}); });
    Value plain = make_host([](TestHost& h) { h.display = "host"; });
    auto r = with_context(engine, "", [&](rhai::CallContext& ctx) -> rhai::NativeResult {
        auto a = js_concat(ctx, host, {num(1)});
        auto b = js_concat(ctx, plain, {num(1)});
        if (!a || !b) return platform::unexpected(rhai::make_error(rhai::ErrorKind::Runtime, "failed"));
        return arr({*a, *b});
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(rhai::debug_text(*r), R"([["answered", [1]], "host1"])");
}

}  // namespace
