// Property paths, iteratees, the value order and the other shared readings
// of the lodash emulation, called directly on engine values.
#include <gtest/gtest.h>

#include "domain/script/js/support.h"
#include "domain/script/lodash/iteratee.h"
#include "domain/script/lodash/paths.h"
#include "domain/script/lodash/text_ops.h"
#include "domain/script/lodash/values.h"
#include "platform/rhai/format.h"

namespace lodash = domain::script::lodash;
using namespace js_test;

namespace {

// Wraps each segment in angle brackets so that empty segments stay visible: an empty path gives
// "", while a path of one empty segment gives "<>".
std::string segments(lodash::Path const& p) {
    std::string out;
    for (auto const& s : p) out += "<" + s + ">";
    return out;
}

// Prints "none" for an absent value, which keeps it apart from a present undefined.
std::string debug(std::optional<Value> const& v) { return v ? rhai::debug_text(*v) : "none"; }

}  // namespace

TEST(LodashPaths, ParsesPathTexts) {
    struct Row {
        Value path;
        char const* expected;
    };
    // Empty segments survive at the start and in the middle, but a trailing dot adds none: ".a"
    // has two segments and "a." has one. An opening quote is dropped even if the closing one
    // differs, so the stray ' stays in k'. An array is taken as ready segments, so its "a.b" is
    // not split, whereas the number 1.5 becomes text first and splits at its dot.
    Row const rows[] = {
        {str("a.b.c"), "<a><b><c>"},
        {str("a[0].b"), "<a><0><b>"},
        {str("a[0][1]"), "<a><0><1>"},
        {str("a['x.y'].z"), "<a><x.y><z>"},
        {str("a.[0]"), "<a><0>"},
        {str("a..b"), "<a><><b>"},
        {str("a."), "<a>"},
        {str(".a"), "<><a>"},
        {str(""), "<>"},
        {str("a[]"), "<a><>"},
        {str("a[0]b"), "<a><0><b>"},
        {str("a[\"k']"), "<a><k'>"},
        {str("a['b"), "<a><b>"},
        {str("[x[y]"), "<x[y>"},
        {arr({str("a.b"), str("c")}), "<a.b><c>"},
        {num(3), "<3>"},
        {flt(1.5), "<1><5>"},
        {undef(), "<>"},
        {null(), "<null>"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(segments(lodash::to_path(r.path)), r.expected) << rhai::debug_text(r.path);
}

TEST(LodashPaths, ReadsArraysTextsAndMaps) {
    Value array = arr({str("x"), str("y")});
    // The length is counted in characters: four here, although the text takes 1 + 2 + 4 + 1 = 8
    // bytes in UTF-8.
    Value text = str("h\xC3\xA9\xF0\x9F\x98\x80!");  // h, é, an emoji, !
    Value map = obj({{"a", obj({{"b", arr({num(10), num(20)})}})}, {"length", num(7)}});
    // The table below keeps a pointer into this string, so it has to be a named variable that
    // outlives the rows.
    std::string const whole_map = rhai::debug_text(map);
    // The value is held by reference, so rows must point at the named locals above and not at
    // temporaries.
    struct Row {
        Value const& value;
        lodash::Path path;
        char const* expected;
    };
    // Index texts are read as numbers, so "+1" and "01" both reach element 1, while "-1" and "1.5"
    // find nothing. The last index is 2^64: if it wrapped round to 0 it would wrongly yield "x".
    // On a map, "length" is an ordinary key, and an empty path returns the value itself.
    Row const rows[] = {
        {array, {"length"}, "2"},  {array, {"1"}, "\"y\""},      {array, {"+1"}, "\"y\""},
        {array, {"01"}, "\"y\""},  {array, {"-1"}, "none"},      {array, {"1.5"}, "none"},
        {array, {"2"}, "none"},    {text, {"length"}, "4"},      {text, {"2"}, "\"\xF0\x9F\x98\x80\""},
        {text, {"4"}, "none"},     {map, {"length"}, "7"},       {map, {"a", "b", "1"}, "20"},
        {map, {"a", "x"}, "none"}, {map, {}, whole_map.c_str()}, {array, {"18446744073709551616"}, "none"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(debug(lodash::get_path(r.value, r.path)), r.expected) << segments(r.path);
    // Reading looks through a shared cell to the array inside it.
    EXPECT_EQ(debug(lodash::get_path(cell(arr({num(1)})), {"0"})), "1");
    EXPECT_FALSE(lodash::get_path(num(5), {"x"}));
    // The key comes first and the value second, the reverse of get_path.
    EXPECT_TRUE(lodash::has_own("1", array));
    EXPECT_FALSE(lodash::has_own("2", array));
    // A text owns its indices and its length.
    EXPECT_TRUE(lodash::has_own("0", text));
    EXPECT_TRUE(lodash::has_own("length", text));
    EXPECT_TRUE(lodash::has_own("length", map));
}

TEST(LodashPaths, WritesAndRemoves) {
    // The value is taken by copy, so each call changes its own. The 1000 is the largest array that
    // set_path may create.
    auto set = [](Value v, lodash::Path path, Value x) {
        EXPECT_TRUE(lodash::set_path(v, path, std::move(x), 1000).has_value());
        return rhai::debug_text(v);
    };
    // The kind of a missing container follows the next segment: "2" makes an array, padded with
    // undefined up to index 2, and "b" makes a map.
    EXPECT_EQ(set(obj(), {"a", "2", "b"}, num(1)), "#{\"a\": [(), (), #{\"b\": 1}]}");
    // A number standing in the way is replaced by a map, even though the next segment looks like
    // an index.
    EXPECT_EQ(set(obj({{"x", num(5)}}), {"x", "0"}, num(1)), "#{\"x\": #{\"0\": 1}}");
    // An array given a key that is not an index is replaced by a map, and its elements are lost.
    EXPECT_EQ(set(arr({num(1)}), {"k"}, num(2)), "#{\"k\": 2}");
    EXPECT_EQ(set(arr({num(1)}), {"2"}, num(3)), "[1, (), 3]");
    // Overwriting an existing key leaves it in its old position.
    EXPECT_EQ(set(obj({{"b", num(1)}, {"a", num(2)}}), {"b"}, num(9)), "#{\"b\": 9, \"a\": 2}");
    // With an empty path the whole value is replaced.
    EXPECT_EQ(set(num(4), {}, str("whole")), "\"whole\"");
    // A shared cell on the way is copied, never written through.
    Value shared = cell(obj({{"n", num(1)}}));
    EXPECT_EQ(set(obj({{"c", shared}}), {"c", "n"}, num(2)), "#{\"c\": #{\"n\": 2}}");
    EXPECT_EQ(rhai::debug_text(shared.deref()), "#{\"n\": 1}");
    // An index past what an array may hold is refused instead of allocated.
    Value big = arr();
    auto refused = lodash::set_path(big, {"999999999999"}, num(1), 1000);
    ASSERT_FALSE(refused);
    EXPECT_EQ(rhai::display_text(refused.error().value), "RangeError: Invalid array length");

    Value m = obj({{"a", num(1)}, {"b", obj({{"c", num(2)}, {"d", num(3)}})}, {"e", num(4)}});
    lodash::unset_path(m, {"b", "c"});
    // Removing a key keeps the order of the rest, and a path whose parent does not exist changes
    // nothing.
    lodash::unset_path(m, {"a"});
    lodash::unset_path(m, {"zz", "y"});
    EXPECT_EQ(rhai::debug_text(m), "#{\"b\": #{\"d\": 3}, \"e\": 4}");
    // Unsetting an array element leaves the array as it was, with neither a gap nor a shift.
    Value list = obj({{"l", arr({num(1), num(2)})}});
    lodash::unset_path(list, {"l", "0"});
    EXPECT_EQ(rhai::debug_text(list), "#{\"l\": [1, 2]}");
}

TEST(LodashPaths, OrdersValues) {
    using lodash::Order;
    struct Row {
        Value a, b;
        Order expected;
    };
    // Two numbers compare by size, but once one side is text both compare as text, so 10 sorts
    // before "9". Undefined sorts after other values. NaN is neither less nor greater, so it
    // reports Equal, and null compares as the text "null".
    Row const rows[] = {
        {num(10), num(9), Order::Greater},
        {str("10"), str("9"), Order::Less},
        {num(10), str("9"), Order::Less},
        {undef(), num(1), Order::Greater},
        {num(1), undef(), Order::Less},
        {undef(), undef(), Order::Equal},
        {flt(kNaN), num(3), Order::Equal},
        {num(2), flt(2.0), Order::Equal},
        {null(), str("nulm"), Order::Less},
        {str("ab"), str("abc"), Order::Less},
        {boolean(true), str("true"), Order::Equal},
    };
    for (auto const& r : rows)
        EXPECT_EQ(lodash::compare_values(r.a, r.b), r.expected)
            << rhai::debug_text(r.a) << " vs " << rhai::debug_text(r.b);
    // A tie is not more extreme, so the first of several equal values is kept. The name is
    // case-sensitive: "MAX" is not taken as a maximum, so here the smaller value wins.
    EXPECT_TRUE(lodash::is_more_extreme(num(5), num(4), "maxBy"));
    EXPECT_FALSE(lodash::is_more_extreme(num(4), num(4), "max"));
    EXPECT_TRUE(lodash::is_more_extreme(num(3), num(4), "MAX"));
}

TEST(LodashPaths, CoercesNumbersAndViewsCollections) {
    // Fractions are cut towards zero, NaN becomes 0 and huge values stop at the ends of the 64-bit
    // range. The fallback 7 appears for the text "5", which is not converted although it looks
    // numeric.
    EXPECT_EQ(lodash::to_integer_or(flt(2.9), 7), 2);
    EXPECT_EQ(lodash::to_integer_or(flt(-2.9), 7), -2);
    EXPECT_EQ(lodash::to_integer_or(flt(kNaN), 7), 0);
    EXPECT_EQ(lodash::to_integer_or(flt(1e300), 7), INT64_MAX);
    EXPECT_EQ(lodash::to_integer_or(flt(-1e300), 7), INT64_MIN);
    EXPECT_EQ(lodash::to_integer_or(str("5"), 7), 7);
    // Text is viewed by whole character, so the four-byte emoji is a single entry.
    EXPECT_EQ(lodash::collection_entries(str("a\xF0\x9F\x98\x80")).size(), 2u);
    EXPECT_TRUE(lodash::collection_entries(num(3)).empty());
    // Whole results become integers and print without a decimal point. 1e16 is whole too but stays
    // a float; it lies above 2^53, where a double can no longer hold every integer.
    EXPECT_EQ(rhai::debug_text(lodash::number_result(6.0)), "6");
    EXPECT_EQ(rhai::debug_text(lodash::number_result(2.5)), "2.5");
    EXPECT_EQ(lodash::number_result(1e16).kind(), rhai::Kind::Float);
}

TEST(LodashPaths, MatchesPartially) {
    // Dereferencing the result assumes that the comparison succeeded, so inputs that may exhaust
    // the depth call matches_value directly.
    auto matches = [](Value const& a, Value const& e) { return *lodash::matches_value(a, e); };
    // Array matching ignores order and extra elements: each expected element just needs a partner
    // somewhere.
    EXPECT_TRUE(matches(arr({num(1), num(2), num(3)}), arr({num(3), num(1)})));
    EXPECT_TRUE(matches(arr({num(1)}), arr()));
    EXPECT_FALSE(matches(arr({num(1)}), arr({num(2)})));
    EXPECT_TRUE(
        matches(obj({{"a", obj({{"b", num(1)}, {"c", num(2)}})}}), obj({{"a", obj({{"b", num(1)}})}})));
    // An empty pattern has nothing to check, so it matches even a number.
    EXPECT_TRUE(*lodash::is_match(num(1), obj()));
    EXPECT_FALSE(*lodash::is_match(num(1), obj({{"a", num(1)}})));
    // A value holding itself through a shared cell ends with the stack error.
    SelfHolding a, b;
    auto deep = lodash::matches_value(a.cell, b.cell);
    ASSERT_FALSE(deep);
    EXPECT_EQ(rhai::display_text(deep.error().value), "RangeError: Maximum call stack size exceeded");
    // Shared parts are matched once each, so a wide shared tree is quick.
    Value wide = num(1);
    // Each round doubles the leaves while adding a single array, so 60 rounds describe 2^60
    // leaves. Visiting them one by one would never finish in practice.
    for (int i = 0; i < 60; ++i) wide = arr({wide, wide});
    EXPECT_TRUE(matches(wide, wide));

    // Exactly two elements mean a path and the value to find there. With three, the array is
    // itself a path of three segments.
    auto it = lodash::make_iteratee(arr({str("a"), num(1)}));
    EXPECT_TRUE(std::holds_alternative<lodash::MatchesProperty>(it));
    auto three = lodash::make_iteratee(arr({str("a"), str("b"), str("c")}));
    ASSERT_TRUE(std::holds_alternative<lodash::Property>(three));
    EXPECT_EQ(std::get<lodash::Property>(three).path.size(), 3u);
    // The shared cell is looked through, and the undefined inside it selects the identity.
    EXPECT_TRUE(std::holds_alternative<lodash::Identity>(lodash::make_iteratee(cell(undef()))));
}

TEST(LodashPaths, FillsDeepDefaults) {
    // The first map wins wherever it has a value: n stays 5 although the defaults hold a map
    // there. Undefined counts as unset, so u becomes 7, and new keys such as d are appended at the
    // end.
    auto merged = lodash::defaults_deep(obj({{"a", obj({{"b", num(1)}})}, {"n", num(5)}, {"u", undef()}}),
                                        obj({{"a", obj({{"b", num(2)}, {"c", num(3)}})},
                                             {"n", obj({{"x", num(1)}})},
                                             {"u", num(7)},
                                             {"d", num(4)}}));
    EXPECT_EQ(rhai::debug_text(*merged), "#{\"a\": #{\"b\": 1, \"c\": 3}, \"n\": 5, \"u\": 7, \"d\": 4}");
    EXPECT_EQ(rhai::debug_text(*lodash::defaults_deep(num(1), obj({{"a", num(1)}}))), "1");
    // The map is stored inside the cell that it refers to, so descending through "self" never
    // reaches an end and the call has to fail.
    Value target = cell(obj());
    target.cell().value.entries().set("self", target);
    auto looped = lodash::defaults_deep(target, target);
    EXPECT_FALSE(looped);
    // Replacing the content breaks the loop, so the cell no longer keeps itself alive.
    target.cell().value = Value();
}

TEST(LodashText, SplitsWordsAndChangesCase) {
    struct Row {
        char const* text;
        char const* words;
    };
    // A run of capitals gives its last letter to the following word if a lower-case letter comes
    // next, so XMLParser splits before the P. ASCII digits form words of their own, but the Arabic
    // digit in the last row stays joined to the x.
    Row const rows[] = {
        {"fooBar", "<foo><Bar>"},
        {"XMLParserError", "<XML><Parser><Error>"},
        {"foo_bar-baz qux", "<foo><bar><baz><qux>"},
        {"abc123def", "<abc><123><def>"},
        {"ABC123DEF", "<ABC><123><DEF>"},
        {"version2Beta", "<version><2><Beta>"},
        {"iOS", "<i><OS>"},
        {"5HTML", "<5><HTML>"},
        {"", ""},
        {" -_!? ", ""},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD9\xA3x",
         "<\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82><\xD9\xA3x>"},
    };
    for (auto const& r : rows) EXPECT_EQ(segments(lodash::split_words(r.text)), r.words) << r.text;
    // Changing case may change the length: the sharp s becomes two letters. The literal is in two
    // pieces because the hex escape would otherwise take the a as another digit.
    EXPECT_EQ(lodash::upper_first("\xC3\x9F"
                                  "a"),
              "SSa");
    EXPECT_EQ(lodash::lower_first("\xC4\xB0x"), "i\xCC\x87x");
    EXPECT_EQ(lodash::upper_first(""), "");
    // The filler repeats from its start and is cut at the wanted count. That count is in
    // characters, so a cut never splits the emoji.
    EXPECT_EQ(lodash::pad_fill("ab", 5), "ababa");
    EXPECT_EQ(lodash::pad_fill("ab", 1), "a");
    EXPECT_EQ(lodash::pad_fill("\xF0\x9F\x98\x80"
                               "b",
                               3),
              "\xF0\x9F\x98\x80"
              "b\xF0\x9F\x98\x80");
    // An empty filler can never reach the wanted length, so it gives empty text.
    EXPECT_EQ(lodash::pad_fill("", 4), "");
    // This gives the size in bytes of the same padding: emoji, b, emoji is 4 + 1 + 4 = 9.
    EXPECT_EQ(lodash::pad_fill_bytes("\xF0\x9F\x98\x80"
                                     "b",
                                     3),
              9u);
}

TEST(LodashText, TrimsSets) {
    // The text is a set of characters, not a prefix. The two flags choose the start and the end of
    // the text.
    EXPECT_EQ(lodash::trim_chars("__a-b--", std::string_view("-_"), true, true), "a-b");
    EXPECT_EQ(lodash::trim_chars("__a--", std::string_view("-_"), false, true), "__a");
    // Without a set, whitespace is trimmed, including the no-break space and the ideographic
    // space. An empty set, as in the next check, trims nothing.
    EXPECT_EQ(lodash::trim_chars("\t\n\xC2\xA0 a \xE3\x80\x80", std::nullopt, true, true), "a");
    EXPECT_EQ(lodash::trim_chars("  a  ", std::string_view(""), true, true), "  a  ");
    EXPECT_EQ(lodash::trim_chars("\xC3\xA9"
                                 "a\xC3\xA9",
                                 std::string_view("\xC3\xA9"), true, true),
              "a");
}
