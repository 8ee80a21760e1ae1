/*
 * Checks how script errors turn into text for the user: as a full description in each dialect, as
 * the message of a failed test, and split into a name and a message. The errors come from two
 * sources, a short script run to failure by error_of, or a value wrapped directly by thrown, which
 * needs no engine. Both give an EvalError, so the tables can mix them freely. Most tables pair an
 * error with its expected text, and the case name is printed when they differ.
 */
#include "domain/script/helpers/error_text.h"

#include <gtest/gtest.h>

#include "domain/script/js/null.h"
#include "platform/rhai/engine.h"

namespace {

using namespace domain::script::helpers;
namespace rhai = platform::rhai;
using domain::opencollection::ScriptSyntax;

// Runs the script in a new engine that knows just one addition, a null value, and returns its
// error. A script that succeeds marks the test as failed and yields a default error, because
// reading error() from a successful result is not valid. EXPECT is used since ASSERT cannot stand
// in a function that returns a value.
rhai::EvalError error_of(std::string_view script) {
    rhai::Engine engine;
    engine.register_type_with_name<domain::script::js::JsNull>("null");
    engine.register_fn("js_null", {},
                       [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                           return domain::script::js::js_null();
                       });
    auto result = engine.eval(script);
    EXPECT_FALSE(result) << script;
    return result ? rhai::EvalError{} : result.error();
}

// Builds the error a `throw` of this value stands for, without running a script, so it carries no
// call wrappers.
rhai::EvalError thrown(rhai::Value value) { return rhai::runtime_error(std::move(value)); }

// Entries are copied into the map, since the elements of an initializer list are const and cannot
// be moved from.
rhai::Value object(std::initializer_list<std::pair<char const*, rhai::Value>> entries) {
    rhai::Map m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return rhai::Value::map(std::move(m));
}

TEST(ScriptErrorText, DescribesErrorsInEachDialect) {
    struct Case {
        char const* name;
        rhai::EvalError error;
        char const* postman;
        char const* bruno;
    };
    // Thrown text is kept when it starts with a kind word such as "TypeError: ". Otherwise postman
    // gives "undefined: undefined" and bruno puts "QuickJSUnwrapError: " in front. Objects are
    // described by `name` and `message`: a missing name becomes "Error" and a missing message
    // becomes empty, so {name: "E"} gives "E: ". Shared values are looked through. Reading a
    // member of () or null gets JavaScript wording, while on an integer the engine's text follows
    // "TypeError: ". For the constant, bruno's 'c' can come only from the engine message.
    Case const cases[] = {
        {"kept kind word", thrown(rhai::Value::string("TypeError: x")), "TypeError: x", "TypeError: x"},
        {"lower-case start", thrown(rhai::Value::string("error: x")), "undefined: undefined",
         "QuickJSUnwrapError: error: x"},
        {"short prefix", thrown(rhai::Value::string("Err: x")), "undefined: undefined",
         "QuickJSUnwrapError: Err: x"},
        {"space in prefix", thrown(rhai::Value::string("My Error: x")), "undefined: undefined",
         "QuickJSUnwrapError: My Error: x"},
        {"thrown number", thrown(rhai::Value::integer(42)), "undefined: undefined", "QuickJSUnwrapError: 42"},
        {"object with message", thrown(object({{"message", rhai::Value::string("m")}})), "Error: m",
         "Error: m"},
        {"object with name", thrown(object({{"name", rhai::Value::string("E")}})), "E: ", "E: "},
        {"shared object", thrown(rhai::Value::shared(object({{"message", rhai::Value::string("m")}}))),
         "Error: m", "Error: m"},
        {"undefined variable", error_of("let a = missing;"), "ReferenceError: missing is not defined",
         "ReferenceError: 'missing' is not defined"},
        {"property of undefined", error_of("let a = (); a.id"),
         "TypeError: Cannot read properties of undefined (reading 'id')",
         "TypeError: cannot read property 'id' of undefined"},
        {"property of null", error_of("let a = js_null(); a.id"),
         "TypeError: Cannot read properties of null (reading 'id')",
         "TypeError: cannot read property 'id' of null"},
        {"property of another type", error_of("let a = 1; a.id"),
         "TypeError: Unknown property 'id' - a getter is not registered for type 'i64'",
         "TypeError: Unknown property 'id' - a getter is not registered for type 'i64'"},
        {"function not found", error_of("nothing_here(1, \"a\")"),
         "TypeError: nothing_here is not a function", "TypeError: not a function"},
        // Without arguments or a receiver the name itself is undefined.
        {"undefined function", error_of("nothing_here()"), "TypeError: nothing_here is not a function",
         "ReferenceError: 'nothing_here' is not defined"},
        {"constant", rhai::make_error(rhai::ErrorKind::AssignmentToConstant, "Cannot modify constant c"),
         "TypeError: Assignment to constant variable.", "TypeError: 'c' is read-only"},
        {"inside a function", error_of("fn f() { missing } f()"), "ReferenceError: missing is not defined",
         "ReferenceError: 'missing' is not defined"},
    };
    for (auto const& c : cases) {
        // Both dialects are checked on the same error object, so a difference comes from the
        // syntax argument alone.
        EXPECT_EQ(describe_script_error(c.error, ScriptSyntax::postman), c.postman) << c.name;
        EXPECT_EQ(describe_script_error(c.error, ScriptSyntax::bruno), c.bruno) << c.name;
    }
}

TEST(ScriptErrorText, RhaiShowsTheEngineMessage) {
    // The error arises inside f, so the engine's text names the call around it. The rhai syntax
    // keeps that wrapper, whereas the JavaScript dialects describe the inner error.
    auto inside = error_of("fn f() { missing } f()");
    EXPECT_EQ(describe_script_error(inside, ScriptSyntax::rhai), inside.to_string());
    EXPECT_NE(inside.to_string().find("in call to function 'f'"), std::string::npos);
    // Division by zero has no JavaScript wording here, so even the postman syntax falls back to
    // the engine's text.
    auto arithmetic = error_of("1 / 0");
    EXPECT_EQ(describe_script_error(arithmetic, ScriptSyntax::postman), arithmetic.to_string());
}

TEST(ScriptErrorText, TestFailureMessages) {
    struct Case {
        char const* name;
        rhai::EvalError error;
        ScriptSyntax syntax;
        std::string message;
    };
    // Shared by two cases, because the expected text of the rhai one is this error's own full
    // message.
    auto inside = error_of("fn f() { missing } f()");
    // A thrown value loses the call wrappers even when it crosses a function, so "x" from f stays
    // "x", while an engine error in rhai syntax keeps them. An object with no `message` is shown
    // as the whole map.
    Case const cases[] = {
        {"thrown kind text", error_of("throw \"Error: boom\";"), ScriptSyntax::rhai, "Error: boom"},
        {"thrown object", error_of("throw #{message: \"m\"};"), ScriptSyntax::rhai, "m"},
        {"thrown object without message", thrown(object({{"name", rhai::Value::string("E")}})),
         ScriptSyntax::rhai, "#{\"name\": \"E\"}"},
        {"thrown from a function", error_of("fn f() { throw \"x\" } f()"), ScriptSyntax::rhai, "x"},
        {"engine error keeps wrappers", inside, ScriptSyntax::rhai, inside.to_string()},
        {"javascript dialect", inside, ScriptSyntax::postman, "ReferenceError: missing is not defined"},
    };
    for (auto const& c : cases) EXPECT_EQ(error_message_for_syntax(c.error, c.syntax), c.message) << c.name;
}

TEST(ScriptErrorText, SplitsNameAndMessage) {
    // Shows text without quotes and hands other kinds to the engine's display; it is passed in
    // place of the default display that the last two checks use.
    auto display = [](rhai::Value const& v) {
        return v.deref().kind() == rhai::Kind::String ? v.deref().text() : rhai::display_text(v.deref());
    };
    struct Case {
        char const* name;
        rhai::EvalError error;
        ErrorNameMessage split;
    };
    // The split is looser than the kind-word check: "My Error: x" yields the name "My Error" here,
    // although that check rejects the space. "Err: x" does not end in Error before the colon, so
    // it stays whole, with no name. A `name` that is not text is ignored, and a missing `message`
    // gives empty text. An engine error is always named "Error" here and keeps its full text as
    // the message.
    Case const cases[] = {
        {"kind text", thrown(rhai::Value::string("TypeError: bad")), {"TypeError", "bad"}},
        {"any characters before Error", thrown(rhai::Value::string("My Error: x")), {"My Error", "x"}},
        {"too short", thrown(rhai::Value::string("Err: x")), {std::nullopt, "Err: x"}},
        {"no colon", thrown(rhai::Value::string("plain")), {std::nullopt, "plain"}},
        {"object",
         thrown(object({{"name", rhai::Value::string("E")}, {"message", rhai::Value::string("m")}})),
         {"E", "m"}},
        {"object with non-text members",
         thrown(object({{"name", rhai::Value::integer(1)}})),
         {std::nullopt, ""}},
        {"engine error", error_of("let a = missing;"), {"Error", error_of("let a = missing;").to_string()}},
    };
    for (auto const& c : cases) EXPECT_EQ(split_error_name_message(c.error, display), c.split) << c.name;
    // Chai's display of a thrown number has no name in it.
    EXPECT_EQ(split_error_name_message(thrown(rhai::Value::integer(42))),
              (ErrorNameMessage{std::nullopt, "42"}));
    EXPECT_EQ(split_error_name_message(thrown(rhai::Value::string("RangeError: r"))),
              (ErrorNameMessage{"RangeError", "r"}));
}

TEST(ScriptErrorText, ScriptErrorAndPrefixCheck) {
    // The name and the message are joined by a colon and a space, the form that the prefix check
    // accepts. The position is unknown because the error was not raised at a place in a script.
    auto e = script_error("TypeError", "callback needs to be a function");
    ASSERT_EQ(e.kind, rhai::ErrorKind::Runtime);
    EXPECT_EQ(e.value.text(), "TypeError: callback needs to be a function");
    EXPECT_FALSE(e.pos.known());
    struct Case {
        char const* text;
        bool kind;
    };
    // The prefix needs a capital first letter, the ending "Error", then a colon and a space.
    // "X2Error: y" shows that digits are allowed and "Error: x" that nothing has to come before
    // "Error", while "TypeError:x" fails for want of the space and "AssertionError" for want of
    // the colon.
    Case const cases[] = {{"TypeError: x", true},  {"Error: x", true},       {"Err: x", false},
                          {"typeError: x", false}, {"My Error: x", false},   {"X2Error: y", true},
                          {"TypeError:x", false},  {"AssertionError", false}};
    for (auto const& c : cases) EXPECT_EQ(has_error_kind_prefix(c.text), c.kind) << c.text;
}

}  // namespace
