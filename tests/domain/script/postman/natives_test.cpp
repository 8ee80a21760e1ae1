/*
 * Calls the functions registered for Postman scripts and checks both what a script gets back and
 * what is left in the cookie jar or the journal. NativeRun ties one journal, result list, event
 * loop and jar to an engine, and its run method turns a value or an error into text for
 * comparison. Scripts sent to the same NativeRun share its scope and state, so tests that need a
 * fresh flag or counter build a new one. The validation errors are the exception: they are kept
 * outside the NativeRun, so that test clears them itself.
 */
#include <gtest/gtest.h>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/script/engine_build.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/moment/moment.h"
#include "domain/script/postman/run_sandbox.h"
#include "domain/script/postman/validator_errors.h"
#include "domain/script/run_state.h"
#include "domain/script/schema/error_objects.h"

namespace {

namespace rhai = platform::rhai;
namespace script = domain::script;

// A Postman post-response run's engine as the phases build it, with the
// date library, the sandbox's functions and a jar holding cookies of
// two hosts.
struct NativeRun {
    script::SharedJournal journal = std::make_shared<script::ScriptVarJournal>();
    script::SharedTestResults results = std::make_shared<script::TestResultList>();
    // Members are initialised in the order they are declared, so results has to stay above loop,
    // which is built from it.
    script::event_loop::SharedEventLoop loop = std::make_shared<script::event_loop::EventLoop>(results);
    domain::cookies::SharedCookieJar jar = std::make_shared<domain::cookies::LockedCookieJar>();
    script::ScriptRunState state = script::new_script_run_state();
    domain::request::RequestState request;
    // The constructor passes this object's address to the sandbox. Declared above sandbox, engine
    // and scope, it is destroyed after them.
    domain::response::ResponseRecord record;
    script::SharedPostmanSandbox sandbox;
    rhai::Engine engine;
    rhai::Scope scope;

    explicit NativeRun(bool with_cookies) {
        auto now = domain::cookies::system_now_ms();
        if (with_cookies) {
            jar->jar.store_set_cookie("a=1; Path=/", "http://example.com/", now);
            jar->jar.store_set_cookie("b=2; Path=/", "http://example.com/", now);
            // Shares the name "a" with the first cookie but has a deeper path, so it is not among
            // the cookies of the root URL and still shows whether clearing goes by name alone.
            jar->jar.store_set_cookie("a=9; Path=/deep", "http://example.com/deep", now);
            jar->jar.store_set_cookie("c=3; Path=/", "http://other.test/", now);
        }
        // The state is filled in before the calls below that take it. Its URL decides which
        // cookies the cookie functions see.
        state.syntax = script::ScriptSyntax::postman;
        state.url = "http://example.com/";
        state.cookie_jar = jar;
        engine =
            script::register_response_api(results, journal, state, {}, loop, script::default_engine_groups());
        script::moment::register_fns(engine);
        sandbox = domain::script::postman::make_postman_sandbox(
            {journal, results, state, script::ScriptKind::after_response, loop, {}, request, &record});
        sandbox->register_functions(engine);
        sandbox->push_pm(scope, "");
    }

    // Errors come back as text with an "error: " prefix, so one table can hold both results and
    // failures.
    std::string run(std::string const& text) {
        auto r = engine.eval_with_scope(scope, text);
        if (!r) return "error: " + js_test::error_text(r.error());
        return engine.debug(*r);
    }
    // Counts the cookies of all hosts and paths, unlike cookie_count, and holds the jar's lock
    // while reading.
    std::size_t jar_size() {
        std::lock_guard lock(jar->cookie_jar_lock);
        return jar->jar.cookies.size();
    }
};

struct Row {
    std::string script;
    std::string expected;
};

TEST(PmNatives, CookieFunctionsOfTheCurrentUrl) {
    NativeRun empty(false);
    // Without cookies the functions give an empty list, map or text, or zero, and not an error or
    // ().
    for (Row const& row : std::vector<Row>{
             {"cookie_all()", "[]"},
             {"cookie_jar_all()", "[]"},
             {"cookie_count()", "0"},
             {"cookie_to_object()", "#{}"},
             {"cookie_to_string()", "\"\""},
         })
        EXPECT_EQ(empty.run(row.script), row.expected) << row.script;

    NativeRun run(true);
    // The jar holds four cookies, but two match the current URL: a=9 needs the path /deep and c=3
    // belongs to another host.
    for (Row const& row : std::vector<Row>{
             {"cookie_all().len()", "2"},
             {"cookie_jar_all().len()", "2"},
             {"cookie_count()", "2"},
             {"cookie_to_object()", "#{\"a\": \"1\", \"b\": \"2\"}"},
             {"cookie_to_string()", "\"a=1; b=2\""},
         })
        EXPECT_EQ(run.run(row.script), row.expected) << row.script;

    // Clearing drops the host's cookies of the listed names, the deeper
    // path's "a" too, and leaves other hosts alone.
    EXPECT_EQ(run.run("cookie_clear()"), "()");
    EXPECT_EQ(run.run("cookie_count()"), "0");
    // Of the four cookies, both named "a" and the one named "b" are gone, which leaves c=3 of the
    // other host.
    EXPECT_EQ(run.jar_size(), 1u);
    // This one is not bound to the current host, so the last cookie goes too.
    EXPECT_EQ(run.run("cookie_jar_delete_all()"), "()");
    EXPECT_EQ(run.jar_size(), 0u);
}

TEST(PmNatives, RunnerControlAndTestCounters) {
    // Each function gets its own run; in a shared one the flag set by the first would hide a
    // failure of the second.
    for (std::string fn : {"set_next_request", "stop_execution"}) {
        NativeRun run(false);
        EXPECT_EQ(run.run(fn + "()"), "()");
        EXPECT_TRUE(run.journal->contents.stop_execution) << fn;
    }
    NativeRun run(false);
    EXPECT_EQ(run.run("skip_request()"), "()");
    EXPECT_TRUE(run.journal->contents.skip_request);
    EXPECT_EQ(run.run("test_index()"), "0");
    EXPECT_EQ(run.run("pm_test_index()"), "0");
    // The index goes up with each pm.test, from 0 before it to 1 after.
    EXPECT_EQ(run.run("pm.test(\"t\", || {}); pm_test_index()"), "1");
    EXPECT_EQ(run.run("type_of(pm_library_function())"), "\"Fn\"");
    // Calling the library function gives a value with the same debug text as the function itself.
    EXPECT_EQ(run.run("pm_library_function().call()"), run.run("pm_library_function()"));
}

TEST(PmNatives, EventLoopAndLibraryFunctions) {
    NativeRun run(false);
    for (Row const& row : std::vector<Row>{
             {"js_dynamic_import()", "error: TypeError: A dynamic import callback was not specified."},
             {"js_drain_event_loop()", "()"},
         })
        EXPECT_EQ(run.run(row.script), row.expected) << row.script;
    // The drain has to stand between the then and the read, since the callback that sets v runs
    // from the event loop. A promise resolved with nothing passes (), whose type name is stored as
    // text and so prints in quotes.
    EXPECT_EQ(run.run("js_promise_then(js_promise_resolve(), |v| pm.environment.set(\"v\", type_of(v))); "
                      "js_drain_event_loop(); pm.environment.get(\"v\")"),
              "\"()\"");
}

// The answers behind ajv_errors, ajv_errors_text and tv4_error.
TEST(PmNatives, LastValidationErrors) {
    namespace pm = domain::script::postman;
    NativeRun run(false);
    auto script_value = [&](std::string const& text) { return *run.engine.eval_with_scope(run.scope, text); };
    // The last errors outlive a single engine, so they are cleared here to start from a known
    // state and again at the end for the tests that follow.
    domain::script::schema::clear_last_errors();
    EXPECT_EQ(run.engine.debug(pm::ajv_errors()), "null");
    EXPECT_EQ(pm::ajv_errors_text(), "No errors");
    EXPECT_EQ(run.engine.debug(pm::tv4_error()), "null");

    // The data breaks the schema twice: a is text where an integer is asked for, and b is not a
    // listed property. Both errors are needed, because the checks below compare the order in which
    // they are reported.
    domain::script::schema::validate_and_remember(
        script_value("#{a: \"x\", b: 1}"),
        script_value(
            "#{type: \"object\", properties: #{a: #{type: \"integer\"}}, additionalProperties: false}"));
    EXPECT_EQ(pm::ajv_errors_text(), "data must NOT have additional properties, data/a must be integer");
    auto errors = pm::ajv_errors();
    ASSERT_EQ(errors.kind(), platform::rhai::Kind::Array);
    EXPECT_EQ(errors.items().size(), 2u);
    // Reads the first entry of the first error by position, so this check also depends on the
    // order of entries within an error.
    EXPECT_EQ(run.engine.debug(platform::rhai::Value(errors.items()[0].entries().items()[0].second)), "\"\"");
    // tv4 names the additional property last.
    auto first = pm::tv4_error();
    ASSERT_EQ(first.kind(), platform::rhai::Kind::Map);
    // The type error on a comes first here, although ajv_errors_text lists it second.
    EXPECT_EQ(run.engine.debug(*first.entries().find("dataPath")), "\"/a\"");
    domain::script::schema::clear_last_errors();
}

}  // namespace
