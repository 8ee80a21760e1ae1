/*
 * Pins down how YAML text becomes a tree of Value nodes, and the exact message given when it
 * can't. The first tests call the spelling resolvers on bare strings; the later ones go through
 * parse, where tags, quoting, aliases, repeated keys and nesting come into play. Some tests load a
 * document into events and read it through a Cursor, to look at the position, remaining depth and
 * alias count that the result of parse does not show. The helpers parsed and error_of turn a
 * result of the wrong kind into a test failure plus a placeholder, so the comparison after them
 * can still run.
 */
#include "platform/yaml/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace platform::yaml {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Works as an expected value because two NaN Values compare equal, unlike two plain doubles.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A non-negative integer is held as unsigned whatever type it came from, so u and i give different
// results only below zero; the tables use i for negative numbers.
Value u(std::uint64_t n) { return Value(n); }
Value i(std::int64_t n) { return Value(n); }
Value text(char const* s) { return Value(s); }

Sequence seq(std::initializer_list<Value> items) { return Sequence(items); }

// Entries go in through set, so their order here is the order of the expected mapping, and that
// order counts in equality. A repeated key would overwrite the earlier value instead of adding an
// entry.
Mapping map(std::initializer_list<std::pair<Value, Value>> entries) {
    Mapping m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return m;
}

// Uses EXPECT, not ASSERT, because a function that returns a value can't leave through a fatal
// assertion. The streamed message is evaluated only when the check fails, which is the only time v
// holds an error to read.
Value parsed(std::string const& yaml) {
    auto v = parse(yaml);
    EXPECT_TRUE(v) << yaml << ": " << v.error().message;
    return v ? *v : Value("<failed>");
}

// The whole message is returned, so callers compare the position suffix as well as the wording.
std::string error_of(std::string const& yaml) {
    auto v = parse(yaml);
    EXPECT_FALSE(v) << yaml << " parsed as " << (v ? describe(*v) : "");
    return v ? "<parsed>" : v.error().message;
}

struct ResolveCase {
    char const* spelling;
    Value expected;
};

// What each plain spelling resolves to; the variant matters (1 and 1.0 differ).
TEST(YamlResolve, PlainScalarTable) {
    // An integer takes its sign before the base prefix: "-0x10" is -16, but "0x-1" is text. A
    // decimal with a leading zero is text too, though "007.5" is a float. An integer too large for
    // 64 bits stays text instead of becoming a rounded float, so no digit is lost.
    ResolveCase const cases[] = {
        // null
        {"", Value()},
        {"~", Value()},
        {"null", Value()},
        {"Null", Value()},
        {"NULL", Value()},
        {"nULL", text("nULL")},
        {"none", text("none")},
        // booleans, and the YAML 1.1 words that stay text
        {"true", Value(true)},
        {"True", Value(true)},
        {"TRUE", Value(true)},
        {"false", Value(false)},
        {"False", Value(false)},
        {"FALSE", Value(false)},
        {"tRUE", text("tRUE")},
        {"yes", text("yes")},
        {"no", text("no")},
        {"on", text("on")},
        {"off", text("off")},
        {"y", text("y")},
        // integers
        {"0", u(0)},
        {"-0", u(0)},
        {"+0", u(0)},
        {"5", u(5)},
        {"+5", u(5)},
        {"-5", i(-5)},
        {"0x1F", u(31)},
        {"0x1f", u(31)},
        {"0o17", u(15)},
        {"0b101", u(5)},
        {"-0x10", i(-16)},
        {"+0b1", u(1)},
        {"9223372036854775807", u(9223372036854775807ULL)},
        {"9223372036854775808", u(9223372036854775808ULL)},
        {"18446744073709551615", u(std::numeric_limits<std::uint64_t>::max())},
        {"0xFFFFFFFFFFFFFFFF", u(std::numeric_limits<std::uint64_t>::max())},
        {"-9223372036854775808", i(std::numeric_limits<std::int64_t>::min())},
        // not the integer form, or too large for 64 bits: text
        {"007", text("007")},
        {"00", text("00")},
        {"0X1F", text("0X1F")},
        {"0O17", text("0O17")},
        {"0B101", text("0B101")},
        {"1_000", text("1_000")},
        {"0x", text("0x")},
        {"0x-1", text("0x-1")},
        {"0o8", text("0o8")},
        {"0b2", text("0b2")},
        {"0xg", text("0xg")},
        {"+-1", text("+-1")},
        {"-", text("-")},
        {"1 000", text("1 000")},
        {"18446744073709551616", text("18446744073709551616")},
        {"-9223372036854775809", text("-9223372036854775809")},
        {"0x10000000000000000", text("0x10000000000000000")},
        // floats
        {"2.5", Value(2.5)},
        {"-2.5", Value(-2.5)},
        {"1e3", Value(1000.0)},
        {"1E3", Value(1000.0)},
        {"2.5e-3", Value(0.0025)},
        {"+1e+2", Value(100.0)},
        {"+.5", Value(0.5)},
        {"-.5", Value(-0.5)},
        {".5e1", Value(5.0)},
        {"1.", Value(1.0)},
        {"1.e2", Value(100.0)},
        {"007.5", Value(7.5)},
        {"5.0", Value(5.0)},
        {"1e400", Value(kInf)},
        {".inf", Value(kInf)},
        {".Inf", Value(kInf)},
        {".INF", Value(kInf)},
        {"+.inf", Value(kInf)},
        {"-.inf", Value(-kInf)},
        {"-.INF", Value(-kInf)},
        {".nan", Value(kNaN)},
        {".NaN", Value(kNaN)},
        {".NAN", Value(kNaN)},
        // not a core float form
        {"-.nan", text("-.nan")},
        {".inF", text(".inF")},
        {"inf", text("inf")},
        {"nan", text("nan")},
        {"Infinity", text("Infinity")},
        {".", text(".")},
        {"1e", text("1e")},
        {"e3", text("e3")},
        {"1.2.3", text("1.2.3")},
        {"1e3.5", text("1e3.5")},
        {"0x1p3", text("0x1p3")},
        {"1,5", text("1,5")},
        {"1.5 ", text("1.5 ")},
        // plain words
        {"abc", text("abc")},
        {"12:30", text("12:30")},
    };
    for (auto const& c : cases) {
        // The resolver gets the spelling with no document around it. That is how "1.5 " keeps its
        // trailing space, which a YAML scanner strips from a plain scalar.
        Value v = resolve_plain(c.spelling);
        EXPECT_EQ(v, c.expected) << "\"" << c.spelling << "\" gave " << describe(v);
    }
}

TEST(YamlResolve, SpellingHelpers) {
    EXPECT_FALSE(is_null_spelling(""));  // empty is null only when untagged
    EXPECT_TRUE(is_null_spelling("~"));
    EXPECT_FALSE(is_null_spelling("nil"));
    // The result is an optional, so a recognised "False" is an engaged false and must not be mixed
    // up with nullopt, which means the text is no boolean.
    EXPECT_EQ(parse_bool_spelling("False"), false);
    EXPECT_EQ(parse_bool_spelling("off"), std::nullopt);

    // Three outcomes are kept apart: a number, a well-formed integer that does not fit (its flag
    // is true when negative), and nullopt for text that is not an integer at all.
    EXPECT_EQ(parse_integer_form("-0x10"), IntegerForm{std::int64_t{-16}});
    EXPECT_EQ(parse_integer_form("18446744073709551616"), IntegerForm{IntegerOverflow{false}});
    // Sixty-five one bits make 2^65 - 1, so the overflow rule holds for prefixed bases as well as
    // for decimal.
    EXPECT_EQ(parse_integer_form("0b" + std::string(65, '1')), IntegerForm{IntegerOverflow{false}});
    EXPECT_EQ(parse_integer_form("-9223372036854775809"), IntegerForm{IntegerOverflow{true}});
    // The magnitude here is 2^64, too large even for unsigned 64 bits, yet the sign must still
    // reach the flag.
    EXPECT_EQ(parse_integer_form("-18446744073709551616"), IntegerForm{IntegerOverflow{true}});
    EXPECT_EQ(parse_integer_form("1.0"), std::nullopt);
    EXPECT_EQ(parse_integer_form(""), std::nullopt);

    // Integer spellings are refused here, which keeps 1 and 1.0 apart for untagged scalars. A node
    // tagged !!float still accepts "1", so that path has to try the integer form as well.
    EXPECT_EQ(parse_float_form("1"), std::nullopt);
    EXPECT_EQ(parse_float_form("-1.5"), -1.5);
}

TEST(YamlParse, QuotedAndBlockScalarsStayText) {
    // The literal block keeps its one final break and gives "~\n"; the folded block has a strip
    // mark and gives "1.5". Both would resolve to other types if written plain.
    EXPECT_EQ(parsed("- '5'\n- \"true\"\n- \"\"\n- 'null'\n- |\n  ~\n- >-\n  1.5\n"),
              Value(seq({"5", "true", "", "null", "~\n", "1.5"})));
}

TEST(YamlParse, DocumentShapes) {
    EXPECT_EQ(parsed(""), Value());
    EXPECT_EQ(parsed("# only a comment\n"), Value());
    EXPECT_EQ(parsed("---\n"), Value());
    EXPECT_EQ(parsed("~"), Value());
    EXPECT_EQ(parsed("a: 1\nb: [x, 2.5, ~]\nc:\n  d: true\n"),
              Value(map({{"a", u(1)}, {"b", seq({"x", 2.5, Value()})}, {"c", map({{"d", true}})}})));
    // Keys are resolved like any other node.
    EXPECT_EQ(parsed("1: a\ntrue: b\n~: c\n[x]: d\n"),
              Value(map({{u(1), "a"}, {true, "b"}, {Value(), "c"}, {seq({"x"}), "d"}})));
    // Flow mappings keep document order too: b was written first and stays first, with no sorting
    // by key.
    EXPECT_EQ(parsed("{b: 1, a: 2}").as_mapping().entries().front().key, Value("b"));
}

TEST(YamlParse, DocumentErrors) {
    EXPECT_EQ(error_of("a: 1\n---\nb: 2\n"), kMoreThanOneDocument);
    // The unclosed bracket sits in the second document, and its syntax error wins over the
    // complaint that a second document exists.
    EXPECT_EQ(error_of("a: 1\n---\n[\n"),
              "did not find expected node content at line 4 column 1, while parsing a flow node at line 4 "
              "column 1");
    // An error in the first document is reported before the second document.
    EXPECT_EQ(error_of("a: 1\na: 2\n---\nb\n"), "duplicate entry with key \"a\"");
    EXPECT_EQ(error_of("a: *nowhere\n"), "unknown anchor at line 1 column 4");
}

TEST(YamlParse, LocalTagsWrapTheNodeReadByTheSameRules) {
    EXPECT_EQ(parsed("!thing 5"), Value::tagged("!thing", u(5)));
    EXPECT_EQ(parsed("!thing '5'"), Value::tagged("!thing", "5"));
    EXPECT_EQ(parsed("! a"), Value::tagged("!", "a"));
    // The tag has no content after it, so it wraps the null that an empty plain node resolves to.
    EXPECT_EQ(parsed("key: !empty\n"), Value(map({{"key", Value::tagged("!empty", Value())}})));
    EXPECT_EQ(parsed("!list [1, ~]"), Value::tagged("!list", seq({u(1), Value()})));
    EXPECT_EQ(parsed("!outer {k: !inner v}"),
              Value::tagged("!outer", map({{"k", Value::tagged("!inner", "v")}})));
    // Through a %TAG directive the primary handle names a global tag: no wrapper.
    EXPECT_EQ(parsed("%TAG ! tag:example.com,2000:\n--- !x 5\n"), u(5));
    EXPECT_EQ(parsed("!<tag:example.com,2000:x> 5"), u(5));
}

// The expected side converts from plain literals, so "5" in a row means a text Value and true a
// boolean one.
struct TagCase {
    char const* yaml;
    Value expected;
};

// The message is compared whole, including the presence or absence of a position.
struct TagError {
    char const* yaml;
    char const* message;
};

TEST(YamlParse, CoreTagsDecideTheType) {
    // A core tag decides the type even for quoted content: !!int '-7' is a number and !!null
    // 'null' is null. With !!str an empty node becomes empty text, not null. The binary and
    // timestamp rows keep their content as text, without decoding it.
    TagCase const cases[] = {
        {"!!str 5", "5"},
        {"!!str ~", "~"},
        {"!!str true", "true"},
        {"- !!str\n", Value(seq({""}))},
        {"!!null ~", Value()},
        {"!!null NULL", Value()},
        {"!!null 'null'", Value()},
        {"!!bool True", true},
        {"!!bool \"false\"", false},
        {"!!int 0x10", u(16)},
        {"!!int '-7'", i(-7)},
        {"!!float 1", Value(1.0)},
        {"!!float -0x10", Value(-16.0)},
        {"!!float .nan", Value(kNaN)},
        {"!!float '2.5'", Value(2.5)},
        {"!!seq [1]", Value(seq({u(1)}))},
        {"!!map {a: 1}", Value(map({{"a", u(1)}}))},
        {"!!binary aGk=", "aGk="},
        {"!!timestamp 2001-12-14", "2001-12-14"},
    };
    for (auto const& c : cases) EXPECT_EQ(parsed(c.yaml), c.expected) << c.yaml;

    // A tagged scalar must match the spellings of its type, so "yes" is no boolean and 007 no
    // integer. The position points at the start of the tagged node: in "a: !!int 1.5" that is
    // column 4, where the tag begins. The row whose bad node is the whole document, "!!null x",
    // has no position.
    TagError const errors[] = {
        {"- !!null\n", "invalid value: string \"\", expected null at line 1 column 3"},
        {"!!null x", "invalid value: string \"x\", expected null"},
        {"a: !!bool yes", "invalid value: string \"yes\", expected a boolean at line 1 column 4"},
        {"a: !!int 1.5", "invalid value: string \"1.5\", expected an integer at line 1 column 4"},
        {"a: !!int 007", "invalid value: string \"007\", expected an integer at line 1 column 4"},
        {"a: !!int 18446744073709551616",
         "invalid value: string \"18446744073709551616\", expected an integer at line 1 column 4"},
        {"a: !!float abc",
         "invalid value: string \"abc\", expected a floating point number at line 1 column 4"},
        {"a:\n  - !!str [x]", "invalid type: sequence, expected a string at line 2 column 5"},
        {"a: !!int {}", "invalid type: map, expected an integer at line 1 column 4"},
    };
    for (auto const& e : errors) EXPECT_EQ(error_of(e.yaml), e.message) << e.yaml;
}

TEST(YamlParse, RepeatedKeysFail) {
    TagError const cases[] = {
        {"a: 1\na: 2\n", "duplicate entry with key \"a\""},
        {"x:\n  a: 1\n  'a': 2\n", "duplicate entry with key \"a\" at line 2 column 3"},
        {"{1: a, 0x1: b}", "duplicate entry with key 1"},
        {"{-1: a, -0b1: b}", "duplicate entry with key -1"},
        {"{true: 1, True: 2}", "duplicate entry with key `true`"},
        {"{~: 1, null: 2}", "duplicate entry with null key"},
        {"?\n: 1\n~: 2\n", "duplicate entry with null key"},
        {"{.nan: 1, .NaN: 2}", "duplicate entry with key .nan"},
        {"{1.5: a, 1.50: b}", "duplicate entry with key 1.5"},
        {"{2.0: a, 2e0: b}", "duplicate entry with key 2.0"},
        {"{\"a\\\"b\\n\": 1, \"a\\\"b\\n\": 2}", "duplicate entry with key \"a\\\"b\\n\""},
        {"? [a]\n: 1\n? [a]\n: 2\n", "duplicate entry in YAML map"},
        {"{!t a: 1, !t a: 2}", "duplicate entry in YAML map"},
        {"- &k a\n- {*k: 1, a: 2}\n", "duplicate entry with key \"a\" at line 2 column 3"},
        // Reported before the repeated key's value is read.
        {"{a: 1, a: !!int x}", "duplicate entry with key \"a\""},
    };
    for (auto const& c : cases) EXPECT_EQ(error_of(c.yaml), c.message) << c.yaml;

    // Keys that only look alike are different keys.
    EXPECT_EQ(parsed("{1: a, '1': b, 1.0: c, !t 1: d}").as_mapping().size(), 4u);
}

TEST(YamlParse, RepeatedKeyFoundInALargeMapping) {
    std::string yaml;
    for (int k = 0; k < 40; ++k) yaml += "k" + std::to_string(k) + ": " + std::to_string(k) + "\n";
    EXPECT_EQ(parsed(yaml).as_mapping().size(), 40u);
    // The repeat of k3 comes after forty distinct keys, so it must be found far from its first
    // entry.
    EXPECT_EQ(error_of(yaml + "k3: again\n"), "duplicate entry with key \"k3\"");
    // The two zeros differ in sign but are equal as Values, so they count as one key even after
    // nine others. A lookup that hashes or compares raw bits would miss this.
    EXPECT_EQ(error_of("{" + std::string("a: 0, b: 0, c: 0, d: 0, e: 0, f: 0, g: 0, h: 0, i: 0, ") +
                       "-0.0: x, 0.0: y}"),
              "duplicate entry with key 0.0");
}

// A depth of 2 gives "[[]]"; the innermost sequence is empty, so each level is exactly one bracket
// pair.
std::string nested_sequences(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Each level is indented two spaces more than its parent: a depth of 2 gives "k:", then "k:" after
// two spaces, then the scalar after four.
std::string nested_mappings(int depth) {
    std::string out;
    for (int d = 0; d < depth; ++d) out += std::string(static_cast<std::size_t>(2 * d), ' ') + "k:\n";
    return out + std::string(static_cast<std::size_t>(2 * depth), ' ') + "v\n";
}

TEST(YamlParse, NestingBudget) {
    EXPECT_TRUE(parse(nested_sequences(128)));
    // The error points at the first node over the budget, which is the 129th bracket.
    EXPECT_EQ(error_of(nested_sequences(129)), "recursion limit exceeded at line 1 column 129");
    EXPECT_TRUE(parse(nested_mappings(128)));
    EXPECT_EQ(error_of(nested_mappings(129)), "recursion limit exceeded at line 129 column 257");

    // The cursor's own budget applies, and is given back after a read.
    auto stream = load("[[[x]]]");
    ASSERT_TRUE(stream);
    Cursor cursor(*stream);
    // Three brackets use up all three levels, and the scalar x inside needs none.
    cursor.depth_left = 3;
    EXPECT_TRUE(parse_node(cursor));
    EXPECT_EQ(cursor.depth_left, 3);
    EXPECT_TRUE(cursor.at_end());
    // Setting the position back to 0 reads the same events again, now with one level too few for
    // the third bracket at column 3.
    cursor.pos = 0;
    cursor.depth_left = 2;
    auto deep = parse_node(cursor);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().message, "recursion limit exceeded at line 1 column 3");

    // A replayed alias takes levels where it is used.
    auto aliased = load("- &x [[1]]\n- [[*x]]\n");
    ASSERT_TRUE(aliased);
    Cursor shallow(*aliased);
    // The anchored node needs only three levels where it is defined. At the alias, the outer
    // sequence and two brackets have already used three, so the two replayed brackets would need a
    // fifth.
    shallow.depth_left = 4;
    auto replay = parse_node(shallow);
    ASSERT_FALSE(replay);
    EXPECT_TRUE(replay.error().message.starts_with(kRecursionLimit)) << replay.error().message;
}

TEST(YamlParse, AliasesReplayTheAnchoredNode) {
    EXPECT_EQ(parsed("base: &b {k: v}\nuse: *b\n"),
              Value(map({{"base", map({{"k", "v"}})}, {"use", map({{"k", "v"}})}})));
    // The tag belongs to the anchored node, so the replay carries it along.
    EXPECT_EQ(parsed("- &t !x 5\n- *t\n"),
              Value(seq({Value::tagged("!x", u(5)), Value::tagged("!x", u(5))})));
    // An anchor may be defined again; an alias takes the latest definition before it, here 2.
    EXPECT_EQ(parsed("- &a 1\n- &a 2\n- *a\n"), Value(seq({u(1), u(2), u(2)})));

    auto stream = load("- &a [1]\n- &b [*a, *a]\n- *b\n");
    ASSERT_TRUE(stream);
    Cursor cursor(*stream);
    auto v = parse_node(cursor);
    ASSERT_TRUE(v);
    EXPECT_EQ(cursor.alias_count, 5u);  // two in b, then *b and the two inside it again
    EXPECT_TRUE(cursor.at_end());
}

TEST(YamlParse, ParseNodeReadsOneNodeAndMovesPastIt) {
    auto stream = load("a: [1, {b: 2}]\nc: 3\n");
    ASSERT_TRUE(stream);
    Cursor cursor(*stream);
    // Event 0 opens the mapping and event 1 is the key a, so event 2 opens the sequence.
    cursor.pos = 2;  // the value of a
    auto v = parse_node(cursor);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Value(seq({u(1), map({{"b", u(2)}})})));
    // The next event is the key c, so the read consumed the nested mapping and the closing events
    // too.
    EXPECT_EQ(cursor.peek().value, "c");

    Cursor done(*stream);
    // With no events left, a read succeeds and gives null instead of failing.
    done.pos = stream->events.size();
    auto none = parse_node(done);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->is_null());
}

TEST(YamlParse, BillionLaughsFailsOnRepetitions) {
    std::string yaml = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    char prev = 'a';
    // Each name repeats the one before it nine times. The list a holds 9 texts, b stands for 81,
    // and i would stand for 9^9 = 387,420,489, all from a few hundred bytes.
    for (char name = 'b'; name <= 'i'; ++name) {
        yaml += std::string(1, name) + ": &" + name + " [";
        for (int k = 0; k < 9; ++k) yaml += std::string(k ? ", *" : "*") + prev;
        yaml += "]\n";
        prev = name;
    }
    EXPECT_EQ(error_of(yaml), kRepetitionLimit);
}

TEST(YamlParse, WideReplayOfALargeAnchorFails) {
    // Few repetitions, each of a large node: the expanded tree would be the
    // square of the document's size.
    std::string yaml = "a: &a [";
    // Both lists have 2,001 items, so full expansion would give 4,004,001 texts from about 14,000
    // bytes, roughly 285 for each byte. Counting aliases alone would see only 2,001.
    for (int k = 0; k < 2000; ++k) yaml += "x, ";
    yaml += "x]\nb: [";
    for (int k = 0; k < 2000; ++k) yaml += "*a, ";
    yaml += "*a]\n";
    EXPECT_EQ(error_of(yaml), kRepetitionLimit);

    // The same shape at a sane size reads.
    EXPECT_EQ(parsed("a: &a [x, y]\nb: [*a, *a, *a]\n").as_mapping().find("b")->as_sequence().size(), 3u);
}

TEST(YamlParse, ReplayIsCappedWhateverTheDocumentSize) {
    // Each replay stays under a hundred times the document, but together they
    // pass the fixed ceiling that keeps a large crafted file from taking
    // gigabytes.
    std::string yaml = "pad: " + std::string(100000, 'p') + "\na: &a [";
    for (int k = 0; k < 20000; ++k) yaml += "x, ";
    yaml += "x]\nb: [";
    for (int k = 0; k < 200; ++k) yaml += "*a, ";
    yaml += "*a]\n";
    EXPECT_EQ(error_of(yaml), kRepetitionLimit);
}

}  // namespace
}  // namespace platform::yaml
