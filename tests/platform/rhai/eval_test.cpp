// `eval` runs text in the caller's scope; its errors come back as a call to
// `eval`.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Text given to eval is compiled when the call runs, against the variables that exist then.
// Positions inside it count from the start of the text, and a second line gives the place of the
// call: for `const C = 1; eval("C = 2;")` these are column 1 and column 14.
TEST(RhaiEval, CallerScope) {
    // Closures capture the names written in their body, and names inside eval text do not count.
    // That is why several rows mention `x;` first; without it x stays unknown. A capture is
    // shared, not copied: after `x = 2` the inner closure gives 2 * 3 = 6. Constants are checked
    // at two moments. A caller's own `const x` makes `x = 5` a syntax error before eval runs,
    // while a constant made by eval is noticed at run time. The loop row adds 0 + 2 + 4 + 6 = 12.
    run_table({
        {"value of the text", "eval(\"40 + 2\")", "42"},
        {"empty text", "eval(\"\")", "()"},
        {"reads the caller's variables", "let x = 10; eval(\"x * 2\")", "20"},
        {"writes the caller's variables", "let x = 1; eval(\"x = 5;\"); x", "5"},
        {"declared variables stay", "eval(\"let y = 7;\"); y + 1", "8"},
        {"later declarations shadow", "eval(\"let y = 7;\"); let y = 1; y", "1"},
        {"inside a function", "fn f(a) { eval(\"let b = a + 1;\"); b } f(4)", "5"},
        {"function's declarations end with it", "fn f() { eval(\"let z = 1;\"); } f(); z",
         "ERR: Variable not found: z (line 1, position 37)"},
        {"calls the caller's functions", "fn sq(v) { v * v } eval(\"sq(3)\")", "9"},
        {"closures made inside", "let f = eval(\"|v| v + 1\"); f.call(1)", "2"},
        {"constants stay constant", "const C = 1; eval(\"C = 2;\")",
         "ERR: Syntax error: Cannot assign to constant C (line 1, position 1)\nin call to function 'eval' "
         "(line "
         "1, position 14)"},
        {"in a loop body", "let s = 0; for i in 0..4 { let d = 2; s += eval(\"i * d\"); } s", "12"},
        {"in a closure", "let f = |a| eval(\"a + 1\"); f.call(1)", "2"},
        {"captured variables in a closure", "let x = 10; let f = |a| { x; eval(\"x + a\") }; f.call(1)",
         "11"},
        {"writes through a capture", "let x = 1; let f = || { x; eval(\"x = 5;\") }; f.call(); x", "5"},
        {"closure made inside captures the capture",
         "let x = 1; let f = || { x; eval(\"|| x * 3\") }; let g = f.call(); x = 2; g.call()", "6"},
        {"uncaptured names stay unknown", "let x = 1; let f = || eval(\"x\"); f.call()",
         "ERR: Variable not found: x (line 1, position 1)\nin call to function 'eval' (line 1, position "
         "23)\nin closure call (line 1, position 36)"},
        {"redeclaring shadows the caller's variable", "let x = 1; eval(\"let x = 4;\"); x", "4"},
        {"caller's constant is checked when the caller compiles", "const x = 1; eval(\"let x = 4;\"); x = 5",
         "ERR: Syntax error: Cannot assign to constant x (line 1, position 34)"},
        {"redeclared as a constant", "let x = 1; eval(\"const x = 4;\"); x = 5",
         "ERR: Cannot modify constant x (line 1, position 34)"},
        {"closures keep the shadowed variable",
         "let x = 1; let f = || x; eval(\"let x = 4;\"); [x, f.call()]", "[4, 1]"},
        {"in a block after it ends", "{ let q = 1; } eval(\"let q = 3;\"); q", "3"},
        {"declared variables are defined", "eval(\"let q = 1;\"); [is_def_var(\"q\"), is_def_var(\"w\")]",
         "[true, false]"},
        {"nested eval", "let x = 2; eval(\"eval(\\\"x + 1\\\")\")", "3"},
        {"not a string", "eval(1)", "ERR: Data type incorrect: i64 (expecting string) (line 1, position 1)"},
    });
}

// Even a syntax error in the text is a run-time error for the caller, so `try` can catch it, and
// its kind is that of a failed call. Two things are not wrapped: a thrown 5 reaches `catch` as
// plain 5, and `exit(3)` ends the whole script with 3, so the 4 after it is not evaluated.
TEST(RhaiEval, Errors) {
    run_table({
        {"syntax error is wrapped", "eval(\"1 +\")",
         "ERR: Syntax error: Script is incomplete (line 1, position 4)\nin call to function 'eval' (line 1, "
         "position 1)"},
        {"syntax error can be caught", "let r; try { eval(\"1 +\"); } catch (e) { r = e.error; } r",
         R"("ErrorInFunctionCall")"},
        {"no function definitions", "eval(\"fn f() { 1 }\")",
         "ERR: Syntax error: Function definitions must be at global level and cannot be inside a block or "
         "another function (line 1, position 1)\nin call to function 'eval' (line 1, position 1)"},
        {"run-time error is wrapped", "let a = []; eval(\"a[1]\")",
         "ERR: Array index 1 out of bounds: array is empty (line 1, position 3)\nin call to function 'eval' "
         "(line 1, position 13)"},
        {"thrown value reaches catch", "let r; try { eval(\"throw 5\"); } catch (e) { r = e; } r", "5"},
        {"exit passes through", "eval(\"exit(3)\"); 4", "3"},
    });
}

// Limit errors inside the text are wrapped too, one layer per level.
TEST(RhaiEval, RecursionIsBounded) {
    // The text in s evaluates s again in the same scope, so it would never end by itself and must
    // run into the engine's limit.
    std::string r = rhai_test::run("let s = \"eval(s)\"; eval(s)");
    // The innermost error comes first. The checks look at the start and the end of the text and
    // leave out the number of layers between, so they do not depend on how deep the limit lies.
    EXPECT_TRUE(r.starts_with("ERR: Stack overflow (line 1, position 1)\nin call to function 'eval'")) << r;
    // The last layer is the call written in the script itself, at column 20; the calls inside the
    // text stand at its column 1.
    EXPECT_TRUE(r.ends_with("\nin call to function 'eval' (line 1, position 20)")) << r;
}

// `f!()` runs a script function against the caller's variables.
TEST(RhaiEval, CallerScopeCalls) {
    // The bang lends the caller's variables to that one call. In `b!()` the body of b could see x,
    // but its plain call of a starts without it and fails. For a calling closure this covers its
    // captures, with its own locals found first, so x reads as 2. Unlike eval, variables declared
    // by the function are dropped afterwards. Through a pointer, `call!(f, 41)` adds 41 to x = 1,
    // so both the result and x are 42.
    run_table({
        {"reads the caller's variable", "fn f() { x + 1 } let x = 41; f!()", "42"},
        {"writes the caller's variable", "fn bump(n) { x += n; } let x = 1; bump!(2); x", "3"},
        {"method calls change the caller's variable", "fn f() { a.push(2); } let a = [1]; f!(); a", "[1, 2]"},
        {"from inside a function", "fn g() { y * 2 } fn h() { let y = 4; g!() } h()", "8"},
        {"plain call sees nothing", "fn f() { x } let x = 1; f()",
         "ERR: Variable not found: x (line 1, position 10)\nin call to function 'f' (line 1, position 25)"},
        {"nested plain call inside does not inherit", "fn a() { x } fn b() { a() } let x = 1; b!()",
         "ERR: Variable not found: x (line 1, position 10)\nin call to function 'a' (line 1, position "
         "23)\nin "
         "call to function 'b' (line 1, position 40)"},
        {"constants stay constant", "fn f() { c = 2; } const c = 1; f!()",
         "ERR: Cannot modify constant c (line 1, position 10)\nin call to function 'f' (line 1, position "
         "32)"},
        {"host scope at top level", "fn f() { 1 } f!()", "1"},
        {"not in method style", "fn f() { 1 } let x = 1; x.f!()",
         "ERR: Syntax error: method-call style does not support running within the caller's scope (line 1, "
         "position 27)"},
        {"captured variables of a calling closure",
         "fn g() { x + 1 } let x = 1; let f = || { x; g!() }; f.call()", "2"},
        {"writes a calling closure's capture",
         "fn g() { x = 9; } let x = 1; let f = || { x; g!(); }; f.call(); x", "9"},
        {"the caller's locals shadow its captures",
         "fn g() { x } let x = 1; let f = || { x; let x = 2; g!() }; f.call()", "2"},
        {"variables declared inside are not kept", "fn g() { let z = 0; z } g!(); z",
         "ERR: Variable not found: z (line 1, position 31)"},
        {"through a function pointer", "fn foo(y) { x += y; x } let x = 1; let f = foo; [call!(f, 41), x]",
         "[42, 42]"},
        {"pointer call without the bang keeps to itself",
         "fn foo(y) { x + y } let x = 1; let f = foo; call(f, 1)",
         "ERR: Variable not found: x (line 1, position 13)\nin call to function 'foo' (line 1, position 45)"},
        {"native functions cannot", "let a = []; push!(a, 1)",
         "ERR: Function not found: push (array, i64) (line 1, position 13)"},
    });
}

// `global::X` reads a top-level constant from inside functions.
TEST(RhaiEval, GlobalConstants) {
    // The constant is looked up when the function runs, not when it is compiled. K may therefore
    // stand after the function as long as it is declared before the call; in the row that calls f
    // first, the lookup fails at column 18, the name after `global::`. A variable declared with
    // `let` is not found this way, and `push` on the constant is refused, while `len` and indexing
    // work: 2 + 2 = 4.
    run_table({
        {"read in a function", "const LIMIT = 5; fn f(v) { v * global::LIMIT } f(2)", "10"},
        {"declared after the function", "fn f() { global::K + 1 } const K = 1; f()", "2"},
        {"latest shadow wins", "const K = 1; const K = 2; fn f() { global::K } f()", "2"},
        {"not yet declared", "fn f() { global::K } let r = f(); const K = 1; r",
         "ERR: Variable not found: global::K (line 1, position 18)\nin call to function 'f' (line 1, "
         "position 30)"},
        {"variables are not constants", "let v = 1; fn f() { global::v } f()",
         "ERR: Variable not found: global::v (line 1, position 29)\nin call to function 'f' (line 1, "
         "position 33)"},
        {"changes do not reach it", "const K = [1]; fn f() { global::K.push(2); global::K } f()",
         "ERR: Non-pure method 'push' cannot be called on constant (line 1, position 35)\nin call to "
         "function 'f' "
         "(line 1, position 56)"},
        {"reading through it", "const K = [1, 2]; fn f() { global::K.len() + global::K[1] } f()", "4"},
        {"through nested calls", "const K = 3; fn g() { global::K } fn f() { g() } f()", "3"},
    });
}

}  // namespace
