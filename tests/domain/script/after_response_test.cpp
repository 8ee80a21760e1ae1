/*
 * Runs the after-response chain on small levels of scripts and assertions and reads the result
 * from the record's test rows, its variable changes and the returned outcome. The request's own
 * level goes first and the outer levels follow, with one run state passed along, so later scripts
 * see the variables, body and runner choice left by earlier ones. Each test keeps an
 * InstalledStandIns in scope for the whole run.
 */
#include "domain/script/after_response.h"

#include "domain/script/bruno_objects/response_state.h"

#include <gtest/gtest.h>

#include "stand_ins.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using opencollection::RequestRuntime;
using opencollection::RuntimeAssertion;
using opencollection::ScriptSyntax;
using testing::after;
using testing::InstalledStandIns;
using testing::level;
using testing::ok_record;
using testing::row_texts;
using testing::tests;

// The trailing false leaves the assertion enabled. With an empty description its row is named
// after the expression, operator and value, as in "res.status eq 200".
RuntimeAssertion assertion(std::string expression, std::string op, std::optional<std::string> value,
                           std::string description = {}) {
    return RuntimeAssertion{std::move(expression), std::move(op), std::move(value), std::move(description),
                            false};
}

// Within a level the after-response scripts come first, then the assertions, then the tests. The
// request's rows therefore precede the collection's, although the collection is listed first in
// the chain.
TEST(ScriptAfterResponse, LevelsRunFromTheRequestOutwardsAndEachInItsOrder) {
    InstalledStandIns stand_ins;
    auto collection =
        level({tests(R"(test("collection tests", true);)"), after(R"(test("collection after", true);)")});
    collection.assertions = {assertion("res.status", "eq", "200")};
    auto folder = level({});
    // The folder names the before-request phase only, so the collection's after-response parts
    // still run.
    folder.skip_inherited = {"collection|before-request"};
    auto own = level({tests(R"(test("own tests", true);)"), after(R"(test("own after", true);)")});
    // Three assertions but a single row: the one with the blank expression and the one whose last
    // field is true are passed over. The first is named by its description, "created".
    own.assertions = {assertion("res.status", "eq", "201", "created"), assertion("  ", "eq", "1"),
                      RuntimeAssertion{"res.status", "eq", "1", "", true}};
    auto record = ok_record();
    // A row from an earlier phase stays in front, as new rows are appended.
    record.test_results = {{"from before", true, std::nullopt, {}, false}};
    auto outcome =
        run_after_response_chain(std::vector{collection, folder}, own, record, new_script_run_state(), {});
    EXPECT_EQ(row_texts(record.test_results),
              (std::vector<std::string>{
                  "from before ok", "own after ok", "created FAIL: expected res.status eq 201",
                  "own tests ok", "collection after ok", "res.status eq 200 ok", "collection tests ok"}));
    EXPECT_FALSE(outcome.stop || outcome.skip || outcome.next_request.is_set());
}

TEST(ScriptAfterResponse, ATransferErrorRunsNothing) {
    InstalledStandIns stand_ins;
    response::ResponseRecord failed;
    failed.error = "connection refused";
    auto own = level({tests(R"(test("never", true); set_next_request("x");)")});
    // Would have something to say even without a response, so the empty row list shows that
    // assertions are skipped as well as scripts.
    own.assertions = {assertion("res.status", "isUndefined", std::nullopt)};
    auto outcome = run_after_response_chain({}, own, failed, new_script_run_state(), {});
    EXPECT_TRUE(failed.test_results.empty());
    EXPECT_TRUE(failed.variable_changes.empty());
    EXPECT_FALSE(outcome.next_request.is_set());
}

TEST(ScriptAfterResponse, VariablesReachLaterScriptsAndLevelsAndTheRecord) {
    InstalledStandIns stand_ins;
    // A runtime value shadows the scoped change of the same name.
    auto collection =
        level({tests(R"(test("sees both", get_var("token") == "t" && get_var("host") == "runtime");)")});
    auto own =
        level({after(R"(set_var("token", "t"); set_env_var("host", "h"); set_var("host", "runtime");)"),
               tests(R"(test("sees token", get_var("token") == "t");)")});
    auto record = ok_record();
    auto outcome = run_after_response_chain(std::vector{collection}, own, record, new_script_run_state(), {});
    EXPECT_EQ(row_texts(record.test_results),
              (std::vector<std::string>{"after-response script ok", "sees token ok", "sees both ok"}));
    // "token" is promoted to an environment entry; "host" already has one.
    ASSERT_EQ(record.variable_changes.size(), 2u);
    EXPECT_EQ(record.variable_changes[0].name, "host");
    EXPECT_EQ(record.variable_changes[1].name, "token");
    EXPECT_EQ(record.variable_changes[1].scope, variables::VarScope::Environment);
    // Promoted entries are given as positions in the list of changes. token stands at 1, while
    // host at 0 was set by the script itself.
    EXPECT_EQ(outcome.promoted, std::vector<std::size_t>{1});
    EXPECT_EQ(outcome.runtime_values.values, (NamedValues{{"token", "t"}, {"host", "runtime"}}));
}

// The request runs before the folder, so the changes are flag, e and n at positions 0, 1 and 2. e
// was set as an environment variable directly, which leaves 0 and 2 as promoted. The numbering
// does not start again at the second level.
TEST(ScriptAfterResponse, PromotedEntriesKeepTheirValueTypeAndPositionsCountAcrossLevels) {
    InstalledStandIns stand_ins;
    auto folder = level({tests(R"(set_env_var("e", 1); set_var("n", 5);)")});
    auto own = level({tests(R"(set_var("flag", true);)")});
    auto record = ok_record();
    auto outcome = run_after_response_chain(std::vector{folder}, own, record, new_script_run_state(), {});
    ASSERT_EQ(outcome.variable_changes.size(), 3u);
    EXPECT_EQ(outcome.variable_changes[0].name, "flag");
    EXPECT_EQ(outcome.variable_changes[0].kind, variables::VariableKind::Boolean);
    EXPECT_EQ(outcome.variable_changes[2].name, "n");
    EXPECT_EQ(outcome.variable_changes[2].kind, variables::VariableKind::Number);
    EXPECT_EQ(outcome.promoted, (std::vector<std::size_t>{0, 2}));
}

TEST(ScriptAfterResponse, AssertionValuesTakeTheNarrowestScopeAndKeepThePlaceholderInTheirName) {
    InstalledStandIns stand_ins;
    auto state = new_script_run_state();
    variables::ScriptVariables vars;
    // The wider scopes hold values that would fail against status 200. The assertions pass only if
    // the folder wins over the environment and the iteration data over the global value.
    vars.environment.insert("expected", "500");
    vars.folder.insert("expected", "200");
    vars.global.insert("code", "404");
    state.variables = std::make_shared<variables::ScriptVariables const>(vars);
    state.iteration_data = std::make_shared<IterationData const>(IterationData{{"code", "200"}});
    auto own = level({});
    // The blanks inside {{ code }} do not matter for the lookup but stay in the row's name. An
    // unknown name is left as written, so that comparison fails.
    own.assertions = {assertion("res.status", "eq", "{{expected}}"),
                      assertion("res.status", "eq", "{{ code }}"),
                      assertion("res.status", "eq", "{{missing}}")};
    auto record = ok_record();
    run_after_response_chain({}, own, record, state, {});
    EXPECT_EQ(
        row_texts(record.test_results),
        (std::vector<std::string>{"res.status eq {{expected}} ok", "res.status eq {{ code }} ok",
                                  "res.status eq {{missing}} FAIL: expected res.status eq {{missing}}"}));
}

TEST(ScriptAfterResponse, ABrunoBodyReplacementIsSeenByEverythingAfterIt) {
    InstalledStandIns stand_ins;
    stand_ins.with_bruno_objects = true;
    // The bruno script text "setBody" is turned into this call, which the function registered
    // below answers.
    stand_ins.translations["setBody"] = "replace_body(res);";
    EngineGroups groups = installed_engine_groups();
    auto variables = groups.variables;
    // Wraps the variables group instead of replacing it: the original is captured by value and
    // called first, so the usual functions remain available.
    groups.variables = [variables](rhai::Engine& engine, SharedJournal const& journal,
                                   ScriptRunState const& state) {
        variables(engine, journal, state);
        engine.register_fn("replace_body", {rhai::ParamType::any_value()},
                           [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               auto* res = a[0]->custom_as<bruno_objects::JsResponse>();
                               // The response object is shared with the running script, so its
                               // state is changed under its lock.
                               std::lock_guard lock(res->js_response_lock);
                               rhai::Map body;
                               body.set("replaced", rhai::Value::boolean(true));
                               res->state.body = rhai::Value::map(std::move(body));
                               // Set along with the new body, under the same lock, to mark it as
                               // replaced.
                               res->state.body_replaced = true;
                               return rhai::Value();
                           });
    };
    // groups is a copy, so the wrapped function takes effect only once it is installed.
    install_engine_groups(groups);
    // {"replaced":true} is 17 bytes long, while the original body has 35, so a size left over from
    // the old body would show.
    auto own = level({after("setBody", ScriptSyntax::bruno), tests(R"(test("size", res.size == 17);)")});
    own.assertions = {assertion("res.body.replaced", "eq", "true")};
    auto outer = level({tests(R"(test("text", res.text == `{"replaced":true}`);)")});
    auto record = ok_record(R"({"replaced": false, "long": "body"})");
    run_after_response_chain(std::vector{outer}, own, record, new_script_run_state(), {});
    EXPECT_EQ(row_texts(record.test_results),
              (std::vector<std::string>{"after-response script ok", "res.body.replaced eq true ok", "size ok",
                                        "text ok"}));
    EXPECT_EQ(record.view.body, R"({"replaced":true})");
    // The raw bytes have to follow the replacement too, or they would still hold the body as
    // received.
    EXPECT_EQ(record.view.raw_bytes(), std::string_view(record.view.body));
    EXPECT_EQ(record.size, 17u);
    EXPECT_EQ(record.body_kind, response::BodyKind::content);
}

// A blank script of either phase is passed over: no engine, no row, no
// change to the response.
TEST(ScriptAfterResponse, BlankScriptsArePassedOver) {
    for (auto syntax : {ScriptSyntax::bruno, ScriptSyntax::rhai}) {
        SCOPED_TRACE(syntax == ScriptSyntax::bruno ? "bruno" : "rhai");
        // Made anew in each turn, so the second syntax starts without anything left by the first.
        InstalledStandIns stand_ins;
        stand_ins.with_bruno_objects = true;
        auto own = level({after("  \n", syntax), tests("\t", syntax), after("", syntax)});
        // The blank after the colon matters: the replacement in the test above is written without
        // one, so a body that was parsed and written again would probably no longer match.
        auto record = ok_record(R"({"kept": true})");
        auto outcome = run_after_response_chain({}, own, record, new_script_run_state(), {});
        EXPECT_TRUE(record.test_results.empty()) << ::testing::PrintToString(row_texts(record.test_results));
        EXPECT_TRUE(outcome.console_lines.empty());
        EXPECT_EQ(record.view.body, R"({"kept": true})");
    }
}

TEST(ScriptAfterResponse, TheOuterLevelsRunnerChoiceWinsAndFlagsAddUp) {
    InstalledStandIns stand_ins;
    // Runs after the request's scripts, so its choice overwrites "inner": the last one set wins.
    auto collection = level({tests(R"(set_next_request("outer");)")});
    // skip and stop come from different scripts and stay set although the collection sets neither.
    // The stop does not keep the collection's tests from running, or "outer" would not be the
    // result.
    auto own = level({after(R"(set_next_request("inner"); skip_request();)"), tests("stop_execution();")});
    auto record = ok_record();
    auto outcome = run_after_response_chain(std::vector{collection}, own, record, new_script_run_state(), {});
    EXPECT_EQ(outcome.next_request, NextRequestChoice::named("outer"));
    EXPECT_TRUE(outcome.skip);
    EXPECT_TRUE(outcome.stop);
}

}  // namespace
}  // namespace domain::script
