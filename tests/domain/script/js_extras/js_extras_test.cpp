// Number.prototype.toFixed, the sugar-style number and word helpers and the
// call-once body.
#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"
#include "domain/script/js_extras/js_extras.h"
#include "domain/script/js_extras/map_entry.h"

namespace jx = domain::script::js_extras;
using namespace js_test;

// Digits are rounded from the exact binary value, not from the shortest decimal text. 1.005 is
// stored slightly below itself and gives "1.00"; 2.5 is stored exactly, a true tie, and moves away
// from zero to "3", as -2.5 does to "-3".
TEST(JsExtrasFixed, RoundsTheExactValueHalfUp) {
    struct Row {
        double x;
        Value digits;
        char const* expected;
    };
    // The digit count is cut to an integer: 2.9 is 2, and -0.5 is 0 and so allowed. Undefined, NaN
    // and a text all count as 0, so "2" gives no decimals. From 1e21 up the count is ignored and
    // the exponent form is used. Negative zero loses its sign, but -0.001 keeps it although its
    // digits round to zero.
    Row const rows[] = {
        {1.005, num(2), "1.00"},
        {2.5, num(0), "3"},
        {-2.5, num(0), "-3"},
        {0.000001, num(7), "0.0000010"},
        {9.995, num(2), "9.99"},
        {9.999, num(2), "10.00"},
        {123.456, undef(), "123"},
        {123.456, flt(2.9), "123.46"},
        {1.5, flt(-0.5), "2"},
        {1.25, str("2"), "1"},
        {1e21, num(2), "1e+21"},
        {-1e21, num(0), "-1e+21"},
        {kNaN, num(2), "NaN"},
        {kInf, num(1), "Infinity"},
        {-kInf, num(1), "-Infinity"},
        {-0.0, num(2), "0.00"},
        {-0.001, num(2), "-0.00"},
        {0.5, num(0), "1"},
        {999.5, num(0), "1000"},
        {1.45, num(1), "1.4"},
        {0.1, num(20), "0.10000000000000000555"},
        {5e-324, num(100),
         "0."
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0"},
        {123456789012345680000.0, num(2), "123456789012345683968.00"},
        {3, cell(num(1)), "3.0"},
        {3, flt(kNaN), "3"},
    };
    for (auto const& r : rows) {
        auto out = jx::to_fixed(r.x, r.digits);
        // Stops the test on an error, because the next line reads the result.
        ASSERT_TRUE(out) << r.x;
        EXPECT_EQ(*out, r.expected) << r.x << " " << platform::rhai::debug_text(r.digits);
    }
    // The range is tested after the cut to an integer: -1.5 becomes -1 and fails, although -0.5
    // passed above.
    for (Value bad : {num(-1), num(101), flt(1e300), flt(-1.5)}) {
        auto out = jx::to_fixed(1, bad);
        ASSERT_FALSE(out);
        EXPECT_EQ(platform::rhai::display_text(out.error().value),
                  "RangeError: toFixed() digits argument must be between 0 and 100");
    }
}

TEST(JsExtrasWords, GroupsCamelizesAndSeparates) {
    struct Row {
        double x;
        char const* expected;
    };
    // Grouping works on the number's text, not on its digits: a comma goes before every third
    // character counted back from the point or the end. That is why "1e+21" becomes "1e,+21" and
    // "Infinity" is split too. The fraction is left alone.
    Row const grouped[] = {
        {1234567.891, "1,234,567.891"}, {-1234, "-1,234"},       {999, "999"}, {0.5, "0.5"}, {1e21, "1e,+21"},
        {kInf, "In,fin,ity"},           {-1000000, "-1,000,000"}};
    for (auto const& r : grouped) EXPECT_EQ(jx::format_number_grouped(r.x), r.expected) << r.x;

    // Shared by both tables below; the flag asks camelize for a capital first letter and has no
    // meaning for separate_words.
    struct Text {
        char const* in;
        bool flag;
        char const* out;
    };
    // Separators are dropped and the letter after them is raised, except that leading ones do not
    // raise the first letter unless the flag does. Raising can lengthen the text: the sharp s
    // becomes "SS".
    Text const camel[] = {
        {"foo_bar-baz qux", false, "fooBarBazQux"},
        {"foo_bar-baz qux", true, "FooBarBazQux"},
        {"__foo", false, "foo"},
        {"__foo", true, "Foo"},
        {"foo__", false, "foo"},
        {"Foo_bar", false, "FooBar"},
        {"a_\xC3\x9F", false, "aSS"},
        {"", true, ""},
    };
    for (auto const& c : camel) EXPECT_EQ(jx::camelize(c.in, c.flag), c.out) << c.in << " " << c.flag;

    // An underscore goes in where a capital follows a small letter or a digit, and then all is
    // lowercased. "FOOBar" has no such place, so it stays one word. Each space or hyphen turns
    // into its own underscore, so two spaces give two.
    Text const separated[] = {
        {"fooBar", false, "foo_bar"},         {"FOOBar", false, "foobar"},
        {"foo1Bar", false, "foo1_bar"},       {"foo Bar", false, "foo_bar"},
        {"foo-bar", false, "foo_bar"},        {"a  b", false, "a__b"},
        {"fooBar_baz", false, "foo_bar_baz"}, {"\xC3\xA9\xC3\x89", false, "\xC3\xA9_\xC3\xA9"},
    };
    for (auto const& c : separated) EXPECT_EQ(jx::separate_words(c.in), c.out) << c.in;

    // Only a string entry gives its text; a number and a missing key both give an empty one.
    platform::rhai::Map m = obj({{"variable", str("x")}, {"n", num(1)}}).entries();
    EXPECT_EQ(jx::map_entry_text(m, "variable"), "x");
    EXPECT_EQ(jx::map_entry_text(m, "n"), "");
    EXPECT_EQ(jx::map_entry_text(m, "function"), "");
}

TEST(JsExtrasOnce, CallsTheWrappedFunctionOnce) {
    auto engine = js_test::script_engine();
    // The once-state is curried and arrives as the first argument, so once.call() needs the
    // overload with one parameter. Each argument count needs its own registration; the empty list
    // lets a bare sugar_once_call() reach the function as well.
    engine.register_fn("sugar_once_call", {platform::rhai::ParamType::any_value()}, jx::sugar_once_call);
    engine.register_fn("sugar_once_call", std::vector<platform::rhai::ParamType>{}, jx::sugar_once_call);
    for (int extra = 1; extra <= 2; ++extra) {
        // One parameter more than the script passes, for the state: the loop covers calls with one
        // and two arguments.
        std::vector<platform::rhai::ParamType> params(static_cast<std::size_t>(extra) + 1,
                                                      platform::rhai::ParamType::any_value());
        engine.register_fn("sugar_once_call", params, jx::sugar_once_call);
    }
    // Builds the wrapper in the given scope, so the closure can capture "calls" from it. The state
    // is a shared cell, which lets "done" and the result last from one call to the next, and it is
    // returned so the test can empty it at the end.
    auto make_once = [&](platform::rhai::Scope& scope, std::string const& fn_source) {
        auto fn = engine.eval_with_scope(scope, fn_source);
        EXPECT_TRUE(fn);
        Value state = cell(obj({{"fn", *fn}, {"done", boolean(false)}}));
        scope.push("once", Value::fn("sugar_once_call", {state}));
        return state;
    };

    platform::rhai::Scope scope;
    // A shared cell, so that the closure's += is seen by the script that reads "calls" afterwards.
    scope.push("calls", cell(num(0)));
    auto state = make_once(scope, "|a, b| { calls += 1; a + b }");
    // The first call gives 1 + 2 = 3. Later calls return that value whatever their arguments are,
    // and the counter stays at 1.
    auto r = engine.eval_with_scope(scope, "[once.call(1, 2), once.call(5, 5), once.call(), calls]");
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(platform::rhai::debug_text(*r), "[3, 3, 3, 1]");

    platform::rhai::Scope failing;
    failing.push("calls", cell(num(0)));
    // A body that throws has still used up its one call: the first call passes the error on, the
    // next gives undefined, and the counter stays at 1.
    make_once(failing, "|| { calls += 1; throw \"first\" }");
    auto first = engine.eval_with_scope(failing, "once.call()");
    ASSERT_FALSE(first);
    EXPECT_EQ(js_test::error_text(first.error()), "first");
    auto later = engine.eval_with_scope(failing, "[once.call(), calls]");
    ASSERT_TRUE(later);
    EXPECT_EQ(platform::rhai::debug_text(*later), "[(), 1]");

    // A first argument that is no once-state, also none at all.
    for (auto const* script : {"once.call()", "sugar_once_call()", "sugar_once_call(\"x\", 1)"}) {
        platform::rhai::Scope bad;
        bad.push("once", Value::fn("sugar_once_call", {num(5)}));
        auto lost = engine.eval_with_scope(bad, script);
        ASSERT_FALSE(lost) << script;
        EXPECT_EQ(js_test::error_text(lost.error()), "once state lost") << script;
    }
    platform::rhai::Scope no_fn;
    // A valid state without an "fn" entry is no error; both calls give undefined.
    no_fn.push("once", Value::fn("sugar_once_call", {cell(obj())}));
    auto none = engine.eval_with_scope(no_fn, "[once.call(), once.call()]");
    ASSERT_TRUE(none);
    EXPECT_EQ(platform::rhai::debug_text(*none), "[(), ()]");
    // The shared states hold closures over their scopes' cells; break that.
    state.cell().value = Value();
    scope.clear();
    failing.clear();
}
