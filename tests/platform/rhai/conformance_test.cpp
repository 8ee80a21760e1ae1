// Behaviours where the engine once differed from the reference engine: safe
// navigation chains, open ranges, eval's block scope, literal index checks,
// back-tick keys, switch on ranges and callbacks named by a string.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::run_table;

// A `?.` or `?[` that meets `()` gives `()` for the rest of its chain, so later properties,
// indexes and calls are not looked up. The check belongs to that link alone: with `#{a: ()}` in x,
// `x?.a` goes through and the plain `.b` after it fails.
TEST(RhaiConformance, SafeNavigationEndsTheWholeChain) {
    // The rows that build arrays check where the cut stops. In `[x?.a.b, y.z, y.z + 1]` the first
    // element is `()`, yet the other two still give 1 and 2.
    run_table({
        {"properties", "let x = (); x?.foo.bar.baz", "()"},
        {"method at the end", "let x = (); x?.foo.bar()", "()"},
        {"indexes", "let x = (); x?[1].a[2]", "()"},
        {"a method result", "fn f() { () } f()?.a.b.len()", "()"},
        {"only a () before ?. stops it", "let x = #{a: ()}; x?.a.b",
         "ERR: Unknown property 'b' - a getter is not registered for type '()' (line 1, position 24)"},
        {"a value goes through", "let x = #{a: #{b: 3}}; x?.a.b", "3"},
        {"the next expression is not cut", "let x = (); let y = #{z: 1}; [x?.a.b, y.z, y.z + 1]",
         "[(), 1, 2]"},
        {"an index inside a cut chain", "let x = (); let m = #{k: 1}; [x?.a[m?.k].b, m?.k]", "[(), 1]"},
        {"assignment through a cut chain changes nothing", "let x = (); x?.a.b = 5; x", "()"},
    });
}

// A range without a start begins at 0, and one without an end reports the largest i64 as its `end`
// while still printing as `3..`. The case `..=9` therefore takes 5.
TEST(RhaiConformance, OpenRanges) {
    run_table({
        {"string slice", "let y = \"hello\"; y[..]", "\"hello\""},
        {"crop to the end", "let y = \"hello\"; crop(y, ..=); y", "\"hello\""},
        {"bare ranges as values", "[.., ..=, 3..]", "[0.., 0..=, 3..]"},
        {"open end", "let r = 3..; [r.start, r.end]", "[3, 9223372036854775807]"},
        {"switch case", "switch 5 { ..=9 => 1, _ => 2 }", "1"},
    });
}

// A `let` in eval text belongs to the block around the eval call: foo reads 123 inside it and 42
// again after the brace. The assignment `a = 5` outlives the block because it declares nothing. In
// the loop row s is 0 + 1 + 2 = 3.
TEST(RhaiConformance, EvalVariablesEndWithTheirBlock) {
    run_table({
        {"outer variable kept", "let foo = 42; { { eval(\"let foo = 123\"); } } foo", "42"},
        {"same block shadows", "let foo = 42; { eval(\"let foo = 123\"); foo }", "123"},
        {"top level", "let foo = 42; eval(\"let foo = 123\"); foo", "123"},
        {"new name ends with the block", "{ eval(\"let x = 1\"); } x",
         "ERR: Variable not found: x (line 1, position 24)"},
        {"new name in the block", "{ eval(\"let b = 2\"); b }", "2"},
        {"assignment reaches the outer variable", "let a = 1; { eval(\"a = 5\"); } a", "5"},
        {"in a function", "fn f() { let q = 1; { eval(\"let q = 2\"); } q } f()", "1"},
        {"each loop turn", "let s = 0; for i in 0..3 { eval(\"let t = i\"); s += t; } s", "3"},
        {"if branch", "let v = 0; if true { eval(\"let v = 9\"); } v", "0"},
    });
}

// With a literal on both sides, a mismatch is a syntax error placed at the index, column 11 in
// `[1, 2, 3]["x"]`. Once a variable holds the array, the same index fails at run time with other
// wording. Among the right kinds, `5[0]` reads the lowest bit of binary 101, hence true.
TEST(RhaiConformance, LiteralIndexOfTheWrongKind) {
    run_table({
        {"array by string", "[1, 2, 3][\"x\"]",
         "ERR: Syntax error: Array, string or bit-field expects numeric index, not a string (line 1, "
         "position 11)"},
        {"array by char", "[1, 2, 3]['x']",
         "ERR: Syntax error: Array, string or bit-field expects integer index, not a character (line 1, "
         "position "
         "11)"},
        {"map by number", "#{a: 1}[1]",
         "ERR: Syntax error: Object map expects string index, not a number (line 1, position 9)"},
        {"map by unit", "#{a: 1}[()]",
         "ERR: Syntax error: Object map expects string index, not () (line 1, position 9)"},
        {"string by float", "\"abc\"[1.5]",
         "ERR: Syntax error: Array, string or bit-field expects integer index, not a float (line 1, position "
         "7)"},
        {"integer by bool", "5[true]",
         "ERR: Syntax error: Array, string or bit-field expects integer index, not a boolean (line 1, "
         "position 3)"},
        {"right kinds", "[#{a: 1}[\"a\"], [1, 2][1], \"ab\"[0], 5[0]]", "[1, 2, a, true]"},
        {"a variable is checked when it runs", "let a = [1]; a[\"x\"]",
         "ERR: Indexer unavailable: array [string] (line 1, position 16)"},
    });
}

TEST(RhaiConformance, SmallerForms) {
    // Ranges in a switch are compared by bounds and kind, not by containment: `1..=3` skips
    // `1..3`, and `2..3` does not match `1..3`. In the first index_of row, calling the function
    // `b` would accept element 0, so the result 1 shows that the text was searched for as a value.
    // With `Fn("even")` from position 2, the 3 is passed over and the 4 at index 3 is found.
    run_table({
        {"back-tick keys", "#{`a`: 1, `b c`: 2, ``: 3}", "#{\"a\": 1, \"b c\": 2, \"\": 3}"},
        {"interpolated key", "let x = 1; #{`a${x}`: 1}",
         "ERR: Syntax error: Expecting name of a property (line 1, position 14)"},
        {"switch on a range matches a range case of the same bounds",
         "let x = 1..42; [switch x { 1..42 => true, _ => false }, switch 1..=3 { 1..3 => 1, 1..=3 => 2, _ => "
         "3 }, "
         "switch 2..3 { 1..3 => 1, _ => 0 }]",
         "[true, 2, 0]"},
        {"index_of a text looks for the text", "fn b(x) { true } [\"a\", \"b\"].index_of(\"b\")", "1"},
        {"index_of a text from a position", "[\"hello\", 1, \"hello\"].index_of(\"hello\", 1)", "2"},
        {"index_of by a function pointer", "fn even(x) { x % 2 == 0 } [1, 2, 3, 4].index_of(Fn(\"even\"), 2)",
         "3"},
        {"a literal indexed by a boolean expression", "[1, 2, 3][true && false]",
         "ERR: Syntax error: Array, string or bit-field expects integer index, not a boolean (line 1, "
         "position 11)"},
        {"a literal map indexed by a boolean expression", "#{a: 1}[true || false]",
         "ERR: Syntax error: Object map expects string index, not a boolean (line 1, position 9)"},
        {"not on a literal fails when it runs", "!5",
         "ERR: Function not found: ! (i64) (line 1, position 1)"},
        {"contains still compares", "[\"a\", \"b\"].contains(\"b\")", "true"},
    });
}

}  // namespace
