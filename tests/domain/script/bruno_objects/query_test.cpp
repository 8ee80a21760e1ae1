/*
 * Evaluates Bruno query paths against small JSON documents and compares the printed result or
 * error. Most tests pass a table to `expect_queries`, which gives each case its own run. The last
 * test builds its values in the script engine instead, since JSON text cannot describe a value
 * that holds itself.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

// Each case queries `data` (parsed from JSON with JavaScript meaning).
struct QueryCase {
    // JSON text, not script source; it is parsed inside the run.
    std::string data;
    std::string call;
    // The printed form of the result, where `()` stands for undefined and failures start with
    // "error".
    std::string expected;
};

// Uses a new run per case so that one `data` never reaches the next case.
void expect_queries(std::vector<QueryCase> const& cases) {
    for (auto const& c : cases) {
        BrunoRun run;
        // `debug_text` turns the JSON into a quoted, escaped script string, so quotes inside it do
        // not end the literal early.
        auto parsed =
            run.eval("let data = parse_json(" + rhai::debug_text(rhai::Value::string(c.data)) + "); ()");
        // A failure here returns from this helper at once, skipping the remaining cases of the
        // table; querying data that did not parse would only give misleading results.
        ASSERT_EQ(parsed, "()") << c.data;
        EXPECT_EQ(run.eval(c.call), c.expected) << c.data << " / " << c.call;
    }
}

TEST(BrunoQuery, PathsAndFlattening) {
    // Spaces in a path are dropped, so "my key" finds `mykey`, and an empty path returns the data
    // itself. After a step, nested arrays are flattened, undefined members are left out but null
    // is kept, and an empty result becomes `()`. An index on an object is read as a key, so "[0]"
    // finds "0". The deep search does not look inside a match: for `{"id": {"id": 2}}` it returns
    // the outer value only.
    expect_queries({
        {"[]", "bruno_query(data, \"\")", "[]"},
        {"[]", "bruno_query(data, \" . \")", "[]"},
        {R"({"mykey": 1})", "bruno_query(data, \"my key\")", "1"},
        {R"({"items": [5, 6]})", "bruno_query(data, \"items [ 0 ]\")", "5"},
        {R"({"a": []})", "bruno_query(data, \"a\")", "()"},
        {R"({"a": [[1, 2], [3]]})", "bruno_query(data, \"a\")", "[1, 2, 3]"},
        {R"({"a": [1, null, [2]]})", "type_of(bruno_query(data, \"a\")[1]) == \"null\"", "true"},
        {R"({"items": [{"id": 1}, {"id": 2}, {}]})", "bruno_query(data, \"items.id\")", "[1, 2]"},
        {R"({"items": [{}, {}]})", "bruno_query(data, \"items.id\")", "()"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[1]\")", "2"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[+1]\")", "2"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[01]\")", "2"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[9]\")", "()"},
        {R"({"0": "zero"})", "bruno_query(data, \"[0]\")", R"("zero")"},
        {R"("text")", "bruno_query(data, \"[0]\")", "()"},
        {R"({"id": {"id": 2}})", "bruno_query(data, \"..id\")", R"([#{"id": 2}])"},
        {R"({"a": {"id": 1}, "b": [{"id": 2}, {"id": 3}]})", "bruno_query(data, \"..id\")", "[1, 2, 3]"},
        {R"({"a": 1})", "bruno_query(data, \"..id\")", "()"},
        {R"({"id": null})", "type_of(bruno_query(data, \"..id\")[0]) == \"null\"", "true"},
        {R"({"a": {"b": 1}})", "bruno_query(data, \"a..\")", R"(#{"b": 1})"},
        {R"([7])", "bruno_query(data, \"..[0]\")", "7"},
        {R"({"n": 1})", "bruno_query(data, 0)", "()"},
    });
}

TEST(BrunoQuery, Errors) {
    // A bad index is reported even though `{}` has no `items`, and path errors quote the path with
    // its spaces. The kind of filter is looked at only when there is an element to filter: 5 fails
    // on `[1]` but gives `()` on `[]`. The deep search throws on a null member instead of skipping
    // it.
    expect_queries({
        {"{}", "bruno_query(data, \"items[-1]\")", "error: unsupported Bruno query index: [-1]"},
        {"{}", "bruno_query(data, \"items[*]\")", "error: unsupported Bruno query index: [*]"},
        {"{}", "bruno_query(data, \"items[]\")", "error: unsupported Bruno query index: []"},
        {"{}", "bruno_query(data, \"items[99999999999999999999]\")",
         "error: unsupported Bruno query index: [99999999999999999999]"},
        {"{}", "bruno_query(data, \"a[\")", "error: malformed Bruno query path: a["},
        {"{}", "bruno_query(data, \"a[0\")", "error: malformed Bruno query path: a[0"},
        {"{}", "bruno_query(data, \"a]b\")", "error: malformed Bruno query path: a]b"},
        {"{}", "bruno_query(data, \" a ]\")", "error: malformed Bruno query path:  a ]"},
        {R"({"a": null, "b": {"id": 1}})", "bruno_query(data, \"..id\")",
         "error: TypeError: Cannot read properties of null (reading 'id')"},
        {"[1]", "bruno_query(data, \"[?][?]\", |x| true)",
         "error: bruno query supports one filter or mapper"},
        {"[1]", "bruno_query(data, \"[?]\")", "error: missing function for query filter"},
        {"[1]", "bruno_query(data, \"[?]\", 5)", "error: query filter must be a function or object"},
        {"[]", "bruno_query(data, \"[?]\", 5)", "()"},
        {"[1]", "bruno_query(data, \"[?]\", |x| throw \"boom\")", "error: boom"},
    });
}

TEST(BrunoQuery, Filters) {
    // A boolean from the callback keeps or drops the element, while another value replaces it: 0
    // gives `[0, 0]` rather than dropping both, and `()` leaves the element out. A single object
    // is tested as it is and not wrapped in an array. In an object filter the values are compared
    // without looking inside arrays, so equal-looking `tags` do not match. Without `[?]` in the
    // path the function goes unused.
    expect_queries({
        {R"({"items": [1, 2, 3]})", "bruno_query(data, \"items[?]\", |x| x > 1)", "[2, 3]"},
        {R"({"items": [{"id": 1}, {"id": 2}]})", "bruno_query(data, \"items[?]\", |x| x.id)", "[1, 2]"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[?]\", |x| 0)", "[0, 0]"},
        {R"({"items": [1, 2]})", "bruno_query(data, \"items[?]\", |x| ())", "()"},
        {R"({"a": 1})", "bruno_query(data, \"[?]\", |x| true)", R"(#{"a": 1})"},
        {R"({"a": 1})", "bruno_query(data, \"[?]\", |x| false)", "()"},
        {R"([{"status": "ok"}, {"status": "no"}, 3])", "bruno_query(data, \"[?]\", #{status: \"ok\"})",
         R"([#{"status": "ok"}])"},
        {R"([{"tags": ["a"]}])", "bruno_query(data, \"[?]\", #{tags: [\"a\"]})", "()"},
        {R"({"a": 1})", "bruno_query(data, \"a\", |x| false)", "1"},
    });
}

// Flattening and the deep search recurse separately, so both are tried with a cyclic value and
// then with deep nesting.
TEST(BrunoQuery, ValuesThatHoldThemselvesFailInsteadOfOverflowing) {
    BrunoRun run;
    run.bind_cycle("a");
    expect_cases(
        run, {
                 {"bruno_query(#{x: a}, \"x\")", "error: RangeError: Maximum call stack size exceeded"},
                 {"bruno_query(#{x: a}, \"..id\")", "error: RangeError: Maximum call stack size exceeded"},
             });
    // There is no cycle here: 400 nested arrays are enough to reach the depth limit, so the error
    // does not depend on finding a repeated value.
    EXPECT_EQ(run.eval("let v = [1]; for i in 0..400 { v = [v]; } bruno_query(#{x: v}, \"x\")"),
              "error: RangeError: Maximum call stack size exceeded");
    // The same for the deep search through objects: the `id` sits at the bottom, and the search
    // fails before it could return a partial result.
    EXPECT_EQ(run.eval("let v = #{id: 1}; for i in 0..400 { v = #{a: v}; } bruno_query(v, \"..id\")"),
              "error: RangeError: Maximum call stack size exceeded");
}

}  // namespace
}  // namespace bruno_test
