/*
 * Checks that RhaiRunCheck::gap names what a script text needs but a Rhai script of the given kind
 * does not have. Each row of the table pairs a kind with a text, and the answer is an optional
 * description that is empty when the text can run.
 */
#include "domain/script/rhai_run_check.h"

#include <gtest/gtest.h>

namespace domain::script {
namespace {

// One text to check and the start of the description expected for it.
struct Case {
    char const* name;
    ScriptKind kind;
    char const* text;
    // Empty when the text runs as a Rhai script of that kind.
    char const* gap;
};

// The kind matters as much as the text: `res` is known to a tests script but not before the
// request. Functions, locals and map members that a text defines itself are no gaps. A missing
// method is named with its path, as in res.headers.getAll().
TEST(RhaiRunCheck, NamesWhatARhaiRunLacks) {
    Case const cases[] = {
        {"registered functions and the run's values", ScriptKind::tests,
         R"(test("status", res.status == 200); set_env_var("t", res.body); log(info.requestName);)", ""},
        {"own functions and locals", ScriptKind::tests,
         "fn twice(x) { x * 2 } let n = twice(2); test(\"n\", n == 4);", ""},
        {"closures over the run's map", ScriptKind::tests, R"(test("s", || res.status == 200);)", ""},
        {"a map's own function member", ScriptKind::tests, "let o = #{f: || 1}; o.f();", ""},
        {"a sandbox-only function", ScriptKind::tests, R"(pm_test("a", || true);)",
         "calls pm_test, which a Rhai script does not have"},
        {"a dialect-only variable", ScriptKind::tests, "let ok = responseCode.code == 200;",
         "uses responseCode, which a Rhai script does not have"},
        {"a method the response map lacks", ScriptKind::tests, "let b = res.getBody();",
         "calls res.getBody(), which a Rhai script's res does not have"},
        {"the same inside a closure", ScriptKind::tests, R"(test("b", || res.getBody().id == 7);)",
         "calls res.getBody(), which a Rhai script's res does not have"},
        {"a method of a nested value", ScriptKind::tests, "res.headers.getAll();",
         "calls res.headers.getAll(), which a Rhai script's res.headers does not have"},
        {"no response before the request", ScriptKind::before_request, "let s = res.status;",
         "uses res, which a Rhai script does not have"},
        {"a request method", ScriptKind::before_request, R"(req.setHeader("a", "b");)",
         "calls req.setHeader(), which a Rhai script's req does not have"},
        {"a text that does not compile", ScriptKind::tests, "let = ;", "its Rhai form does not compile"},
    };
    // One checker answers for rows of both kinds, so its answer has to follow the kind passed with
    // each call.
    RhaiRunCheck check;
    for (auto const& c : cases) {
        auto gap = check.gap(c.kind, c.text);
        // An empty expectation demands no gap at all. Otherwise just the start is compared, so
        // more detail may follow it.
        if (*c.gap == '\0')
            EXPECT_FALSE(gap) << c.name << ": " << gap.value_or("");
        else
            EXPECT_TRUE(gap && gap->starts_with(c.gap)) << c.name << ": " << gap.value_or("(none)");
    }
}

}  // namespace
}  // namespace domain::script
