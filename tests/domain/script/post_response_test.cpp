#include "domain/script/post_response.h"

#include <gtest/gtest.h>

#include "domain/script/js/null.h"
#include "platform/rhai/format.h"
#include "stand_ins.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using testing::after;
using testing::InstalledStandIns;
using testing::ok_record;
using testing::row_texts;
using testing::tests;

// Default arguments are evaluated anew at each call, so runs that leave them out share neither
// record nor state.
PostResponseScriptResult run(opencollection::RuntimeScript const& s,
                             response::ResponseRecord const& record = ok_record(),
                             ScriptRunState const& state = new_script_run_state()) {
    return run_post_response_script(s, record, state, {}, installed_engine_groups());
}

// A row for the script itself appears when the script holds no test or fails outside one. A script
// with tests that runs to its end adds none.
TEST(ScriptPostResponse, RowsOfARunAndItsScriptRow) {
    InstalledStandIns stand_ins;
    struct Case {
        char const* name;
        opencollection::RuntimeScript script;
        // Positions count from 1: the throw in the third case begins at column 38, and the stray
        // equals sign in "let = ;" is at column 5. An error thrown inside a test body belongs to
        // that test's row, carries no position and does not end the script. A skipped test uses up
        // an index, so the test after "login" sees 1.
        std::vector<std::string> rows;
    } const cases[] = {
        {"no tests, no error", tests("let x = 1;"), {"tests script ok"}},
        {"after-response without tests", after("let x = 1;"), {"after-response script ok"}},
        {"two tests, then a throw",
         tests(R"(test("a", true); test("b", || true); throw "late";)"),
         {"a ok", "b ok", "tests script FAIL: Runtime error: late (line 1, position 38)"}},
        {"a failing body", tests("test(\"a\", || { throw \"Error: boom\"; });"), {"a FAIL: Error: boom"}},
        {"a parse error",
         after("let = ;"),
         {"after-response script FAIL: Syntax error: Expecting name of a variable (line 1, position 5)"}},
        {"skipped tests count their index",
         tests(R"(skip_test("login"); test("i", test_index() == 1);)"),
         {"(skipped) login ok", "i ok"}},
    };
    for (auto const& c : cases) EXPECT_EQ(row_texts(run(c.script).rows), c.rows) << c.name;
}

// The script language decides what a failure throws away. A Rhai script loses its environment
// changes but keeps runtime variables, so r is still 2.
TEST(ScriptPostResponse, AFailedRhaiScriptHandsBackNoVariableEntries) {
    InstalledStandIns stand_ins;
    auto failed = run(tests(R"(set_env_var("a", 1); set_var("r", 2); throw "x";)"));
    EXPECT_TRUE(failed.variable_changes.empty());
    EXPECT_EQ(failed.runtime_values.values, (NamedValues{{"r", "2"}}));

    // The translated script keeps the change it made before the throw, so the entry for a must
    // come back.
    stand_ins.translations["js"] = R"(set_env_var("a", 1); throw "Error: x";)";
    auto js = run(tests("js", ScriptSyntax::postman));
    ASSERT_EQ(js.variable_changes.size(), 1u);
    EXPECT_EQ(js.variable_changes[0].name, "a");
}

// Each line of the script tests one of the maps it is given, so a missing map shows as its own
// failed row.
TEST(ScriptPostResponse, RhaiScriptsSeeTheMapsOfTheRun) {
    InstalledStandIns stand_ins;
    auto state = new_script_run_state();
    // The label reaches the script as info.requestName, while info.eventName comes from the kind
    // of script.
    state.label = "Get item";
    auto sent = std::make_shared<request::RequestState>();
    sent->url = "http://api.test/a";
    sent->method = "PUT";
    state.sent_request = sent;
    // Only the name and value before the semicolon make the cookie, so sid is "1" and Path is not
    // part of it.
    auto record = ok_record(R"({"id": 7})", {{"Set-Cookie", "sid=1; Path=/"}});
    auto result = run(tests(R"(
        test("res", res.body.id == 7 && res.status == 200);
        test("req", req.method == "PUT" && req.url == "http://api.test/a");
        test("info", info.requestName == "Get item" && info.eventName == "tests");
        test("data", data.len() == 0);
        test("cookies", cookies.sid == "1");
    )"),
                      record, state);
    EXPECT_EQ(row_texts(result.rows),
              (std::vector<std::string>{"res ok", "req ok", "info ok", "data ok", "cookies ok"}));
    // Without a sent request the script sees a new request.
    auto fresh = run(tests(R"(test("method", req.method == "GET" && req.url == "");)"));
    EXPECT_EQ(row_texts(fresh.rows), std::vector<std::string>{"method ok"});
}

// The kind is cut only when one word ending in Error stands before the colon. "Error: boom"
// becomes "boom", while "oops: x" and "My Error: y" stay whole, the latter because of its space.
// The row for the script keeps "TypeError: end".
TEST(ScriptPostResponse, BrunoRowsLoseTheirErrorKindButTheScriptRowKeepsIt) {
    InstalledStandIns stand_ins;
    stand_ins.translations["t"] = R"(
        test("kind", || { throw "AssertionError: expected 1 to equal 2"; });
        test("five", || { throw "Error: boom"; });
        test("lower", || { throw "oops: x"; });
        test("space", || { throw "My Error: y"; });
        throw "TypeError: end";
    )";
    auto result = run(tests("t", ScriptSyntax::bruno));
    EXPECT_EQ(row_texts(result.rows),
              (std::vector<std::string>{"kind FAIL: expected 1 to equal 2", "five FAIL: boom",
                                        "lower FAIL: oops: x", "space FAIL: My Error: y",
                                        "tests script FAIL: TypeError: end"}));
}

TEST(ScriptPostResponse, TheBrunoResponseState) {
    // The body starts with the three bytes of a UTF-8 byte-order mark, which must go before the
    // JSON can be parsed. The header names differ only in case, to show that they are merged.
    auto record =
        ok_record("\xEF\xBB\xBF{\"a\": 1}",
                  {{"Set-Cookie", "a=1"}, {"X-Trace", "one"}, {"set-cookie", "b=2"}, {"x-trace", "two"}});
    auto state = new_script_run_state();
    auto sent = std::make_shared<request::RequestState>();
    sent->url = "http://api.test:8080/x/:id";
    // The :id in the URL is filled from this list, which gives /x/9.
    sent->path_params = {{"id", "9", "", true}};
    state.sent_request = sent;
    auto s = bruno_response_state(record, state);
    // Names are lower-cased and repeated values joined with a comma, except set-cookie, which
    // becomes an array because a cookie may itself contain commas.
    EXPECT_EQ(rhai::debug_text(rhai::Value::map(s.headers)),
              R"(#{"set-cookie": ["a=1", "b=2"], "x-trace": "one, two"})");
    EXPECT_EQ(rhai::debug_text(s.body), R"(#{"a": 1})");
    EXPECT_EQ(rhai::debug_text(s.url), R"("http://api.test:8080/x/9")");
    EXPECT_TRUE(s.status_present);
    // Unlike the parsed body, the raw bytes still include the byte-order mark.
    EXPECT_EQ(s.raw_body, std::string(*record.view.raw_bytes()));

    auto not_json = bruno_response_state(ok_record("\xEF\xBB\xBFplain"), new_script_run_state());
    // Scripts read the text without its byte-order mark, as Bruno does.
    EXPECT_EQ(not_json.body.deref().text(), "plain");
    EXPECT_TRUE(js::is_js_null(not_json.url));

    // A record with an error and no response gives null for status, body and time, and has no raw
    // body at all.
    response::ResponseRecord failed;
    failed.error = "refused";
    auto none = bruno_response_state(failed, new_script_run_state());
    EXPECT_TRUE(js::is_js_null(none.status) && js::is_js_null(none.body) &&
                js::is_js_null(none.response_time));
    EXPECT_FALSE(none.raw_body);
}

// The Bruno response reads the record's text and bytes where they are: a
// large body is not copied for a script.
TEST(ScriptPostResponse, TheBrunoResponseSharesTheBodyWithTheRecord) {
    // 65536 letters are not JSON, so the body stays a text and can be compared by address.
    auto record = ok_record(std::string(1 << 16, 'a'));
    // Declares that the raw bytes are those of the body, so one buffer serves both.
    record.view.raw = response::RawBytes::same_as_body();
    auto const s = bruno_response_state(record, new_script_run_state());
    // Compares addresses and not contents, since a copy would hold equal text.
    EXPECT_EQ(s.body.deref().text().data(), record.view.body.data());
    ASSERT_TRUE(s.raw_body);
    EXPECT_TRUE(s.raw_body->same_as(record.view.body));
}

// The response URL is the sent URL in its parsed form, port and all; a
// text that does not parse stays as it was.
TEST(ScriptPostResponse, TheBrunoResponseUrl) {
    // Scheme and host are lower-cased but the path keeps its case. Port 443 is the default of
    // https and disappears, 8080 stays, and an empty path becomes a slash.
    struct Case {
        char const* sent;
        char const* url;
    } const cases[] = {
        {"HTTP://API.Test/Items", R"("http://api.test/Items")"},
        {"HTTP://API.Test:8080/x", R"("http://api.test:8080/x")"},
        {"https://api.test:443/x", R"("https://api.test/x")"},
        {"http://api.test", R"("http://api.test/")"},
        {"not a url", R"("not a url")"},
    };
    for (auto const& c : cases) {
        auto state = new_script_run_state();
        auto sent = std::make_shared<request::RequestState>();
        sent->url = c.sent;
        state.sent_request = sent;
        EXPECT_EQ(rhai::debug_text(bruno_response_state(ok_record("{}"), state).url), c.url) << c.sent;
    }
}

TEST(ScriptPostResponse, ABrunoBodyReplacementIsHandedBack) {
    InstalledStandIns stand_ins;
    stand_ins.with_bruno_objects = true;
    // Until the Bruno objects register their methods on `res`, a test
    // function stands in for setBody.
    struct Case {
        char const* name;
        rhai::Value body;
        char const* replacement;
        // Null and undefined both hand back an empty text, so only the kind tells them apart.
        response::BodyKind kind;
    } const cases[] = {
        {"object",
         [] {
             rhai::Map m;
             m.set("ok", rhai::Value::boolean(true));
             return rhai::Value::map(std::move(m));
         }(),
         R"({"ok":true})", response::BodyKind::content},
        {"null", js::js_null(), "", response::BodyKind::null},
        {"undefined", rhai::Value(), "", response::BodyKind::absent},
        {"text", rhai::Value::string("t"), "t", response::BodyKind::content},
    };
    for (auto const& c : cases) {
        stand_ins.translations["set body"] = "replace_body(res);";
        EngineGroups groups = installed_engine_groups();
        // The original function is kept under its own name before the member is overwritten, so
        // the replacement can call it first and the run still gets its usual variables.
        auto variables = groups.variables;
        // The body is captured by value, which lets the function be stored without depending on
        // the loop's case.
        groups.variables = [variables, body = c.body](rhai::Engine& engine, SharedJournal const& journal,
                                                      ScriptRunState const& state) {
            variables(engine, journal, state);
            engine.register_fn(
                "replace_body", {rhai::ParamType::any_value()},
                [body](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                    // The cast gives null when the argument is not the Bruno response. The error
                    // then ends the script and appears in its row.
                    auto* res = a[0]->custom_as<bruno_objects::JsResponse>();
                    if (!res) return platform::unexpected(rhai::runtime_error(rhai::Value::string("no res")));
                    // Both fields change under one lock, so no reader that takes it can see the
                    // new body without its flag.
                    std::lock_guard lock(res->js_response_lock);
                    res->state.body = body;
                    // The flag is needed because an undefined body is a valid replacement and
                    // could not be told from no replacement by its value.
                    res->state.body_replaced = true;
                    return rhai::Value();
                });
        };
        auto result = run_post_response_script(after("set body", ScriptSyntax::bruno), ok_record(),
                                               new_script_run_state(), {}, groups);
        // The script has no tests, so its first row is the script row, which holds the error text
        // if the run failed.
        ASSERT_TRUE(result.replacement_body) << c.name << " " << row_texts(result.rows).at(0);
        EXPECT_EQ(*result.replacement_body, c.replacement) << c.name;
        EXPECT_EQ(result.replacement_kind, c.kind) << c.name;
    }
}

// With a sandbox a Postman script gets pm, and the names res, req and cookies must not exist.
TEST(ScriptPostResponse, PostmanScriptsSeeOnlyPm) {
    InstalledStandIns stand_ins;
    stand_ins.with_sandbox = true;
    stand_ins.translations["pm"] = R"(
        test("pm", type_of(pm) == "map");
        test("no res", !is_def_var("res") && !is_def_var("req") && !is_def_var("cookies"));
    )";
    auto result = run(tests("pm", ScriptSyntax::postman));
    EXPECT_EQ(row_texts(result.rows), (std::vector<std::string>{"pm ok", "no res ok"}));
    // The sandbox receives the script as the user wrote it, here the key "pm", and not the
    // translated source. It must be completed exactly once per run.
    EXPECT_EQ(stand_ins.last_sandbox->last_text, "pm");
    EXPECT_EQ(stand_ins.last_sandbox->completions, 1);

    // Without a sandbox the run goes on as a Rhai script's.
    stand_ins.with_sandbox = false;
    stand_ins.translations["no sandbox"] = R"(test("res", res.status == 200 && type_of(cookies) == "map");)";
    EXPECT_EQ(row_texts(run(tests("no sandbox", ScriptSyntax::postman)).rows),
              std::vector<std::string>{"res ok"});
}

}  // namespace
}  // namespace domain::script
