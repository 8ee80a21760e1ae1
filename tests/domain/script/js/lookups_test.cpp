/*
 * Covers the lookup helpers around script values: key order and visibility, regex descriptors,
 * error texts and property paths. What they share is leniency about bad input: an invalid pattern
 * is simply no match, an unknown path gives an empty result, and an error text without a
 * recognised name is kept whole as the message.
 */
#include "domain/script/js/lookups.h"

#include <gtest/gtest.h>

#include "domain/script/js/error.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/support.h"

namespace {

using namespace js_test;
using namespace domain::script::js;

TEST(ScriptValueKeys, EnumerationOrder) {
    struct Case {
        char const* name;
        std::vector<char const*> keys;
        std::vector<std::string> ordered;
    };
    // Index keys come first by number, so "2" stands before "10", and the others follow in
    // insertion order. An index must be in its plain decimal form and at most 2^32 - 2, so
    // 4294967294 moves to the front but 4294967295, "007" and "1.0" do not. Hiding needs the full
    // "__js_" prefix.
    Case const cases[] = {
        {"indexes first, hidden left out", {"b", "2", "a", "10", "__js_name"}, {"2", "10", "b", "a"}},
        {"2^32 - 1 is no index", {"x", "4294967295", "4294967294"}, {"4294967294", "x", "4294967295"}},
        {"leading zero", {"b", "007", "1"}, {"1", "b", "007"}},
        {"plus sign and fraction", {"+1", "1.0", "0"}, {"0", "+1", "1.0"}},
        {"five-byte prefix hidden, four-byte kept", {"__js_", "__js", ""}, {"__js", ""}},
    };
    for (auto const& c : cases) {
        rhai::Map m;
        for (char const* k : c.keys) m.set(k, num(1));
        EXPECT_EQ(js_ordered_keys(m), c.ordered) << c.name;
    }
}

TEST(ScriptValueKeys, VisibleKeysOfInstancesLeaveMethodsOut) {
    // The __js_class key makes this map an instance, so its functions are left out, even one in a
    // cell. The plain map further down keeps its function "f".
    Value instance = obj({{"m1", fn("m1")},
                          {"__js_class", arr({str("A")})},
                          {"a", num(1)},
                          {"m2", cell(fn("m2"))},
                          {"b", num(2)}});
    EXPECT_EQ(js_visible_keys(instance.entries()), (std::vector<std::string>{"a", "b"}));
    Value plain = obj({{"f", fn("f")}, {"__js_x", num(1)}});
    EXPECT_EQ(js_visible_keys(plain.entries()), (std::vector<std::string>{"f"}));
    EXPECT_TRUE(js_visible_keys(obj({{"__js_proto", obj()}}).entries()).empty());

    rhai::Map m = obj({{"__js_a", num(0)}, {"k", str("v")}}).entries();
    size_t pos = 0;
    // The position is the cursor of the walk: the call moves it past hidden keys and the pair it
    // returns, so it must be carried between calls and set back to 0 for another map.
    auto pair = next_visible_entry_pair(m, pos);
    // Stops the test before the next line would dereference an empty result.
    ASSERT_TRUE(pair);
    EXPECT_EQ(rhai::display_text(*pair), R"(["k", "v"])");
    EXPECT_FALSE(next_visible_entry_pair(m, pos));
    rhai::Map hidden = obj({{"__js_a", num(0)}}).entries();
    pos = 0;
    EXPECT_FALSE(next_visible_entry_pair(hidden, pos));
}

TEST(ScriptValueLookups, RegexDescriptors) {
    struct Case {
        char const* text;
        std::optional<char const*> pattern;
        std::optional<char const*> flags;
        bool matches;
    };
    // A missing pattern matches any text. Matching is case-sensitive without "i", and the dot
    // needs "s" to cross a line break. The unclosed "(" and the backreference both give false.
    // With "y" the "b" is still found at position 1, so that flag does not tie the match to the
    // start.
    Case const cases[] = {
        {"ABC", "^ab", "gi", true},        {"ABC", "^ab", "g", false},
        {"x\nab", "^ab", "m", true},       {"a\nb", "a.b", "s", true},
        {"a\nb", "a.b", "", false},        {"anything", std::nullopt, std::nullopt, true},
        {"abc", "(", std::nullopt, false}, {"aa", "(a)\\1", std::nullopt, false},
        {"abc", "b", "uy", true},
    };
    for (auto const& c : cases) {
        rhai::Map d;
        if (c.pattern) d.set("pattern", str(*c.pattern));
        if (c.flags) d.set("flags", str(*c.flags));
        EXPECT_EQ(regex_descriptor_test(c.text, d), c.matches) << c.text << " " << c.pattern.value_or("");
    }
}

TEST(ScriptValueLookups, ErrorTexts) {
    struct Case {
        char const* text;
        std::optional<char const*> name;
        char const* message;
    };
    // A name is split off only if it is a single word ending in "Error": "Oops" and "My Error"
    // leave the whole text as the message. The first ": " is the divider, so "Error: a: b" keeps
    // "a: b".
    Case const cases[] = {
        {"TypeError: bad thing", "TypeError", "bad thing"},
        {"AssertionError", "AssertionError", ""},
        {"Oops: x", std::nullopt, "Oops: x"},
        {"My Error: x", std::nullopt, "My Error: x"},
        {"Error", "Error", ""},
        {"", std::nullopt, ""},
        {"Error: a: b", "Error", "a: b"},
    };
    for (auto const& c : cases) {
        auto parts = split_error_text(c.text);
        // Converts the expected name to std::string so that the contents are compared, not the
        // pointers.
        EXPECT_EQ(parts.name, c.name ? std::optional<std::string>(*c.name) : std::nullopt) << c.text;
        EXPECT_EQ(parts.message, c.message) << c.text;
    }
    auto error = make_js_error("TypeError", "m");
    EXPECT_EQ(error.kind, rhai::ErrorKind::Runtime);
    EXPECT_EQ(rhai::display_text(error.value), "TypeError: m");
}

TEST(ScriptValueLookups, PropertyPaths) {
    Value doc = obj({{"a", obj({{"b", arr({num(0), obj({{"c", num(5)}})})}})},
                     {"list", arr({str("x"), str("y"), str("z")})},
                     {"x.y", num(7)},
                     {"text", str("héllo")},
                     {"n", num(3)}});
    struct Case {
        char const* path;
        bool nested;
        std::optional<char const*> found;
    };
    // With nested set, a dot separates steps unless a backslash stands before it; otherwise the
    // whole path is one key, so "x.y" finds 7. Index texts may have leading zeros or a plus sign,
    // but -1 and positions past the end find nothing. An empty step, as in "a..b", is skipped. The
    // text length is 5, counting "é" once although it takes two bytes.
    Case const cases[] = {
        {"a.b[1].c", true, "5"},     {"list[0]", true, "\"x\""},       {"x\\.y", true, "7"},
        {"x.y", false, "7"},         {"list.length", true, "3"},       {"text.length", true, "5"},
        {"text[1]", true, "\"é\""},  {"text[9]", true, std::nullopt},  {"list[01]", true, "\"y\""},
        {"list[+2]", true, "\"z\""}, {"list[-1]", true, std::nullopt}, {"n.x", true, std::nullopt},
        {"a..b[0]", true, "0"},      {"missing", true, std::nullopt},
    };
    for (auto const& c : cases) {
        auto found = resolve_property_path(doc, c.path, c.nested);
        if (!c.found) {
            EXPECT_FALSE(found) << c.path;
            continue;
        }
        ASSERT_TRUE(found) << c.path;
        EXPECT_EQ(rhai::debug_text(*found), *c.found) << c.path;
    }
    auto whole = resolve_property_path(doc, ".", true);
    ASSERT_TRUE(whole);
    // The path "." yields the root itself, and comparing object() shows that it is the same object
    // and not an equal copy.
    EXPECT_EQ(whole->object(), doc.object());
    // A boolean has no properties to find, whereas a cell is looked through to the map inside.
    EXPECT_FALSE(resolve_property_path(boolean(true), "x", true));
    EXPECT_TRUE(resolve_property_path(cell(doc), "n", false));
}

}  // namespace
