// The chai predicates, the failing checks, the message and name of caught
// error texts, the property methods of the Assertion chain, and the Node
// module functions as scripts call them.
#include <gtest/gtest.h>

#include <string>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/js/registration_rows.h"
#include "domain/script/js_ops/chai_helpers.h"
#include "domain/script/js_ops/core_engine.h"

namespace {

using namespace js_ops_test;

// Each script collects several answers in one array, so their order must match the expected text.
// An unsuitable subject, such as the number 5 for chai_include or chai_members, gives false and no
// error, as does an invalid regular expression.
TEST(ScriptChaiHelpers, Predicates) {
    // The booleans choose the comparison. In chai_include the third argument compares by content
    // and the fourth reads "a.b" as a path. In chai_members the third only asks that each expected
    // item is found: [2, 1, 1] passes against [1, 2, 2] with it and fails without it. In chai_keys
    // the third allows extra keys and the fourth accepts one common key, so an empty list fails
    // there. chai_delta compares the size of the change: 3 to 1 is a change of 2, but not an
    // increase.
    run_cases({
        {R"j([chai_include("abc", (), false, false), chai_include(5, 5, false, false), chai_include(#{a: 1}, "a", false, false)])j",
         "[true, false, true]"},
        {R"j([chai_include([1, [2]], [2], false, false), chai_include([1, [2]], [2], true, false)])j",
         "[false, true]"},
        {R"j([chai_include(#{a: #{b: 1}, c: 2}, #{"a.b": 1}, false, true), chai_include(#{a: 1}, #{a: 1, x: 2}, false, false),
              chai_include(#{a: 1}, #{}, false, false)])j",
         "[true, false, true]"},
        {"[chai_members([1, 2, 2], [2, 1, 1], false, false, false), chai_members([1, 2, 2], [2, 1, 1], true, "
         "false, false)]",
         "[false, true]"},
        {"[chai_members([1, 2, 3], [1, 2], true, true, false), chai_members([1, 2, 3], [1, 2], false, true, "
         "false)]",
         "[true, false]"},
        {"[chai_members([], [], false, false, false), chai_members(5, [], true, false, false), "
         "chai_members([[1]], [[1]], false, false, true)]",
         "[true, false, true]"},
        {"[chai_equal([1], [1], false), chai_equal([1], [1], true), chai_equal(1, 1.0, false)]",
         "[false, true, true]"},
        {R"j([chai_keys(#{a: 1, b: 2}, ["a"], false, false), chai_keys(#{a: 1, b: 2}, ["a"], true, false),
              chai_keys(#{a: 1, b: 2}, ["a", "x"], false, true)])j",
         "[false, true, true]"},
        {R"j([chai_keys(#{a: 1, b: 2}, #{b: 0, a: 0}, false, false), chai_keys(#{a: 1}, [#{a: 0}], false, false),
              chai_keys(#{}, [], false, false), chai_keys(#{a: 1}, [], false, false), chai_keys(#{a: 1}, [], false, true),
              chai_keys([], ["a"], true, false), chai_keys(#{a: 1}, 5, true, false)])j",
         "[true, true, true, false, false, false, false]"},
        {R"j([chai_delta(1, 3, "increase", ()), chai_delta(3, 1, "increase", 2), chai_delta(3, 1, "decrease", 2),
              chai_delta(3, 1, "change", 2), chai_delta("a", "b", "change", ()), chai_delta("a", "b", "increase", ()),
              chai_delta(1, 3, "increase", 3), chai_delta("a", "a", "change", ())])j",
         "[true, false, true, true, true, false, false, false]"},
        {R"j([chai_has_property(#{a: ()}, "a", false), chai_has_property(#{a: #{b: 1}}, "a.b", false),
              chai_has_property(#{a: #{b: 1}}, "a.b", true), chai_property_value([5, 6], "1", false),
              chai_property_value(#{}, "x", false), chai_property_equals(#{a: [1]}, "a", [1], false, true),
              chai_property_equals(#{a: [1]}, "a", [1], false, false)])j",
         "[true, false, true, 6, (), true, false]"},
        {R"j([chai_regex_test("ABC", #{pattern: "b", flags: "gi"}), chai_regex_test(12, #{pattern: "^1"}),
              chai_regex_test("a", #{pattern: "("})])j",
         "[true, true, false]"},
    });
}

// chai_throws calls the function itself and judges what it throws. A text is named by the part
// before its colon: "RangeError: bad" passes as RangeError and as the general Error, but not as
// TypeError. "plain text" has no such name, so it fails as Error and passes when no type is asked
// for.
TEST(ScriptChaiHelpers, ThrownErrors) {
    // The engine's own failures get script names: an unknown variable is a ReferenceError, a bad
    // operand or an unknown function a TypeError. A thrown map passes as Error with or without a
    // name field. The matcher is a substring or a pattern with flags. A function that returns
    // normally gives false even with no type and no matcher.
    run_cases({
        {R"j(fn f() { throw "RangeError: bad" } [chai_throws(Fn("f"), "Error", ()), chai_throws(Fn("f"), "TypeError", ()),
              chai_throws(Fn("f"), "RangeError", #{substring: "ba"}), chai_throws(Fn("f"), (), #{substring: "x"})])j",
         "[true, false, true, false]"},
        {R"j(fn f() { throw "plain text" } [chai_throws(Fn("f"), "Error", ()), chai_throws(Fn("f"), (), ())])j",
         "[false, true]"},
        {R"j(fn f() { nothing_here } chai_throws(Fn("f"), "ReferenceError", ()))j", "true"},
        {R"j(fn f() { 1 + "a" - 1 } chai_throws(Fn("f"), "TypeError", ()))j", "true"},
        {R"j(fn f() { throw #{name: "MyError", message: "went wrong"} }
             [chai_throws(Fn("f"), "MyError", #{pattern: "WRONG", flags: "i"}), chai_throws(Fn("f"), "Error", ())])j",
         "[true, true]"},
        {R"j(fn f() { throw #{message: "m"} } chai_throws(Fn("f"), "Error", #{substring: "m"}))j", "true"},
        {R"j(fn f() { 1 } chai_throws(Fn("f"), (), ()))j", "false"},
        {R"j(chai_throws(Fn("no_such_function"), "TypeError", ()))j", "true"},
    });
}

// assert throws its message bare, while assert_that puts "AssertionError: " before it. That prefix
// is what lets a catch block read a name and a message back out of a plain text.
TEST(ScriptChaiHelpers, FailingChecksAndErrorFields) {
    // In a Postman run a text has these fields only if it starts like an error: "AssertionError"
    // alone gives that name and an empty message, "plain words" gives () twice until js_caught has
    // marked it. The third argument of assert_that is the fallback for a message of (). assert_eq
    // takes 1 and 1.0 as equal and shows unequal sides in debug form.
    run_cases({
        {"assert(true)", "()"},
        {"assert(false)", "error: assert failed"},
        {R"j(assert(false, "x"))j", "error: x"},
        {"assert_eq(1, 1.0)", "()"},
        {R"j(assert_eq("a", "b"))j", R"j(error: assert_eq failed: "a" != "b")j"},
        {R"j(assert_eq([1, #{k: "v"}], 2))j", R"j(error: assert_eq failed: [1, #{"k": "v"}] != 2)j"},
        {R"j(assert_that(false, (), "The expression evaluated to a falsy value"))j",
         "error: AssertionError: The expression evaluated to a falsy value"},
        {R"j(assert_that(false, 42, "f"))j", "error: AssertionError: 42"},
        {R"j(assert_that(true, 42, "f"))j", "()"},
        {R"j(let e = "TypeError: x is not a function"; [e.name, e.message])j",
         R"j(["TypeError", "x is not a function"])j"},
        {R"j(let e = "plain words"; [e.name, e.message])j", "[(), ()]"},
        {R"j(let e = js_caught("plain words"); [e.name, e.message])j", R"j(["Error", "plain words"])j"},
        {R"j(let e = "AssertionError"; [e.name, e.message])j", R"j(["AssertionError", ""])j"},
        {R"j(let r = (); try { assert_that(false, "no", "f") } catch (e) { r = [e.name, e.message] } r)j",
         R"j(["AssertionError", "no"])j"},
    });
    // Rhai scripts read any text so.
    run_cases({{R"j(let e = "plain words"; [e.name, e.message])j", R"j(["Error", "plain words"])j"}},
              ScriptSyntax::rhai);
}

TEST(ScriptChaiHelpers, AssertionPropertyMethods) {
    namespace chai = domain::script::chai_runtime;
    std::vector<std::string> names;
    for (auto const& r : domain::script::js_ops::assertion_property_registrations())
        names.push_back(registration_test::row_text(r));
    // Three names with three arities each, compared by position. The receiver is the first
    // parameter, so scripts pass the property, then a value, then a message.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "property(Assertion, any) method", "property(Assertion, any, any) method",
                  "property(Assertion, any, any, any) method", "ownProperty(Assertion, any) method",
                  "ownProperty(Assertion, any, any) method", "ownProperty(Assertion, any, any, any) method",
                  "haveOwnProperty(Assertion, any) method", "haveOwnProperty(Assertion, any, any) method",
                  "haveOwnProperty(Assertion, any, any, any) method"}));

    CoreEngine core;
    // In CoreEngine register_chai only records that it ran, so the property methods have to be
    // registered here before a script can call them.
    domain::script::js::register_all(core.engine, domain::script::js_ops::assertion_property_registrations());
    // Wraps any value in a new assertion. The custom value must carry kAssertionTypeName, since
    // target_of accepts its argument by that type name.
    core.engine.register_fn("expect_of", {rhai::ParamType::any_value()},
                            [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                                auto assertion = std::make_shared<chai::Assertion>();
                                assertion->target = *a[0];
                                return rhai::Value::custom(chai::kAssertionTypeName, assertion);
                            });
    core.engine.register_fn("target_of", {rhai::ParamType::custom_type(chai::kAssertionTypeName)},
                            [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                                return a[0]->custom_as<chai::Assertion>()->target;
                            });
    // Building the engine has already put the registrars' names in this shared list, so it is
    // emptied after that and before the first script.
    calls().clear();
    // property returns a new assertion on the property's value: b holds #{y: 1} while a keeps the
    // whole map. Changing the receiver in place would break the second element.
    EXPECT_EQ(
        core.run(
            R"j(let a = expect_of(#{x: #{y: 1}}); let b = a.property("x"); [target_of(b), target_of(a)])j"),
        R"j([#{"y": 1}, #{"x": #{"y": 1}}])j");
    EXPECT_EQ(core.run(R"j(expect_of(#{x: 1}).ownProperty("x", 1, "note"); 0)j"), "0");
    // An explicit () is still a value to compare with and shows up in the record, whereas 0 is no
    // text and so leaves no message there.
    EXPECT_EQ(core.run(R"j(expect_of(#{x: 1}).haveOwnProperty("x", (), 0); 0)j"), "0");
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"assert_property(x)", "assert_property(x, 1, own, message note)",
                                        "assert_property(x, (), own)"}));
    // A failure leaves the receiver as it was.
    EXPECT_EQ(
        core.run(R"j(let a = expect_of(#{x: 1}); let r = (); try { a.ownProperty("z") } catch (e) { r = e }
                           [r, target_of(a)])j"),
        R"j(["AssertionError: expected the property z", #{"x": 1}])j");
}

// Unreadable input is answered in three ways: xml_to_json gives an empty map, xml2js_parse hands
// an error to its callback, and csv_parse throws. A () in place of a separator or of options asks
// for the default.
TEST(ScriptNodeModuleFunctions, AsScriptsCallThem) {
    // qs_parse skips the empty part of "a=1&&b=2&c" and gives c an empty text; an empty separator
    // gives an empty map. qs_unescape leaves "+" and the cut-off "%2" alone. An XML element with
    // attributes keeps its text under "_" and the attributes under "$"; one without them is just
    // its text. An error thrown inside the xml2js_parse callback reaches the script unchanged.
    // csv_parse holds the second record to the length of the first unless relax_column_count is
    // set.
    run_cases({
        {R"j(url_legacy_parse("http://h/p?a=1", true).query)j", R"j(#{"a": "1"})j"},
        {R"j([url_legacy_format(#{hostname: "h", pathname: "p"}), url_legacy_format("HTTP://H"),
              url_legacy_resolve("http://h/a/b", "../c")])j",
         R"j(["h/p", "http://h/", "http://h/c"])j"},
        {R"j([qs_parse("a=1&&b=2&c", (), ()), qs_parse("a:1;b:2", ";", ":"), qs_parse("a=1", "", ())])j",
         R"j([#{"a": "1", "b": "2", "c": ""}, #{"a": "1", "b": "2"}, #{}])j"},
        {R"j([qs_stringify(#{a: [1, 2], b: (), c: "x y"}, (), ()), qs_stringify(5, (), ()), qs_escape("a b/ü"),
              qs_escape(()), qs_unescape("a+b%2")])j",
         R"j(["a=1&a=2&b=&c=x%20y", "", "a%20b%2F%C3%BC", "", "a+b%2"])j"},
        {"node_assert_strict_equal(1, 1.0, ())", "()"},
        {"node_assert_strict_equal(1, 2, ())",
         "error: AssertionError: Expected values to be strictly equal:\n\n1 !== 2\n"},
        {R"j(xml_to_json("<r a='1'>t</r>"))j", R"j(#{"r": #{"_": "t", "$": #{"a": "1"}}})j"},
        // What follows the root is not read; a failure gives an empty object.
        {R"j([xml_to_json("<a/>x"), xml_to_json("x<a/>"), xml_to_json("<r><i>1</i></r>", #{explicitArray: false})])j",
         R"j([#{"a": ""}, #{}, #{"r": #{"i": "1"}}])j"},
        {R"j(let got = []; xml2js_parse("<a>1</a>", (), |err, res| { got = [err, res]; }); got)j",
         R"j([null, #{"a": "1"}])j"},
        {R"j(let got = []; xml2js_parse("", #{}, |err, res| { got = [err, res]; }); got)j",
         R"j([null, null])j"},
        {R"j(let got = (); xml2js_parse(5, #{explicitRoot: false}, |err| { got = err; }); got)j",
         R"j("Error: Non-whitespace before first tag.\nLine: 0\nColumn: 1\nChar: 5")j"},
        {R"j(xml2js_parse("<a/>", (), |e, r| throw "from callback"))j", "error: from callback"},
        {R"j(csv_parse("a,b\n1,2"))j", R"j([["a", "b"], ["1", "2"]])j"},
        {R"j(csv_parse("a,b\n1,2", #{columns: true, cast: true}))j", R"j([#{"a": 1, "b": 2}])j"},
        {R"j(let r = (); try { csv_parse("a,b\n1,2,3") } catch (e) { r = [e.name, e.message] } r)j",
         R"j(["Error", "Invalid Record Length: expect 2, got 3 on line 2"])j"},
        {R"j(csv_parse("a,b\n1,2,3", #{relax_column_count: true}))j", R"j([["a", "b"], ["1", "2", "3"]])j"},
    });
}

}  // namespace
