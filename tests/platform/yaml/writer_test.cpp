/*
 * Checks the YAML text that write produces for a Value, byte for byte, and that parse reads it
 * back as an equal Value. The two directions complement each other: exact text fixes layout and
 * quoting, while the round trip shows that the chosen style kept type and content. Tables cover
 * scalars, floats, block texts, keys, tags and the values write refuses. The last test builds
 * short texts systematically and places each one in several positions.
 */
#include "platform/yaml/writer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/yaml/events.h"
#include "platform/yaml/parse.h"

namespace platform::yaml {
namespace {

// Entries with equal keys would merge into one, so each key in a table must be distinct as a
// Value.
Mapping mapping_of(std::initializer_list<std::pair<Value, Value>> entries) {
    Mapping m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return m;
}

// A refused value is recorded as a failure and comes back as empty text, so the caller's
// comparison fails too instead of reading an absent result.
std::string written(Value const& v) {
    auto text = write(v);
    EXPECT_TRUE(text.has_value()) << text.error().message;
    return text ? *text : std::string();
}

// The text written, and that it reads back as the same value.
void expect_round_trip(Value const& v, std::string const& label) {
    // A failed ASSERT leaves only this helper; the calling test goes on. The final comparison
    // treats NaN as equal to itself and -0.0 as equal to 0.0, so the sign of zero needs a check on
    // the text.
    auto text = write(v);
    ASSERT_TRUE(text.has_value()) << label << ": " << text.error().message;
    auto back = parse(*text);
    ASSERT_TRUE(back.has_value()) << label << ": " << back.error().message << "\n" << *text;
    EXPECT_TRUE(*back == v) << label << " did not read back from\n" << *text;
}

TEST(YamlWriter, DocumentLayout) {
    Value doc = mapping_of({
        {"info", mapping_of({{"name", "Get user"}, {"type", "http"}, {"seq", 3}})},
        {"http",
         mapping_of({
             {"method", "GET"},
             {"url", "{{base}}/users/1"},
             {"headers", Sequence{mapping_of({{"name", "Accept"}, {"value", "*/*"}}),
                                  mapping_of({{"name", "X-Off"}, {"value", ""}, {"disabled", true}})}},
             {"body", mapping_of({{"type", "json"}, {"data", "{\n  \"a\": 1\n}"}})},
         })},
        {"runtime", mapping_of({{"skipInherited", Sequence{}}, {"actions", Mapping{}}})},
        {"examples",
         Sequence{Sequence{1, 2}, Sequence{Sequence{"x"}}, mapping_of({{"tags", Sequence{"a"}}})}},
    });
    EXPECT_EQ(written(doc),
              "info:\n"
              "  name: Get user\n"
              "  type: http\n"
              "  seq: 3\n"
              "http:\n"
              "  method: GET\n"
              "  url: '{{base}}/users/1'\n"
              "  headers:\n"
              "  - name: Accept\n"
              "    value: '*/*'\n"
              "  - name: X-Off\n"
              "    value: ''\n"
              "    disabled: true\n"
              "  body:\n"
              "    type: json\n"
              "    data: |-\n"
              "      {\n"
              "        \"a\": 1\n"
              "      }\n"
              "runtime:\n"
              "  skipInherited: []\n"
              "  actions: {}\n"
              "examples:\n"
              "- - 1\n"
              "  - 2\n"
              "- - - x\n"
              "- tags:\n"
              "  - a\n");
}

TEST(YamlWriter, TopLevelValues) {
    struct Case {
        char const* name;
        Value value;
        char const* text;
    };
    // Negative and very large integers are written in full decimal, at the edges of the signed and
    // unsigned 64-bit ranges.
    Case const cases[] = {
        {"null", Value(), "null\n"},
        {"boolean", Value(false), "false\n"},
        {"integer", Value(30000), "30000\n"},
        {"negative integer", Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808\n"},
        {"largest unsigned", Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615\n"},
        {"text", Value("abc"), "abc\n"},
        {"empty sequence", Value(Sequence{}), "[]\n"},
        {"empty mapping", Value(Mapping{}), "{}\n"},
        {"sequence", Value(Sequence{1, "a"}), "- 1\n- a\n"},
        {"multi-line text", Value("a\nb"), "|-\n  a\n  b\n"},
        // The emitter's "..." after a block that keeps its final breaks is left out.
        {"text keeping final breaks", Value("a\n\n"), "|+\n  a\n\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(written(c.value), c.text) << c.name;
}

TEST(YamlWriter, FloatsReadBackAsFloats) {
    struct Case {
        double value;
        char const* text;
    };
    // Whole numbers get ".0", because a bare "1" would read back as an integer. Digits are the
    // fewest that give the same double: 123456789012345678.0 becomes 1.2345678901234568e17. The
    // rows fix where exponents begin: 1e15 is spelled out and 1e16 is not, 0.00001 is spelled out
    // and 1e-6 is not.
    Case const cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {0.00001, "0.00001"},
        {1e-6, "1e-6"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {-1.5e20, "-1.5e20"},
        {123456789012345678.0, "1.2345678901234568e17"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), ".inf"},
        {-std::numeric_limits<double>::infinity(), "-.inf"},
        {std::nan(""), ".nan"},
    };
    for (auto const& c : cases) {
        // The text comparison is what tells "-0.0" from "0.0"; the round trip alone would accept
        // either.
        EXPECT_EQ(written(Value(c.value)), std::string(c.text) + "\n");
        expect_round_trip(Value(c.value), c.text);
    }
}

// Each reason to leave plain style, as a mapping value.
TEST(YamlWriter, QuotingTriggers) {
    struct Case {
        char const* name;
        std::string text;
        char const* value;
    };
    // Single quotes are the usual choice; double quotes appear where an escape is needed, or where
    // a break follows a space. Words such as yes, and 007, are quoted although parse reads them as
    // text, which keeps them text for readers with YAML 1.1 rules. Literals with a NUL inside are
    // given a length, as they would otherwise end there. Some are split after a hex escape,
    // because a following "a" or "b" would count as another hex digit.
    Case const cases[] = {
        {"empty", "", "''"},
        {"null spelling", "null", "'null'"},
        {"tilde", "~", "'~'"},
        {"boolean", "true", "'true'"},
        {"capital boolean", "FALSE", "'FALSE'"},
        {"YAML 1.1 yes", "yes", "'yes'"},
        {"YAML 1.1 Off", "Off", "'Off'"},
        {"YAML 1.1 y", "y", "'y'"},
        {"YAML 1.1 N", "N", "'N'"},
        {"integer", "123", "'123'"},
        {"signed integer", "-5", "'-5'"},
        {"hexadecimal", "0x1F", "'0x1F'"},
        {"leading zero", "007", "'007'"},
        {"beyond 64 bits", "99999999999999999999", "'99999999999999999999'"},
        {"float", "1.5", "'1.5'"},
        {"exponent", "1e3", "'1e3'"},
        {"infinity", "-.inf", "'-.inf'"},
        {"not a number", ".NaN", "'.NaN'"},
        {"leading space", " a", "' a'"},
        {"trailing space", "a ", "'a '"},
        {"colon space", "a: b", "'a: b'"},
        {"final colon", "a:", "'a:'"},
        {"space hash", "a #b", "'a #b'"},
        {"dash space", "- a", "'- a'"},
        {"lone dash", "-", "'-'"},
        {"question mark space", "? a", "'? a'"},
        {"document start", "---", "'---'"},
        {"single quote inside", "'a", "'''a'"},
        {"tab", "a\tb", "\"a\\tb\""},
        {"control character", std::string("a\x01", 2), "\"a\\x01\""},
        {"NUL", std::string("a\0b", 3), "\"a\\0b\""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         "\"\\uFEFFa\""},
        {"carriage return", "a\r\nb", "\"a\\r\\nb\""},
        {"line separator",
         "a\xE2\x80\xA8"
         "b",
         "\"a\\Lb\""},
        {"break after a space", "a \nb", "\"a \\nb\""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(written(Value(mapping_of({{"k", c.text}}))), fmt::format("k: {}\n", c.value)) << c.name;
    }
    // These characters have a meaning at the start of a scalar, so the text is quoted although the
    // rest is harmless. The single quote is missing from the list because it must be doubled
    // inside the quotes, which the table above covers.
    for (char const* lead : {",", "[", "]", "{", "}", "#", "&", "*", "!", "|", ">", "\"", "%", "@", "`"}) {
        std::string text = std::string(lead) + "a";
        EXPECT_EQ(written(Value(mapping_of({{"k", text}}))), fmt::format("k: '{}'\n", text))
            << "leading " << lead;
    }
}

TEST(YamlWriter, PlainWherePlainHolds) {
    // The same characters do no harm elsewhere: a colon or dash without a space after it, a hash
    // without a space before it, a comma or bracket past the start. "1_000" and "0X1F" resolve to
    // text, so they need no quotes.
    for (char const* text : {"abc", "a b", "a:b", "a#b", "-a", "a,b", "a]", "é ü", "1_000", "0X1F", "Yess",
                             "GET", "http://x/y?q=1"}) {
        EXPECT_EQ(written(Value(mapping_of({{"k", text}}))), fmt::format("k: {}\n", text)) << text;
    }
}

TEST(YamlWriter, MultiLineTexts) {
    struct Case {
        char const* name;
        char const* text;
        char const* yaml;
    };
    // The mark after the bar records the final breaks: "-" for none, nothing for one, "+" for
    // more. A first line that is empty or starts with a space needs the digit 2, since a reader
    // would otherwise take the indentation from that line. Tabs and a trailing space move the text
    // to double quotes.
    Case const cases[] = {
        {"no final break", "a\nb", "k: |-\n  a\n  b\n"},
        {"one final break", "a\nb\n", "k: |\n  a\n  b\n"},
        {"several final breaks", "a\n\n", "k: |+\n  a\n\nnext: 1\n"},
        {"leading space", " a\nb", "k: |2-\n   a\n  b\n"},
        {"leading break", "\na", "k: |2-\n\n  a\n"},
        {"indented inner line", "a\n  b\n", "k: |\n  a\n    b\n"},
        {"trailing space", "a\nb ", "k: \"a\\nb \"\n"},
        {"tab", "\t\na", "k: \"\\t\\na\"\n"},
    };
    for (auto const& c : cases) {
        Mapping m = mapping_of({{"k", c.text}});
        // Another entry after the block shows that the kept empty line belongs to the text and
        // that the next key still starts at the left edge.
        if (std::string_view(c.name) == "several final breaks") m.set("next", 1);
        EXPECT_EQ(written(Value(m)), c.yaml) << c.name;
        expect_round_trip(Value(m), c.name);
    }
    // In a sequence the block is indented two columns from the dash; the third space before z is
    // part of the text.
    EXPECT_EQ(written(Value(Sequence{"x\ny", " z\n"})), "- |-\n  x\n  y\n- |2\n   z\n");
}

TEST(YamlWriter, KeysThatAreNotTexts) {
    // The integer 1 and the text "1" stand side by side, so the writer must quote the text key to
    // keep the two apart when read back.
    Value doc = mapping_of({
        {1, "int"},
        {-2, "negative"},
        {true, "bool"},
        {Value(), "null"},
        {1.5, "float"},
        {"1", "text one"},
        {"", "empty"},
        {Sequence{1, 2}, "sequence"},
        {mapping_of({{"a", 1}}), "mapping"},
        {Sequence{}, "empty sequence"},
        {"two\nlines", "multi-line text"},
        {Value::tagged("!t", "x"), "tagged"},
    });
    // Keys that need several lines, such as filled collections and multi-line text, take the
    // explicit "? " form with the value after ": ". An empty sequence and a tagged scalar fit on
    // one line and stay simple keys.
    EXPECT_EQ(written(doc),
              "1: int\n"
              "-2: negative\n"
              "true: bool\n"
              "null: 'null'\n"
              "1.5: float\n"
              "'1': text one\n"
              "'': empty\n"
              "? - 1\n"
              "  - 2\n"
              ": sequence\n"
              "? a: 1\n"
              ": mapping\n"
              "[]: empty sequence\n"
              "? |-\n"
              "  two\n"
              "  lines\n"
              ": multi-line text\n"
              "!t x: tagged\n");
    expect_round_trip(doc, "keys");
    // A simple key holds at most 128 characters; a longer one is written explicitly.
    Value long_key = mapping_of({{std::string(129, 'k'), 1}});
    // The explicit form comes from length alone; 129 letters k would otherwise be a plain key.
    EXPECT_EQ(written(long_key), "? " + std::string(129, 'k') + "\n: 1\n");
    expect_round_trip(long_key, "long key");
}

TEST(YamlWriter, TaggedValues) {
    // The tag does not change how its content is quoted: the text "true" stays quoted under !t,
    // and a null is written as null, not left empty.
    Value doc = mapping_of({
        {"scalar", Value::tagged("!env", "NAME")},
        {"quoted", Value::tagged("!t", "true")},
        {"empty", Value::tagged("!t", "")},
        {"null", Value::tagged("!t", Value())},
        {"mapping", Value::tagged("!m", mapping_of({{"z", 1}}))},
        {"sequence", Value::tagged("!s", Sequence{1})},
        {"empty sequence", Value::tagged("!s", Sequence{})},
        {"multi-line", Value::tagged("!b", "a\nb")},
        // Characters outside a tag's plain set are escaped.
        {"space", Value::tagged("!a b", 5)},
        {"second bang", Value::tagged("!!str", "q")},
        {"non-ASCII", Value::tagged("!\xC3\xA9", "q")},
    });
    // The second exclamation mark becomes %21, because "!!str" would read back as the core string
    // tag and the local tag would be lost. Text outside ASCII is escaped byte by byte, so the two
    // bytes C3 A9 become %C3%A9.
    EXPECT_EQ(written(doc),
              "scalar: !env NAME\n"
              "quoted: !t 'true'\n"
              "empty: !t ''\n"
              "'null': !t null\n"
              "mapping: !m\n"
              "  z: 1\n"
              "sequence: !s\n"
              "- 1\n"
              "empty sequence: !s []\n"
              "multi-line: !b |-\n"
              "  a\n"
              "  b\n"
              "space: !a%20b 5\n"
              "second bang: !%21str q\n"
              "non-ASCII: !%C3%A9 q\n");
    expect_round_trip(doc, "tags");
    // The bare "!" is a tag in its own right and must come back as a wrapper, not vanish.
    expect_round_trip(Value::tagged("!", "x"), "bare tag");
    expect_round_trip(Value::tagged("!top", mapping_of({{"a", 1}})), "tagged top-level mapping");
}

TEST(YamlWriter, RefusedValues) {
    std::string deep_ok_label = "nesting at the reader's limit";
    // Starts from a scalar, which takes no level, and wraps it once per level of the reader's
    // budget. Writing and reading both have to accept that depth.
    Value at_limit = 1;
    for (int i = 0; i < kDefaultDepthBudget; ++i) at_limit = Sequence{at_limit};
    expect_round_trip(at_limit, deep_ok_label);
    // One mapping around the deepest accepted value goes one level over, so write refuses what
    // parse could not read back.
    Value too_deep = mapping_of({{"k", at_limit}});

    struct Case {
        char const* name;
        Value value;
        char const* message;
    };
    // The bad UTF-8 rows differ in kind: FF never occurs in UTF-8, C3 lacks its second byte, C0 AF
    // encodes a slash in too many bytes, and ED A0 80 is a surrogate. Keys and tags are checked
    // like values. A YAML node carries at most one tag, so a tag directly on a tagged value can't
    // be expressed. The depth message has no position, since a Value in memory has none.
    Case const cases[] = {
        {"invalid UTF-8 text", Value("a\xFF"), "text is not valid UTF-8"},
        {"truncated sequence", Value("\xC3"), "text is not valid UTF-8"},
        {"overlong form", Value("\xC0\xAF"), "text is not valid UTF-8"},
        {"surrogate", Value("\xED\xA0\x80"), "text is not valid UTF-8"},
        {"invalid key", Value(mapping_of({{"\xFE", 1}})), "text is not valid UTF-8"},
        {"invalid tag", Value::tagged("!\xFF", 1), "text is not valid UTF-8"},
        {"global tag", Value::tagged("tag:example.com,2000:x", 1),
         "tag `tag:example.com,2000:x` does not start with \"!\""},
        {"empty tag", Value::tagged("", 1), "tag `` does not start with \"!\""},
        {"flow indicator in tag", Value::tagged("!a,b", 1),
         "tag `!a,b` holds a character that can't be written in a tag"},
        {"tag on a tag", Value::tagged("!a", Value::tagged("!b", 1)),
         "tag `!a` can't be written on a value tagged `!b`"},
        {"one level too deep", too_deep, kRecursionLimit},
    };
    for (auto const& c : cases) {
        auto text = write(c.value);
        // Stops before reading the error, which exists only when writing failed; the text is
        // printed only when it was wrongly produced.
        ASSERT_FALSE(text.has_value()) << c.name << " was written as\n" << *text;
        EXPECT_EQ(text.error().message, c.message) << c.name;
    }
}

TEST(YamlWriter, RoundTripTable) {
    struct Case {
        char const* name;
        Value value;
    };
    // These rows check the round trip without fixing the style, so a change of layout does not
    // break them as long as the value survives. The NUL text has an explicit length, or it would
    // be empty.
    Case const cases[] = {
        {"integers", Value(Sequence{0, -1, Value(std::numeric_limits<std::int64_t>::min()),
                                    Value(std::numeric_limits<std::uint64_t>::max())})},
        {"floats", Value(Sequence{1.0, -0.5, 1e300, 1e-300, std::nan("")})},
        {"booleans and null", Value(Sequence{true, false, Value()})},
        {"texts like scalars", Value(Sequence{"1", "-1", "+1", "0o17", "0b101", "1.", ".5", "+1e3", "-.INF",
                                              ".nan", "True", "NULL", "Null", "~", "", "007", "0x"})},
        {"indicators",
         Value(Sequence{"- x",   "? x", ": x", "#x", "x #", "&a", "*a", "!t",  "|",     ">",
                        "%YAML", "@x",  "`x",  "'",  "\"",  "[]", "{}", "...", "--- x", "a: b: c"})},
        {"breaks and spaces",
         Value(Sequence{"\n", "\n\n", " ", "  \n", "\n ", "a\n\n\nb", " \n a", "a\r", "\r\n",
                        "a\xC2\x85"
                        "b",
                        "a\xE2\x80\xA9"
                        "b",
                        "x\n\ty\n"})},
        {"non-ASCII",
         Value(mapping_of({{"ключ", "значение"}, {"emoji", "\xF0\x9F\x98\x80"}, {"nbsp", "a\xC2\xA0"}}))},
        {"controls", Value(Sequence{std::string("\0", 1), "\x7F", "\x1B[0m", "\xC2\x9F", "\xEF\xBF\xBE"})},
        {"deep mix",
         Value(mapping_of(
             {{"a", Sequence{mapping_of({{"b", Sequence{Sequence{"x\n y", mapping_of({{"c", ""}})}}}})}},
              {"d", mapping_of({{"e", mapping_of({{"f", Mapping{}}})}})}}))},
    };
    for (auto const& c : cases) expect_round_trip(c.value, c.name);
}

// Every short text over the characters that change how YAML reads a scalar,
// in each place a scalar can stand.
TEST(YamlWriter, ShortTextsRoundTripEverywhere) {
    // Twenty pieces give 1 + 20 + 400 + 8,000 = 8,421 texts of up to three pieces. The last piece,
    // a no-break space, takes two bytes, so length is counted in pieces and not in bytes.
    std::vector<std::string> const pieces = {" ", "\n", "\t", "a", "-", ":",  "#",  "'", "\"", "!",
                                             "?", ",",  "[",  "0", ".", "\r", "\\", "~", "|",  "\xC2\xA0"};
    std::vector<std::string> texts = {""};
    std::size_t begin = 0;
    for (int length = 1; length <= 3; ++length) {
        // The range from begin to end holds just the texts of the previous length: first the empty
        // one, then entries 1 to 20, then 21 to 420. The end is taken before the loop because the
        // vector grows inside it.
        std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            // The sum is a new string made before the push, and the source is reached by index, so
            // a reallocation of the vector leaves nothing dangling.
            for (auto const& p : pieces) texts.push_back(texts[i] + p);
        }
        begin = end;
    }
    for (auto const& t : texts) {
        Value v(t);
        // Places the text as a value, a key, a sequence item, a key and value inside an item, and
        // under a tag. The pieces hold no letter but a, so no text can equal a fixed key such as
        // "value" and overwrite its entry.
        Value places = mapping_of({
            {"value", v},
            {v, "key"},
            {"items", Sequence{v, mapping_of({{"inner", v}, {v, Sequence{v}}})}},
            {"tagged", Value::tagged("!t", v)},
        });
        expect_round_trip(places, "text \"" + t + "\" in a mapping");
        expect_round_trip(v, "text \"" + t + "\" alone");
        // A fatal failure in the helper returns only from the helper, so the loop has to look for
        // it here.
        if (HasFailure()) return;  // one broken text is enough to see
    }
}

}  // namespace
}  // namespace platform::yaml
