// The lodash dispatcher from script: `lodash_call` with a name and an
// argument list, as translated scripts call it.
#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/js_extras/sources.h"
#include "domain/script/library_engine.h"

using library_test::Case;

namespace {

// Runs small scripts against the lodash dispatcher and compares the debug text of each result, so
// texts appear in quotes and thrown errors as "error: " plus their message. Most tests hand a
// table of scripts and expected texts to check, which evaluates them in order on one engine. Tests
// that need a fixed random source, changed limits or a look at the value's kind build an engine
// themselves and keep it for the whole test.
void check(std::vector<Case> const& cases) {
    auto engine = library_test::library_engine();
    // The comparison is exact, so an expected error needs its full text here. EXPECT_EQ lets the
    // remaining cases run after a failure, and the appended script tells which one failed.
    for (auto const& c : cases) EXPECT_EQ(library_test::run(engine, c.script), c.expected) << c.script;
}

}  // namespace

// Names match exactly: another case, a "_." prefix or a leading space is enough to be refused, and
// the message repeats the name as given. The first two cases show that a known name with no
// arguments gives an empty result instead. The last shows that a script can catch the refusal.
TEST(LodashDispatch, RefusesUnknownNames) {
    check({
        {R"(lodash_call("map", []))", "[]"},
        {R"(lodash_call("head", []))", "()"},
        {R"(lodash_call("Map", []))", "error: Error: lodash: _.Map is not supported"},
        {R"(lodash_call("_.map", []))", "error: Error: lodash: _._.map is not supported"},
        {R"(lodash_call(" map", []))", "error: Error: lodash: _. map is not supported"},
        {R"(lodash_call("", []))", "error: Error: lodash: _. is not supported"},
        {R"(lodash_call("findLastIndexOf", []))", "error: Error: lodash: _.findLastIndexOf is not supported"},
        {R"(lodash_call("at", []))", "error: Error: lodash: _.at is not supported"},
        {R"(let r = ""; try { lodash_call("Map", []) } catch (e) { r = "caught " + e } r)",
         "\"caught Error: lodash: _.Map is not supported\""},
    });
}

// Escaping treats the & of an existing entity as plain text, and unescaping decodes one level
// only. truncate counts the omission in its length, 30 by default: 40 letters become 27 plus
// "...", while exactly 30 stay whole. An omission longer than the length is returned alone. With
// length 12, nine characters remain, "hi there ", and the separator " " cuts them back to "hi
// there"; a separator not found there changes nothing. Options given as a list are ignored.
TEST(LodashDispatch, TextFunctions) {
    // pad puts the odd character on the right: "abc" to 8 needs five, two before and three after.
    // A null pad or target is read as the text "null", so padEnd adds "nu", whereas a missing
    // target is empty and matches. A count given as text is not converted, so repeat with "3"
    // yields one copy. For split, a limit of () means none, but "x" acts as 0. Inside a list,
    // toString writes undefined and null by name; alone they give empty text.
    check({
        {R"(lodash_call("escape", ["a&lt;b<'\">"]))", R"("a&amp;lt;b&lt;&#39;&quot;&gt;")"},
        {R"(lodash_call("unescape", ["a&amp;lt;b"]))", R"("a&lt;b")"},
        {R"(lodash_call("escape", [()]))", R"("")"},
        // lodash reads null and undefined as the empty text.
        {R"(lodash_call("escape", [js_null()]))", R"("")"},
        {R"(lodash_call("escape", [5]))", R"("5")"},
        {R"(lodash_call("truncate", ["abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"]))",
         R"("abcdefghijklmnopqrstuvwxyzA...")"},
        {R"(lodash_call("truncate", ["abcdefghijklmnopqrstuvwxyzABCD"]))",
         R"("abcdefghijklmnopqrstuvwxyzABCD")"},
        {R"(lodash_call("truncate", ["abcdefghij", #{length: 5, omission: "[...]..."}]))", R"("[...]...")"},
        {R"(lodash_call("truncate", ["hi there you all", #{length: 12, separator: " "}]))",
         R"("hi there...")"},
        {R"(lodash_call("truncate", ["hi there you all", #{length: 12, separator: "#"}]))",
         R"("hi there ...")"},
        {R"(lodash_call("truncate", ["abcdefghijklmnopqrstuvwxyzABCDEFGH", [5]]))",
         R"("abcdefghijklmnopqrstuvwxyzA...")"},
        {R"(lodash_call("pad", ["abc", 8, "_-"]))", R"("_-abc_-_")"},
        {R"(lodash_call("padStart", ["abc", 2]))", R"("abc")"},
        {R"(lodash_call("padStart", ["abc", 6, ""]))", R"("abc")"},
        {R"(lodash_call("padEnd", ["abc", 5, js_null()]))", R"("abcnu")"},
        {R"(lodash_call("padStart", ["7", 3, 0]))", R"("007")"},
        {R"(lodash_call("repeat", ["ab", 3]))", R"("ababab")"},
        {R"(lodash_call("repeat", ["ab", "3"]))", R"("ab")"},
        {R"(lodash_call("repeat", ["ab", -1]))", R"("")"},
        {R"(lodash_call("trim", ["-_a-b_-", "-_"]))", R"("a-b")"},
        {R"(lodash_call("trimEnd", ["  a  "]))", R"("  a")"},
        {R"(lodash_call("trimStart", ["  a  "]))", R"("a  ")"},
        {R"(lodash_call("startsWith", ["abc", ()]))", "true"},
        {R"(lodash_call("startsWith", ["abc"]))", "true"},
        {R"(lodash_call("startsWith", ["abc", js_null()]))", "false"},
        {R"(lodash_call("startsWith", ["nullx", js_null()]))", "true"},
        {R"(lodash_call("endsWith", ["xnull", js_null()]))", "true"},
        {R"(lodash_call("endsWith", ["abc", "bc"]))", "true"},
        {R"(lodash_call("endsWith", ["abc", "ab"]))", "false"},
        {R"(lodash_call("split", ["a,b,,c", ","]))", R"(["a", "b", "", "c"])"},
        {R"(lodash_call("split", ["a,b,,c", ",", 2]))", R"(["a", "b"])"},
        {R"(lodash_call("split", ["a,b,,c", ",", ()]))", R"(["a", "b", "", "c"])"},
        {R"(lodash_call("split", ["a,b,,c", ",", 0]))", "[]"},
        {R"(lodash_call("split", ["a,b", ",", "x"]))", "[]"},
        {R"(lodash_call("split", ["abc"]))", R"(["a", "b", "c"])"},
        {R"(lodash_call("split", ["", ","]))", R"([""])"},
        {R"(lodash_call("split", ["", ""]))", "[]"},
        {R"(lodash_call("words", ["fooBar baz"]))", R"(["foo", "Bar", "baz"])"},
        // A text pattern is matched as a RegExp: here nowhere.
        {R"(lodash_call("words", ["fooBar baz", "ignored"]))", "[]"},
        {R"(lodash_call("camelCase", ["Foo Bar-baz"]))", R"("fooBarBaz")"},
        {R"(lodash_call("kebabCase", ["fooBarBaz"]))", R"("foo-bar-baz")"},
        {R"(lodash_call("snakeCase", ["XMLParserError"]))", R"("xml_parser_error")"},
        {R"(lodash_call("startCase", ["fooBar"]))", R"("Foo Bar")"},
        {R"(lodash_call("startCase", ["fOO bAR"]))", R"("F OO B AR")"},
        {R"(lodash_call("upperCase", ["fooBar"]))", R"("FOO BAR")"},
        {R"(lodash_call("lowerCase", ["--Foo-Bar--"]))", R"("foo bar")"},
        {R"(lodash_call("camelCase", ["!!"]))", R"("")"},
        {R"(lodash_call("capitalize", ["hELLO"]))", R"("Hello")"},
        {R"(lodash_call("upperFirst", ["abc"]))", R"("Abc")"},
        {R"(lodash_call("lowerFirst", ["ABC"]))", R"("aBC")"},
        {R"(lodash_call("toUpper", ["stra\u00dfe"]))", R"("STRASSE")"},
        {R"(lodash_call("toLower", ["ABC"]))", R"("abc")"},
        {R"(lodash_call("toString", [[1, (), js_null(), "x", [2, 3]]]))", R"("1,undefined,null,x,2,3")"},
        {R"(lodash_call("toString", [()]))", R"("")"},
        {R"(lodash_call("toString", [js_null()]))", R"("")"},
    });
}

// Counts are truncated and kept at zero or above: take with 2.9 gives two items and with -1 none.
// A text count is not converted, so take falls back to 1 and nth to index 0. A text in place of
// the list gives an empty result for take, last and difference. The end of fill is exclusive and
// is cut to the length, as with 1 to 99 on two items. Items are compared by content, so without
// removes a nested [1, 2], and 2.0 finds 2.
TEST(LodashDispatch, ArrayFunctions) {
    // sortedIndex gives the first position whose item is not below the value, hence 0 for 20 in
    // the unsorted [30, 10]. sortedUniq drops only neighbouring repeats. zip makes as many rows as
    // the longest list has items and fills gaps with (). In zipObject the last of two equal keys
    // wins. fromPairs skips an item that is not a list, gives ["b"] the value () and reads the key
    // of [] as empty text. castArray tells no argument, [], from an undefined one, [()].
    check({
        {R"(lodash_call("head", [[]]))", "()"},
        {R"(lodash_call("first", [[4, 5]]))", "4"},
        {R"(lodash_call("last", ["abc"]))", "()"},
        {R"(lodash_call("tail", [[1, 2, 3]]))", "[2, 3]"},
        {R"(lodash_call("initial", [[]]))", "[]"},
        {R"(lodash_call("nth", [["a", "b", "c"], -1]))", R"("c")"},
        {R"(lodash_call("nth", [["a", "b", "c"], -4]))", "()"},
        {R"(lodash_call("nth", [["a", "b", "c"], 3]))", "()"},
        {R"(lodash_call("nth", [["a", "b", "c"], "1"]))", R"("a")"},
        {R"(lodash_call("take", [[1, 2, 3]]))", "[1]"},
        {R"(lodash_call("take", [[1, 2, 3], 2.9]))", "[1, 2]"},
        {R"(lodash_call("take", [[1, 2, 3], -1]))", "[]"},
        {R"(lodash_call("take", [[1, 2, 3], "2"]))", "[1]"},
        {R"(lodash_call("take", ["abc", 2]))", "[]"},
        {R"(lodash_call("takeRight", [[1, 2, 3], 5]))", "[1, 2, 3]"},
        {R"(lodash_call("dropRight", [[1, 2, 3], 1]))", "[1, 2]"},
        {R"(lodash_call("drop", [[1, 2, 3], 2]))", "[3]"},
        {R"(lodash_call("fill", [[1, 2, 3, 4], 0, 1, 3]))", "[1, 0, 0, 4]"},
        {R"(lodash_call("fill", [[1, 2, 3, 4], 0, -2]))", "[0, 0, 0, 0]"},
        {R"(lodash_call("fill", [[1, 2], 0, 1, 99]))", "[1, 0]"},
        {R"(lodash_call("reverse", [[1, 2, 3]]))", "[3, 2, 1]"},
        {R"(lodash_call("without", [[1, 2, 1, 3], 1]))", "[2, 3]"},
        {R"(lodash_call("without", [[1, 2, [1, 2]], [1, 2]]))", "[1, 2]"},
        {R"(lodash_call("indexOf", [["a", "b", "a"], "a", 1]))", "2"},
        {R"(lodash_call("indexOf", [["a", "b", "a"], "a", -5]))", "0"},
        {R"(lodash_call("indexOf", [[1, 2], 2.0]))", "1"},
        {R"(lodash_call("lastIndexOf", [["a", "b", "a"], "a", 0]))", "2"},
        {R"(lodash_call("sortedIndex", [[10, 20, 30], 25]))", "2"},
        {R"(lodash_call("sortedIndex", [[30, 10], 20]))", "0"},
        {R"(lodash_call("sortedIndex", [[1, 2], 9]))", "2"},
        {R"(lodash_call("sortedUniq", [[1, 1, 2, 1]]))", "[1, 2, 1]"},
        {R"(lodash_call("zip", [["a", "b"], [1, 2, 3]]))", R"([["a", 1], ["b", 2], [(), 3]])"},
        {R"(lodash_call("unzip", [[["a", 1], ["b", 2], [(), 3]]]))", R"([["a", "b", ()], [1, 2, 3]])"},
        {R"(lodash_call("zip", []))", "[]"},
        {R"(lodash_call("zipObject", [["a", "b", "a"], [1, 2, 3]]))", R"(#{"a": 3, "b": 2})"},
        {R"(lodash_call("zipObject", [["a", "b"], 5]))", R"(#{"a": (), "b": ()})"},
        {R"(lodash_call("fromPairs", [[["a", 1], "x", ["b"], []]]))", R"(#{"a": 1, "b": (), "": ()})"},
        {R"(lodash_call("castArray", [5]))", "[5]"},
        {R"(lodash_call("castArray", [[5]]))", "[5]"},
        {R"(lodash_call("castArray", []))", "[]"},
        {R"(lodash_call("castArray", [()]))", "[()]"},
        {R"(lodash_call("concat", [1, [2, [3]], "x"]))", R"([1, 2, [3], "x"])"},
        {R"(lodash_call("union", [[1, 2], [2, 3]]))", "[1, 2, 3]"},
        {R"(lodash_call("xor", [[1, 2], [2, 3]]))", "[1, 3]"},
        {R"(lodash_call("xor", [[1, 1]]))", "[1]"},
        {R"(lodash_call("difference", [[1, 2, 2, 3], [2]]))", "[1, 3]"},
        {R"(lodash_call("difference", ["abc", ["a"]]))", "[]"},
        {R"(lodash_call("intersection", [[1, 2, 2, 3], [2, 3, 4]]))", "[2, 3]"},
        {R"(lodash_call("intersection", ["a", "a"]))", R"(["a"])"},
        {R"(lodash_call("intersection", []))", "[]"},
    });
}

// Only a returned false stops forEach: the first script counts two calls and still gets the whole
// list back, while null lets all three run. Callbacks receive value, index or key, and the
// collection, which is why all.len() * 10 + i gives 20 and 21. In place of a function, a text
// reads that property, a map tests for matching entries, and a name with a value tests one
// property. Texts are walked by character, and findIndex on a map returns the key.
TEST(LodashDispatch, IterationFunctions) {
    // Without a start value reduce begins with the first item, so an empty list gives (). An
    // explicit () does count as a start: the callback then runs for the single item and sees "()"
    // as the type of a. The counter in some shows it stopping at the first match, after two calls.
    // includes looks for a substring in a text and searches a map's values, not its keys. On an
    // empty collection some is false and every is true.
    check({
        {R"(let n = [0]; let r = lodash_call("forEach", [[1, 2, 3], |x| { n[0] += 1; x != 2 }]); [n[0], r])",
         "[2, [1, 2, 3]]"},
        {R"(let n = [0]; lodash_call("each", [[1, 2, 3], |x| { n[0] += 1; js_null() }]); n[0])", "3"},
        {R"(lodash_call("forEach", [5, |x| x]))", "5"},
        {R"(lodash_call("map", [#{a: 1, b: 2}, |v, k| k]))", R"(["a", "b"])"},
        {R"(lodash_call("map", [[#{n: 1}, #{n: 2}, #{}], "n"]))", "[1, 2, ()]"},
        {R"(lodash_call("map", [[#{n: 1}, #{n: 2}], #{n: 1}]))", "[true, false]"},
        {R"(lodash_call("map", [[#{n: 1}, #{n: 2}], ["n", 2]]))", "[false, true]"},
        {R"(lodash_call("map", ["ab"]))", R"(["a", "b"])"},
        {R"(lodash_call("map", [[1, 2], |v, i, all| all.len() * 10 + i]))", "[20, 21]"},
        {R"(lodash_call("flatMap", [[1, 2], |v| [v, v]]))", "[1, 1, 2, 2]"},
        {R"(lodash_call("flatMap", [[1, 2], |v| [[v]]]))", "[[1], [2]]"},
        {R"(lodash_call("filter", ["banana", |c| c == "a"]))", R"(["a", "a", "a"])"},
        {R"(lodash_call("reject", ["banana", |c| c == "a"]))", R"(["b", "n", "n"])"},
        {R"(lodash_call("partition", [[1, 2, 3, 4], |x| x % 2 == 1]))", "[[1, 3], [2, 4]]"},
        {R"(lodash_call("find", [[]]))", "()"},
        {R"(lodash_call("findIndex", [[], |x| true]))", "-1"},
        {R"(lodash_call("some", [[], |x| true]))", "false"},
        {R"(lodash_call("every", [[], |x| false]))", "true"},
        {R"(lodash_call("every", [5, |x| false]))", "true"},
        {R"(lodash_call("findLastIndex", [["a", "b", "a"], |x| x == "a"]))", "2"},
        {R"(lodash_call("findLast", [[1, 2, 3, 4], |x| x < 3]))", "2"},
        {R"(lodash_call("findIndex", [#{x: 1, y: 2}, |v| v == 2]))", R"("y")"},
        {R"(let n = [0]; lodash_call("some", [[1, 2, 3], |x| { n[0] += 1; x == 2 }]); n[0])", "2"},
        {R"(lodash_call("reduce", [[1, 2, 3], |a, b| a + b, 10]))", "16"},
        {R"(lodash_call("reduce", [[1, 2, 3], |a, b| a + b]))", "6"},
        {R"(lodash_call("reduce", [[], |a, b| a + b]))", "()"},
        {R"(lodash_call("reduce", [[1], |a, b| type_of(a), ()]))", "\"()\""},
        {R"(lodash_call("reduce", [[1, 2], "a"]))", "()"},
        {R"(lodash_call("reduce", [#{a: 1, b: 2}, |acc, v, k| acc + k, ""]))", R"("ab")"},
        {R"(lodash_call("includes", ["hello", "ell"]))", "true"},
        {R"(lodash_call("includes", ["hello", ""]))", "true"},
        {R"(lodash_call("includes", [[1, 2], 2.0]))", "true"},
        {R"(lodash_call("includes", [#{a: 1}, "a"]))", "false"},
        {R"(lodash_call("includes", [#{a: "a"}, "a"]))", "true"},
        {R"(lodash_call("times", [3]))", "[0, 1, 2]"},
        {R"(lodash_call("times", [3, |i| i * i]))", "[0, 1, 4]"},
        {R"(lodash_call("times", [-1]))", "[]"},
        {R"(lodash_call("times", ["3"]))", "[]"},
        {R"(lodash_call("toPairs", [["x", "y"]]))", R"([["0", "x"], ["1", "y"]])"},
        {R"(lodash_call("entries", [#{a: 1}]))", R"([["a", 1]])"},
        {R"(lodash_call("map", [#{__js_proto: 1, a: 2}, |v, k| k]))", R"(["__js_proto", "a"])"},
    });
}

// Group keys are texts: the floor of 1.5 becomes "1", and an undefined key becomes "undefined".
// keyBy keeps the last item for a key, uniqBy the first. Sorting is stable and puts a missing key
// last: ages 3, none, 1, 3 give the order 3, 1, 4, 2. With two keys, "a1" comes first by name,
// then "b2" before "b1" by descending age. The order word is case-sensitive, so "DESC" sorts
// upwards. Numbers sort by value but texts as texts, so "10" precedes "9".
TEST(LodashDispatch, GroupingAndAggregates) {
    // A whole result is shown without a decimal point, as with the mean 3, while the mean of an
    // empty list is NaN and its sum 0. max skips undefined items and compares two texts as texts,
    // so "9" beats "10". On a tie maxBy keeps the earlier item: the one without x is returned.
    check({
        {R"(lodash_call("groupBy", [[1.5, 2.5, 1.8], |x| x.floor()]))", R"(#{"1": [1.5, 1.8], "2": [2.5]})"},
        {R"(lodash_call("groupBy", [[1, 2], |x| ()]))", R"(#{"undefined": [1, 2]})"},
        {R"(lodash_call("countBy", [["one", "two", "three"], "length"]))", R"(#{"3": 2, "5": 1})"},
        {R"(lodash_call("keyBy", [[#{id: "a", n: 1}, #{id: "b"}, #{id: "a", n: 2}], "id"]))",
         R"(#{"a": #{"id": "a", "n": 2}, "b": #{"id": "b"}})"},
        {R"(lodash_call("sortBy", [[#{age: 3, n: 1}, #{n: 2}, #{age: 1, n: 3}, #{age: 3, n: 4}], "age"]).map(|o| o.n))",
         "[3, 1, 4, 2]"},
        {R"(lodash_call("orderBy", [[#{name: "b", age: 1}, #{name: "a", age: 1}, #{name: "b", age: 2}], ["name", "age"], ["asc", "desc"]]).map(|o| o.name + o.age))",
         R"(["a1", "b2", "b1"])"},
        {R"(lodash_call("orderBy", [[#{age: 2}, #{age: 1}], ["age"], ["DESC"]]).map(|o| o.age))", "[1, 2]"},
        {R"(lodash_call("sortBy", [[10, 9, 1]]))", "[1, 9, 10]"},
        {R"(lodash_call("sortBy", [["10", "9", "1"]]))", R"(["1", "10", "9"])"},
        {R"(lodash_call("sortBy", [#{a: 3, b: 1}]))", "[1, 3]"},
        {R"(lodash_call("uniqBy", [[2.1, 1.2, 2.3], |x| x.floor()]))", "[2.1, 1.2]"},
        {R"(lodash_call("sum", [[1, 2, 3]]))", "6"},
        {R"(lodash_call("sum", [[0.1, 0.2]]))", "0.30000000000000004"},
        // lodash adds with JavaScript's +.
        {R"(lodash_call("sum", [[1, "2"]]))", "\"12\""},
        {R"(lodash_call("sum", [[]]))", "0"},
        {R"(lodash_call("sum", [[1e16]]))", "1e16"},
        {R"(lodash_call("sum", [[1.5, 1]]))", "2.5"},
        {R"(lodash_call("sumBy", [[#{n: 2}, #{n: 3}], "n"]))", "5"},
        {R"(lodash_call("mean", [[1, 2]]))", "1.5"},
        {R"(lodash_call("mean", [[2, 4]]))", "3"},
        {R"(lodash_call("mean", [[]]))", "NaN"},
        {R"(lodash_call("max", [[3, (), 7, 7]]))", "7"},
        {R"(lodash_call("min", [[]]))", "()"},
        {R"(lodash_call("max", [["10", "9"]]))", R"("9")"},
        {R"(lodash_call("maxBy", [[#{n: 1}, #{n: 5}, #{n: 5, x: 1}], "n"]))", R"(#{"n": 5})"},
        {R"(lodash_call("minBy", [[#{n: 1}, #{n: 5}], |o| o.n]))", R"(#{"n": 1})"},
        {R"(lodash_call("sample", [[]]))", "()"},
        {R"(lodash_call("sample", [5]))", "()"},
        {R"(lodash_call("shuffle", [[]]))", "[]"},
    });
}

// The replacement generator is held in a local, so it lasts through all three runs, and the
// expected results are computed from the same draw by the formulas the functions must follow. A
// change in how many bytes are drawn, or in how they become an index, shows up here.
TEST(LodashDispatch, RandomChoiceReadsTheGenerator) {
    // A generator that always gives 8 bytes of 0x05: draw = 0x0505050505050505.
    domain::script::js_extras::ScopedLibrarySources sources({{}, [](std::span<std::uint8_t> out) {
                                                                 // All bytes are equal, so the expected draw does not
                                                                 // depend on the machine's byte order.
                                                                 for (auto& b : out) b = 5;
                                                                 return true;
                                                             }});
    std::uint64_t draw = 0x0505050505050505ull;
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and dividing by 2 to the
    // power 53 gives a fraction from 0 up to but not including 1. Here it is about 0.0196.
    double r = static_cast<double>(draw >> 11) / 9007199254740992.0;
    auto engine = library_test::library_engine();
    char const* sampled[] = {"10", "20", "30"};
    // draw % 3 is 1, so the middle item, 20, is expected.
    EXPECT_EQ(library_test::run(engine, R"(lodash_call("sample", [[10, 20, 30]]))"), sampled[draw % 3]);
    // The upper bound 5 can itself be drawn, hence the factor 6: floor(6 * 0.0196) is 0.
    EXPECT_EQ(library_test::run(engine, R"(lodash_call("random", [5]))"),
              std::to_string(static_cast<int64_t>(std::floor(6 * r))));
    EXPECT_EQ(library_test::run(engine, R"(lodash_call("shuffle", ["abc"]))"),
              // i = 2: j = draw % 3; i = 1: j = draw % 2.
              [&] {
                  std::string v = "abc";
                  // The shuffle works from the end. Index 2 swaps with draw % 3 = 1, turning "abc"
                  // into "acb"; index 1 then swaps with draw % 2 = 1, itself, so the expected list
                  // is a, c, b.
                  std::swap(v[2], v[draw % 3]);
                  std::swap(v[1], v[draw % 2]);
                  return "[\"" + std::string(1, v[0]) + "\", \"" + v[1] + "\", \"" + v[2] + "\"]";
              }());
}

// A default for get replaces only what is missing; a null that is present is returned. In a text
// path dots and brackets separate keys, while a list path takes each key whole, so "b.c" can be
// one key. set returns a changed copy and leaves o empty, making a list for the step [0].
// defaultsDeep fills gaps at every depth, earlier sources win, and the 5 is skipped. invert keeps
// the last key for a repeated value. pickBy without a test keeps truthy values, omitBy the others.
TEST(LodashDispatch, ObjectNumberAndTypeFunctions) {
    // toNumber needs the whole trimmed text to be a number, so "12px" is NaN and "" is 0, whereas
    // parseInt reads the leading digits and gives 42 for "42px" but NaN for "". toInteger cuts
    // towards zero, turns NaN into 0 and leaves 1e300 a float, as no 64-bit integer can hold it.
    // inRange excludes its end, takes a single bound as the other end of a range from 0, and swaps
    // reversed bounds: 3, 4, 2 tests 3 against 2 to 4.
    check({
        {R"(lodash_call("get", [#{a: #{b: [10, 20]}}, "a.b[1]"]))", "20"},
        {R"(lodash_call("get", [#{a: #{b: [10, 20]}}, "a.b.length"]))", "2"},
        {R"(lodash_call("get", [#{a: #{b: 1}}, "a.x", 5]))", "5"},
        {R"(lodash_call("get", [#{a: #{b: js_null()}}, "a.b", 5]))", "null"},
        {R"(lodash_call("get", [#{a: #{"b.c": 4}}, ["a", "b.c"]]))", "4"},
        {R"(lodash_call("get", [#{"": 9}]))", "9"},
        {R"(lodash_call("has", [#{a: #{b: 1}}, "a.b"]))", "true"},
        {R"(lodash_call("has", [#{a: #{b: 1}}, "a.c"]))", "false"},
        {R"(lodash_call("has", [#{a: #{b: 1}}, "a.b.c"]))", "false"},
        {R"(lodash_call("has", [[1, 2], 1]))", "true"},
        {R"(lodash_call("has", [[1, 2], 2]))", "false"},
        {R"(lodash_call("has", ["abc", 0]))", "true"},
        {R"(lodash_call("has", [#{a: 1}, []]))", "false"},
        {R"(let o = #{}; let r = lodash_call("set", [o, "a[0].b", 1]); [o, r])",
         R"([#{}, #{"a": [#{"b": 1}]}])"},
        {R"(lodash_call("set", [5, "x", 1]))", "5"},
        {R"(lodash_call("unset", [#{a: 1, b: 2}, "a"]))", R"(#{"b": 2})"},
        {R"(lodash_call("defaultsDeep", [#{a: #{b: 1}}, #{a: #{b: 2, c: 3}, d: 4}]))",
         R"(#{"a": #{"b": 1, "c": 3}, "d": 4})"},
        {R"(lodash_call("defaultsDeep", [#{a: 1}, 5, #{b: 2}, #{b: 3}]))", R"(#{"a": 1, "b": 2})"},
        {R"(lodash_call("invert", [#{a: 1, b: 1, c: 2}]))", R"(#{"1": "b", "2": "c"})"},
        {R"(lodash_call("invert", [["x"]]))", R"(#{"x": "0"})"},
        {R"(lodash_call("pickBy", [[0, 1, 2]]))", R"(#{"1": 1, "2": 2})"},
        {R"(lodash_call("omitBy", [#{a: 0, b: 1}]))", R"(#{"a": 0})"},
        {R"(lodash_call("mapKeys", [#{a: 1, b: 2}, |v| v]))", R"(#{"1": 1, "2": 2})"},
        {R"(lodash_call("mapValues", [#{p: #{x: 1}, q: #{x: 2}}, "x"]))", R"(#{"p": 1, "q": 2})"},
        {R"(lodash_call("isMatch", [#{a: 1, b: 2}, #{a: 1}]))", "true"},
        {R"(lodash_call("isMatch", [#{a: 1, b: 2}, [1]]))", "false"},
        {R"([lodash_call("isEmpty", [0]), lodash_call("isEmpty", [true]), lodash_call("isEmpty", [()]), lodash_call("isEmpty", [js_null()])])",
         "[true, true, true, true]"},
        {R"([lodash_call("isEmpty", [" "]), lodash_call("isEmpty", [#{}]), lodash_call("isEmpty", [#{__js_type: 1}])])",
         "[false, true, false]"},
        {R"([lodash_call("isNaN", ["abc"]), lodash_call("isNaN", [0.0 / 0.0]), lodash_call("isNaN", [1])])",
         "[false, true, false]"},
        {R"([lodash_call("isInteger", [5.0]), lodash_call("isInteger", [5.5]), lodash_call("isInteger", ["5"])])",
         "[true, false, false]"},
        {R"([lodash_call("isFinite", ["5"]), lodash_call("isFinite", [1.0 / 0.0]), lodash_call("isFinite", [3])])",
         "[false, false, true]"},
        {R"([lodash_call("isArrayLike", ["a"]), lodash_call("isArrayLike", [#{length: 1}]), lodash_call("isFunction", [|x| x])])",
         "[true, false, true]"},
        {R"([lodash_call("isDate", [1]), lodash_call("isError", [#{}]), lodash_call("isRegExp", ["a"]), lodash_call("isSymbol", [])])",
         "[false, false, false, false]"},
        {R"(["  12  ", "1e3", ".5", "-Infinity", "0x1A", "12px", "", "5."].map(|t| lodash_call("toNumber", [t])))",
         "[12, 1000, 0.5, -inf, 26, NaN, 0, 5]"},
        {R"([lodash_call("toNumber", [()]), lodash_call("toNumber", [js_null()]), lodash_call("toNumber", [true])])",
         "[NaN, 0, 1]"},
        {R"([lodash_call("toInteger", [3.9]), lodash_call("toInteger", [-3.9]), lodash_call("toInteger", ["4.7"]), lodash_call("toInteger", ["abc"]), lodash_call("toInteger", [0.0 / 0.0])])",
         "[3, -3, 4, 0, 0]"},
        {R"(lodash_call("toInteger", [1e300]))", "1e300"},
        {R"(["42px", "08", "-12", "5-3", ""].map(|t| lodash_call("parseInt", [t])))", "[42, 8, -12, 5, NaN]"},
        {R"([lodash_call("parseInt", ["ff", 16]), lodash_call("parseInt", ["12", 0]), lodash_call("parseInt", ["0x1A", 16])])",
         "[255, 12, 26]"},
        {R"([lodash_call("parseInt", ["-9223372036854775808"]), lodash_call("parseInt", ["9223372036854775808"])])",
         "[-9.223372036854778e18, 9.223372036854778e18]"},
        {R"([lodash_call("inRange", [3, 2, 4]), lodash_call("inRange", [4, 2, 4]), lodash_call("inRange", [3, 5]), lodash_call("inRange", [-3, -5]), lodash_call("inRange", [3, 4, 2])])",
         "[true, false, true, true, true]"},
        {R"(let f = lodash_call("negate", [|x| x + 1]); f.call(1))", "2"},
        {R"(type_of(lodash_call("once", [])))", "\"()\""},
    });
}

// No generator is replaced here, so the results vary and only their kind and range are checked,
// over 50 rounds to give the edges a chance to appear.
TEST(LodashDispatch, RandomBounds) {
    auto engine = library_test::library_engine();
    for (int i = 0; i < 50; ++i) {
        auto none = engine.eval(R"(lodash_call("random", []))");
        // Ends the test when the call failed, since the next statement reads the value.
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->kind() == platform::rhai::Kind::Int &&
                    (none->as_int() == 0 || none->as_int() == 1));
        auto five = engine.eval(R"(lodash_call("random", [5]))");
        EXPECT_TRUE(five->kind() == platform::rhai::Kind::Int && five->as_int() >= 0 && five->as_int() <= 5);
        // A fractional bound makes the result a float, and then the upper bound itself is not
        // reached.
        auto fraction = engine.eval(R"(lodash_call("random", [1.5]))");
        EXPECT_TRUE(fraction->kind() == platform::rhai::Kind::Float && fraction->as_float() >= 0 &&
                    fraction->as_float() < 1.5);
        // The third argument asks for a float even though both bounds are whole.
        auto floating = engine.eval(R"(lodash_call("random", [1, 3, true]))");
        EXPECT_EQ(floating->kind(), platform::rhai::Kind::Float);
        // Bounds at the ends of the 64-bit range stay integers without wrapping.
        auto wide = engine.eval(R"(lodash_call("random", [-9223372036854775807 - 1, 9223372036854775807]))");
        // This range has 2 to the power 64 values, a count that does not fit in 64 bits. The
        // script writes the lowest bound as a subtraction because 9223372036854775808 is too large
        // for an integer literal before the minus sign applies.
        EXPECT_EQ(wide->kind(), platform::rhai::Kind::Int);
    }
}

// An error thrown in a callback ends the whole call with its own text: map returns no partial list
// after failing on 2, and the message gains no lodash prefix. The second case catches it in the
// script. sortBy and pickBy are included because their callbacks compute a key or a test rather
// than a result item.
TEST(LodashDispatch, CallbackErrorsEndTheCall) {
    check({
        {R"(lodash_call("map", [[1, 2, 3], |x| if x == 2 { throw "boom" } else { x }]))", "error: boom"},
        {R"(let r = ""; try { lodash_call("map", [[1, 2], |x| throw "boom"]) } catch (e) { r = "caught " + e } r)",
         R"("caught boom")"},
        {R"(lodash_call("reduce", [[1, 2], |a, b| throw "r"]))", "error: r"},
        {R"(lodash_call("sortBy", [[1, 2], |x| throw "s"]))", "error: s"},
        {R"(lodash_call("pickBy", [#{a: 1}, |x| throw "p"]))", "error: p"},
    });
}

// Oversized results must end in a RangeError that a script can catch. The text limit is inclusive:
// "ab" repeated 500 times makes 1000 characters and passes, 501 times makes 1002 and fails. Counts
// near the 64-bit maximum check that the size test itself does not overflow, as doubling such a
// count would.
TEST(LodashDispatch, SizesAndDepthsAreBounded) {
    auto engine = library_test::library_engine();
    // Limits low enough for small scripts to cross. They are set before the first case and hold
    // for all of them.
    engine.limits.max_string_size = 1000;
    engine.limits.max_array_size = 1000;
    // For zip and unzip the cells are counted, not just the rows: 400 rows of 4 make 1600 and are
    // refused, although neither the outer list nor a row is over 1000, while 150 rows make 600 and
    // pass. Setting index 5000 would need a list of 5001 items. In the last case two maps nested
    // 600 deep make isMatch report an exceeded call stack as an ordinary script error.
    std::vector<Case> cases = {
        {R"(lodash_call("repeat", ["ab", 501]))", "error: RangeError: Invalid string length"},
        {R"(lodash_call("repeat", ["ab", 500]).len())", "1000"},
        {R"(lodash_call("repeat", ["ab", 9223372036854775807]))", "error: RangeError: Invalid string length"},
        {R"(lodash_call("padStart", ["a", 2000]))", "error: RangeError: Invalid string length"},
        {R"(lodash_call("pad", ["a", 9223372036854775807, "xy"]))",
         "error: RangeError: Invalid string length"},
        {R"(lodash_call("times", [1001]))", "error: RangeError: Invalid array length"},
        {R"(lodash_call("times", [9223372036854775807]))", "error: RangeError: Invalid array length"},
        {R"(lodash_call("set", [[], "5000", 1]))", "error: RangeError: Invalid array length"},
        // A regrouping larger than the limit is refused before it is built:
        // one long list among short ones fills every row.
        {R"(let a = []; for i in 0..400 { a.push(i) } lodash_call("zip", [a, [], [], []]))",
         "error: RangeError: Invalid array length"},
        {R"(let a = []; for i in 0..400 { a.push(i) } lodash_call("unzip", [[a, [], [], []]]))",
         "error: RangeError: Invalid array length"},
        {R"(let a = []; for i in 0..150 { a.push(i) } lodash_call("zip", [a, [], [], []]).len())", "150"},
        {R"(let r = ""; try { lodash_call("repeat", ["a", 2000]) } catch (e) { r = e } r)",
         R"("RangeError: Invalid string length")"},
        {R"(let a = [1]; let m = #{}; let s = #{}; for i in 0..600 { m = #{k: m}; s = #{k: s}; } lodash_call("isMatch", [m, s]))",
         "error: RangeError: Maximum call stack size exceeded"},
    };
    // The loop is repeated here because check would build its own engine, without these limits.
    for (auto const& c : cases) EXPECT_EQ(library_test::run(engine, c.script), c.expected) << c.script;
}
