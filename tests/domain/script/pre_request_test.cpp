/*
 * Runs before-request scripts against a small request and checks both what they did to it and what
 * the chain reports. Tests build levels of scripts with `level` and `before`; run_chain passes
 * them to run_pre_request_chain, which edits the request in place and returns console lines,
 * variable writes, test rows and a skip flag, or an error. A local InstalledStandIns has to be
 * alive while scripts run, since it supplies functions such as set_var. Rhai, Postman and Bruno
 * scripts share this path but differ in how they change the request and how they fail.
 */
#include "domain/script/pre_request.h"

#include <gtest/gtest.h>

#include "stand_ins.h"

namespace domain::script {
namespace {

using opencollection::RequestRuntime;
using request::KeyValue;
using request::RequestState;
using testing::before;
using testing::InstalledStandIns;
using testing::level;
using testing::SenderStandIn;

// The request that run_chain starts from: one enabled header, one disabled header and one query
// parameter. Many expectations repeat these rows, so a change here has to be made there too.
RequestState base_request() {
    RequestState r;
    r.method = "GET";
    r.url = "http://api.test/items";
    r.headers = {{"Accept", "text/plain", "", true}, {"X-Old", "1", "", false}};
    r.params = {{"page", "1", "", true}};
    return r;
}

// Keeps the edited request next to the result. The outcome starts as a failure, so a test that
// forgets to run the chain cannot pass its ASSERT_TRUE.
struct ChainRun {
    RequestState request = base_request();
    platform::Result<ScriptChainOutcome> outcome = platform::fail("not run");
};

// `inherited` lists the outer levels from the collection inwards, and `own` is the request's
// level. Without a state argument each call gets a new one, so calls do not share variables.
ChainRun run_chain(std::vector<RequestRuntime> inherited, RequestRuntime own,
                   ScriptRunState state = new_script_run_state()) {
    ChainRun run;
    SenderStandIn sender;
    run.outcome = run_pre_request_chain(inherited, own, run.request, sender.sender(), state);
    return run;
}

// Turns each row into one text, so that a single comparison covers order, spelling and the enabled
// flag: the disabled X-Old row with value 1 becomes "X-Old=1 (off)".
std::vector<std::string> header_texts(RequestState const& r) {
    std::vector<std::string> out;
    for (auto const& h : r.headers) out.push_back(h.key + "=" + h.value + (h.enabled ? "" : " (off)"));
    return out;
}

// Header names match in any letter case, and an existing row keeps its place and spelling:
// set_header("x-old", "2") turns the disabled row into an enabled X-Old=2. Removals are applied
// before sets, which is why X-A survives a remove_header called after its set. clear_headers also
// forgets sets made before it; given req, it removes Accept but leaves the disabled X-Old row.
TEST(ScriptRequestChanges, RecordedChangesAreAppliedInTheirOrder) {
    InstalledStandIns stand_ins;
    // `headers` is written in the form of header_texts. URL and method stand in every row, so a
    // script that changes more than it should is noticed.
    struct Case {
        char const* name;
        char const* script;
        std::vector<std::string> headers;
        char const* url;
        char const* method;
    } const cases[] = {
        {"set twice",
         R"(set_header("X-New", "v"); set_header("X-New", "v");)",
         {"Accept=text/plain", "X-Old=1 (off)", "X-New=v"},
         "http://api.test/items",
         "GET"},
        {"set over a row of other case",
         R"(set_header("accept", "json");)",
         {"Accept=json", "X-Old=1 (off)"},
         "http://api.test/items",
         "GET"},
        {"a disabled row is enabled",
         R"(set_header("x-old", "2");)",
         {"Accept=text/plain", "X-Old=2"},
         "http://api.test/items",
         "GET"},
        {"removals come before sets",
         R"(set_header("X-A", "1"); remove_header("x-a");)",
         {"Accept=text/plain", "X-Old=1 (off)", "X-A=1"},
         "http://api.test/items",
         "GET"},
        {"removal of a disabled row",
         R"(remove_header("X-OLD");)",
         {"Accept=text/plain"},
         "http://api.test/items",
         "GET"},
        {"the second URL stays",
         R"(set_url("http://a/"); set_url("http://b/");)",
         {"Accept=text/plain", "X-Old=1 (off)"},
         "http://b/",
         "GET"},
        {"method trimmed and upper-cased",
         R"(set_method(" patch ");)",
         {"Accept=text/plain", "X-Old=1 (off)"},
         "http://api.test/items",
         "PATCH"},
        {"the timeout is dropped",
         R"(set_timeout(5000);)",
         {"Accept=text/plain", "X-Old=1 (off)"},
         "http://api.test/items",
         "GET"},
        {"clear with the request map",
         R"(set_header("X-Gone", "1"); clear_headers(req); set_header("Only", "1");)",
         {"X-Old=1 (off)", "Only=1"},
         "http://api.test/items",
         "GET"},
        {"clear without headers forgets earlier sets",
         R"(set_header("X-Gone", "1"); clear_headers(#{});)",
         {"Accept=text/plain", "X-Old=1 (off)"},
         "http://api.test/items",
         "GET"},
        {"set_headers keeps the map's order",
         R"(let m = #{}; m.b = 2; m.a = "x"; set_headers(m);)",
         {"Accept=text/plain", "X-Old=1 (off)", "b=2", "a=x"},
         "http://api.test/items",
         "GET"},
        {"header objects and lists",
         R"(set_header_object([["A: 1"], #{name: "B", value: 2}, #{C: "3"}]);)",
         {"Accept=text/plain", "X-Old=1 (off)", "A=1", "B=2", "C=3"},
         "http://api.test/items",
         "GET"},
        {"repopulate",
         R"(set_header("Lost", "1"); repopulate_headers(req, #{key: "K", value: "v"});)",
         {"X-Old=1 (off)", "K=v"},
         "http://api.test/items",
         "GET"},
    };
    for (auto const& c : cases) {
        auto run = run_chain({}, level({before(c.script)}));
        // A script failure ends the test here with its message, since the request would then say
        // nothing about how changes are applied.
        ASSERT_TRUE(run.outcome) << c.name << ": " << run.outcome.error().message;
        EXPECT_EQ(header_texts(run.request), c.headers) << c.name;
        EXPECT_EQ(run.request.url, c.url) << c.name;
        EXPECT_EQ(run.request.method, c.method) << c.name;
    }
    // Parameters behave like headers: page is updated in its place and q is added at the end as an
    // enabled row. set_body also switches the body mode to raw.
    auto run =
        run_chain({}, level({before(R"(set_param("page", "2"); set_param("q", "x"); set_body("b");)")}));
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.request.params, (std::vector<KeyValue>{{"page", "2", "", true}, {"q", "x", "", true}}));
    EXPECT_EQ(run.request.body, "b");
    EXPECT_EQ(run.request.body_mode, request::BodyMode::raw);
}

// Each level sees the work of the one before. The folder reads X-Level from req.headers, under a
// lower-case key, after the collection has set it; the request's script then joins folder_saw and
// host into "collection/h".
TEST(ScriptPreRequest, LevelsRunFromTheCollectionInAndSeeEarlierChanges) {
    InstalledStandIns stand_ins;
    auto collection = level({before(R"(set_header("X-Level", "collection"); set_var("seen", "c");)")});
    auto folder =
        level({before(R"(set_var("folder_saw", req.headers["x-level"]); set_env_var("host", "h");)")});
    auto own = level({before(R"(
        set_var("own_saw", get_var("folder_saw") + "/" + get_var("host"));
        log("from the request");
    )")});
    auto run = run_chain({collection, folder}, own);
    ASSERT_TRUE(run.outcome) << run.outcome.error().message;
    // Values from set_var are gathered over all three levels in the order they were set. host is
    // not among them: set_env_var reports it in variable_changes instead.
    NamedValues expected = {{"seen", "c"}, {"folder_saw", "collection"}, {"own_saw", "collection/h"}};
    EXPECT_EQ(run.outcome->runtime_values.values, expected);
    ASSERT_EQ(run.outcome->variable_changes.size(), 1u);
    EXPECT_EQ(run.outcome->variable_changes[0].name, "host");
    EXPECT_EQ(run.outcome->console_lines, std::vector<std::string>{"from the request"});
}

TEST(ScriptPreRequest, AFailedRhaiLevelKeepsOnlyItsConsoleLines) {
    InstalledStandIns stand_ins;
    auto run = run_chain({}, level({before(R"(
        set_header("X-Never", "1"); set_var("never", 1); log("before the throw"); throw "boom";
    )")}));
    ASSERT_FALSE(run.outcome);
    EXPECT_EQ(run.outcome.error().message,
              "before-request script: Runtime error: boom (line 2, position 83)");
    // X-Never was recorded before the throw but is not applied, so the request is as it was.
    EXPECT_EQ(header_texts(run.request), (std::vector<std::string>{"Accept=text/plain", "X-Old=1 (off)"}));

    // The level itself still carries its console line.
    RequestState request = base_request();
    SenderStandIn sender;
    // Uses the function for a single level, because a failed chain returns an error and no outcome
    // to read console lines from. Here the failure is a field beside what the level kept.
    auto outcome =
        run_pre_request_script(level({before(R"(log("a"); set_var("v", 1); throw "x";)")}).scripts, request,
                               sender.sender(), new_script_run_state(), installed_engine_groups());
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.console_lines, std::vector<std::string>{"a"});
    // v was set before the throw and is dropped with the level's other changes.
    EXPECT_TRUE(outcome.runtime_values.values.empty());
}

// A skip takes effect between levels: the rest of the calling script and the folder's second
// script still run, and the request's own level does not.
TEST(ScriptPreRequest, ASkipInAFolderEndsTheChainAfterTheFolderLevel) {
    InstalledStandIns stand_ins;
    auto folder =
        level({before("skip_request(); set_var(\"after_skip\", 1);"), before("set_var(\"second\", 2);")});
    auto own = level({before("set_var(\"own\", 3);")});
    auto run = run_chain({folder}, own);
    ASSERT_TRUE(run.outcome);
    // A skip is a successful outcome with a flag set, so callers have to look at the flag and not
    // just at success.
    EXPECT_TRUE(run.outcome->skip);
    // `own` is absent, which shows that the request's script did not run.
    NamedValues expected = {{"after_skip", "1"}, {"second", "2"}};
    EXPECT_EQ(run.outcome->runtime_values.values, expected);
}

// When the scripts are done, the chain fills the placeholders still standing in the URL, the
// header values, the auth token and the API key value.
TEST(ScriptPreRequest, ScriptSetValuesFillTheRequestsRemainingPlaceholders) {
    InstalledStandIns stand_ins;
    // Built by hand, because run_chain starts from base_request, which has no placeholders.
    ChainRun run;
    run.request.url = "http://api.test/{{path}}?k={{key}}";
    run.request.headers = {{"Authorization", "Bearer {{token}}", "", true},
                           {"X-Keep", "{{unknown}}", "", true}};
    run.request.auth.token = "{{token}}";
    run.request.auth.api_key_value = "{{key}}";
    run.request.auth.username = "{{token}}";
    run.request.body = "{{path}}";
    SenderStandIn sender;
    // token is a runtime value and key an environment change, so the test covers both kinds of
    // write. path is set and then unset, so it ends without a value and {{path}} stays.
    auto own = level({before(R"(set_var("token", "t0k"); set_env_var("key", "k1"); set_env_var("path", "p");
                                unset_env_var("path");)")});
    run.outcome = run_pre_request_chain({}, own, run.request, sender.sender(), new_script_run_state());
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.request.url, "http://api.test/{{path}}?k=k1");
    EXPECT_EQ(header_texts(run.request),
              (std::vector<std::string>{"Authorization=Bearer t0k", "X-Keep={{unknown}}"}));
    EXPECT_EQ(run.request.auth.token, "t0k");
    EXPECT_EQ(run.request.auth.api_key_value, "k1");
    EXPECT_EQ(run.request.auth.username, "{{token}}");  // no other auth text is touched
    EXPECT_EQ(run.request.body, "{{path}}");
}

TEST(ScriptPreRequest, BlankScriptsRunNoEngine) {
    // Without the stand-ins an engine run would fail on set_var.
    auto state = new_script_run_state();
    // A space, tab or line break alone counts as blank. The tests script has text but belongs to
    // another phase, so this chain passes it over.
    auto run =
        run_chain({level({before("  \n")})}, level({before("\t"), testing::tests("set_var(1)")}), state);
    ASSERT_TRUE(run.outcome);
    EXPECT_TRUE(run.outcome->test_results.empty());
    // Compares the whole request: a chain with nothing to run must not even touch the letter case
    // of a header, as a Bruno level does.
    EXPECT_EQ(run.request, base_request());
}

TEST(ScriptPreRequest, PostmanLevelsWriteTheSandboxRequestBack) {
    InstalledStandIns stand_ins;
    // Gives the level a sandbox that counts its pushes and completions, read below through
    // last_sandbox.
    stand_ins.with_sandbox = true;
    // The key is a script's source and the value is the Rhai text that runs in its place. The key
    // has to equal the text given to before(...) below, or this entry is not the one used.
    stand_ins.translations["pm.request.method = 'post ';"] =
        R"(pm.method = "post "; pm.url = "http://other/";)";
    // Throws unless exactly one completion came before it, which proves that the completion hook
    // runs between the two scripts and not just once at the end.
    stand_ins.translations["// a second script"] = "if pm_completed() != 1 { throw \"hook not run\"; }";
    auto run = run_chain({}, level({before("pm.request.method = 'post ';", ScriptSyntax::postman),
                                    before("// a second script", ScriptSyntax::postman)}));
    ASSERT_TRUE(run.outcome) << run.outcome.error().message;
    // The script left "post " with a trailing space and in lower case; both are put right when the
    // method is written back.
    EXPECT_EQ(run.request.method, "POST");
    EXPECT_EQ(run.request.url, "http://other/");
    EXPECT_TRUE(run.request.params.empty());  // a changed URL carries its own query
    EXPECT_EQ(header_texts(run.request), (std::vector<std::string>{"Accept=text/plain", "X-Old=1 (off)"}));
    EXPECT_EQ(stand_ins.last_sandbox->pushes, 1);  // `pm` goes in once for the level
    // One for each of the two scripts.
    EXPECT_EQ(stand_ins.last_sandbox->completions, 2);
}

// After a Bruno level the headers are those of the req object: names are in lower case, and the
// disabled X-Old row of base_request is gone. A header set to `()` is left out, and the number 5
// becomes the text "5".
TEST(ScriptPreRequest, BrunoLevelsWriteTheRequestObjectBack) {
    InstalledStandIns stand_ins;
    stand_ins.with_bruno_objects = true;
    // An object body is written according to the content type. As a form it gives percent-encoded
    // pairs: the space in "1 2" becomes %20, the & in the key %26, and ü its two UTF-8 bytes,
    // %C3%BC. Otherwise it is written as JSON.
    struct Case {
        char const* name;
        char const* rhai;
        std::vector<KeyValue> headers;
        char const* body;
    } const cases[] = {
        {"untouched: headers lower-cased", "", {{"accept", "text/plain", "", true}}, ""},
        {"object body with a form content type",
         R"(req.headers["content-type"] = "application/x-www-form-urlencoded"; req.body = #{a: "1 2", "b&": "ü"};
            req.body_changed = true;)",
         {{"accept", "text/plain", "", true},
          {"content-type", "application/x-www-form-urlencoded", "", true}},
         "a=1%202&b%26=%C3%BC"},
        {"object body otherwise",
         R"(req.body = #{a: 1}; req.body_changed = true;)",
         {{"accept", "text/plain", "", true}},
         R"({"a":1})"},
        {"null headers are left out",
         R"(req.headers["x-null"] = (); req.headers.n = 5;)",
         {{"accept", "text/plain", "", true}, {"n", "5", "", true}},
         ""},
    };
    for (auto const& c : cases) {
        // stand_ins lives through the whole loop, and every case gives the same source a different
        // Rhai text.
        stand_ins.translations.clear();
        stand_ins.translations["bru script"] = c.rhai;
        auto state = new_script_run_state();
        // Tags travel in the run state; the check on last_bruno shows that they reach the objects
        // made for the script.
        state.tags = {"smoke"};
        auto run = run_chain({}, level({before("bru script", ScriptSyntax::bruno)}), state);
        ASSERT_TRUE(run.outcome) << c.name << ": " << run.outcome.error().message;
        EXPECT_EQ(run.request.headers, c.headers) << c.name;
        EXPECT_EQ(run.request.body, c.body) << c.name;
        EXPECT_EQ(stand_ins.last_bruno->tags, std::vector<std::string>{"smoke"}) << c.name;
    }
}

// A Bruno level fails the chain; a Postman level's error is a failed row and
// the request still goes, as Postman sends it.
TEST(ScriptPreRequest, JavaScriptFailuresUseTheirDialectsWording) {
    InstalledStandIns stand_ins;
    stand_ins.translations["throws"] = R"(throw "TypeError: x is not a function";)";
    // Reading an undeclared name makes the engine raise its own error, which each dialect turns
    // into a ReferenceError: Bruno puts quotes round the name, Postman does not.
    stand_ins.translations["reads"] = "missing_variable";
    // `failure` is the bare message; the loop adds the prefix that suits the dialect. The last
    // source has no entry in translations, and its message shows that the JavaScript itself was
    // run.
    struct Case {
        ScriptSyntax syntax;
        char const* source;
        char const* failure;
    } const cases[] = {
        {ScriptSyntax::postman, "throws", "TypeError: x is not a function"},
        {ScriptSyntax::bruno, "reads", "ReferenceError: 'missing_variable' is not defined"},
        {ScriptSyntax::postman, "reads", "ReferenceError: missing_variable is not defined"},
        {ScriptSyntax::postman, "throw new TypeError('sum');", "TypeError: sum"},
    };
    for (auto const& c : cases) {
        auto run = run_chain({}, level({before(c.source, c.syntax)}));
        if (c.syntax == ScriptSyntax::bruno) {
            ASSERT_FALSE(run.outcome) << c.source;
            EXPECT_EQ(run.outcome.error().message, std::string("before-request script: ") + c.failure);
            // A failed chain has no outcome, so the row checks below must not be reached for
            // Bruno.
            continue;
        }
        ASSERT_TRUE(run.outcome) << c.source;
        // The error becomes a test row of its own, named after the kind of script that failed.
        EXPECT_EQ(testing::row_texts(run.outcome->test_results),
                  (std::vector<std::string>{std::string("before-request script FAIL: ") + c.failure}));
    }
}

// No translations are listed here, so the JavaScript itself has to be turned into Rhai. `var` and
// `new Error(...)` are not Rhai syntax, so those two sources could not give these results
// untranslated.
TEST(ScriptPreRequest, JavaScriptScriptsAreTranslatedBeforeTheyRun) {
    InstalledStandIns stand_ins;
    struct Case {
        ScriptSyntax syntax;
        char const* source;
        char const* failure;  // empty for none
    } const cases[] = {
        {ScriptSyntax::bruno, "let done = true;\nconst list = [1, 2];", ""},
        {ScriptSyntax::bruno, "throw new Error('boom');", "before-request script: Error: boom"},
        {ScriptSyntax::postman, "var n = 'x';", ""},
    };
    for (auto const& c : cases) {
        auto run = run_chain({}, level({before(c.source, c.syntax)}));
        if (*c.failure) {
            ASSERT_FALSE(run.outcome) << c.source;
            EXPECT_EQ(run.outcome.error().message, c.failure) << c.source;
        } else {
            EXPECT_TRUE(run.outcome) << c.source << ": " << run.outcome.error().message;
        }
    }
}

TEST(ScriptPreRequest, TestRowsOfBrunoLevelsLoseTheirErrorKind) {
    InstalledStandIns stand_ins;
    // A throw inside test() fails its own row and leaves the script running, so b and c are still
    // reached and the chain succeeds.
    stand_ins.translations["t"] = R"(test("a", || { throw "AssertionError: expected 1"; });
                                     test("b", || { throw "Error: plain"; });
                                     test("c", || { throw "oops: kept"; });)";
    auto run = run_chain({}, level({before("t", ScriptSyntax::bruno)}));
    ASSERT_TRUE(run.outcome) << run.outcome.error().message;
    // "AssertionError: " and "Error: " are cut off, while "oops: " stays because it does not name
    // an error kind.
    EXPECT_EQ(testing::row_texts(run.outcome->test_results),
              (std::vector<std::string>{"a FAIL: expected 1", "b FAIL: plain", "c FAIL: oops: kept"}));
}

}  // namespace
}  // namespace domain::script
