// Parse and run-time error texts with their positions, and the
// "in call to function" wrapping.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Lines and columns count from 1. An error at the end of the text is placed one past the last
// character: `let x = ` has 8 characters, so the script is incomplete at position 9. A binary
// expression is placed at its operator, which is why `1 + 2 = 3;` is refused at position 3, the
// plus sign.
TEST(RhaiErrors, ParseErrors) {
    // Some rows fix which rule applies, not just the wording. A closure body does not count as
    // part of the loop around it, so its `break` is refused. Functions are told apart by name and
    // number of parameters, so `f(a)` and `f(b)` clash, and the error points at the second name,
    // not at its `fn`. A leading underscore is accepted in `_r2d2_` but not in `_1`, where a digit
    // comes straight after it.
    run_table({
        {"incomplete", "let x = ", "ERR: Syntax error: Script is incomplete (line 1, position 9)"},
        {"missing semicolon", "let x = 1 let y = 2",
         "ERR: Syntax error: Expecting ';' to terminate this statement (line 1, position 11)"},
        {"open string", "\"abc", "ERR: Syntax error: Open string is not terminated (line 1, position 1)"},
        {"bad escape", R"("a\qb")", "ERR: Syntax error: Invalid escape sequence: '\\q' (line 1, position 3)"},
        {"empty char", "''", "ERR: Syntax error: Invalid character: '' (line 1, position 1)"},
        {"long char", "'ab'", "ERR: Syntax error: Invalid character: 'ab' (line 1, position 1)"},
        {"bad hex", "0xg", "ERR: Syntax error: Invalid number: 'g' (line 1, position 1)"},
        {"identifier with leading digit", "let _1 = 2;",
         "ERR: Syntax error: Variable name is not proper: '_1' (line 1, position 5)"},
        {"leading underscore allowed", "let _r2d2_ = 2; _r2d2_", "2"},
        {"reserved word", "let var = 1;",
         "ERR: Syntax error: 'var' is a reserved keyword (line 1, position 5)"},
        {"javascript equality", "1 === 1",
         "ERR: Syntax error: '===' is not a valid operator. This is not JavaScript! Should it be '=='? (line "
         "1, position 3)"},
        {"if needs a block", "if true 1",
         "ERR: Syntax error: Expecting '{' to start a statement block (line 1, position 9)"},
        {"non-bool literal condition", "if 1 { }",
         "ERR: Syntax error: Expecting a boolean expression, not a number (line 1, position 4)"},
        {"assignment in condition", "let x = 1; if x = 1 { }",
         "ERR: Syntax error: Possibly a typo of '=='? (line 1, position 17)"},
        {"assign to constant", "const X = 1; X = 2;",
         "ERR: Syntax error: Cannot assign to constant X (line 1, position 14)"},
        {"invalid target", "1 + 2 = 3;",
         "ERR: Syntax error: Expression cannot be assigned to (line 1, position 3)"},
        {"break outside loop", "break;",
         "ERR: Syntax error: Break statement should only be used inside a loop (line 1, position 1)"},
        {"break in a closure in a loop", "loop { let f = || { break; }; }",
         "ERR: Syntax error: Break statement should only be used inside a loop (line 1, position 21)"},
        {"fn inside a block", "{ fn f() {} }",
         "ERR: Syntax error: Function definitions must be at global level and cannot be inside a block or "
         "another function (line 1, position 3)"},
        {"duplicate function", "fn f(a) {} fn f(b) {}",
         "ERR: Syntax error: Function f with 1 parameter already exists (line 1, position 15)"},
        {"duplicate parameter", "fn f(a, a) {}",
         "ERR: Syntax error: Duplicated parameter a for function f (line 1, position 9)"},
        {"duplicate map key", "#{a: 1, a: 2}",
         "ERR: Syntax error: Duplicated property for object map literal: a (line 1, position 9)"},
        {"duplicate loop variables", "for (x, x) in [] {}",
         "ERR: Syntax error: Duplicated variable name: x (line 1, position 9)"},
        {"this at top level", "this",
         "ERR: Syntax error: 'this' can only be used in functions (line 1, position 1)"},
        {"default case last", "switch 1 { _ => 1, 2 => 3 }",
         "ERR: Syntax error: Default switch case must be the last (line 1, position 20)"},
        {"non-literal case", "let y = 1; switch 1 { y => 1 }",
         "ERR: Syntax error: Expecting a literal expression (line 1, position 23)"},
        {"map not iterable", "for x in #{} {}",
         "ERR: Syntax error: Expecting an iterable value, not an object map (line 1, position 10)"},
        {"unclosed call", "f(1, 2",
         "ERR: Syntax error: Expecting ')' to close the arguments list of this function call 'f' (line 1, "
         "position 7)"},
        {"method style Fn", "x.Fn()",
         "ERR: Syntax error: 'Fn' should not be called in method style. Try Fn(...); (line 1, position 3)"},
        {"positions count lines", "let a = 1;\n  let b = ;",
         "ERR: Syntax error: Unexpected ';' (line 2, position 11)"},
    });
}

// These scripts parse and then fail while running, so their texts lack the "Syntax error" prefix.
// Binary arithmetic such as `5 / x` reports no position, while an op-assign and a unary minus do,
// at the operator: column 32 for the `+=` and column 35 for the `-`. A change that gives all
// operators a position, or none, breaks rows here.
TEST(RhaiErrors, RuntimeErrors) {
    run_table({
        {"variable not found", "let a = 1;\nb + a", "ERR: Variable not found: b (line 2, position 1)"},
        {"function not found with types", "foo(1, \"a\", [])",
         "ERR: Function not found: foo (i64, &str | ImmutableString | String, array) (line 1, position 1)"},
        {"no-argument signature", "foo()", "ERR: Function not found: foo () (line 1, position 1)"},
        {"method not found", "1.foo(2)", "ERR: Function not found: foo (i64, i64) (line 1, position 3)"},
        {"operator not found", "[1] + 1", "ERR: Function not found: + (array, i64)"},
        {"not on integer", "let x = 5; !x", "ERR: Function not found: ! (i64) (line 1, position 12)"},
        {"addition overflow has no position", "9223372036854775807 + 1",
         "ERR: Addition overflow: 9223372036854775807 + 1"},
        {"op-assign overflow has the position", "let x = 9223372036854775807; x += 1;",
         "ERR: Addition overflow: 9223372036854775807 + 1 (line 1, position 32)"},
        {"division by zero", "let x = 0; 5 / x", "ERR: Division by zero: 5 / 0"},
        {"division overflow", "let m = -9223372036854775807 - 1; m / -1",
         "ERR: Division overflow: -9223372036854775808 / -1"},
        {"modulo by zero", "5 % 0", "ERR: Modulo division by zero or overflow: 5 % 0"},
        {"negative power", "2 ** -1", "ERR: Integer raised to a negative power: 2 ** -1"},
        {"power overflow", "10 ** 30", "ERR: Exponential overflow: 10 ** 30"},
        {"negation overflow", "let m = -9223372036854775807 - 1; -m",
         "ERR: Negation overflow: --9223372036854775808 (line 1, position 35)"},
        {"float division is IEEE", "1.0 / 0", "inf"},
        {"condition not bool", "let x = 1; if x { }",
         "ERR: Data type incorrect: i64 (expecting bool) (line 1, position 15)"},
        {"and needs bools", "let x = 1; x && true",
         "ERR: Data type incorrect: i64 (expecting bool) (line 1, position 12)"},
        {"array bounds", "let a = [1, 2]; a[2]",
         "ERR: Array index 2 out of bounds: only 2 elements in array (line 1, position 19)"},
        {"array bounds one element", "let a = [1]; a[-2]",
         "ERR: Array index -2 out of bounds: only 1 element in array (line 1, position 16)"},
        {"empty array bounds", "let a = []; a[0]",
         "ERR: Array index 0 out of bounds: array is empty (line 1, position 15)"},
        {"string bounds", "let s = \"ab\"; s[5]",
         "ERR: String index 5 out of bounds: only 2 characters in string (line 1, position 17)"},
        {"bit bounds", "let n = 1; n[64]",
         "ERR: Bit-field index 64 out of bounds: only 64 bits in bit-field (line 1, position 14)"},
        {"map index type", "let m = #{}; m[1]",
         "ERR: Data type incorrect: i64 (expecting string) (line 1, position 16)"},
        {"unknown property", "let x = 1; x.foo",
         "ERR: Unknown property 'foo' - a getter is not registered for type 'i64' (line 1, position 14)"},
        {"for over a number", "for x in 5 { }", "ERR: For loop expects iterable type (line 1, position 10)"},
        {"constant element", "const A = [1]; A[0] = 2;",
         "ERR: Cannot modify constant A (line 1, position 16)"},
        {"this unbound", "fn f() { this } f()",
         "ERR: 'this' not bound (line 1, position 10)\nin call to function 'f' (line 1, position 17)"},
        {"nested call wrapping", "fn g() { y }\nfn f() { g() }\nf()",
         "ERR: Variable not found: y (line 1, position 10)\nin call to function 'g' (line 2, position "
         "10)\nin call to function 'f' (line 3, position 1)"},
        {"closure wrapping", "let f = || 1 / 0; f.call()",
         "ERR: Division by zero: 1 / 0\nin closure call (line 1, position 21)"},
        {"thrown map text", "throw #{a: 'x'}", "ERR: Runtime error: #{\"a\": x} (line 1, position 1)"},
        {"Fn of a bad name", "Fn(\"a b\")", "ERR: Function not found: a b (line 1, position 1)"},
        {"call of a non-pointer", "let x = 1; x.call(2)",
         "ERR: Data type incorrect: i64 (expecting Fn) (line 1, position 14)"},
    });
}

// What `catch (e)` receives for errors the engine raises: the common
// entries plus the fields of the error's own kind.
TEST(RhaiErrors, CatchMapFields) {
    // Each script declares r before the `try` and copies what it needs into it, because e ends
    // with the catch block. Reading a missing map entry gives `()`: in the last row the map
    // describes the call of f, so `variable`, a field of the inner error, is `()`. The division
    // has no position, so its map has 2 entries against 5 for the unknown variable. The `~` in one
    // raw string is needed because its text contains `)"`, which would otherwise end the literal.
    run_table({
        {"variable not found", "let r; try { x + 1 } catch (e) { r = e; } r",
         R"(#{"message": "Variable not found: x", "line": 1, "position": 14, "error": "ErrorVariableNotFound", "variable": "x"})"},
        {"function not found", "let r; try { foo(1) } catch (e) { r = e.function; } r", R"~("foo (i64)")~"},
        {"data type", "let r; let a = 1; try { if a { } } catch (e) { r = [e.requested, e.actual]; } r",
         R"(["bool", "i64"])"},
        {"array bounds",
         "let r; let a = [1, 2]; try { a[5] } catch (e) { r = [e.error, e.length, e.index]; } r",
         R"(["ErrorArrayBounds", 2, 5])"},
        {"empty array bounds", "let r; let a = []; try { a[-1] } catch (e) { r = [e.length, e.index]; } r",
         "[0, -1]"},
        {"string bounds", "let r; let s = \"abc\"; try { s[10] } catch (e) { r = [e.length, e.index]; } r",
         "[3, 10]"},
        {"bit-field bounds",
         "let r; let n = 1; try { n[-65] } catch (e) { r = [e.error, e.length, e.index]; } r",
         R"(["ErrorBitFieldBounds", 64, -65])"},
        {"indexing type", "let r; let x = true; try { x[0] } catch (e) { r = e.type; } r", R"("bool [i64]")"},
        {"property", "let r; let x = 1; try { x.foo } catch (e) { r = [e.error, e.property]; } r",
         R"(["ErrorDotExpr", "Unknown property 'foo' - a getter is not registered for type 'i64'"])"},
        {"constant", "let r; const A = [1]; try { A[0] = 2; } catch (e) { r = [e.error, e.variable]; } r",
         R"(["ErrorAssignmentToConstant", "A"])"},
        {"arithmetic has no extra fields", "let r; try { 1 / 0 } catch (e) { r = e.len(); } r", "2"},
        {"through a function: the outer call's fields",
         "fn f() { x } let r; try { f() } catch (e) { r = [e.error, e.function, e.source, e.variable]; } r",
         R"(["ErrorInFunctionCall", "f", "", ()])"},
    });
}

// With strict variables on, a name that is neither declared, a script
// function nor in the scope given fails to compile.
TEST(RhaiErrors, StrictVariables) {
    // One engine serves all the rows, so the setting below holds for each of them; variables are
    // kept apart by giving each row its own scope.
    platform::rhai::Engine e;
    // This must be set before the first script is evaluated, since the names are checked during
    // compilation.
    e.strict_variables = true;
    // The rows need this engine and a scope with a host variable, so they go through the loop
    // below instead of run_table.
    struct StrictCase {
        char const* name;
        char const* script;
        char const* expected;
    };
    // The list type is written out because nested braces alone give the loop no type to deduce. In
    // the function and closure rows the body is never called, so an error there proves that the
    // check happens at compile time. The block row shows that it follows scopes: a is declared,
    // but its block has ended by column 16.
    for (auto const& c : std::initializer_list<StrictCase>{
             {"declared", "let x = 1; x + 1", "2"},
             {"undeclared", "let x = 1;\nx + y",
              "ERR: Syntax error: Undefined variable: y (line 2, position 5)"},
             {"out of its block", "{ let a = 1; } a",
              "ERR: Syntax error: Undefined variable: a (line 1, position 16)"},
             {"in a function", "fn f() { z } 1",
              "ERR: Syntax error: Undefined variable: z (line 1, position 10)"},
             {"captured by a closure", "let f = || w; 1",
              "ERR: Syntax error: Undefined variable: w (line 1, position 12)"},
             {"function name as pointer", "fn g() { 1 } let p = g; p.call()", "1"},
             {"scope variable", "host + 1", "42"},
         }) {
        // A new scope for each row keeps a variable declared by one script from making a name
        // known to the next.
        platform::rhai::Scope scope;
        // The variable has to be in the scope before evaluation, because the strict check accepts
        // names it finds there. With 41 pushed, `host + 1` gives 42.
        scope.push("host", platform::rhai::Value::integer(41));
        auto r = e.eval_with_scope(scope, c.script);
        // Success and failure are both turned into text, so one comparison covers them. The value
        // is read only when r holds one; otherwise the error text gets the same "ERR: " prefix as
        // in the other tables.
        EXPECT_EQ(r ? e.debug(*r) : "ERR: " + r.error().to_string(), c.expected) << c.name;
    }
    // The counterpart with the setting left at its default: the script compiles, and the unknown y
    // fails only when it is reached, so the message has no "Syntax error" and names column 16.
    platform::rhai::Engine lax;
    EXPECT_EQ(rhai_test::run(lax, "let x = 1; x + y"), "ERR: Variable not found: y (line 1, position 16)");
}

}  // namespace
