// Closures capturing variables as shared cells, function pointers with
// curried arguments, and method calls that change their receiver in place.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Capturing turns the variable itself into a shared cell, so the closure and the code around it
// read and write one value. A plain copy such as "let y = x" takes the value out of the cell, and
// a later "let x" makes a new variable and leaves the closure with the old cell.
TEST(RhaiClosures, SharedCells) {
    // The loop's closures all hold the one cell of i, whose last value is 2. The counter's n
    // outlives make() because the closure keeps its cell. The recursive closure needs f declared
    // beforehand, so that there is a variable to capture; the closure is then stored in that same
    // cell and finds itself there.
    run_table({
        {"write inside is seen outside", "let x = 1; let f = || x += 10; f.call(); x", "11"},
        {"write outside is seen inside", "let x = 1; let f = || x; x = 5; f.call()", "5"},
        {"captured variable reports shared", "let x = 1; let f = || x; is_shared(x)", "true"},
        {"uncaptured is not shared", "let x = 1; is_shared(x)", "false"},
        {"copy of a shared value is plain", "let x = 1; let f = || x; let y = x; y = 7; [x, is_shared(y)]",
         "[1, false]"},
        {"shadowing after capture is a new variable", "let x = 1; let f = || x; let x = 2; x = 3; f.call()",
         "1"},
        {"closures in a loop see the last value",
         "let fs = []; for i in 0..3 { fs.push(|| i); } let r = []; for f in fs { r.push(f.call()); } r",
         "[2, 2, 2]"},
        {"counter factory",
         "fn make() { let n = 0; || { n += 1; n } } let c = make(); c.call(); c.call(); c.call()", "3"},
        {"two closures share one cell",
         "let n = 0; let inc = || n += 1; let get = || n; inc.call(); inc.call(); get.call()", "2"},
        {"nested closures capture through",
         "let x = 1; let outer = || { let inner = || x * 100; inner.call() }; x = 2; outer.call()", "200"},
        {"parameters and captures", "let k = 3; let f = |a, b| a * k + b; f.call(2, 1)", "7"},
        {"closure called as a function pointer argument",
         "fn apply(f, v) { f.call(v) } let d = 2; apply(|v| v * d, 21)", "42"},
        {"closure with block body", "let f = |x| { let y = x + 1; y * 2 }; f.call(1)", "4"},
        {"closure is anonymous", "let f = || 1; f.is_anonymous", "true"},
        {"closure display", "let f = || 1; let s = `${f}`; s[0..8]", R"("Fn(anon$")"},
        {"recursive closure through its own variable",
         "let f = (); f = |n| if n <= 1 { 1 } else { n * f.call(n - 1) }; f.call(5)", "120"},
        {"captured top-level function name", "fn g() { 5 } let f = || g(); f.call()", "5"},
    });
}

TEST(RhaiClosures, DataRaceText) {
    // x is the receiver of the call, and f changes the same cell through its capture while that
    // call is still using it.
    auto r = rhai_test::run("let x = [1]; let f = || x.push(2); x.call(f)");
    EXPECT_TRUE(r.starts_with("ERR: Data race detected")) << r;
}

// In method style "this" is the receiver in place, whether a variable, an array element, a map
// property or one character of a string. An expression such as (x + 1) is a temporary, so
// resetting it leaves x at 5.
TEST(RhaiClosures, FunctionPointersAndThis) {
    // curry() returns a new pointer and leaves the old one alone: p still takes both arguments,
    // and q.call(3) computes 10 - 3. A.push is refused on a constant, but push(A, 2) works on a
    // copy, so it succeeds and A stays [1].
    run_table({
        {"curried values come first", "fn f(a, b, c) { `${a}${b}${c}` } Fn(\"f\").curry(1).curry(2).call(3)",
         R"("123")"},
        {"curry keeps the original",
         "fn f(a, b) { a - b } let p = Fn(\"f\"); let q = p.curry(10); [p.call(1, 2), q.call(3)]", "[-1, 7]"},
        {"pointer to a closure with curry", "let f = |a, b| a * b; let g = f.curry(6); g.call(7)", "42"},
        {"this in a closure method", "let obj = #{v: 2, dbl: || this.v * 2}; obj.dbl()", "4"},
        {"closure method changes its map", "let obj = #{v: 2, set: |x| this.v = x}; obj.set(9); obj.v", "9"},
        {"nested map method writes back",
         "let o = #{inner: #{n: 1, bump: || this.n += 1}}; o.inner.bump(); o.inner.n", "2"},
        {"script method on array element", "fn add_one() { this.push(1); } let a = [[0]]; a[0].add_one(); a",
         "[[0, 1]]"},
        {"script method on map property", "fn twice() { this *= 2; } let m = #{n: 4}; m.n.twice(); m.n", "8"},
        {"method on constant refuses to change it", "const A = [1]; A.push(2); A",
         "ERR: Non-pure method 'push' cannot be called on constant (line 1, position 18)"},
        {"function style gets a copy", "const A = [1]; push(A, 2); A", "[1]"},
        {"this assigned in a script method", "fn reset() { this = 0; } let x = 5; x.reset(); x", "0"},
        {"receiver copy for expressions", "fn reset() { this = 0; } let x = 5; (x + 1).reset(); x", "5"},
        {"string char through method", "fn up() { this = 'Z'; } let s = \"abc\"; s[0].up(); s", R"("Zbc")"},
        {"unknown Fn name fails at call", "let p = Fn(\"nope\"); p.call()",
         "ERR: Function not found: nope () (line 1, position 23)"},
    });
}

// Comparing two function pointers is an error and not false, also when arrays, maps or searches do
// the comparing.
TEST(RhaiClosures, FunctionPointersHaveNoEquality) {
    // A pointer against another type is simply unequal. So [Fn("a"), 1] == [1, 1] is settled as
    // false at the first element, and "1 in" passes over the pointer and finds the 1 behind it.
    run_table({
        {"plain", "Fn(\"a\") == Fn(\"a\")", "ERR: Function not found: == (Fn, Fn)"},
        {"inside arrays", "[Fn(\"a\")] == [Fn(\"a\")]", "ERR: Function not found: == (Fn, Fn)"},
        {"inside maps", "#{f: Fn(\"a\")} != #{f: Fn(\"a\")}", "ERR: Function not found: == (Fn, Fn)"},
        {"in", "Fn(\"a\") in [Fn(\"a\")]", "ERR: Function not found: == (Fn, Fn) (line 1, position 9)"},
        {"contains", "[Fn(\"a\")].contains(Fn(\"a\"))",
         "ERR: Function not found: == (Fn, Fn) (line 1, position 11)"},
        {"nested index_of", "[[Fn(\"a\")]].index_of([Fn(\"a\")])",
         "ERR: Function not found: == (Fn, Fn) (line 1, position 13)"},
        {"against another type", "[Fn(\"a\"), 1] == [1, 1]", "false"},
        {"in, other types first", "1 in [Fn(\"a\"), 1]", "true"},
    });
}

// Fn checks the form of the name when the pointer is made, so a reserved word or "a b" fails at
// once, while a well-formed but unknown name fails only when called.
TEST(RhaiClosures, ReservedWordsMakeNoPointer) {
    run_table({
        {"keyword", "Fn(\"if\")", "ERR: Syntax error: 'if' is a reserved keyword (line 1, position 1)"},
        {"loop keyword", "Fn(\"while\")",
         "ERR: Syntax error: 'while' is a reserved keyword (line 1, position 1)"},
        {"reserved", "Fn(\"var\")", "ERR: Syntax error: 'var' is a reserved keyword (line 1, position 1)"},
        {"built-in function names are not reserved", "Fn(\"type_of\").name", "\"type_of\""},
        {"invalid name", "Fn(\"a b\")", "ERR: Function not found: a b (line 1, position 1)"},
    });
}

TEST(RhaiClosures, LazyMissingCapturesFailWhereTheNameIsRead) {
    platform::rhai::Engine lazy;
    lazy.on_print(nullptr);
    lazy.on_debug(nullptr);
    // With this set, a closure may name a variable that does not exist, and the error comes when
    // its body reads the name. Otherwise making the closure already fails.
    lazy.lazy_missing_captures = true;
    // In the try row the delayed error is raised inside the body, where catch can take it; the
    // eager one comes before the body runs. The row with two nested closures gives 1 because the
    // inner one is made but never called.
    struct Row {
        char const* script;
        char const* lazy;  // the result's start with the option, then without
        char const* eager;
    } const rows[] = {
        {"let f = || nope + 1; 5", "5", "ERR: Variable not found: nope"},
        {"let f = || nope + 1; f.call()", "ERR: Variable not found: nope", "ERR: Variable not found: nope"},
        {"let f = || nope.len(); f.call()", "ERR: Variable not found: nope", "ERR: Variable not found: nope"},
        {"let f = || { let r = \"none\"; try { nope; } catch { r = \"caught\"; } r }; f.call()", "\"caught\"",
         "ERR: Variable not found: nope"},
        {"let f = || || nope; let g = f.call(); 1", "1", "ERR: Variable not found: nope"},
        {"let x = 2; let f = || x * 3; f.call()", "6", "6"},
    };
    // Only the start of each result is compared, since an error text goes on with a position. The
    // second run in each check happens only on failure, to show the full result.
    for (auto const& r : rows) {
        EXPECT_TRUE(rhai_test::run(lazy, r.script).starts_with(r.lazy))
            << r.script << ": " << rhai_test::run(lazy, r.script);
        EXPECT_TRUE(rhai_test::run(r.script).starts_with(r.eager))
            << r.script << ": " << rhai_test::run(r.script);
    }
}

// A name the engine's resolver answers with a shared cell: a closure made
// where the name is read captures that cell, so it calls the functions the
// cell's map holds and writes into it, as code outside closures does.
TEST(RhaiClosures, ResolvedSharedCellsAreCapturedAsThemselves) {
    platform::rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    // The map comes from a script, so "twice" holds a real function pointer.
    auto made = e.eval("#{twice: |x| x * 2, n: 1}");
    ASSERT_TRUE(made);
    auto held = platform::rhai::Value::shared(*made);
    // The lambda keeps its own handle on the cell and gives out a copy for each lookup. The copies
    // still refer to one map, or the write in the last row would be lost.
    e.set_variable_resolver([held](std::string_view name) -> std::optional<platform::rhai::Value> {
        if (name == "held") return held;
        // Other names are left to the normal lookup, which lets scripts find their own f.
        return std::nullopt;
    });
    // All rows share this engine and its cell, so the row that changes n comes last and a row
    // added after it would start with n at 5.
    run_table(e, {
                     {"called outside a closure", "held.twice(2)", "4"},
                     {"called in a closure", "let f = || held.twice(21); f.call()", "42"},
                     {"written in a closure", "let f = || { held.n = 5; }; f.call(); held.n", "5"},
                 });
}

}  // namespace
