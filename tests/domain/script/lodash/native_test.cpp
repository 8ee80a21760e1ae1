// The plain lodash script functions that translated scripts call directly.
#include <gtest/gtest.h>

#include "domain/script/js/support.h"
#include "domain/script/library_engine.h"

using library_test::Case;

// Each row is a script and the debug text of its result: strings come out quoted, (), which also
// stands for null here, is a value of its own, and floats keep a decimal point. The sums and
// clamps therefore read as 3.0 and 5.0 even when the input was whole.
TEST(LodashNative, Functions) {
    // Several rows pin edge cases. A null found by get is kept, and the default replaces it just
    // for a missing key or the __js_proto marker. uniq treats 2 and "2" as the same, while
    // is_equal tells 1 from "1". A chunk size or step of 0 acts as 1, and a step pointing away
    // from the end gives an empty array. Starting at 9223372036854775806 with step 5, the next
    // value would overflow, so the range must stop after its first element.
    std::vector<Case> const cases = {
        {R"(let o = #{a: #{b: 7}}; [get(o, "$.a.b", 0), get(o, ".a.b", 0), get(o, "a.b", 0)])", "[7, 7, 7]"},
        {R"(get(#{a: 1, f: |x| x, __js_proto: 2, n: js_null()}, "$$..", 0))", R"(#{"a": 1, "n": ()})"},
        {R"(get(#{a: js_null()}, "a", 5))", "()"},
        {R"(get(#{a: 1}, "b", 5))", "5"},
        {R"(get(#{__js_proto: 1}, "__js_proto", 5))", "5"},
        {R"(get(#{items: [#{id: 3}]}, "items[0].id", 0))", "3"},
        {R"([has(#{a: ()}, "a"), has(#{a: 1}, "b"), has(#{__js_type: 1}, "__js_type")])",
         "[true, false, false]"},
        {R"([is_empty(js_null()), is_empty(0), is_empty(""), is_empty(#{}), is_empty(()), is_empty([1])])",
         "[false, false, true, true, true, false]"},
        {R"(pick(#{b: 1, a: 2, z: 3}, ["a", "b", "c"]))", R"(#{"b": 1, "a": 2})"},
        {R"(omit(#{b: 1, a: 2, z: 3}, ["a", "a"]))", R"(#{"b": 1, "z": 3})"},
        {R"(uniq([1, 1.0, 2, "2", 1]))", R"([1, 2])"},
        {R"(flatten([1, [2, [3]], []]))", "[1, 2, [3]]"},
        {R"([chunk([1, 2, 3, 4, 5], 2), chunk([1, 2], 0), chunk([], 3)])",
         "[[[1, 2], [3, 4], [5]], [[1], [2]], []]"},
        {R"(merge(#{a: 1, b: #{x: 1}}, #{b: #{y: 2}, c: (), a: 3}))",
         R"(#{"a": 3, "b": #{"y": 2}, "c": ()})"},
        {R"(clone_deep([1, #{a: 2}]))", R"([1, #{"a": 2}])"},
        {R"([range(5, 2), range(0, 3), range(4, 4)])", "[[5, 4, 3], [0, 1, 2], []]"},
        {R"([range_step(0, 10, 3), range_step(0, 10, -1), range_step(0, 3, 0), range_step(5, 0, -2)])",
         "[[0, 3, 6, 9], [], [0, 1, 2], [5, 3, 1]]"},
        {R"(range_step(9223372036854775806, 9223372036854775807, 5))", "[9223372036854775806]"},
        {R"(range_step(-9223372036854775807 - 1, -9223372036854775807, 9223372036854775807))",
         "[-9223372036854775808]"},
        {R"(range(-2, 1))", "[-2, -1, 0]"},
        {R"([is_equal([1, #{a: 2.0}], [1, #{a: 2}]), is_equal(1, "1")])", "[true, false]"},
        {R"(object_defaults(#{a: 1, u: ()}, [5, #{a: 2, b: 3, u: 4}, #{b: 9}]))",
         R"(#{"a": 1, "u": 4, "b": 3})"},
        {R"(flatten_deep([1, [2, [3, [4, [5]]]], [], "x"]))", R"([1, 2, 3, 4, 5, "x"])"},
        {R"(compact([0, 1, false, 2, "", 3, (), js_null(), 0.0 / 0.0, "a"]))", R"([1, 2, 3, "a"])"},
        {R"(difference([1, 2, 3, 2], [2, [3]]))", "[1]"},
        {R"([intersection([[1, 2, 2, 3], [2, 3, 4]]), intersection([[1, 2], 5]), intersection([]), intersection([[1, 1]])])",
         "[[2, 3], [], [], [1]]"},
        {R"(uniq_by([#{"a.b": 1, n: 1}, #{"a.b": 1, n: 2}, #{n: 3}, #{"a.b": js_null(), n: 4}], "a.b").map(|o| o.n))",
         "[1, 3]"},
        {R"(uniq_by([1, 1, 2], |x| 0))", "[1, 2]"},
        {R"([lodash_sum([], ()), lodash_sum(["1", "2"], ()), lodash_sum(5, ())])", "[-0.0, 3.0, -0.0]"},
        {R"([lodash_extreme("min", [3, "1", "x"], ()), lodash_extreme("minBy", [3, 1], ()), lodash_extreme("MIN", [3, 1], ()), lodash_extreme("max", [], ()), lodash_extreme("max", ["x"], ())])",
         "[1.0, 1.0, 3.0, (), ()]"},
        {R"([lodash_clamp(5, 10, 1), lodash_clamp(15, 1, 10), lodash_clamp(5, 0.0 / 0.0, 3), lodash_clamp(0.0 / 0.0, 1, 2)])",
         "[5.0, 10.0, 3.0, NaN]"},
        {R"(lodash_clamp(5, 0.0 / 0.0, 0.0 / 0.0))", "NaN"},
    };
    auto engine = library_test::library_engine();
    // The script is streamed on failure because the loop gives no other hint which row went wrong.
    for (auto const& c : cases) EXPECT_EQ(library_test::run(engine, c.script), c.expected) << c.script;
}

// The length has to be worked out before anything is built: the widest range here would have 2^64
// - 1 elements, which does not even fit a signed 64-bit count.
TEST(LodashNative, SizesAreBounded) {
    auto engine = library_test::library_engine();
    // The limit is inclusive, so range(0, 100) still succeeds with exactly 100 elements and
    // range(0, 101) is refused.
    engine.limits.max_array_size = 100;
    std::vector<Case> const cases = {
        {R"(range(0, 101))", "error: RangeError: Invalid array length"},
        {R"(range(0, 100).len())", "100"},
        {R"(range(-9223372036854775807 - 1, 9223372036854775807))",
         "error: RangeError: Invalid array length"},
        {R"(range_step(0, 9223372036854775807, 1))", "error: RangeError: Invalid array length"},
    };
    for (auto const& c : cases) EXPECT_EQ(library_test::run(engine, c.script), c.expected) << c.script;
}

TEST(LodashNative, JoinsValues) {
    // Only the lodash functions: the value model's own js_join takes arrays
    // first in a full engine (see the registry test).
    platform::rhai::Engine engine;
    domain::script::lodash::register_fns(engine);
    // The rows call js_null(), which this engine gets from this registration and not from
    // register_fns.
    engine.register_fn("js_null", {},
                       [](platform::rhai::CallContext&, std::span<platform::rhai::Value* const>) {
                           return platform::rhai::NativeResult(domain::script::js::js_null());
                       });
    // Undefined and null join as empty text but keep their place, hence the three commas in
    // "1,,,a". A () separator joins with nothing, and a value that is not an array gives empty
    // text. A nested array is joined with commas whatever the outer separator is.
    std::vector<Case> const cases = {
        {R"([js_join([1, (), js_null(), "a"], ","), js_join([1, (), js_null(), "a"], ()), js_join(5, ",")])",
         R"(["1,,,a", "1a", ""])"},
        {R"(js_join([[1, 2], #{}, 1.5], "|"))", R"("1,2|[object Object]|1.5")"},
    };
    for (auto const& c : cases) EXPECT_EQ(library_test::run(engine, c.script), c.expected) << c.script;
}

TEST(LodashNative, FlattenDeepIsIterativeAndBounded) {
    using platform::rhai::Value;
    auto engine = library_test::library_engine();
    platform::rhai::Scope scope;
    // With 100000 levels of nesting, a walk that called itself once per level could exhaust the
    // native stack.
    scope.push("deep", js_test::nested_arrays(100000));
    // The cell contains itself, so flattening it has no natural end and must be stopped by a
    // limit.
    js_test::SelfHolding loop;
    scope.push("cyc", loop.cell);
    // This runs before the growth limit is lowered, so the deep walk is measured against the
    // engine's usual limits.
    auto deep = engine.eval_with_scope(scope, "flatten_deep([deep])");
    ASSERT_TRUE(deep);
    EXPECT_EQ(engine.debug(*deep), "[1]");
    // Without an array size limit the growth bound caps the walk.
    engine.limits.max_growth_bytes = 1000 * sizeof(Value);
    auto looped = engine.eval_with_scope(scope, "flatten_deep([cyc])");
    ASSERT_FALSE(looped);
    EXPECT_EQ(js_test::error_text(looped.error()), "RangeError: Invalid array length");
    // The scope was declared before the loop and would be destroyed after it, so its handle on the
    // cell is dropped here, while the loop still exists.
    scope.clear();
}
