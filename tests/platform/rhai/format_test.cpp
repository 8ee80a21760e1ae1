// Display and debug forms of values, float formatting and insertion-ordered maps.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rhai/format.h"
#include "platform/rhai/run_helper.h"

namespace rhai = platform::rhai;

namespace {

// Checks the text that values turn into, in a display form and a debug form, and the order and
// lookup of map entries. The float test calls the formatting functions directly, while the value
// test runs scripts through an Engine and lets that engine print the results. Blobs, timestamps
// and shared cells are built by hand and go through the free text functions. Each test builds its
// own engine or map, so none depends on another having run.
TEST(RhaiFormat, FloatDisplayAndDebug) {
    struct F {
        double v;
        char const* display;
        char const* debug;
    };
    // The two forms change to exponents at different sizes: 1e13 displays as "1e13" but debugs as
    // "10000000000000.0", and 1e16 has an exponent in both. At the small end 0.00001 stays plain
    // in display and becomes "1e-5" in debug. Negative zero loses its sign in display alone.
    for (auto const& f : std::initializer_list<F>{
             {0.0, "0.0", "0.0"},
             {-0.0, "0.0", "-0.0"},
             {1.0, "1.0", "1.0"},
             {0.1, "0.1", "0.1"},
             {0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
             {123456.789, "123456.789", "123456.789"},
             {0.00001, "0.00001", "1e-5"},
             {1e15, "1e15", "1000000000000000.0"},
             {1e13, "1e13", "10000000000000.0"},
             {1e20, "1e20", "1e20"},
             {1.5e-14, "1.5e-14", "1.5e-14"},
             {-2.5e13, "-2.5e13", "-25000000000000.0"},
             {1e16, "1e16", "1e16"},
             {0.0001, "0.0001", "0.0001"},
             {1.0 / 0.0, "inf", "inf"},
             {-1.0 / 0.0, "-inf", "-inf"},
         }) {
        EXPECT_EQ(rhai::float_display(f.v), f.display) << f.v;
        EXPECT_EQ(rhai::float_debug(f.v), f.debug) << f.v;
    }
    EXPECT_EQ(rhai::float_display(std::nan("")), "NaN");
}

TEST(RhaiFormat, ValueForms) {
    rhai::Engine e;
    // Joins both forms with a bar so that one string checks them together. A failed script yields
    // its error text instead, which lets a row expect an error.
    auto show = [&](char const* script) {
        auto r = e.eval(script);
        if (!r) return "ERR: " + r.error().to_string();
        return e.display(*r) + " | " + e.debug(*r);
    };
    // Unit displays as nothing, so the left side is empty.
    EXPECT_EQ(show("()"), " | ()");
    EXPECT_EQ(show("'a'"), "a | a");
    EXPECT_EQ(show("\"he said \\\"hi\\\"\\n\""), "he said \"hi\"\n | \"he said \\\"hi\\\"\\n\"");
    // Inside an array both forms print the elements in debug form: the string keeps its quotes and
    // unit shows as (), unlike the same values on their own.
    EXPECT_EQ(show("[1, \"a\", 'a', (), 1.0, [true]]"),
              "[1, \"a\", a, (), 1.0, [true]] | [1, \"a\", a, (), 1.0, [true]]");
    // On its own 1e15 displays as "1e15"; as an element it takes the debug form on both sides.
    EXPECT_EQ(show("[1e15]"), "[1000000000000000.0] | [1000000000000000.0]");
    EXPECT_EQ(show("#{z: 1, a: \"x\"}"), "#{\"z\": 1, \"a\": \"x\"} | #{\"z\": 1, \"a\": \"x\"}");
    EXPECT_EQ(show("[3..]"), "[3..] | [3..]");
    EXPECT_EQ(show("1..=5"), "1..=5 | 1..=5");
    EXPECT_EQ(show("fn foo() {} Fn(\"foo\")"), "Fn(foo) | Fn(foo)");
    EXPECT_EQ(show("\"\\u{1b}\""), "ERR: Syntax error: Invalid escape sequence: '\\u{' (line 1, position 2)");
    // The control character becomes a braced escape, which the parser refuses in a script literal
    // as the check above shows. The single quote and the two bytes of the accented letter pass
    // through unchanged.
    EXPECT_EQ(rhai::quote_text("\x1b\t'\xc3\xa9"), "\"\\u{1b}\\t'\xc3\xa9\"");
    // Bytes print as two hex digits each with a space after eight, so ten bytes give a group of
    // eight and a group of two.
    EXPECT_EQ(rhai::display_text(rhai::Value::blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
              "[0102030405060708 090a]");
    EXPECT_EQ(rhai::display_text(rhai::Value::timestamp(5)), "<timestamp>");
}

TEST(RhaiFormat, PrintAndDebugCallbacks) {
    rhai::Engine e;
    std::string printed, debugged;
    e.on_print([&](std::string_view s) { printed += std::string(s) + ";"; });
    e.on_debug([&](std::string_view s, rhai::Position p) {
        debugged += std::to_string(p.line) + ":" + std::to_string(p.column) + " " + std::string(s) + ";";
    });
    // An empty print still reaches the callback, with empty text, hence the lone semicolon. The
    // debug positions are where each debug call starts, columns 34 and 46.
    ASSERT_TRUE(e.eval("print(\"a\"); print(1.0); print(); debug(\"a\"); debug('c')"));
    EXPECT_EQ(printed, "a;1.0;;");
    EXPECT_EQ(debugged, "1:34 \"a\";1:46 c;");
}

TEST(RhaiFormat, MapOrderAfterRemoveAndReinsert) {
    rhai::Map m;
    for (char const* k : {"d", "c", "b", "a", "e", "f", "g", "h", "i", "j"})
        m.set(k, rhai::Value::integer(1));
    // Setting a present key keeps its place and replaces the value. Removing a key gives up its
    // place, so b returns at the end and the order becomes dcaefghijb.
    m.set("c", rhai::Value::integer(2));
    ASSERT_TRUE(m.remove("b"));
    m.set("b", rhai::Value::integer(3));
    std::string keys;
    for (auto const& [k, v] : m.items()) keys += k;
    EXPECT_EQ(keys, "dcaefghijb");
    EXPECT_EQ(m.find("c")->as_int(), 2);
    EXPECT_EQ(m.find("j")->as_int(), 1);
    EXPECT_EQ(m.find("zz"), nullptr);
}

// A map the host fills by appending gets its index at the first lookup:
// every key is found, in the map and in its copies, also after a set and a
// removal.
TEST(RhaiFormat, MapFilledByAppendFindsEveryKey) {
    for (int count : {3, 8, 9, 20}) {
        SCOPED_TRACE(count);
        rhai::Map m;
        m.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) m.append("k" + std::to_string(i), rhai::Value::integer(i));
        // Copied before the first lookup, so the copy must find its keys without help from lookups
        // made on m.
        rhai::Map const copy = m;
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(m.find("k" + std::to_string(i)), nullptr);
            EXPECT_EQ(copy.find("k" + std::to_string(i))->as_int(), i);
        }
        // Lookups have already run, so the set, the append and the removal must all keep later
        // lookups right. One entry comes and one goes, which leaves the size at count.
        m.set("k1", rhai::Value::integer(100));
        m.append("extra", rhai::Value::integer(-1));
        ASSERT_TRUE(m.remove("k0"));
        EXPECT_EQ(m.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(m.find("k0"), nullptr);
        EXPECT_EQ(m.find("k1")->as_int(), 100);
        EXPECT_EQ(m.find("extra")->as_int(), -1);
        rhai::Map later;
        later = m;
        EXPECT_EQ(later.find("k" + std::to_string(count - 1))->as_int(), count - 1);
        EXPECT_EQ(later.items().back().first, "extra");
    }
}

}  // namespace

namespace {

TEST(RhaiFormat, ACellInsideItsOwnContentsPrintsOnce) {
    rhai::Value cell = rhai::Value::shared(rhai::Value::map());
    cell.cell().value.entries().set("a", rhai::Value::integer(1));
    // The stored value refers to the same cell, so the map now contains itself. Printing shows the
    // contents once and writes <shared> where it meets the cell again.
    cell.cell().value.entries().set("self", cell);
    EXPECT_EQ(rhai::display_text(cell), "#{\"a\": 1, \"self\": <shared>}");
    // The same cell twice side by side is no cycle.
    rhai::Value twice = rhai::Value::array({rhai::Value::shared(rhai::Value::integer(2))});
    twice.items().push_back(twice.items()[0]);
    EXPECT_EQ(rhai::debug_text(twice), "[2, 2]");
    // Replacing the contents breaks the loop, so the cell no longer holds itself when the test
    // ends.
    cell.cell().value = rhai::Value();
}

}  // namespace
