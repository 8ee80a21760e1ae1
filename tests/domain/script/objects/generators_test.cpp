/*
 * Checks how scripts step through and collect values: generators, objects with an iterator method,
 * strings, maps and sets. A generator body runs to its end or to a limit when the generator is
 * made, and its recorded values are then replayed by next. js_iter, spreading and js_at read what
 * is left of that record without moving the position. Each case runs one script and compares its
 * printed result, where errors start with "error: ".
 */
#include "domain/script/objects/generators.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"

namespace {

using namespace js_test;

// A generator function as the lowering writes it: the body pushes onto
// `__gen` and reports the count after each value.
std::string generator(std::string const& body) {
    // Both closures capture the same __gen, so js_generator can run the body and then fetch what
    // it pushed through the second one. The body runs inside make(), which is why a throw in it
    // surfaces even if next is never called.
    return "fn make() { let __gen = []; let body = || { " + body +
           " }; js_generator(body, || __gen) }\nlet g = make();\n";
}

std::string steps(int n) {
    std::string s = "let out = [];\n";
    // Each step declares r anew, which Rhai allows, so the same line can be repeated n times.
    for (int i = 0; i < n; ++i) s += "let r = g.next(); out.push([r.value, r.done]);\n";
    return s + "out";
}

TEST(ScriptValueGenerators, ReplayWhatTheBodyYielded) {
    std::string one_two_three = generator(
        "__gen.push(1); js_generator_yielded(__gen.len()); __gen.push(2); "
        "js_generator_yielded(__gen.len()); 3");
    struct Case {
        char const* name;
        std::string script;
        char const* result;
    };
    // The return value 3 appears once, in the step that first reports done, and steps after it
    // give undefined. Iterating leaves it out: after one step js_iter gives [2], not [2, 3], and
    // the next step still answers 2.
    Case const cases[] = {
        {"values, the return value, then undefined", one_two_three + steps(4),
         "[[1, false], [2, false], [3, true], [(), true]]"},
        {"a body that returns nothing",
         generator("__gen.push(1); js_generator_yielded(__gen.len()); ()") + steps(2),
         "[[1, false], [(), true]]"},
        {"return in the middle",
         one_two_three + "let a = g.next(); let r = g.js_generator_return(7); let b = g.next();\n"
                         "[a.value, r.value, r.done, b.value, b.done]",
         "[1, 7, true, (), true]"},
        {"return on a fresh generator",
         one_two_three + "let r = g.js_generator_return(7); let b = g.next(); [r.value, b.value]", "[7, ()]"},
        {"next with a value is next",
         one_two_three + "let a = g.next(42); let b = g.js_generator_next(); [a.value, b.value]", "[1, 2]"},
        {"iterating after a step gives the rest and keeps the position",
         one_two_three + "g.next(); let rest = js_iter(g); [rest, g.next().value]", "[[2], 2]"},
        {"spreading does not move the generator",
         one_two_three + "let s = js_array_extend([0], g); [s, g.next().value]", "[[0, 1, 2], 1]"},
        {"js_at reads the rest", one_two_three + "g.next(); js_at(g, -1)", "2"},
        {"a body error is the result", generator("throw \"TypeError: in body\";") + "g",
         "error: TypeError: in body"},
    };
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

TEST(ScriptValueGenerators, EndlessBodiesStopAtTheLimit) {
    std::string endless =
        generator("let i = 0; loop { __gen.push(i); i += 1; js_generator_yielded(__gen.len()); }");
    // The error raised at the limit does not reach the script: it only ends the body. The 1000
    // values pushed so far, 0 to 999, are kept, and the return value is undefined because the body
    // never got to one.
    EXPECT_EQ(run_script(endless + "let all = js_iter(g); [all.len(), all[999], g.__js_return]"),
              "[1000, 999, ()]");
    EXPECT_EQ(run_script(endless + "for i in 0..1000 { g.next(); } let r = g.next(); [r.value, r.done]"),
              "[(), true]");
    EXPECT_EQ(run_script("js_generator_yielded(999)"), "()");
    // The count is reported after the push, so the 1000th value is already stored when this error
    // stops the body.
    EXPECT_EQ(run_script("js_generator_yielded(1000)"), "error: __js_generator_limit");
}

TEST(ScriptValueGenerators, Iteration) {
    // The step with n = 4 is the first to report done, and its value is not collected, which
    // leaves 1, 2 and 3.
    std::string counter = R"(
        let Counter = js_class(#{ "__js_name": "Counter", "__js_parent": (), "__js_ctor": (), "__js_fields": (),
            "__js_proto": #{ "__js_iterator": || #{ n: 0, next: || { this.n += 1; #{ value: this.n, done: this.n > 3 } } } } });
        let c = js_new(Counter, []);
    )";
    struct Case {
        char const* name;
        std::string script;
        char const* result;
    };
    // Only the boolean true ends an iteration, so done: 1, or a next that answers 5, runs on to
    // the cap of 1000 values. An error thrown by next passes through js_iter and js_array_extend,
    // but js_array_from turns it into an empty array. Entries of a plain object leave out keys
    // that start with __js_.
    Case const cases[] = {
        {"a class with an iterator method", counter + "js_iter(c)", "[1, 2, 3]"},
        {"Array.from of it", counter + "js_array_from(c)", "[1, 2, 3]"},
        {"done that is never the boolean true",
         "js_iter(#{ __js_iterator: || #{ next: || #{ value: 1, done: 1 } } }).len()", "1000"},
        {"next answering a number",
         "let l = js_iter(#{ __js_iterator: || #{ next: || 5 } }); [l.len(), l[0]]", "[1000, ()]"},
        {"an iterator without next", "js_iter(#{ __js_iterator: || #{} })",
         "error: TypeError: iterator.next is not a function"},
        {"a throwing next", "js_iter(#{ __js_iterator: || #{ next: || { throw \"Error: no\" } } })",
         "error: Error: no"},
        {"the throwing next spread into an array",
         "js_array_extend([], #{ __js_iterator: || #{ next: || { throw \"Error: no\" } } })",
         "error: Error: no"},
        {"Array.from drops the error",
         "js_array_from(#{ __js_iterator: || #{ next: || { throw \"Error: no\" } } })", "[]"},
        {"a string by code points", "js_iter(\"aé\U0001F600\")", R"(["a", "é", "😀"])"},
        {"a plain object by entries", "js_iter(#{ a: 1, __js_x: 2, f: Fn(\"f\") })",
         R"([["a", 1], ["f", Fn(f)]])"},
        {"a number", "js_iter(5)", "error: TypeError: 5 is not iterable"},
        {"undefined", "js_iter(())", "error: TypeError:  is not iterable"},
    };
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

TEST(ScriptValueGenerators, MapsAndSets) {
    struct Case {
        char const* name;
        char const* script;
        char const* result;
    };
    // A later pair replaces an earlier one with the same key, so a ends as 3. Sets compare by
    // content, unlike JavaScript, which would keep two separate arrays [1]. The integer 1 and the
    // float 1.0 stay apart, while 0.0 and -0.0 count as one value and the first is kept.
    Case const cases[] = {
        {"new Map of pairs", R"(js_map_from([["a", 1], ["b"], "x", [], ["a", 3]]))",
         R"(#{"a": 3, "b": (), "": ()})"},
        {"new Map of a map copies it", "let m = #{ a: 1 }; let n = js_map_from(m); n.b = 2; [m, n]",
         R"([#{"a": 1}, #{"a": 1, "b": 2}])"},
        {"new Map of a number", "js_map_from(5)", "error: TypeError: 5 is not iterable"},
        {"new Set", R"(js_set_from([1, 1, "1", 1.0, [1], [1], 0.0, -0.0, (), ()]))",
         R"([1, "1", 1.0, [1], 0.0, ()])"},
        {"new Set of a string", R"(js_set_from("abca"))", R"(["a", "b", "c"])"},
        {"new Set keeps maps apart by content", "js_set_from([#{a: 1}, #{a: 1}, #{a: 2}])",
         R"([#{"a": 1}, #{"a": 2}])"},
    };
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

}  // namespace
