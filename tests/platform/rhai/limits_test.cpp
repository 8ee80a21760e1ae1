// Operation, call-level and expression-depth limits, the progress hook, and
// inputs that must fail cleanly instead of exhausting the native stack.
#include <gtest/gtest.h>

#include <string>

#include "platform/rhai/run_helper.h"

namespace rhai = platform::rhai;

namespace {

// Gives a test an engine of its own with the print and debug callbacks cleared. It is returned by
// value, so the limits a test sets stay within that test.
rhai::Engine quiet_engine() {
    rhai::Engine e;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    return e;
}

// A named predicate lets EXPECT_PRED2 print both strings when it fails, which a bare EXPECT_TRUE
// would not. It serves where the end of a message, usually the position, is not being pinned.
bool starts(std::string const& s, std::string const& prefix) { return s.starts_with(prefix); }

// Builds scripts of a chosen nesting depth. A count of zero or less gives an empty string.
std::string repeat(std::string const& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(RhaiLimits, OperationLimitStopsEndlessLoops) {
    auto e = quiet_engine();
    e.limits.max_operations = 1000;
    // An empty body has no statements to count, so the loop itself must be charged for each pass
    // or this would hang.
    EXPECT_EQ(rhai_test::run(e, "loop { }"), "ERR: Too many operations (line 1, position 1)");
    EXPECT_PRED2(starts, rhai_test::run(e, "let i = 0; while true { i += 1; }"), "ERR: Too many operations");
    // The two scripts before it used up the limit on this same engine. That this one still
    // finishes shows that counting starts again with each run.
    EXPECT_EQ(rhai_test::run(e, "let s = 0; for i in 0..10 { s += i; } s"), "45");
}

TEST(RhaiLimits, TooManyOperationsIsNotCatchable) {
    auto e = quiet_engine();
    e.limits.max_operations = 500;
    // If the error could be caught, the result would be 1 and a script could outlive its limit.
    auto r = rhai_test::run(e, "try { loop { } } catch { 1 }");
    EXPECT_PRED2(starts, r, "ERR: Too many operations");
}

TEST(RhaiLimits, CallLevels) {
    auto e = quiet_engine();
    e.limits.max_call_levels = 96;
    // r(90) is entered 91 times, for n from 90 down to 0, which fits under the 96 levels.
    EXPECT_EQ(rhai_test::run(e, "fn r(n) { if n == 0 { 0 } else { 1 + r(n - 1) } } r(90)"), "90");
    auto deep = rhai_test::run(e, "fn r(n) { if n == 0 { 0 } else { 1 + r(n - 1) } }\nr(200)");
    // Not catchable, and reported at the outermost call.
    EXPECT_EQ(deep, "ERR: Stack overflow (line 2, position 1)");
    EXPECT_PRED2(starts, rhai_test::run(e, "fn r() { r() } try { r() } catch { 1 }"), "ERR: Stack overflow");
}

TEST(RhaiLimits, ClosureRecursionIsBounded) {
    auto e = quiet_engine();
    // f is declared first so that the closure captures that variable; once assigned, f holds the
    // closure that calls it. No limit is set here, so the default call limit has to stop the
    // recursion.
    auto r = rhai_test::run(e, "let f = (); f = || f.call(); f.call()");
    EXPECT_PRED2(starts, r, "ERR: Stack overflow");
}

TEST(RhaiLimits, ExpressionDepthAtTopLevelAndInFunctions) {
    auto e = quiet_engine();
    e.limits.max_expr_depth = 10;
    e.limits.max_fn_expr_depth = 5;
    EXPECT_EQ(rhai_test::run(e, repeat("(", 4) + "1" + repeat(")", 4)), "1");
    auto deep = rhai_test::run(e, repeat("(", 20) + "1" + repeat(")", 20));
    EXPECT_PRED2(starts, deep, "ERR: Syntax error: Expression exceeds maximum complexity (line");
    // Eight parentheses stay below the 10 allowed at the top level but exceed the 5 for functions,
    // so the failure shows that the body is held to its own limit.
    auto in_fn = rhai_test::run(e, "fn f() { " + repeat("(", 8) + "1" + repeat(")", 8) + " } f()");
    EXPECT_PRED2(starts, in_fn, "ERR: Syntax error: Expression exceeds maximum complexity");
}

TEST(RhaiLimits, HostileNestingFailsCleanly) {
    auto e = quiet_engine();
    e.limits.max_expr_depth = 0;  // unlimited still has a safe ceiling
    e.limits.max_fn_expr_depth = 0;
    // The inputs nest different constructs: arrays, parentheses, unary minus, blocks, closures,
    // if, interpolation and maps. Each has to be stopped during parsing, because a parser that
    // recursed once per level would run out of native stack before it could report anything.
    for (std::string s : {repeat("[", 100000), repeat("(", 100000), repeat("-", 100000) + "1",
                          repeat("{", 100000), repeat("|| ", 100000) + "1", repeat("if true { ", 50000),
                          repeat("`${", 50000), repeat("#{a:", 50000)}) {
        auto r = rhai_test::run(e, s);
        // Any syntax error is accepted, since much of this text is also left unclosed. The message
        // shows just the first 12 characters, enough to tell which construct failed without
        // printing the whole input.
        EXPECT_PRED2(starts, r, "ERR: Syntax error:") << s.substr(0, 12);
    }
}

TEST(RhaiLimits, DeeplyNestedValuesAreReleased) {
    auto e = quiet_engine();
    // Releasing the array one recursive call per level would need 200000 native frames. The script
    // ends in 1, so the nested value is not printed and its release is what is tested.
    EXPECT_EQ(rhai_test::run(e, "let a = []; for i in 0..200000 { a = [a]; } 1"), "1");
}

TEST(RhaiLimits, ProgressHookTerminatesWithItsValue) {
    auto e = quiet_engine();
    uint64_t seen = 0;
    // The hook gets the running count of operations. Returning nullopt lets the script continue,
    // and returning a value ends it with that value. seen is captured by reference so the last
    // count can be read after the run.
    e.on_progress([&](uint64_t ops) -> std::optional<rhai::Value> {
        seen = ops;
        if (ops >= 50) return rhai::Value::string("stop");
        return std::nullopt;
    });
    // eval is called directly because the test needs the error object with its kind and value,
    // which the text from rhai_test::run does not give.
    auto r = e.eval("let i = 0; loop { i += 1; }");
    // ASSERT stops the test here if the script succeeded, as there would be no error for the lines
    // below to read.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, rhai::ErrorKind::Terminated);
    EXPECT_PRED2(starts, r.error().to_string(), "Script terminated");
    EXPECT_EQ(r.error().value.text(), "stop");
    // Exactly 50 means that the hook was called at that count and was not called again once it had
    // returned a value.
    EXPECT_EQ(seen, 50u);
    EXPECT_FALSE(r.error().catchable());
}

TEST(RhaiLimits, SizeLimits) {
    auto e = quiet_engine();
    e.limits.max_string_size = 10;
    e.limits.max_array_size = 5;
    e.limits.max_map_size = 3;
    // An 11-character literal is over the limit already while parsing, hence a syntax error
    // instead of the runtime error of the joins below.
    EXPECT_EQ(rhai_test::run(e, "\"12345678901\""),
              "ERR: Syntax error: Length of string exceeds the maximum limit (10) (line 1, position 1)");
    // Each half is within the limit; the joined 12 characters are not.
    EXPECT_PRED2(starts, rhai_test::run(e, "let s = \"123456\"; s += s;"), "ERR: Length of string too large");
    // Joining two strings is held to the limit too, without a position.
    EXPECT_EQ(rhai_test::run(e, "let s = \"123456\"; let t = s + s;"), "ERR: Length of string too large");
    // The first join gives 7 characters and passes; the second would give 13.
    EXPECT_EQ(rhai_test::run(e, "let s = \"123456\"; s + 'x' + s"), "ERR: Length of string too large");
    // The limit is inclusive: 5 + 5 is exactly 10.
    EXPECT_EQ(rhai_test::run(e, "let s = \"12345\"; s + s"), "\"1234512345\"");
    // The number counts by its digits, so 9 + 2 makes 11.
    EXPECT_EQ(rhai_test::run(e, "let s = \"123456789\"; s + 12"), "ERR: Length of string too large");
    EXPECT_PRED2(starts, rhai_test::run(e, "let a = []; loop { a.push(1); }"),
                 "ERR: Size of array/BLOB too large");
    // The outer array has just 3 elements, but with the 2 inside each of them the total is 9,
    // above 5.
    EXPECT_PRED2(starts, rhai_test::run(e, "let a = [1, 2]; let b = [a, a, a];"),
                 "ERR: Size of array/BLOB too large");
    // The fourth key is one too many. 33 is the length of the expected text, so substr cuts off
    // the position that follows.
    EXPECT_EQ(rhai_test::run(e, "let m = #{}; for i in 0..9 { m[`${i}`] = i; }").substr(0, 33),
              "ERR: Size of object map too large");
    // Storing a container inside another counts what it holds.
    EXPECT_PRED2(starts, rhai_test::run(e, "let m = #{}; for i in 0..9 { m.x = m; }"),
                 "ERR: Size of object map too large");
    // The first pass leaves 1 + 2 + 2 * 1 = 5 elements, just allowed; the second would make 1 + 2
    // + 2 * 5 = 13.
    EXPECT_PRED2(starts, rhai_test::run(e, "let a = [1]; loop { a[0] = [a, a]; }"),
                 "ERR: Size of array/BLOB too large");
    // The map has two entries and the array one element. The totals are kept apart, so both are
    // within their limits.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: 1}; m.b = [1]; m"), "#{\"a\": 1, \"b\": [1]}");
}

// Array elements and map entries are counted apart, through every level, and
// each limit holds with the other unset.
TEST(RhaiLimits, ArrayAndMapSizesAreCountedApart) {
    struct Case {
        char const* name;
        // Zero leaves a limit off: the first row has 0 here and still accepts five elements.
        size_t max_array;
        size_t max_map;
        char const* script;
        char const* expected;
    };
    // The totals run through the levels: [1, 2, [3, 4]] counts 3 + 2 = 5 elements against 4, and
    // the nested maps 1 + 2 = 3 entries against 2. An array holding one map of four entries counts
    // as a single element. The last row nests 100000 arrays with only the map limit set; walking
    // the whole value again at each assignment would take about five billion steps.
    Case const cases[] = {
        {"a map holding a long array", 0, 3, "#{a: [1, 2, 3, 4, 5]}", "#{\"a\": [1, 2, 3, 4, 5]}"},
        {"a long array stored in a map", 0, 3, "let m = #{}; m.a = [1, 2, 3, 4, 5]; m.a.len()", "5"},
        {"an array holding a big map", 3, 0, "[#{a: 1, b: 2, c: 3, d: 4}].len()", "1"},
        {"a big map pushed", 3, 0, "let a = []; a.push(#{a: 1, b: 2, c: 3, d: 4}); a.len()", "1"},
        {"nested arrays count", 4, 0, "[1, 2, [3, 4]]",
         "ERR: Size of array/BLOB too large (line 1, position 1)"},
        {"nested maps count", 0, 2, "#{a: #{b: 1, c: 2}}",
         "ERR: Size of object map too large (line 1, position 1)"},
        {"arrays inside a map stored in itself", 10, 0, "let m = #{a: [1]}; loop { m.b = m; }",
         "ERR: Size of array/BLOB too large (line 1, position 31)"},
        {"a map pushed into its own array", 0, 10, "let m = #{a: [1]}; loop { m.a.push(m); }",
         "ERR: Size of object map too large (line 1, position 31)"},
        {"a map joined with itself", 0, 10, "let m = #{a: 1}; loop { m += #{b: m}; }",
         "ERR: Size of object map too large (line 1, position 27)"},
        {"arrays inside maps joined", 10, 0, "let m = #{a: [1]}; loop { m += #{b: m}; }",
         "ERR: Size of array/BLOB too large (line 1, position 29)"},
        {"deep nesting under a map limit", 0, 10,
         "let a = [1]; let i = 0; while i < 100000 { a = [a]; i += 1; } i", "100000"},
    };
    for (auto const& c : cases) {
        // A new engine for each row keeps the limits of one row out of the next.
        auto e = quiet_engine();
        e.limits.max_array_size = c.max_array;
        e.limits.max_map_size = c.max_map;
        EXPECT_EQ(rhai_test::run(e, c.script), c.expected) << c.name;
    }
}

TEST(RhaiLimits, VariableLimit) {
    auto e = quiet_engine();
    e.limits.max_variables = 3;
    EXPECT_PRED2(starts, rhai_test::run(e, "let a = 1; let b = 2; let c = 3; let d = 4;"),
                 "ERR: Too many variables defined");
    // Three variables are exactly at the limit and still allowed.
    EXPECT_EQ(rhai_test::run(e, "let a = 1; let b = 2; let c = 3; a + b + c"), "6");
    // A call is a frame of its own: its parameters and locals count, the caller's do not.
    EXPECT_EQ(rhai_test::run(e, "fn f(x, y) { x + y } let a = 1; let b = 2; let c = 0; f(a, b)"), "3");
    // Parameters alone can exceed the limit, without any let in the body.
    EXPECT_PRED2(starts, rhai_test::run(e, "fn f(x, y, z, w) { x } f(1, 2, 3, 4)"),
                 "ERR: Too many variables defined");
    // Two parameters plus s and t make four.
    EXPECT_PRED2(starts, rhai_test::run(e, "fn f(x, y) { let s = x + y; let t = s; t } f(1, 2)"),
                 "ERR: Too many variables defined");
    // Declaring a name again in its own block is the same variable; in an inner block it is another.
    EXPECT_EQ(rhai_test::run(e, "let a = 1; let a = a + 1; let a = a * 10; let b = 1; let c = 2; a + b + c"),
              "23");
    EXPECT_PRED2(starts, rhai_test::run(e, "let a = 1; let b = 2; let c = 3; { let a = 4; }"),
                 "ERR: Too many variables defined");
}

}  // namespace

namespace {

TEST(RhaiLimits, HugeCallLimitStillFitsTheNativeStack) {
    auto e = quiet_engine();
    // r(100000) does not come near this limit, so the overflow has to be found by another bound,
    // one tied to the native stack.
    e.limits.max_call_levels = 1000000;
    e.limits.max_fn_expr_depth = 0;
    // The 60 parentheses enclose the recursive call, so they are all still being evaluated when
    // the next call starts. One script level therefore costs far more native stack than in a plain
    // function.
    std::string deep = "fn r(n) { if n == 0 { 0 } else { " + repeat("(", 60) + "1 + r(n - 1)" +
                       repeat(")", 60) + " } }\nr(100000)";
    EXPECT_PRED2(starts, rhai_test::run(e, deep), "ERR: Stack overflow");
}

TEST(RhaiLimits, EqualityOfDeeplyNestedValues) {
    for (int depth : {100, 1000, 100000}) {
        // a and b are built side by side with the same shape but separate storage, so a == b
        // cannot be settled by finding the same array on both sides.
        std::string nest =
            "let a = []; let b = []; for i in 0.." + std::to_string(depth) + " { a = [a]; b = [b]; } ";
        // The in operator has to compare a with b as well, so it needs the same protection from
        // deep recursion as == and !=.
        EXPECT_EQ(rhai_test::run(nest + "[a == a, a == b, a != b, a in [1, b]]"), "[true, true, false, true]")
            << depth;
        // b now differs from a near the top, so the comparison must give false and not merely
        // survive the depth.
        EXPECT_EQ(rhai_test::run(nest + "b = [[1]]; a == b"), "false") << depth;
    }
    // Maps nest through their values, which the array cases do not exercise.
    EXPECT_EQ(rhai_test::run("let m = #{}; for i in 0..1000 { m = #{x: m}; } m == m"), "true");
}

TEST(RhaiLimits, DeeplyNestedValuesPrint) {
    // The lengths prove that nothing was cut short. 100000 wraps around [1] give 100001 pairs of
    // brackets and one digit, 200003 characters. Each map level adds 8 characters around the
    // innermost three, 800003 in all.
    rhai_test::run_table({
        {"array",
         "let a = [1]; for i in 0..100000 { a = [a]; } let t = to_debug(a); [t.len(), t.sub_string(0, 3)]",
         "[200003, \"[[[\"]"},
        {"map", "let m = #{}; for i in 0..100000 { m = #{a: m}; } `${m}`.len()", "800003"},
        {"mixed", "let a = [#{b: [()]}]; to_string(a)", "\"[#{\\\"b\\\": [()]}]\""},
    });
}

TEST(RhaiLimits, GrowthWithoutLimitsStopsAtTheCeiling) {
    platform::rhai::Engine e;
    e.on_print(nullptr);
    // 65536 bytes, which a value doubling from one byte reaches in 16 passes, so the endless loops
    // below stop quickly.
    e.limits.max_growth_bytes = 1 << 16;
    // The compound assignments report the column of their operator and interpolation that of its
    // opening back-tick, while a plain + reports no position. In the last row s has 65536 bytes
    // after 16 passes and b 65535; the next b += s would give 131071, so the BLOB fails before the
    // string does.
    rhai_test::run_table(
        e, {
               {"string +=", "let s = \"x\"; loop { s += s; }",
                "ERR: Length of string too large (line 1, position 23)"},
               {"string +", "let s = \"x\"; loop { s = s + s; }", "ERR: Length of string too large"},
               {"interpolation", "let s = \"x\"; loop { s = `${s}${s}`; }",
                "ERR: Length of string too large (line 1, position 25)"},
               {"array +=", "let a = [1]; loop { a += a; }",
                "ERR: Size of array/BLOB too large (line 1, position 23)"},
               {"array +", "let a = [1]; loop { a = a + a; }", "ERR: Size of array/BLOB too large"},
               {"blob +=", "let b = blob(1); loop { b += b; }",
                "ERR: Size of array/BLOB too large (line 1, position 27)"},
               {"blob +", "let b = blob(1); loop { b = b + b; }", "ERR: Size of array/BLOB too large"},
               {"blob += text", "let b = blob(); let s = \"x\"; loop { b += s; s += s; }",
                "ERR: Size of array/BLOB too large (line 1, position 39)"},
           });
}

// The address sanitizer stops the process on an impossible allocation
// instead of failing it, so this runs in the other builds only.
#if !defined(__SANITIZE_ADDRESS__)
TEST(RhaiLimits, FailedAllocationFailsTheRun) {
    auto e = quiet_engine();
    // Lifts the growth ceiling, which would otherwise refuse the request before it reached the
    // allocator.
    e.limits.max_growth_bytes = SIZE_MAX;
    // 1 << 55 elements are far more than a machine can supply, so the allocation fails at once
    // without filling memory first.
    EXPECT_EQ(rhai_test::run(e, "let a = []; a.pad(1 << 55, 0); a.len()"), "ERR: Out of memory");
    // If the catch block ran, it would push a second element and the result would be 2.
    EXPECT_EQ(rhai_test::run(e, "let a = [1]; try { a.pad(1 << 55, 0); } catch { a.push(2); } a.len()"),
              "ERR: Out of memory");
    // The engine must remain usable after a failed allocation.
    EXPECT_EQ(rhai_test::run(e, "40 + 2"), "42");
}
#endif

}  // namespace

namespace {

// 1048576 bytes, the unit that the error messages call MB.
constexpr size_t kMiB = size_t{1} << 20;

// What the values of a run hold is bounded as a whole, however it grows;
// the run ends with an error scripts cannot catch.
TEST(RhaiLimits, MemoryLimitEndsARunThatHoldsTooMuch) {
    struct Case {
        char const* name;
        char const* script;
    } const cases[] = {
        {"copies of a long string pushed",
         "let s = \"x\"; for i in 0..22 { s += s; } let a = [];"
         " for i in 0..40 { a.push(s + i); }"},
        {"copies kept in a map",
         "let s = \"x\"; for i in 0..20 { s += s; } let m = #{};"
         " for i in 0..100 { m[`k${i}`] = s + i; }"},
        {"map properties",
         "let s = \"x\"; for i in 0..20 { s += s; } let m = #{};"
         " for i in 0..100 { m.a = s + i; m = #{b: m}; }"},
        {"BLOBs", "let b = []; for i in 0..100 { b.push(blob(1048576)); }"},
        {"a BLOB grown in place", "let b = blob(); for i in 0..100 { b += blob(1048576); }"},
        {"closures holding their captures",
         "let s = \"x\"; for i in 0..20 { s += s; } let f = [];"
         " for i in 0..100 { let t = s + i; f.push(|| t.len()); }"},
        {"small arrays nested in a loop", "let a = []; for i in 0..2000000 { a = [a, i]; }"},
        {"an array grown with +=", "let a = []; for i in 0..10000000 { a += i; }"},
        {"string joins kept",
         "let s = \"x\"; for i in 0..20 { s += s; } let a = [];"
         " for i in 0..100 { a += `${s}${i}`; }"},
        {"caught, still ends",
         "let s = \"x\"; for i in 0..22 { s += s; } let a = [];"
         " try { for i in 0..40 { a.push(s + i); } } catch { 0 }"},
        {"split into many strings",
         "let s = \"ab \"; for i in 0..20 { s += s; } let a = [];"
         " for i in 0..30 { a.push(s.split(' ')); }"},
    };
    for (auto const& c : cases) {
        // The engine is new for each row, so a row cannot fail because of what an earlier one
        // held.
        auto e = quiet_engine();
        e.limits.max_memory = 64 * kMiB;
        auto r = rhai_test::run(e, c.script);
        // Just the start is compared, because the position depends on the script.
        EXPECT_PRED2(starts, r, "ERR: Script used more than 64 MB of memory") << c.name;
    }
}

// Memory a run lets go of does not count, within the run or after it.
TEST(RhaiLimits, MemoryLimitCountsWhatIsHeldNotWhatWasMade) {
    auto e = quiet_engine();
    e.limits.max_memory = 64 * kMiB;
    // 23 doublings make 8 MiB, so 200 copies add up to about 1600 MiB made but few are held at
    // once. The first sum is 200 * 8388608 plus 490 digits, 1677722090. The shared row pushes a 16
    // MiB string 1000 times, which fits only because the elements share its text.
    rhai_test::run_table(e, {
                                {"made and dropped",
                                 "let s = \"x\"; for i in 0..23 { s += s; } let n = 0;"
                                 " for i in 0..200 { let t = s + i; n += t.len(); } n",
                                 "1677722090"},
                                {"replaced in a map",
                                 "let s = \"x\"; for i in 0..23 { s += s; } let m = #{};"
                                 " for i in 0..200 { m.a = s + i; } m.a.len()",
                                 "8388611"},
                                {"popped",
                                 "let s = \"x\"; for i in 0..23 { s += s; } let a = [];"
                                 " for i in 0..200 { a.push(s + i); a.pop(); } a.len()",
                                 "0"},
                                {"shared copies",
                                 "let s = \"x\"; for i in 0..24 { s += s; } let a = [];"
                                 " for i in 0..1000 { a.push(s); } a.len()",
                                 "1000"},
                            });
    // The same engine again: what the first runs held is gone.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rhai_test::run(e, "let s = \"x\"; for i in 0..24 { s += s; } let a = [s + 1, s + 2]; 1"),
                  "1");
}

TEST(RhaiLimits, MemoryLimitIsNotCatchable) {
    auto e = quiet_engine();
    e.limits.max_memory = 16 * kMiB;
    // s is 1 MiB, so the loop passes 16 MiB after a few pushes. Column 69 is the + that makes the
    // new string, so the error comes from the join and not from push.
    auto r = e.eval("let s = \"x\"; for i in 0..20 { s += s; } let a = []; loop { a.push(s + 1); }");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, rhai::ErrorKind::TooMuchMemory);
    // The error object itself must say that it cannot be caught, not just the behaviour of a try
    // block.
    EXPECT_FALSE(r.error().catchable());
    EXPECT_EQ(r.error().to_string(), "Script used more than 16 MB of memory (line 1, position 69)");
}

}  // namespace
