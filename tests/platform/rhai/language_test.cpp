// Each construct of the language with its result (debug form) or its error.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

// Runs the rows in order and compares text with text: rhai_test::run turns the outcome of a script
// into a string, so one table can hold values and failures alike. A failure is written as ERR:
// followed by the message and, where there is one, the position. A string result keeps its quotes
// while a char is printed bare, so a string x and a char x can be told apart in the expected
// column.
void run_table(std::initializer_list<Case> cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports the other broken rows
    // too. The name and script are streamed because the rows share this one source line, which
    // could not say which of them failed.
    for (auto const& c : cases) EXPECT_EQ(rhai_test::run(c.script), c.expected) << c.name << ": " << c.script;
}

// The edges of number parsing matter most here. Sixteen hex f digits fill 64 bits, which read as a
// signed integer is -1. The digits of the minimum integer are one more than the largest positive
// value, so the sign has to be taken together with them or the result would turn into a float, as
// the twenty nines do. Nested comments must be counted: if the first closing mark ended the
// comment, the c and the second mark would be left over as code.
TEST(RhaiLanguage, Literals) {
    // Two layers of escaping meet in the rows. In an ordinary C++ literal a doubled backslash
    // reaches the script as one, while an R"(...)" literal passes it unchanged. The debug form
    // then escapes the result again: a back-tick string holding a, a backslash and n is printed
    // with two backslashes, because no newline was made of it.
    run_table({
        {"integer with separators", "1_000_000", "1000000"},
        {"hex", "0xff", "255"},
        {"octal", "0o17", "15"},
        {"binary", "0b1010", "10"},
        {"hex of all ones is -1", "0xffffffffffffffff", "-1"},
        {"minimum integer", "-9223372036854775808", "-9223372036854775808"},
        {"oversized decimal is a float", "99999999999999999999", "1e20"},
        {"float", "1.5", "1.5"},
        {"float with exponent", "1e5", "100000.0"},
        {"trailing dot float", "1.", "1.0"},
        {"char", "'x'", "x"},
        {"char escape", "'\\u0041'", "A"},
        {"string escapes", R"("a\tb\"c\x41")", R"("a\tb\"cA")"},
        {"doubled quote", R"("a""b")", R"("a\"b")"},
        {"raw string", R"(#"a\n"b"#)", R"("a\\n\"b")"},
        {"back-tick verbatim", "`a\\n`", R"("a\\n")"},
        {"interpolation", "let x = 2; `x=${x * 2}!`", R"("x=4!")"},
        {"nested interpolation", "`a${ `b${1}` }c`", R"("ab1c")"},
        {"unit", "()", "()"},
        {"array trailing comma", "[1, 2,]", "[1, 2]"},
        {"map keeps insertion order", "#{b: 1, a: 2, \"c d\": 3}", R"(#{"b": 1, "a": 2, "c d": 3})"},
        {"range", "1..5", "1..5"},
        {"inclusive range", "1..=5", "1..=5"},
        {"nested comments", "/* a /* b */ c */ 42 // end", "42"},
    });
}

// Several rows pin choices that differ from C++. A shift binds tighter than plus, so 1 + 2 << 3 is
// 1 + 16 = 17 and not 24. Power groups from the right, 2 ** 9 = 512 where the left grouping gives
// 64, and the minus sign is applied before it, so -2 ** 2 is 4. Floats are equal within a
// tolerance, which makes 0.1 + 0.2 equal 0.3, yet infinity differs from itself, as inf - inf is
// NaN.
TEST(RhaiLanguage, Operators) {
    // Shift counts outside the width are defined: a negative count shifts the other way, 1 << 64
    // gives 0, and -8 >> 70 is filled with the sign to -1. The unsigned shift works on the low 32
    // bits: -1 >>> 28 leaves four ones, 15, and -16 is 0xfffffff0, which shifted by 2 is
    // 1073741820. In the short circuit rows the right side divides by zero, so evaluating it would
    // show as an error.
    run_table({
        {"precedence", "1 + 2 * 3", "7"},
        {"shift binds tighter than plus", "1 + 2 << 3", "17"},
        {"power is right associative", "2 ** 3 ** 2", "512"},
        {"unary binds tighter than power", "-2 ** 2", "4"},
        {"integer division truncates", "-7 / 2", "-3"},
        {"remainder has the dividend's sign", "-7 % 3", "-1"},
        {"int and float mix", "1 + 0.5", "1.5"},
        {"float power", "2 ** 0.5 > 1.41", "true"},
        {"epsilon equality", "0.1 + 0.2 == 0.3", "true"},
        {"inf is not equal to itself", "let i = 1.0 / 0.0; i == i", "false"},
        {"string concat with number", R"("a" + 1 + 'b')", R"("a1b")"},
        {"number before string", R"(1 + "a")", R"("1a")"},
        {"string plus unit", R"("a" + ())", R"("a")"},
        {"string minus removes all", R"("banana" - "a")", R"("bnn")"},
        {"char equals one-char string", R"('x' == "x")", "true"},
        {"string comparison", R"("abc" < "abd")", "true"},
        {"different kinds compare false", R"(1 == "1")", "false"},
        {"different kinds not equal", R"(1 != "1")", "true"},
        {"different kinds ordering false", R"(1 < "1")", "false"},
        {"unit equals unit", "() == ()", "true"},
        {"bool ordering", "false < true", "true"},
        {"bitwise", "6 & 3 | 8 ^ 1", "11"},
        {"shift negative count", "8 << -1", "4"},
        {"shift past width", "1 << 64", "0"},
        {"arithmetic shift fill", "-8 >> 70", "-1"},
        {"unsigned shift", "-1 >>> 28", "15"},
        {"unsigned shift assign", "let x = -16; x >>>= 2; x", "1073741820"},
        {"short circuit and", "false && (1 / 0 == 1)", "false"},
        {"short circuit or", "true || (1 / 0 == 1)", "true"},
        {"logical and on bools", "true & false", "false"},
        {"coalesce", "() ?? () ?? 3", "3"},
        {"coalesce keeps first value", "false ?? 3", "false"},
        {"in string", R"("b" in "abc")", "true"},
        {"not in array", "4 !in [1, 2]", "true"},
        {"in map", R"("a" in #{a: 1})", "true"},
        {"in range", "3 in 1..3", "false"},
        {"array concat", "[1] + [2]", "[1, 2]"},
        {"map merge", "#{a: 1, b: 2} + #{a: 3}", R"(#{"a": 3, "b": 2})"},
        {"array equality", "[1, [2]] == [1, [2]]", "true"},
        {"op-assign changes kind", "let x = 5; x += \"a\"; x", R"("5a")"},
        {"op-assign int to float", "let x = 1; x += 1.5; x", "2.5"},
        {"array += value pushes", "let a = [1]; a += 2; a += [3, 4]; a", "[1, 2, 3, 4]"},
    });
}

// Blocks and control statements are also values, and the rows fix which ones yield something. A
// last expression keeps its value even with a semicolon after it, a let yields unit, and an if
// whose condition fails without an else yields unit too. A break may carry a value out of a loop:
// the fourth pass of the loop row has i == 4 and leaves with 40.
TEST(RhaiLanguage, StatementsAndBlocks) {
    // The loop over an array that it also pushes to ends after two passes, since it walks a copy
    // taken at the start; on the live array it would keep finding new elements. In a for with a
    // counter the element comes first and the counter starts at 0. A switch case whose condition
    // fails passes control on to the next case for the same value. The float 7.5 falls in an
    // integer range, but 1.0 does not match the integer case 1.
    run_table({
        {"block value", "{ let a = 1; a + 1 }", "2"},
        {"trailing semicolon keeps value", "40 + 2;", "42"},
        {"let yields unit", "let a = 1;", "()"},
        {"let without value", "let a; a", "()"},
        {"shadowing", "let x = 1; let x = x + 1; x", "2"},
        {"block scope", "let x = 1; { let x = 5; } x", "1"},
        {"if as value", "let x = if 1 > 2 { \"a\" } else { \"b\" }; x", R"("b")"},
        {"else if", "let n = 5; if n < 3 { 1 } else if n < 6 { 2 } else { 3 }", "2"},
        {"if without else is unit", "if false { 1 }", "()"},
        {"while", "let i = 0; while i < 5 { i += 1; } i", "5"},
        {"loop break value", "let i = 0; loop { i += 1; if i == 4 { break i * 10; } }", "40"},
        {"do while", "let i = 0; do { i += 1; } while i < 3; i", "3"},
        {"do until", "let i = 10; do { i += 1; } until i > 3; i", "11"},
        {"do continue skips the test",
         "let i = 0; let n = 0; do { i += 1; if i < 3 { continue; } n += 1; } while i < 5; n", "3"},
        {"for over range", "let s = 0; for i in 0..5 { s += i; } s", "10"},
        {"for over inclusive range", "let s = 0; for i in 1..=4 { s += i; } s", "10"},
        {"for with counter", "let s = \"\"; for (c, i) in \"ab\" { s += `${i}${c}`; } s", R"("0a1b")"},
        {"for over array", "let s = 0; for v in [1, 2, 3] { if v == 2 { continue; } s += v; } s", "4"},
        {"for break value", "for v in [1, 2, 3] { if v == 2 { break v * 100; } }", "200"},
        {"for over a copy", "let a = [1, 2]; for v in a { a.push(v); } a", "[1, 2, 1, 2]"},
        {"switch value", "switch 2 { 1 => \"one\", 2 => \"two\", _ => \"many\" }", R"("two")"},
        {"switch alternatives", "switch 'b' { 'a' | 'b' => 1, _ => 2 }", "1"},
        {"switch condition", "let x = 5; switch x { 5 if x > 10 => 1, 5 => 2, _ => 3 }", "2"},
        {"switch range", "switch 7 { 0..5 => 1, 5..=10 => 2, _ => 3 }", "2"},
        {"switch float in range", "switch 7.5 { 5..=10 => 2, _ => 3 }", "2"},
        {"switch matches by type", "switch 1.0 { 1 => \"int\", _ => \"other\" }", R"("other")"},
        {"switch no match", "switch 9 { 1 => 1 }", "()"},
        {"switch on string", R"(switch "hi" { "hi" => { let a = 1; a + 1 } _ => 0 })", "2"},
        {"return at top level", "return 5; 6", "5"},
        {"top-level exit", "exit(7); 8", "7"},
    });
}

// Arguments are passed by value, also when a closure has captured the variable and made it shared,
// while a method-style call binds this to the caller's variable: x.inc(5) turns 1 into 6. A
// function does not see the variables around its definition. Its error has two parts, the place
// inside the body and, on a second line, the place of the call, so the columns 21 and 25 change
// with any edit to the script text.
TEST(RhaiLanguage, Functions) {
    // Some rows guard the variable stack while arguments are being evaluated. A block in the first
    // argument declares x, and y must still be found for the second: 6 + 5 = 11. A variable made
    // by eval in an argument stays visible after the call, giving 3 + 3. When the second argument
    // fails, the first has already been evaluated and must be dropped, or z and r would be looked
    // up in the wrong place. Curried values go in front of the call's own arguments.
    run_table({
        {"call before definition", "f(2); fn f(x) { x * 2 }", "4"},
        {"overload by arity", "fn f() { 0 } fn f(a) { a } fn f(a, b) { a + b } [f(), f(1), f(1, 2)]",
         "[0, 1, 3]"},
        {"return", "fn f(x) { if x > 0 { return \"pos\"; } \"neg\" } f(1) + f(-1)", R"("posneg")"},
        {"arguments are copies", "fn f(a) { a.push(9); a } let x = [1]; let y = f(x); [x, y]",
         "[[1], [1, 9]]"},
        {"functions do not see outer variables", "let x = 1; fn f() { x } f()",
         "ERR: Variable not found: x (line 1, position 21)\nin call to function 'f' (line 1, position 25)"},
        {"recursion", "fn fact(n) { if n <= 1 { 1 } else { n * fact(n - 1) } } fact(20)",
         "2432902008176640000"},
        {"method style binds this", "fn inc(d) { this += d; } let x = 1; x.inc(5); x", "6"},
        {"this in map method", "fn set_a(v) { this.a = v; } let m = #{a: 1}; m.set_a(3); m.a", "3"},
        {"typed method", "fn int.double() { this * 2 } let x = 21; x.double()", "42"},
        {"arguments declaring variables", "fn f(a, b) { a + b } let y = 5; f({ let x = 1; x + y }, y)", "11"},
        {"calls in arguments", "fn f(a, b) { a * b } fn g(x) { x + 1 } f(g(1), g(g(1)))", "6"},
        {"eval in arguments", "fn f(a) { a } let x = 2; f(eval(\"let z = x + 1; z\")) + z", "6"},
        {"failed argument leaves the variables in place",
         "fn f(a, b) { a } let r = 0; try { f(1, [][0]) } catch { r = 1 } let z = 5; z + r", "6"},
        {"shared argument is copied", "fn f(a) { a += 1; a } let x = 1; let c = || x; [f(x), x]", "[2, 1]"},
        {"typed method needs matching type", "fn int.double() { this * 2 } \"a\".double()",
         "ERR: Function not found: double (&str | ImmutableString | String) (line 1, position 34)"},
        {"bare function name is a pointer", "fn f(x) { x + 1 } let p = f; p.call(1)", "2"},
        {"Fn pointer by name", "fn add(a, b) { a + b } let p = Fn(\"add\"); p.call(1, 2)", "3"},
        {"call function", "fn add(a, b) { a + b } call(Fn(\"add\"), 3, 4)", "7"},
        {"currying", "fn add(a, b) { a + b } let p = Fn(\"add\").curry(10); p.call(5)", "15"},
        {"curry function", "fn add(a, b, c) { a + b + c } let p = curry(Fn(\"add\"), 1, 2); p.call(3)", "6"},
        {"pointer display", "fn add(a, b) { a + b } Fn(\"add\").curry(1)", "Fn(add)"},
        {"obj.call binds this", "fn grow() { this += 1; } let x = 1; x.call(Fn(\"grow\")); x", "2"},
        {"map Fn property as method", "let m = #{n: 1, inc: |d| this.n += d}; m.inc(4); m.n", "5"},
        {"is_def_fn", "fn f(a) {} [is_def_fn(\"f\", 1), is_def_fn(\"f\", 2)]", "[true, false]"},
        {"type_of",
         "[type_of(1), type_of(1.0), type_of(\"\"), type_of('c'), type_of(()), type_of([]), type_of(#{}), "
         "type_of(true), type_of(1..2), type_of(1..=2), type_of(Fn(\"x\"))]",
         R"~(["i64", "f64", "string", "char", "()", "array", "map", "bool", "range", "range=", "Fn"])~"},
        {"method type_of", "1.type_of()", R"("i64")"},
        {"is_def_var", "let x = 1; [is_def_var(\"x\"), is_def_var(\"y\"), { let y = 2; is_def_var(\"y\") }]",
         "[true, false, true]"},
    });
}

// A chain such as a[1].b[0] += 40 has to change the stored container and not a temporary, so the
// rows read the outer variable again afterwards. The same holds for push on a property or an
// element, and for push(a, 1) written as a function. Plain assignment does copy: pushing to b
// leaves a at one element.
TEST(RhaiLanguage, IndexingAndProperties) {
    // Strings are indexed by character, so index 1 of héllo is é although it takes two bytes in
    // UTF-8. Reading with -1 counts from the end, but writing a char with -1 uses index 1 from the
    // start, so abc becomes aXc. An index on an integer picks a bit, lowest first: 5 is 101 in
    // binary, and setting bit 3 of 0 gives 8.
    run_table({
        {"array index", "let a = [1, 2, 3]; a[1]", "2"},
        {"negative array index", "let a = [1, 2, 3]; a[-1]", "3"},
        {"array element assign", "let a = [1, 2, 3]; a[0] = 9; a", "[9, 2, 3]"},
        {"nested assign", "let a = [[1], #{b: [2]}]; a[1].b[0] += 40; a[1].b[0]", "42"},
        {"map property", "let m = #{a: 1}; m.a + m[\"a\"]", "2"},
        {"missing property is unit", "let m = #{}; m.x", "()"},
        {"assign creates key", "let m = #{}; m.x = 1; m[\"y z\"] = 2; m", R"(#{"x": 1, "y z": 2})"},
        {"store keeps position", "let m = #{a: 1, b: 2}; m.a = 3; m", R"(#{"a": 3, "b": 2})"},
        {"safe property on unit", "let x = (); x?.a", "()"},
        {"safe index on unit", "let x = (); x?[0]", "()"},
        {"safe method on unit", "let x = (); x?.len()", "()"},
        {"string index", "\"héllo\"[1]", "é"},
        {"string negative index", "\"abc\"[-1]", "c"},
        {"string char assign", "let s = \"abc\"; s[1] = 'X'; s", R"("aXc")"},
        {"string negative index writes from the start", "let s = \"abc\"; s[-1] = 'X'; s", R"("aXc")"},
        {"substring range", "\"hello\"[1..3]", R"("el")"},
        {"substring inclusive", "\"hello\"[1..=3]", R"("ell")"},
        {"bit read", "let n = 5; [n[0], n[1], n[2]]", "[true, false, true]"},
        {"bit write", "let n = 0; n[3] = true; n", "8"},
        {"property of string via getter", "\"abc\".len", "3"},
        {"method on temporary", "[1, 2].len()", "2"},
        {"push on a property writes back", "let m = #{a: []}; m.a.push(1); m.a.push(2); m",
         R"(#{"a": [1, 2]})"},
        {"push on an element writes back", "let a = [[]]; a[0].push(1); a", "[[1]]"},
        {"function-style by reference", "let a = []; push(a, 1); a", "[1]"},
        {"copies do not share", "let a = [1]; let b = a; b.push(2); [a, b]", "[[1], [1, 2]]"},
    });
}

// A try that succeeds yields the value of its block, but a catch block yields unit, so most rows
// copy the caught value into r, declared outside. A thrown value arrives unchanged, even through a
// function call. An error raised by the engine arrives as a map instead, and when it crosses a
// call its kind becomes ErrorInFunctionCall, with the original text kept in the message.
TEST(RhaiLanguage, TryCatchFinally) {
    // A bare throw passes the current error on inside a catch block; elsewhere it raises a runtime
    // error with no value. The finally block runs after the catch, before an uncaught error
    // reaches the outer try, which gives the order 1 then x, and also when break leaves the loop.
    run_table({
        {"catch thrown value", "try { throw 42; } catch (e) { e }", "()"},
        {"catch variable gets thrown value", "let r; try { throw [1, \"x\"]; } catch (e) { r = e; } r",
         R"([1, "x"])"},
        {"value of successful try", "try { 5 } catch { 6 }", "5"},
        {"catch system-side error map", "let r; try { let x = 1 / 0; } catch (e) { r = e; } r",
         R"(#{"message": "Division by zero: 1 / 0", "error": "ErrorArithmetic"})"},
        {"catch error map with position", "let r; try { undefined_fn(); } catch (e) { r = e; } r",
         R"~(#{"message": "Function not found: undefined_fn ()", "line": 1, "position": 14, "error": "ErrorFunctionNotFound", "function": "undefined_fn ()"})~"},
        {"error through a function", "fn f() { throw \"boom\"; } let r; try { f(); } catch (e) { r = e; } r",
         R"("boom")"},
        {"error map through a function",
         "fn f() { let a = [1]; a[5] } let r; try { f(); } catch (e) { r = e.error + \"|\" + e.message; } r",
         R"("ErrorInFunctionCall|Array index 5 out of bounds: only 1 element in array (line 1, position 25)\nin call to function 'f'")"},
        {"rethrow", "try { try { throw 1; } catch { throw; } } catch (e) { e + 1 }", "()"},
        {"rethrow keeps value", "let r; try { try { throw 1; } catch { throw; } } catch (e) { r = e; } r",
         "1"},
        {"finally runs after catch",
         "let s = []; try { throw 1; } catch { s.push(\"c\"); } finally { s.push(\"f\"); } s",
         R"(["c", "f"])"},
        {"try without catch runs finally and passes the error",
         "let s = []; try { try { throw \"x\"; } finally { s.push(1); } } catch (e) { s.push(e); } s",
         R"([1, "x"])"},
        {"finally runs on break", "let n = 0; loop { try { break; } finally { n += 1; } } n", "1"},
        {"uncaught throw", "throw \"bad\"", "ERR: Runtime error: bad (line 1, position 1)"},
        {"throw unit", "throw;", "ERR: Runtime error (line 1, position 1)"},
    });
}

}  // namespace
