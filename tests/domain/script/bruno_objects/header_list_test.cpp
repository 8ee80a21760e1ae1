/*
 * Drives the header list of a bound Bruno request through script expressions and checks both what
 * the calls return and what `req` shows afterwards. The list works on the request's own headers,
 * so an edit through `h` is visible in `req.headers` and `req.getHeader`. Cases of one run share
 * its state and run in order, so a later expectation often depends on the edits before it.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

// A request with a disabled "X-A" = "1" and an enabled "x-a" = "2" (and the
// implied content type removed), `h` its header list.
BrunoRun with_list(std::vector<request::KeyValue> rows = {row("X-A", "1", false), row("x-a", "2")}) {
    BrunoRun run;
    request::RequestState r;
    r.headers = std::move(rows);
    run.bind_request(r);
    // `h` stays declared for later evals of the same run, which is why the cases can use it
    // directly. The closing `()` gives the setup a fixed result to compare.
    EXPECT_EQ(run.eval("req.deleteHeader(\"content-type\"); let h = req.headerList; ()"), "()");
    return run;
}

TEST(BrunoHeaderList, Reading) {
    auto run = with_list();
    // Lookups ignore case, but `get` and `one` pass over the disabled row while `indexOf` and
    // `count` include it. `indexOf` with an object compares the value too, whereas `has` with an
    // object looks at the key alone. The `toObject` flags in order: leave out disabled rows, keep
    // keys case-sensitive, let the first value win. With the second flag false, both rows fold
    // into "x-a", giving "2", or "1" when the first wins. Only a real false switches that flag
    // off; 0 does not.
    expect_cases(run,
                 {
                     {"h.all()",
                      R"([#{"key": "X-A", "value": "1", "disabled": true}, #{"key": "x-a", "value": "2"}])"},
                     {"h.toJSON() == h.all()", "true"},
                     {"h.count()", "2"},
                     {"h.get(\"X-A\")", R"("2")"},
                     {"h.one(\"X-a\")", R"(#{"key": "x-a", "value": "2"})"},
                     {"h.get(\"none\")", "()"},
                     {"h.indexOf(\"x-A\")", "0"},
                     {"h.indexOf(#{key: \"x-a\"})", "-1"},
                     {"h.indexOf(#{key: \"x-a\", value: \"2\"})", "1"},
                     {"h.indexOf(5)", "-1"},
                     {"h.toString()", R"("x-a: 2\n")"},
                     {"h.toObject(true)", R"(#{"x-a": "2"})"},
                     {"h.toObject()", R"(#{"X-A": "1", "x-a": "2"})"},
                     {"h.toObject(false, false)", R"(#{"x-a": "2"})"},
                     {"h.toObject(false, false, true)", R"(#{"x-a": "1"})"},
                     {"h.toObject(false, 0)", R"(#{"X-A": "1", "x-a": "2"})"},
                     {"h.has(#{key: \"X-A\", value: 9})", "true"},
                     {"h.has(\"x-a\", \"2\")", "true"},
                     {"h.has(\"x-a\", 2)", "false"},
                     {"h.has(\"x-a\", ())", "true"},
                     {"h.has(#{value: 1})", "false"},
                     {"h.get(())", "()"},
                     {"h.prepend(1)", "error: TypeError: not a function"},
                     {"h.eachParent(1)", "error: TypeError: not a function"},
                     {"h.insert()", "error"},
                     {"h.each(5)", "error"},
                 });
}

// `upsert` answers true for a new header, false for a replaced one and null for an argument it
// cannot use.
TEST(BrunoHeaderList, UpsertAddAndRemove) {
    auto run = with_list();
    // `remove("x-a")` takes the disabled row as well as the enabled one. The count of 3 after it
    // is X-B, X-C and X-E: `add("X-D", ())` stored nothing, although `upsert("X-C")` without a
    // value did create an entry. A value given as a number stays a number, as X-E shows.
    expect_cases(run,
                 {
                     {"h.upsert(\"X-A\", \"3\")", "false"},
                     {"req.headers", R"(#{"X-A": "3"})"},
                     {"h.count()", "2"},
                     {"h.upsert(\"X-B\", \"1\")", "true"},
                     {"type_of(h.upsert(\"\")) == \"null\" && type_of(h.upsert(42)) == \"null\"", "true"},
                     {"h.upsert(\"X-C\"); req.headers.keys()", R"(["X-A", "X-B", "X-C"])"},
                     {"req.getHeader(\"X-C\")", "()"},
                     {"h.add(\"X-C\"); req.getHeader(\"X-C\")", "()"},
                     {"h.add(\"X-C:  v \"); req.getHeader(\"X-C\")", R"("v")"},
                     {"h.add(\"X-D\", ()); req.getHeader(\"X-D\")", "()"},
                     {"h.append(#{key: \"X-E\", value: 5}); req.getHeader(\"X-E\")", "5"},
                     {"h.remove(\"x-a\"); h.count()", "3"},
                     {"h.remove(42); h.count()", "3"},
                     {"h.remove(|e| e.key == \"X-B\"); req.headers.keys()", R"(["X-C", "X-E"])"},
                     {"h.clear(); [h.count(), h.toString()]", R"([0, ""])"},
                 });
}

// Rows are removed as the predicate accepts them, not gathered first. A is gone by the time B
// throws, and C is never tested.
TEST(BrunoHeaderList, ARemovePredicateThatThrowsKeepsEarlierRemovals) {
    auto run = with_list({row("A", "1"), row("B", "2"), row("C", "3")});
    expect_cases(run, {
                          {"h.remove(|e| if e.key == \"B\" { throw \"stop\" } else { true })", "error: stop"},
                          {"req.headers.keys()", R"(["B", "C"])"},
                      });
}

TEST(BrunoHeaderList, PopulateAndAssimilate) {
    auto run = with_list({row("a", "0")});
    // `populate` only fills gaps: "A: 1" does not touch the existing "a", and "C" is skipped for
    // want of a colon. Inside an array the text "D: 4" is ignored while the object for E is taken.
    // `repopulate` drops the old headers first.
    expect_cases(run,
                 {
                     {"h.populate(\"A: 1\\r\\nB: 2\\n\\nC\"); req.headers", R"(#{"a": "0", "B": "2"})"},
                     {"h.populate([#{key: \"a\", value: 9}, \"D: 4\", #{key: \"E\", value: 5}]); req.headers",
                      R"(#{"a": "0", "B": "2", "E": 5})"},
                     {"h.repopulate(\"Z: 1\"); req.headers", R"(#{"Z": "1"})"},
                 });
    auto pruned = with_list({row("e", "0", false), row("Keep", "1"), row("Other", "2")});
    // Pruning removes Keep and Other because the source does not name them. The disabled "e" row
    // stays as it was beside the new enabled "E", so `assimilate` does not switch a disabled row
    // on.
    expect_cases(pruned,
                 {
                     {"h.assimilate([#{key: \"E\", value: \"5\"}], true); h.all()",
                      R"([#{"key": "e", "value": "0", "disabled": true}, #{"key": "E", "value": "5"}])"},
                     // A 'Name: value' text keeps the header it has just added.
                     {"h.assimilate([\"T: 1\"], true); req.headers", R"(#{"T": "1"})"},
                 });
    // `src` is a second handle on the same headers, so clearing through `h` empties it before
    // `assimilate` reads it.
    auto other = with_list({row("D", "4", false)});
    expect_cases(other, {
                            {"let src = req.headerList; h.clear(); h.assimilate(src); ()", "()"},
                            {"req.headers", "#{}"},
                        });
    // `all()` returns separate entries that survive `clear`. The row was disabled, yet D shows up
    // in `req.headers`: the disabled mark is not carried over.
    auto copied = with_list({row("D", "4", false)});
    expect_cases(copied,
                 {
                     {"let src = h.all(); h.clear(); h.assimilate(src); req.headers", R"(#{"D": "4"})"},
                 });
}

TEST(BrunoHeaderList, Callbacks) {
    auto run = with_list({row("A", "1"), row("B", "2")});
    // `reduce` without a start value begins with the first entry itself, hence `acc.value` in the
    // second form. `each_ctx` returns the context object after the callbacks changed it through
    // `this`, here n going from 0 to 2, while `each` returns `()`.
    expect_cases(run, {
                          {"h.map(|e, i| e.key + i)", R"(["A0", "B1"])"},
                          {"h.filter(|e| e.value == \"2\")", R"([#{"key": "B", "value": "2"}])"},
                          {"h.find(|e| e.value == \"2\").key", R"("B")"},
                          {"h.find(|e| false)", "()"},
                          {"h.reduce(|acc, e, i| acc + e.value, \"\")", R"("12")"},
                          {"h.reduce(|acc, e, i| acc.value + e.value)", R"("12")"},
                          {"h.each_ctx(|e, i| { this.n += 1; }, #{n: 0})", R"(#{"n": 2})"},
                          {"h.each(|e, i| { this.n += 1; }, #{n: 0})", "()"},
                          {"h.map(|e| this.p + e.key, #{p: \"x\"})", R"(["xA", "xB"])"},
                      });
    // With no entries there is nothing to start `reduce` from, so it throws unless a start value
    // is passed, and then that value comes back untouched.
    auto empty = with_list({});
    expect_cases(
        empty, {
                   {"h.reduce(|a, e, i| a)", "error: TypeError: Reduce of empty array with no initial value"},
                   {"h.reduce(|a, e, i| a, 10)", "10"},
                   {"h.toString()", R"("")"},
               });
}

}  // namespace
}  // namespace bruno_test
