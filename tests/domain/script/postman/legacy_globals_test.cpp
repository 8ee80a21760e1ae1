/*
 * Runs short scripts against the old Postman names, such as environment, globals, data, tests and
 * postman, and checks both the text they give and the deprecation lines they leave on the console.
 * Most tests seed a PmRun through prepare, push a table of scripts through that one run, then read
 * its journal. Rows of a table share the run, so a row sees what earlier rows changed and their
 * order matters. The tests object needs a second step: its entries show up as result rows after
 * flush_legacy_tests has been called on the sandbox state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/postman/legacy_globals.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/pm.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
namespace rhai = platform::rhai;

// Each source gets its own key and value, so a name that reads from the wrong one shows up in the
// result. The variables end up behind a pointer to const, so further values have to be inserted
// before that step.
void prepare(domain::script::ScriptRunState& r) {
    domain::variables::ScriptVariables v;
    v.environment.insert("e", "E");
    v.global.insert("g", "G");
    r.variables = std::make_shared<domain::variables::ScriptVariables const>(std::move(v));
    r.iteration_data =
        std::make_shared<domain::script::IterationData const>(domain::script::IterationData{{"x", "X"}});
    r.iteration = 4;
}

// Takes a new snapshot on each call, so it holds the lines written up to then and has to be called
// after the scripts.
std::vector<std::string> lines(PmRun& run) { return run.journal->snapshot().console_lines; }

struct Case {
    char const* script;
    char const* expected;
};

TEST(PmLegacyGlobals, BeforeRequest) {
    PmRun run(false, {}, prepare);
    // The legacy objects are snapshots: setting e to "new" through pm.environment leaves
    // environment.e at "E". Removing e from the snapshot hands back the old value, and the next
    // row relies on that removal to see no keys.
    Case const cases[] = {
        {"[environment.e, environment.e, globals.g, data.x, iteration]", "[\"E\", \"E\", \"G\", \"X\", 4]"},
        {"pm.environment.set(\"e\", \"new\"); environment.e", "\"E\""},
        {"environment.remove(\"e\")", "\"E\""},
        {"js_object_keys(environment)", "[]"},
        {"[__lodash.VERSION, pm_invoke(__lodash, 5), pm_invoke(__lodash)]", "[\"3.10.2\", 5, ()]"},
        {"[type_of(pm_invoke(cheerio)), type_of(cheerio.load(\"<p>\")), type_of(cheerio.load)]",
         "[\"Object\", \"Object\", \"Fn\"]"},
        {"js_call(tv4.validate, [])", "error: TypeError: Object.validate is not a function"},
        {"type_of(CryptoJS.lib)", "\"map\""},
        {"request.method", "\"GET\""},
        {"type_of(responseBody)", "error: Variable not found: responseBody (line 1, position 9)"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    auto warned = lines(run);
    // One line per name, in the order of first use.
    ASSERT_GE(warned.size(), 3u);
    EXPECT_EQ(warned[0], "[WARN] Using \"environment\" is deprecated. Use \"pm.environment\" instead.");
    EXPECT_EQ(warned[1], "[WARN] Using \"globals\" is deprecated. Use \"pm.globals\" instead.");
    // The first row alone reads environment twice and later rows use it again, so a count of one
    // shows the warning is given per run and not per use.
    EXPECT_EQ(std::count(warned.begin(), warned.end(), warned[0]), 1);
}

TEST(PmLegacyGlobals, AfterAResponse) {
    PmRun run(true);
    auto response = pm::as_host<pm::PmResponse>(run.sandbox.root->members().response);
    ASSERT_TRUE(response);
    Case const cases[] = {
        {"[responseBody, responseCode.detail, js_object_keys(responseHeaders)]", "[\"\", \"Unknown\", []]"},
        {"responseCookies.count()", "0"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

TEST(PmLegacyGlobals, HiddenScopesStillGiveTheirSnapshots) {
    pm::PmRunContext context;
    // Disabling takes the member off pm, so pm.environment reads as (), while the legacy names for
    // the same data still answer.
    context.disabled_apis = {"globals", "environment", "cookies"};
    PmRun run(true, context, prepare);
    EXPECT_EQ(run.run("[pm.environment, environment.e, globals.g, responseCookies.count()]"),
              "[(), \"E\", \"G\", 0]");
}

TEST(PmLegacyGlobals, PostmanInterface) {
    PmRun run(false, {}, prepare);
    // Unlike pm.environment.set, the postman setters and clearers change the snapshot and the pm
    // scope together. 5 is stored as "5" and false as "false", but 0 stays a number. Clearing an
    // empty name removes nothing, so e is still there for the row that clears it by name.
    Case const cases[] = {
        {"postman.setEnvironmentVariable(\"a\", 5); [pm.environment.get(\"a\"), environment.a]",
         "[\"5\", \"5\"]"},
        {"postman.setEnvironmentVariable(\"b\", false); environment.b", "\"false\""},
        {"postman.setEnvironmentVariable(\"c\", 0); environment.c", "0"},
        {"postman.getGlobalVariable(\"g\")", "\"G\""},
        {"postman.clearEnvironmentVariable(\"\"); environment.e", "\"E\""},
        {"postman.clearEnvironmentVariable(\"e\"); [environment.e, pm.environment.get(\"e\")]", "[(), ()]"},
        {"postman.clearGlobalVariables(); [js_object_keys(globals), pm.globals.get(\"g\")]", "[[], ()]"},
        {"postman.getResponseCookie", "()"},
        {"postman.getResponseCookie(\"a\")",
         "error: TypeError: PostmanLegacyInterface.getResponseCookie is not a function"},
        {"js_object_keys(postman)", "[]"},
        {"postman.__execution.cookies.count()", "0"},
        {"postman.setNextRequest(); 1", "1"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Calling setNextRequest without an argument records the text "undefined" as the name, not an
    // empty one.
    EXPECT_EQ(run.journal->snapshot().next_request.name, "undefined");
    auto warned = lines(run);
    EXPECT_NE(
        std::find(
            warned.begin(), warned.end(),
            "[WARN] Using \"postman.setEnvironmentVariable\" is deprecated. Use \"pm.environment.set()\" "
            "instead."),
        warned.end());

    // With a response, getResponseCookie is a real function and a missing header or cookie gives
    // (). In the run above it reads as () and calling it is an error.
    PmRun after(true);
    EXPECT_EQ(after.run("[postman.getResponseHeader(\"x\"), postman.getResponseCookie(\"a\")]"), "[(), ()]");
}

TEST(PmLegacyGlobals, TestsObjectRecordsOnceAtTheEnd) {
    PmRun run;
    // Assigning "a" a second time keeps its first place and replaces its value, so three rows
    // result from four assignments. Removing a name that was never set still returns true.
    EXPECT_EQ(run.run("tests[\"a\"] = true; tests[\"b\"] = 0; tests[\"a\"] = 1; tests[\"c\"] = \"\"; "
                      "[js_object_keys(tests), tests.remove(\"none\")]"),
              "[[\"a\", \"b\", \"c\"], true]");
    pm::flush_legacy_tests(*run.sandbox.state);
    auto rows = run.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].passed);
    EXPECT_EQ(rows[1].error, "AssertionError: expected 0 to be truthy");
    // The two spaces are right: the empty string prints as nothing between "expected" and "to".
    EXPECT_EQ(rows[2].error, "AssertionError: expected  to be truthy");
    // Later entries are never recorded.
    run.run("tests[\"late\"] = false;");
    pm::flush_legacy_tests(*run.sandbox.state);
    EXPECT_EQ(run.rows().size(), 3u);
}

TEST(PmLegacyGlobals, Sandbox2DefinesNone) {
    PmRun run;
    std::string script = "'use sandbox2'; 1";
    // The script text is passed in because the directive in it decides which names push_pm
    // defines.
    run.sandbox.push_pm(run.scope, script);
    EXPECT_FALSE(run.scope.contains("environment"));
    EXPECT_FALSE(run.scope.contains("tests"));
    // Noting a legacy use still runs without error here, but leaves no warning on the console.
    EXPECT_EQ(run.run("pm_legacy_use(\"environment\"); 1", false), "1");
    EXPECT_TRUE(lines(run).empty());
}

}  // namespace
