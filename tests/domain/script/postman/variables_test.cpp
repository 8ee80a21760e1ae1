/*
 * Runs short scripts against the `pm` variable scopes and compares the text of each result with an
 * expected string. run_cases takes a table of cases and builds a new PmRun for each one, with
 * state filled in by prepare, so a write in one script cannot reach the next. The seeded scopes
 * share one name and otherwise hold different ones, so a result shows which scope answered. The
 * last test looks past the script results at the run's journal, where the writes are recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/postman/members.h"
#include "domain/script/postman/pm.h"
#include "domain/script/postman/variables.h"
#include "pm_fixture.h"

namespace {

using pm_test::PmRun;
namespace pm = domain::script::postman;
namespace vars = domain::variables;

// Globals, environment "Staging", collection and a data row that share one
// name, so precedence shows.
void prepare(domain::script::ScriptRunState& run, bool env_in_globals = false) {
    vars::ScriptVariables v;
    v.global.insert("g", "G");
    v.global.insert("shared", "glob");
    v.global.insert("n", "7");
    // The stored text is "7"; with this kind, pm.globals.get("n") gives the number 7 and not a
    // string.
    v.kinds[{vars::VarScope::Global, "n"}] = vars::VariableKind::Number;
    v.environment.insert("e", "E");
    v.environment.insert("shared", "env");
    v.collection.insert("c", "C");
    v.request.insert("r", "R");
    // With this flag the environment scope works on the globals: FoldedEnvironmentClear counts
    // three entries there, as many as the globals hold, though the environment itself is given
    // two.
    v.no_environment = env_in_globals;
    // The run holds its variables through a shared pointer to const, so they have to be complete
    // before this line.
    run.variables = std::make_shared<vars::ScriptVariables const>(std::move(v));
    run.iteration_data = std::make_shared<domain::script::IterationData const>(
        domain::script::IterationData{{"shared", "row"}, {"d", "D"}});
    run.environment_label = "Staging";
}

// One script and the text its run must give. Strings appear in quotes, `()` is Rhai's unit value,
// and a script that throws gives a text starting with "error: ".
struct Case {
    char const* name;
    char const* script;
    char const* expected;
};

// Runs the table in order. A mismatch is reported with the case's name and does not stop the cases
// after it.
void run_cases(std::vector<Case> const& cases, bool env_in_globals = false) {
    for (auto const& c : cases) {
        // A run per case keeps the expected counts independent: the mutation count must start at 0
        // whatever other cases have written.
        PmRun run(false, {}, [&](auto& r) { prepare(r, env_in_globals); });
        EXPECT_EQ(run.run(c.script), c.expected) << c.name;
    }
}

TEST(PmVariableScope, ReadsWritesAndPrecedence) {
    // For `shared`, a local set beats the data row, and the row beats environment and globals.
    // After x is set, toObject has 8 names (g, shared, n, e, c, r, d and x), while values lists
    // just r and x. Setting g locally changes its value but leaves it first among the keys.
    // iterationData keeps its own list, so pm.variables still reads the old d. syncVariablesTo
    // returns its result and leaves the map passed in as it was.
    run_cases({
        {"set then get in one script", "pm.environment.set(\"a\", \"x\"); pm.environment.get(\"a\")",
         "\"x\""},
        {"unset hides", "pm.environment.unset(\"e\"); [pm.environment.get(\"e\"), pm.environment.has(\"e\")]",
         "[(), false]"},
        {"data row over environment and globals", "pm.variables.get(\"shared\")", "\"row\""},
        {"local set wins", "pm.variables.set(\"shared\", \"mine\"); pm.variables.get(\"shared\")",
         "\"mine\""},
        {"trimmed local name",
         "pm.variables.set(\" t \", 1); [pm.variables.get(\"t\"), pm.variables.get(\" t \")]", "[1, ()]"},
        {"typed number", "pm.globals.get(\"n\")", "7"},
        {"missing name", "[pm.globals.get(\"nope\"), pm.globals.has(\"nope\"), pm.globals.get()]",
         "[(), false, ()]"},
        {"environment name", "[pm.environment.name, pm.globals.name]", "[\"Staging\", ()]"},
        {"keys", "[js_object_keys(pm.environment), pm.environment.id.len()]", "[[\"id\", \"values\"], 36]"},
        {"values rows", "pm.environment.values",
         "[#{\"key\": \"e\", \"value\": \"E\"}, #{\"key\": \"shared\", \"value\": \"env\"}]"},
        {"merged values list the request scope only",
         "pm.variables.set(\"x\", 1); [pm.variables.values.len(), pm.variables.toObject().len()]", "[2, 8]"},
        {"toObject keeps the widest place",
         "pm.variables.set(\"g\", \"local\"); let o = pm.variables.toObject(); [o.keys()[0], o.g]",
         "[\"g\", \"local\"]"},
        {"iteration data own list",
         "pm.iterationData.set(\"d\", \"new\"); [pm.iterationData.get(\"d\"), pm.variables.get(\"d\")]",
         "[\"new\", \"D\"]"},
        {"discontinued", "pm.environment.variables()",
         "error: Error: `VariableScope#variables` has been discontinued, use `VariableScope#syncVariablesTo` "
         "instead."},
        {"unknown method", "pm.environment.idx(1)", "error: TypeError: VariableScope.idx is not a function"},
        {"syncVariablesTo drops other entries",
         "let t = #{other: 1}; let o = pm.globals.syncVariablesTo(t); [o, t]",
         "[#{\"g\": \"G\", \"shared\": \"glob\", \"n\": 7}, #{\"other\": 1}]"},
        {"syncVariablesFrom",
         "pm.iterationData.syncVariablesFrom(#{a: 1, b: 2}); pm.iterationData.toObject()",
         "#{\"shared\": \"row\", \"d\": \"D\", \"a\": 1, \"b\": 2}"},
    });
}

TEST(PmVariableScope, TypedAssignment) {
    // The third argument picks a conversion, as a name in mixed case or as the `type` of an
    // object; "any" leaves 12 a number. A map set without a type comes back as a map, so `.a` can
    // be read, but with type "object" it comes back as JSON text. 1e16 lies above 2^53, up to
    // which a double holds every integer exactly, and stays a float.
    run_cases({
        {"text to number", "pm.globals.set(\"v\", \"5\", \"number\"); pm.globals.get(\"v\")", "5"},
        {"large stays float",
         "pm.iterationData.set(\"v\", 1e16, \"number\"); type_of(pm.iterationData.get(\"v\"))", "\"f64\""},
        {"empty to Boolean", "pm.globals.set(\"v\", \"\", \"Boolean\"); pm.globals.get(\"v\")", "false"},
        {"number to STRING", "pm.globals.set(\"v\", 12, \"STRING\"); pm.globals.get(\"v\")", "\"12\""},
        {"unknown type keeps", "pm.globals.set(\"v\", 12, \"any\"); pm.globals.get(\"v\")", "12"},
        {"type in an object", "pm.globals.set(\"v\", \"3\", #{type: \"number\"}); pm.globals.get(\"v\")",
         "3"},
        {"object kept as JSON", "pm.globals.set(\"v\", #{a: 1}); pm.globals.get(\"v\").a", "1"},
        {"object with type object", "pm.globals.set(\"v\", #{a: 1}, \"object\"); pm.globals.get(\"v\")",
         "\"{\\\"a\\\":1}\""},
        {"text with type object", "pm.globals.set(\"v\", \"abc\", \"object\"); pm.globals.get(\"v\")",
         "\"abc\""},
    });
}

TEST(PmVariableScope, ReplaceIn) {
    // Spaces inside the braces do not count, and a name without a value keeps its braces. In
    // "{{a{{g}}" the g is not replaced although it has a value. A map turns into JavaScript's
    // "[object Object]", and a number argument comes back as it is. A guid is new each time, so
    // its length is checked: 32 hex digits and 4 hyphens make 36.
    run_cases({
        {"known name", "pm.variables.replaceIn(\"a {{ g }} b\")", "\"a G b\""},
        {"unknown stays", "pm.variables.replaceIn(\"{{nope}}-{{e}}\")", "\"{{nope}}-E\""},
        {"no closing pair", "pm.variables.replaceIn(\"x {{g}} {{e\")", "\"x G {{e\""},
        {"no nesting", "pm.variables.replaceIn(\"{{a{{g}}\")", "\"{{a{{g}}\""},
        {"object value", "pm.variables.set(\"o\", #{a: 1}); pm.variables.replaceIn(\"{{o}}\")",
         "\"[object Object]\""},
        {"number argument", "pm.variables.replaceIn(5)", "5"},
        {"no argument", "pm.variables.replaceIn()", "()"},
        {"dynamic guid", "pm.globals.replaceIn(\"{{$guid}}\").len()", "36"},
    });
}

TEST(PmVariableScope, MutationsAndToJson) {
    // Calls count even when they change nothing: unsetting the unknown zz adds one. A tracker
    // fetched before the writes shows the later count too. In the clear case the set adds 1 and
    // clearing g, shared, n and a adds 4, which gives 5.
    run_cases({
        {"fresh count", "pm.globals.mutations.count()", "0"},
        {"set set unset",
         "let m = pm.globals.mutations; pm.globals.set(\"a\", 1); pm.globals.set(\"b\", 2); "
         "pm.globals.unset(\"zz\"); [m.count(), pm.globals.mutations.count()]",
         "[3, 3]"},
        {"clear counts listed", "pm.globals.set(\"a\", 1); pm.globals.clear(); pm.globals.mutations.count()",
         "5"},
        {"sync from counts entries",
         "pm.globals.syncVariablesFrom(#{a: 1, b: 2}); pm.globals.mutations.count()", "2"},
        {"toJSON rows", "pm.globals.toJSON().values[2]",
         "#{\"type\": \"number\", \"value\": 7, \"key\": \"n\"}"},
        {"toJSON keys", "pm.environment.toJSON().values[0]",
         "#{\"type\": \"any\", \"value\": \"E\", \"key\": \"e\"}"},
        {"tracker not callable", "pm_invoke(pm.globals.mutations)",
         "error: TypeError: MutationTracker is not a function"},
        {"scope not callable", "pm_invoke(pm.globals)", "error: TypeError: VariableScope is not a function"},
    });
}

TEST(PmVariableScope, FoldedEnvironmentClear) {
    // After the clear, the environment's own get finds nothing, yet no global is removed:
    // pm.globals still reads g and toObject still has 3 entries.
    run_cases(
        {
            {"cleared reads nothing", "pm.environment.clear(); pm.environment.get(\"g\")", "()"},
            {"globals untouched",
             "pm.environment.clear(); [pm.environment.toObject().len(), pm.globals.get(\"g\")]",
             "[3, \"G\"]"},
        },
        true);
}

TEST(PmVariableScope, WritesGoToTheJournal) {
    PmRun run(false, {}, [](auto& r) { prepare(r); });
    // Three writes with two destinations: the environment set and the unset of r become journal
    // changes, while the local set of b becomes a runtime value.
    run.run("pm.environment.set(\"a\", 5); pm.variables.set(\"b\", true); pm.variables.unset(\"r\")");
    auto contents = run.journal->snapshot();
    // ASSERT, because the lines below index into the list and a shorter one must end the test
    // here.
    ASSERT_EQ(contents.changes.size(), 2u);
    EXPECT_EQ(contents.changes[0].scope, vars::VarScope::Environment);
    // The number is kept as text, with its type beside it in `kind`.
    EXPECT_EQ(contents.changes[0].value, "5");
    EXPECT_EQ(contents.changes[0].kind, vars::VariableKind::Number);
    EXPECT_TRUE(contents.changes[1].unset);
    EXPECT_EQ(contents.changes[1].name, "r");
    ASSERT_EQ(contents.runtime.values.size(), 1u);
    EXPECT_EQ(contents.runtime.values[0].first, "b");
    // The SDK's free-standing scope reaches nothing of a run.
    auto own = pm::PmVariableScope::new_own(nullptr, {});
    own->assign("k", platform::rhai::Value::integer(1));
    EXPECT_EQ(own->entries().size(), 1u);
    // Takes a new snapshot, since the first one was made before k was assigned and could not show
    // it.
    EXPECT_EQ(run.journal->snapshot().changes.size(), 2u);
}

}  // namespace
