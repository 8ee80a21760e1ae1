// JavaScript's operators and conversions, toFixed's dispatch, caught engine
// errors in each dialect, and the type and object functions, through an
// engine with the core registry.
#include <gtest/gtest.h>

#include <string>

#include "domain/script/js_ops/core_engine.h"
#include "domain/script/js_ops/type_functions.h"

namespace {

using namespace js_ops_test;

// Each row pairs a script with the result as the engine prints it, so strings keep their quotes: 3
// is a number and "a1" a string. A whole sum such as 1.5 + 1.5 prints as the integer 3, but 4e15 +
// 5e15 and -0.0 stay floats, the latter because an integer cannot hold a signed zero. The largest
// 64-bit integer plus 1 becomes a float instead of wrapping round.
TEST(ScriptJsOperators, AddAndConversions) {
    // The unit value () plays undefined and js_null() plays null: added to 1 they give NaN and 1,
    // and they are equal loosely but not strictly. Arrays convert through their joined text, so
    // [1, 2] + 3 is "1,2" followed by "3", ["5"] converts to 5, and [1, 2] has no numeric reading.
    // Strict equality of arrays goes by identity: a equals itself, but two separate [1] literals
    // differ.
    run_cases({
        {"js_add(1, 2)", "3"},
        {"js_add(1.5, 1.5)", "3"},
        {"js_add(0.1, 0.2)", "0.30000000000000004"},
        {"js_add(9223372036854775807, 1)", "9.223372036854776e18"},
        {R"j(js_add("a", 1))j", R"j("a1")j"},
        {R"j(js_add(1, "2"))j", R"j("12")j"},
        {"js_add([1, 2], 3)", R"j("1,23")j"},
        {"js_add(#{}, 1)", R"j("[object Object]1")j"},
        {"js_add(js_null(), 1)", "1"},
        {"js_add((), 1)", "NaN"},
        {"js_add(true, true)", "2"},
        {"js_add(4e15, 5e15)", "9000000000000000.0"},
        {"js_add(-0.0, -0.0)", "-0.0"},
        {R"j(js_to_number(" 42 "))j", "42"},
        {R"j(js_to_number("4.5"))j", "4.5"},
        {R"j(js_to_number(""))j", "0"},
        {"js_to_number(js_null())", "0"},
        {"js_to_number(())", "NaN"},
        {R"j(js_to_number("abc"))j", "NaN"},
        {R"j(js_to_number("0x1A"))j", "26"},
        {"js_to_number(true)", "1"},
        {"js_to_number([])", "0"},
        {R"j(js_to_number(["5"]))j", "5"},
        {"js_to_number([1, 2])", "NaN"},
        {R"j(js_to_number("1e21"))j", "1e21"},
        {"js_to_number(-0.0)", "-0.0"},
        {"[js_nullish(()), js_nullish(js_null()), js_nullish(0), js_nullish(false), js_nullish(\"\")]",
         "[true, true, false, false, false]"},
        {"[js_strict_eq(1, 1.0), js_strict_eq(0.0 / 0.0, 0.0 / 0.0), js_strict_eq(js_null(), ())]",
         "[true, false, false]"},
        {"let a = [1]; js_strict_eq(a, a)", "true"},
        {"js_strict_eq([1], [1])", "false"},
        {R"j([js_loose_eq(js_null(), ()), js_loose_eq(js_null(), 0), js_loose_eq("1", 1), js_loose_eq(0, ""),
              js_loose_eq(true, 1), js_loose_eq([1], "1")])j",
         "[true, false, true, true, true, true]"},
        {"[js_type_of(js_null()), js_type_of(()), js_str(()), js_str(js_null())]",
         R"j(["object", "undefined", "undefined", "null"])j"},
        {"js_truthy(0.0 / 0.0) || js_truthy(\"\")", "false"},
        {"js_null() == js_null()", "true"},
        {"js_null() != js_null()", "false"},
        {R"j(`${js_null()}`)j", R"j("null")j"},
    });
}

// The expected column is the line that the to_fixed stub records, not a rounded number. It shows
// that the receiver arrives as a float (3 becomes 3.0), while the digits arrive unconverted: a
// missing argument as (), 2.9 untruncated and "2" still a string.
TEST(ScriptJsOperators, ToFixedHandsItsArgumentsOn) {
    // In the fifth row, 9007199254740993 is 2^53 + 1, which no double can hold, so the conversion
    // to float gives 9007199254740992.0.
    ScriptCase const cases[] = {
        {"toFixed(3, 2)", "to_fixed(3.0, 2)"},
        {"toFixed(3)", "to_fixed(3.0, ())"},
        {"toFixed(1.005, 2)", "to_fixed(1.005, 2)"},
        {"toFixed(2.5, 2.9)", "to_fixed(2.5, 2.9)"},
        {"toFixed(9007199254740993)", "to_fixed(9007199254740992.0, ())"},
        {R"j(toFixed(1.5, "2"))j", R"j(to_fixed(1.5, "2"))j"},
    };
    CoreEngine core;
    for (auto const& c : cases) {
        // The log is shared by the whole process, so lines from engine setup or the previous row
        // would break the exact comparison below.
        calls().clear();
        // "fixed" is the stub's constant answer; seeing it here shows that the result is passed
        // back unchanged.
        EXPECT_EQ(core.run(c.script), R"j("fixed")j") << c.script;
        // Comparing with a one-element vector also checks that to_fixed ran exactly once.
        EXPECT_EQ(calls(), std::vector<std::string>{c.expected}) << c.script;
    }
    // 101 is above the limit of 100 that the stub checks, so this follows its error back through
    // the dispatch; run gives a failure as text starting with "error: ".
    EXPECT_EQ(core.run("toFixed(1.5, 101)"),
              "error: RangeError: toFixed() digits argument must be between 0 and 100");
}

// js_caught rewords unknown variables, uncalled functions and property reads on () as JavaScript
// error text, with wording that depends on the dialect. Other values pass through: a thrown
// string, a map without an error field, and the arithmetic error of 1 / 0, whose error field can
// still be read. In the hand-made ErrorVariableNotFound map the message "x" is not used as the
// variable's name, so the name comes out empty.
TEST(ScriptJsOperators, CaughtEngineErrorsPerDialect) {
    struct Case {
        char const* script;
        char const* postman;
        char const* bruno;
    } const cases[] = {
        {"let r = (); try { foo } catch (e) { r = js_caught(e) } r",
         R"j("ReferenceError: foo is not defined")j", R"j("ReferenceError: 'foo' is not defined")j"},
        {"let r = (); try { nofn(1) } catch (e) { r = js_caught(e) } r",
         R"j("TypeError: nofn is not a function")j", R"j("TypeError: not a function")j"},
        {"let r = (); let x = (); try { x.id } catch (e) { r = js_caught(e) } r",
         R"j("TypeError: Cannot read properties of undefined (reading 'id')")j",
         R"j("TypeError: cannot read property 'id' of undefined")j"},
        {R"j(js_caught(#{error: "ErrorVariableNotFound", message: "x"}))j",
         R"j("ReferenceError:  is not defined")j", R"j("ReferenceError: '' is not defined")j"},
        {R"j(let r = (); try { throw "plain" } catch (e) { r = js_caught(e) } r)j", R"j("plain")j",
         R"j("plain")j"},
        {R"j(js_caught(#{message: "m"}))j", R"j(#{"message": "m"})j", R"j(#{"message": "m"})j"},
        {"let r = (); try { 1 / 0 } catch (e) { r = js_caught(e).error } r", R"j("ErrorArithmetic")j",
         R"j("ErrorArithmetic")j"},
    };
    // The dialect is chosen when an engine is constructed, so each one needs an engine of its own.
    CoreEngine postman(ScriptSyntax::postman), bruno(ScriptSyntax::bruno), rhai(ScriptSyntax::rhai);
    for (auto const& c : cases) {
        EXPECT_EQ(postman.run(c.script), c.postman) << c.script;
        EXPECT_EQ(bruno.run(c.script), c.bruno) << c.script;
    }
    // With plain Rhai syntax the caught error stays a map: its error field is readable here,
    // whereas the same failing script gives a string in the other two dialects.
    EXPECT_EQ(rhai.run("let r = (); try { foo } catch (e) { r = js_caught(e).error } r"),
              R"j("ErrorVariableNotFound")j");
}

// js_delete returns what is left and changes nothing for an absent key or an array. object_values
// leaves out the __js_hidden key but keeps a function held by a plain map, while object_entries
// drops the function of a map that has __js_class. object_assign copies both kinds, lets later
// sources win (b becomes 3) and skips the source 5, which is no map.
TEST(ScriptJsTypes, TypeofInstanceofAndObjects) {
    // typeof and js_typeof differ on arrays ("array" against "object") and on maps with __js_name
    // and __js_proto ("object" against "function"). js_eq compares maps by content and has no
    // tolerance: 1.0000000000000002 is the next double after 1 and already counts as different.
    run_cases({
        {R"j(js_delete(#{a: 1, b: 2}, "a"))j", R"j(#{"b": 2})j"},
        {R"j(js_delete(#{a: 1}, "x"))j", R"j(#{"a": 1})j"},
        {R"j(js_delete([1, 2], "0"))j", "[1, 2]"},
        {"object_values(#{a: 1, f: Fn(\"x\"), __js_hidden: 2})", R"j([1, Fn(x)])j"},
        {R"j(object_entries(#{a: 1, __js_class: ["C"], m: Fn("x"), b: 2}))j", R"j([["a", 1], ["b", 2]])j"},
        {R"j(object_assign(#{a: 1, b: 2}, [#{b: 3, c: 4}, 5, #{__js_class: ["C"], m: Fn("x")}]))j",
         R"j(#{"a": 1, "b": 3, "c": 4, "__js_class": ["C"], "m": Fn(x)})j"},
        // `type_of` itself is the engine's own function when called by name.
        {"[typeof([]), js_typeof([]), typeof(js_null()), js_typeof(js_null()), typeof(1.5), typeof(())]",
         R"j(["array", "object", "object", "object", "number", "undefined"])j"},
        {R"j(let c = #{__js_name: "C", __js_proto: #{}}; [typeof(c), js_typeof(c)])j",
         R"j(["object", "function"])j"},
        {R"j([js_type_is(js_null(), "null"), js_type_is((), "null"), js_type_is(#{}, "object"), js_type_is([], "map"),
              js_type_is(Fn("f"), "function"), js_type_is(#{__js_name: "C", __js_proto: #{}}, "function"),
              js_type_is(1, "Number")])j",
         "[false, true, true, false, true, false, false]"},
        {R"j([truthy([]), truthy(0), js_eq(1, 1.0000000000000002), js_eq(#{a: [1]}, #{a: [1]}), js_eq("1", 1)])j",
         "[true, false, false, true, true]"},
    });
}

// Three kinds of value are matched: maps by the names listed in __js_class, error texts by the
// name before the colon, and other values by their kind. The whole name must match, so
// "TypeErrorx: bad" is no TypeError, while "TypeError: bad" is also an Error. A constructor map
// without __js_name matches nothing here.
TEST(ScriptJsTypes, InstanceofByNames) {
    struct Case {
        // The value and the constructor are script source, not finished values, so a constructor
        // given by name carries its own quotes. The "\"Set\"" row passes a name that itself
        // contains quotes and still matches.
        char const* value;
        char const* constructor;
        bool expected;
    } const cases[] = {
        {R"j(#{__js_class: ["B", "A"]})j", R"j(#{__js_name: "A", __js_proto: #{}})j", true},
        {R"j(#{__js_class: ["B", "A"]})j", R"j(#{__js_name: "Z", __js_proto: #{}})j", false},
        {R"j(#{__js_class: ["B", "A"]})j", R"j("Error")j", false},
        // A class extending "TypeError" carries that name and "Error".
        {R"j(#{__js_class: ["MyError", "TypeError", "Error"]})j", R"j("Error")j", true},
        {R"j(#{__js_class: ["MyError", "TypeError", "Error"]})j", R"j("TypeError")j", true},
        {R"j(#{__js_class: ["MyError", "TypeError", "Error"]})j", R"j("RangeError")j", false},
        {R"j("TypeError: bad")j", R"j("TypeError")j", true},
        {R"j("TypeError: bad")j", R"j("Error")j", true},
        {R"j("TypeError: bad")j", R"j("RangeError")j", false},
        {R"j("TypeErrorx: bad")j", R"j("TypeError")j", false},
        {R"j("Error")j", R"j("Error")j", true},
        {"#{}", R"j("Map")j", true},
        {"[]", R"j("\"Set\"")j", true},
        {"[]", R"j("Object")j", true},
        {"1.5", R"j("Number")j", true},
        {R"j(Fn("f"))j", R"j("Function")j", true},
        {R"j(#{__js_name: "C", __js_proto: #{}})j", R"j("Function")j", true},
        {"#{}", R"j(#{__js_proto: #{}})j", false},
        {"1", R"j("Widget")j", false},
    };
    CoreEngine core;
    // The row "[]" with "Object" runs as js_instanceof([], "Object").
    for (auto const& c : cases)
        EXPECT_EQ(core.run(std::string("js_instanceof(") + c.value + ", " + c.constructor + ")"),
                  c.expected ? "true" : "false")
            << c.value << " instanceof " << c.constructor;
}

}  // namespace
