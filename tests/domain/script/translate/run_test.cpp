// Translated scripts run on the real Rhai engine over the stub runtime, and
// the values they compute are checked: every lowered construct must run,
// not only read well.
#include <gtest/gtest.h>

#include <map>

#include "domain/script/translate/lower.h"
#include "domain/script/translate/stub_runtime.h"

namespace {

using domain::script::translate::lower_script;
using domain::script::translate::LowerDialect;
using translate_test::StubRuntime;
using translate_test::TestRow;

struct RunCase {
    char const* name;
    char const* script;
    // Variable name and its expected JavaScript display.
    std::vector<std::pair<char const*, char const*>> expected;
};

// Lowers each script, runs it on a StubRuntime of its own and compares what it left behind, so
// scope, timers and records of one script stay out of the next. A script that ends in an error
// stops the remaining cases too, because ASSERT_EQ returns from this function, while a wrong value
// is reported and the loop goes on.
void run_cases(std::span<RunCase const> cases, LowerDialect dialect = LowerDialect::bruno) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto lowered = lower_script(c.script, dialect);
        // The message is streamed only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(lowered.warnings.empty()) << lowered.warnings.front().message;
        StubRuntime rt;
        auto error = rt.run(lowered.text);
        ASSERT_EQ(error, "") << lowered.text;
        // Values are compared as text, so a number 3 and a string "3" look the same at the top
        // level but differ inside an array, where the string keeps its quotes.
        for (auto const& [name, value] : c.expected)
            EXPECT_EQ(rt.variable(name), value) << name << "\n" << lowered.text;
    }
}

// In the first case rows 0, 1 and 2 each push at j = 0, skip j = 1 and leave at j = 2, and row 3
// breaks before its push, giving [0,10,20]. In the second, `continue loop1` goes to the test n <
// 5, not to k < 3, so each n is pushed once, at k = 1. In the switch, pick(9) enters at `default`
// and falls on into case 3.
TEST(TranslateRun, ControlFlow) {
    // For v = 2 and 4 the `continue` belongs to the loop around the switch, so the push of "x" is
    // skipped as well. `q /= 2` must give 3.5 for `%= 2` to leave 1.5; whole-number division would
    // leave 1. In the while condition `item` is assigned before the comparison, so the null that
    // ends the loop stays in it.
    RunCase const cases[] = {
        {"break and continue of an outer label from nested loops",
         R"(let out = [];
            outer: for (let i = 0; i < 4; i++) {
              inner: for (let j = 0; j < 4; j++) {
                if (j === 1) continue inner;
                if (j === 2) continue outer;
                if (i === 3) break outer;
                out.push(i * 10 + j);
              }
            })",
         {{"out", "[0,10,20]"}}},
        {"labelled while and do-while with their own continue rules",
         R"(let n = 0, seen = [];
            loop1: while (n < 5) { n++; let k = 0; do { k++; if (k === 2) continue loop1; seen.push(n); } while (k < 3); })",
         {{"seen", "[1,2,3,4,5]"}, {"n", "5"}}},
        {"switch falls through until break, default in the middle",
         R"(function pick(x) { let r = []; switch (x) { case 1: r.push("one"); case 2: r.push("two"); break; default: r.push("other"); case 3: r.push("three"); } return r.join("+"); }
            const a = pick(1), b = pick(2), c = pick(3), d = pick(9);)",
         {{"a", "one+two"}, {"b", "two"}, {"c", "three"}, {"d", "other+three"}}},
        {"continue inside a switch inside a loop",
         R"(let kept = [];
            for (const v of [1, 2, 3, 4]) { switch (v % 2) { case 0: continue; default: kept.push(v); } kept.push("x"); })",
         {{"kept", R"([1,"x",3,"x"])"}}},
        {"logical operators give operand values and read the script's own v",
         R"(const v = "mine"; const f = (o) => o.a || v; const g = (o) => o.a && v; const h = (o) => o.a ?? "d";
            const r1 = f({}), r2 = f({a: 3}), r3 = g({a: 0}), r4 = g({a: 1}), r5 = h({a: null}), r6 = h({a: 0});)",
         {{"r1", "mine"}, {"r2", "3"}, {"r3", "0"}, {"r4", "mine"}, {"r5", "d"}, {"r6", "0"}}},
        {"conditional, typeof, unary plus and compound assignment",
         R"(let x = +"5" + 1; let t = typeof x === "number" ? "num" : "other"; let s = "a"; s += 1; let q = 7; q /= 2; q %= 2;)",
         {{"x", "6"}, {"t", "num"}, {"s", "a1"}, {"q", "1.5"}}},
        {"assignments inside conditions",
         R"js(const items = [3, 4, null]; let i = 0, item, seen = 0; while ((item = items[i++]) !== null) seen += item;)js",
         {{"seen", "7"}, {"item", "null"}}},
        {"for-in walks keys and for-of walks values",
         R"(const o = {a: 1, b: 2}; let keys = ""; let sum = 0; for (const k in o) keys += k; for (const v of [1, 2, 3]) sum += v;)",
         {{"keys", "ab"}, {"sum", "6"}}},
    };
    run_cases(cases);
}

// A key written twice in one literal, in any of its spellings, keeps its
// first place and takes its last value; every value is still computed, in
// order.
TEST(TranslateRun, ObjectLiteralsWithRepeatedKeys) {
    // Keys are matched by the string they end up as: 1, "1" and 1.0 are one key, and [k] with k =
    // "b" meets b, so p goes from 1 to 2 to 3 in a single entry. In `between`, type stays ahead of
    // the spread's k although its last value is written after it.
    RunCase const cases[] = {
        {"a schema that names its type twice",
         R"(const schema = {"type": "array", "items": {"type": "string"}, "type": "object"};
            const type = schema.type;)",
         {{"schema", R"({"type":"object","items":{"type":"string"}})"}, {"type", "object"}}},
        {"name, string and computed spellings of one key",
         R"(const o = {type: 1, b: 0, 'type': 2, ["type"]: 3}; const k = "b"; const p = {[k]: 1, b: 2, [k]: 3};)",
         {{"o", R"({"type":3,"b":0})"}, {"p", R"({"b":3})"}}},
        {"number spellings of one key",
         R"(const o = {1: "a", x: 0, "1": "b", 1.0: "c"};)",
         {{"o", R"({"1":"c","x":0})"}}},
        {"every value is computed in order",
         R"(let log = []; function f(x) { log.push(x); return x; }
            const o = {a: f(1), b: f(2), a: f(3)};)",
         {{"o", R"({"a":3,"b":2})"}, {"log", "[1,2,3]"}}},
        {"a spread before, between and after",
         R"(const base = {type: "x", k: 1};
            const before = {...base, type: "a", type: "b"};
            const between = {type: "a", ...{k: 1}, type: "b"};
            const after = {type: "a", type: "b", ...{type: "c"}};)",
         {{"before", R"({"type":"b","k":1})"},
          {"between", R"({"type":"b","k":1})"},
          {"after", R"({"type":"c"})"}}},
        {"a getter written twice",
         R"(const o = {get x() { return 1; }, y: 0, get x() { return 2; }}; const x = o.x;)",
         {{"x", "2"}}},
    };
    run_cases(cases);
    // Only the lowering changes here: run_cases creates its runtime with the default Bruno syntax
    // in both runs.
    run_cases(cases, LowerDialect::postman);
}

// ApiError sets no name of its own and therefore reports Error. For-of drops a generator's return
// value, so `seen` ends with "b" and not "done", and the third next() of count(1) still has done
// false because "b" comes from the delegated array. The 1000 is the runtime's own cap; in
// JavaScript that loop would not end.
TEST(TranslateRun, ClassesFunctionsAndGenerators) {
    // f(1) is 1 + 10 + 0 = 11, f(1, 2, 3, 4) is 1 + 2 + 2 rest items = 5, and g({ x: 1 }) is 1 + 2
    // + 9 + 2 = 14. The hole in [h, , i = 9, ...t] skips the 2, and the undefined after it turns
    // into 9. Swapping p and q needs the right side built in full before either is assigned.
    RunCase const cases[] = {
        {"classes with super, fields, getters and static state",
         R"(class Animal { constructor(name) { this.name = name; } speak() { return this.name + " makes a sound"; } }
            class Dog extends Animal {
              legs = 4;
              static count = 0;
              constructor(name) { super(name); Dog.count++; }
              speak() { return super.speak() + ' (woof)'; }
              get shout() { return this.name.toUpperCase(); }
              static total() { return this.count; }
            }
            const d = new Dog("rex"); new Dog("fido");
            const said = d.speak(), legs = d.legs, total = Dog.total(), isAnimal = d instanceof Animal;)",
         {{"said", "rex makes a sound (woof)"}, {"legs", "4"}, {"total", "2"}, {"isAnimal", "true"}}},
        {"an Error subclass carries message and name",
         R"(class ApiError extends Error { constructor(m) { super(m); this.code = 7; } }
            let caught = ""; try { throw new ApiError("bad"); } catch (e) { caught = e.message + "/" + e.name + "/" + e.code; })",
         {{"caught", "bad/Error/7"}}},
        {"a constructor function used with new",
         R"(function Point(x, y) { this.x = x; this.y = y; } const p = new Point(1, 2); const s = p.x + p.y;)",
         {{"s", "3"}}},
        {"generators yield into for-of and next()",
         R"(function* count(n) { for (let i = 0; i < n; i++) yield i; yield* ["a", "b"]; return "done"; }
            let seen = []; for (const v of count(3)) seen.push(v);
            const it = count(1); const first = it.next().value, second = it.next().value, third = it.next();)",
         {{"seen", R"([0,1,2,"a","b"])"},
          {"first", "0"},
          {"second", "a"},
          {"third", R"({"value":"b","done":false})"}}},
        {"an endless generator stops at the yield limit",
         R"(function* ids() { let i = 0; while (true) yield i++; } let n = 0; for (const v of ids()) n++;)",
         {{"n", "1000"}}},
        {"hoisting: functions before use, var before its line, late const reached from a function",
         R"(const b = early; function early() { return late(); } const late = () => 5; const a = b();
            v = 3; var v; let u = typeof w; var w = 1;)",
         {{"a", "5"}, {"v", "3"}, {"u", "undefined"}}},
        {"default, rest and destructured parameters",
         R"(function f(a, b = 10, ...rest) { return a + b + rest.length; }
            function g({ x, y = 2 }, [first, ...others] = [9, 8, 7]) { return x + y + first + others.length; }
            const r1 = f(1), r2 = f(1, 2, 3, 4), r3 = g({ x: 1 }), r4 = g({ x: 1, y: 1 }, [5]);)",
         {{"r1", "11"}, {"r2", "5"}, {"r3", "14"}, {"r4", "7"}}},
        {"destructuring declarations and assignments with defaults and rest",
         R"(const { a, b: { c = 3 } = {}, ...more } = { a: 1, d: 4, e: 5 };
            const [h, , i = 9, ...t] = [1, 2, undefined, 4, 5];
            let p = 1, q = 2; [p, q] = [q, p];
            let m, n; ({ m, n = "dn" } = { m: "mm" });)",
         {{"a", "1"},
          {"c", "3"},
          {"more", R"({"d":4,"e":5})"},
          {"h", "1"},
          {"i", "9"},
          {"t", "[4,5]"},
          {"p", "2"},
          {"q", "1"},
          {"m", "mm"},
          {"n", "dn"}}},
        {"closures keep this through arrows in methods",
         R"(const counter = { n: 5, later() { return () => this.n * 2; } }; const twice = counter.later()();)",
         {{"twice", "10"}}},
    };
    run_cases(cases);
}

TEST(TranslateRun, ErrorsChainsAndAsync) {
    // The bare `catch` must leave the script's own `err` readable, so no name added by the
    // lowering may hide it there. A missing o.z ends the whole chain, so `.c` is not read from
    // undefined. Both timers are started before the first await ends, so the 10 ms one fires ahead
    // of the 20 ms one.
    RunCase const cases[] = {
        {"try, catch and finally run in order; an outer err stays visible without a catch parameter",
         R"(let log = []; const err = "outer";
            try { log.push("try"); throw new TypeError("boom"); } catch (e) { log.push(e.message); } finally { log.push("finally"); }
            try { JSON_missing(); } catch { log.push(err); }
            function inner() { try { return "from try"; } finally { log.push("cleanup"); } } const r = inner();)",
         {{"log", R"(["try","boom","finally","outer","cleanup"])"}, {"r", "from try"}}},
        {"optional chains guard every link and calls on members",
         R"(const o = { a: { b: { c: 1 } }, name: "x", f: null, list: [1, 2] };
            const r1 = o?.a?.b?.c, r2 = o.z?.b.c, r3 = o.f?.(1), r4 = o?.name.toUpperCase(), r5 = o.list?.[1];)",
         {{"r1", "1"}, {"r2", "undefined"}, {"r3", "undefined"}, {"r4", "X"}, {"r5", "2"}}},
        {"async functions, await and timers on the event loop",
         R"(let order = [];
            const wait = (ms, v) => new Promise((resolve) => setTimeout(() => { order.push(v); resolve(v); }, ms));
            async function both() { const a = wait(20, "slow"); const b = await wait(10, "fast"); return b + "+" + (await a); }
            const result = await both();
            const chained = await Promise.resolve(2).then((x) => x * 3);)",
         {{"result", "fast+slow"}, {"order", R"(["fast","slow"])"}, {"chained", "6"}}},
        {"a spread passes through the argument array",
         R"(const nums = [3, 9, 4]; const biggest = Math.max(...nums, 5); const copy = [0, ...nums];
            function sum(...xs) { let s = 0; for (const x of xs) s += x; return s; } const total = sum(1, ...nums);)",
         {{"biggest", "9"}, {"copy", "[0,3,9,4]"}, {"total", "17"}}},
    };
    run_cases(cases);
}

TEST(TranslateRun, Dialects) {
    {
        SCOPED_TRACE("the Postman prepass declares the names a script assigns without declaring");
        auto lowered = lower_script("counter = 1; counter++; total = counter + 1;", LowerDialect::postman);
        StubRuntime rt;
        ASSERT_EQ(rt.run(lowered.text), "") << lowered.text;
        // One entry per assignment and not per name, in the order made: 1, then 2 from the
        // increment, then total as 2 + 1.
        std::vector<std::pair<std::string, std::string>> const set = {
            {"counter", "1"}, {"counter", "2"}, {"total", "3"}};
        EXPECT_EQ(rt.record().variables, set);
    }
    {
        SCOPED_TRACE("a Bruno script that requires cheerio throws node's missing-module error");
        auto lowered =
            lower_script("console.log('before');\nconst cheerio = require('cheerio');\nconsole.log('after');",
                         LowerDialect::bruno);
        StubRuntime rt;
        // The error arises at the require line while the script runs, not when it is lowered, so
        // the line before it has already been printed and the one after it has not.
        EXPECT_EQ(rt.run(lowered.text), "Error: Cannot find module cheerio");
        EXPECT_EQ(rt.record().console, std::vector<std::string>{"before"});
    }
    {
        SCOPED_TRACE("tests register and run their bodies");
        auto lowered = lower_script(
            R"(test("passes", () => { const x = 1; }); test("fails", () => { throw new Error("no"); });
            test("async", async () => { await new Promise((r) => setTimeout(r, 5)); });)",
            LowerDialect::bruno);
        StubRuntime rt;
        ASSERT_EQ(rt.run(lowered.text), "") << lowered.text;
        // Looking rows up by name makes the order in which tests finish irrelevant. The count is
        // asserted first because operator[] would create a row with passed = false for a missing
        // name, which the first check on "fails" would accept.
        std::map<std::string, TestRow> rows;
        for (auto const& row : rt.record().tests) rows[row.name] = row;
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_TRUE(rows["passes"].passed);
        EXPECT_FALSE(rows["fails"].passed);
        EXPECT_NE(rows["fails"].error.find("no"), std::string::npos) << rows["fails"].error;
        EXPECT_TRUE(rows["async"].passed) << rows["async"].error;
    }
}

}  // namespace
