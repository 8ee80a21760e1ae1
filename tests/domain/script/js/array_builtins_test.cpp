/*
 * Runs small scripts that use the JavaScript-style array functions and compares the debug text of
 * their result with the expected text. The tests cover methods that change an array in place, then
 * conversions and slices, then functions that call back into the script. A script that fails gives
 * a text starting with "error: ", so failures are compared the same way as values. Host objects
 * have no script literal here, so they are passed to the native function directly.
 */
#include "domain/script/js/array_builtins.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"

namespace {

using namespace js_test;

// `result` is debug text: strings appear in quotes and undefined appears as `()`. The text "102"
// and the number 102 are therefore different results.
struct Snippet {
    char const* name;
    char const* script;
    char const* result;
};

// A mismatch does not stop the loop, so one run reports every failing snippet by its name.
void expect_all(std::initializer_list<Snippet> cases) {
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

// The `js_` methods write to the variable or map member they are called on, while copies made
// earlier, and the array that `js_reverse` returns, stay independent. Without a comparator the
// elements are ordered as texts, so 10 comes before 9. Comparator answers are turned into numbers:
// the text "1" counts as positive and puts 2 before 1. After a throw the array must still read [3,
// 1, 2], so a half-sorted order may not reach the variable.
TEST(ScriptValueArrays, InPlaceChanges) {
    expect_all({
        {"push changes the variable", "let a = [1, 2, 3]; let n = a.js_push([4, 5]); [n, a]",
         "[5, [1, 2, 3, 4, 5]]"},
        {"push in a map member", "let m = #{ a: [1] }; m.a.js_push([2]); m", R"(#{"a": [1, 2]})"},
        {"array_push leaves it", "let a = [1]; let b = js_array_push(a, 2); [a, b]", "[[1], [1, 2]]"},
        {"reverse", "let a = [1, 2, 3]; let r = a.js_reverse(); r.push(9); [a, r]",
         "[[3, 2, 1], [3, 2, 1, 9]]"},
        {"a copy elsewhere is untouched", "let a = [1, 2]; let b = a; a.js_reverse(); b", "[1, 2]"},
        {"default sort compares texts", "let a = [10, 9, 1]; a.js_sort(); a", "[1, 10, 9]"},
        {"undefined goes last", "let a = [(), 2, (), 1]; a.js_sort()", "[1, 2, (), ()]"},
        {"stable", R"(let a = [#{k: 1, n: "a"}, #{k: 1, n: "b"}]; a.js_sort(|x, y| 0); [a[0].n, a[1].n])",
         R"(["a", "b"])"},
        {"comparator order", "let a = [3, 1, 2]; a.js_sort(|x, y| y - x); a", "[3, 2, 1]"},
        {"comparator answering text", R"(let a = [1, 2]; a.js_sort(|x, y| "1"); a)", "[2, 1]"},
        {"undefined comparator", "let a = [10, 9, 1]; a.js_sort(()); a", "[1, 10, 9]"},
        {"a throwing comparator leaves the array",
         R"(let a = [3, 1, 2]; let calls = 0; let r = "sorted";
            try { a.js_sort(|x, y| { calls += 1; if calls == 2 { throw "Error: cmp" } x - y }); }
            catch (e) { r = e; }
            [r, a])",
         R"(["Error: cmp", [3, 1, 2]])"},
        {"join", R"(js_join([1, (), js_null(), [2, 3]], "-"))", R"("1---2,3")"},
        {"join without separator", R"(js_join([1, (), js_null(), [2, 3]]))", R"("1,,,2,3")"},
        {"join with undefined", "js_join([1, 2], ())", R"("1,2")"},
        {"join with a number", "js_join([1, 2], 0)", R"("102")"},
        {"trim needs a string", "js_trim(5)",
         "error: Function not found: js_trim (i64) (line 1, position 1)"},
    });
}

// Values that cannot be iterated count as empty here and raise no error. A negative start counts
// from the end: -2 on five elements means index 3, which gives [4, 5]. NaN counts as 0. With
// "substring" and the bounds 2 and 0, a string would have its bounds swapped, but an array gives
// an empty list.
TEST(ScriptValueArrays, FromExtendAndSlice) {
    expect_all({
        {"from a string", R"(js_array_from("a😀"))", R"(["a", "😀"])"},
        {"from a number", "js_array_from(5)", "[]"},
        {"from a plain object", "js_array_from(#{ a: 1 })", "[]"},
        {"from an array copies", "let a = [1]; let b = js_array_from(a); b.push(2); [a, b]", "[[1], [1, 2]]"},
        {"extend by a number", "js_array_extend([1], 5)", "[1]"},
        {"extend by a string", R"(js_array_extend([1], "ab"))", R"([1, "a", "b"])"},
        {"extend by an array", "js_array_extend([1], [2, [3]])", "[1, 2, [3]]"},
        {"slice", "js_array_slice([1, 2, 3, 4, 5], -2, ())", "[4, 5]"},
        {"slice with NaN", "js_array_slice([1, 2, 3], 0.0 / 0.0, 2)", "[1, 2]"},
        {"slice of an empty range", "js_array_slice([1, 2, 3], 2, 1)", "[]"},
        {"js_slice on an array ignores the method", R"(js_slice([1, 2, 3], "substring", 2, 0))", "[]"},
    });
    auto engine = script_engine();
    // One host object carries an array and the other does not, which shows that a host without one
    // converts to an empty list.
    Value host = make_host([](TestHost& h) { h.array = std::vector<Value>{num(1), num(2)}; });
    Value bare = make_host([](TestHost&) {});
    // The native functions need a call context, so they run inside a call made by the engine. No
    // script functions are needed, hence the empty definitions.
    auto r = with_context(engine, "", [&](rhai::CallContext& ctx) -> rhai::NativeResult {
        return arr(
            {domain::script::js::js_array_from(ctx, host), domain::script::js::js_array_from(ctx, bare)});
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(rhai::debug_text(*r), "[[1, 2], []]");
}

// The last argument is the number of parameters the callback wants: 3 passes element, index and
// array, and 1 passes the element alone. Answers are judged by truthiness, so null means not found
// and 0 ends `every`, which leaves n at 2 for three elements. The array a callback receives is a
// copy, so pushing to it does not change `a`.
TEST(ScriptValueArrays, IterationCallbacks) {
    expect_all({
        {"forEach sees element, index and array",
         "let seen = []; js_array_for_each([7, 8], |e, i, a| { seen.push([e, i, a.len()]); }, 3); seen",
         "[[7, 0, 2], [8, 1, 2]]"},
        {"forEach gives undefined", "js_array_for_each([1], |e| 1, 1)", "()"},
        {"every on an empty array", "js_array_every([], |e| false, 1)", "true"},
        {"every stops at the first falsy answer",
         "let n = 0; let r = js_array_every([1, 0, 1], |e| { n += 1; e }, 1); [r, n]", "[false, 2]"},
        {"findIndex on an empty array", "js_array_find_index([], |e| true, 1)", "-1"},
        {"findIndex with a callback answering null", "js_array_find_index([1, 2], |e| js_null(), 1)", "-1"},
        {"findIndex with one declared parameter", "js_array_find_index([5, 6], |e| e == 6, 1)", "1"},
        {"a throwing callback", R"(js_array_for_each([1, 2], |e| { if e == 2 { throw "Error: two" } }, 1))",
         "error: Error: two"},
        {"the array as it was at the call",
         "let a = [1, 2]; let n = 0; js_array_for_each(a, |e| { n += 1; }, 1); n", "2"},
        {"a callback changing its array copy",
         "let a = [1, 2]; js_array_for_each(a, |e, i, arr| { arr.push(0); }, 3); a", "[1, 2]"},
    });
}

}  // namespace
