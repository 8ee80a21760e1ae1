/*
 * Checks the request object that scripts see, mostly by running one-line scripts against it and
 * comparing the debug text of their value. The table tests build a request from plain request
 * state, push it into the scope as `r` and give each row a fresh run, so an edit in one row can't
 * reach the next. Two other tests leave the tables: one builds requests from values in C++ and
 * compares the objects behind them, the other runs a script in a complete pre-request sandbox and
 * reads back the state to be sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/postman/members.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/run_sandbox.h"
#include "domain/script/postman/url.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
using domain::request::BodyMode;
using domain::request::KeyValue;
using domain::request::RequestState;

RequestState sample() {
    RequestState r;
    r.method = "post";
    r.url = "https://x.test/a/:id";
    r.params = {{"q", "1", "", true}, {"off", "2", "", false}};
    r.path_params = {{"id", "7", "", true}};
    r.headers = {{"A", "1", "", true}, {"B", "2", "", false}, {"  ", "blank", "", true}};
    r.body = "raw text";
    return r;
}

// `expected` is debug text, so a string result carries its own quotes, undefined shows as () and a
// thrown error begins with "error: ".
struct Case {
    char const* name;
    char const* script;
    char const* expected;
};

// Runs each row in its own engine and scope. The request defaults to `sample()`; tests about other
// body modes pass their own.
void run_cases(std::vector<Case> const& cases, RequestState const& request = sample()) {
    for (auto const& c : cases) {
        PmRun run;
        // The request object is built anew inside the loop, because many scripts change it.
        run.scope.push("r", pm::pm_object_value(pm::PmRequest::from_state(request)));
        EXPECT_EQ(run.run(c.script), c.expected) << c.name;
    }
}

// Building from state upper-cases the method, while assigning `r.method` keeps the text as
// written. Assigning `r.headers` has no effect, and an extra property such as `r.id` can be read
// back but is not listed, so the key count stays at 4. Setting the body to undefined takes "body"
// out of the keys.
TEST(PmRequest, PropertiesAndKeys) {
    run_cases({
        {"keys with a body", "js_object_keys(r)", "[\"url\", \"headers\", \"method\", \"body\"]"},
        {"method upper-cased", "r.method", "\"POST\""},
        {"url with enabled query and path variables", "[to_string(r.url), r.url.getPath()]",
         "[\"https://x.test/a/7?q=1\", \"/a/7\"]"},
        {"blank header rows skipped", "r.headers.count()", "2"},
        {"auth and others undefined", "[r.auth, r.id, r.name]", "[(), (), ()]"},
        {"extra property stored", "r.id = 5; [r.id, js_object_keys(r).len()]", "[5, 4]"},
        {"headers cannot be replaced", "r.headers = [1, 2]; r.headers.count()", "2"},
        {"method kept as written", "r.method = \"patch\"; r.method", "\"patch\""},
        {"text body becomes a RequestBody", "r.body = \"hi\"; [r.body.mode, to_string(r.body)]",
         "[\"raw\", \"hi\"]"},
        {"undefined body", "r.body = (); js_object_keys(r)", "[\"url\", \"headers\", \"method\"]"},
        {"display", "to_string(r)", "\"[object Object]\""},
        {"not callable", "pm_invoke(r)", "error: TypeError: Request is not a function"},
    });
}

// `update` treats its fields differently from assignment: it upper-cases the method and turns null
// into GET. Header text replaces the whole list, but empty text leaves it alone. Header names
// match by exact case unless `ignoreCase` is given, so upserting "a" adds a third header beside A,
// and upserting "A" then changes the first one. A repeated key gives an array even with
// `multiValue` false, and disabled headers are included unless `enabled` is asked for.
TEST(PmRequest, UpdateAndHeaders) {
    run_cases({
        {"null method gives GET", "r.update(#{method: js_null()}); r.method", "\"GET\""},
        {"lower method upper-cased", "r.update(#{method: \"put\"}); r.method", "\"PUT\""},
        {"header text replaces all", "r.update(#{header: \"X: 1\"}); r.getHeaders()", "#{\"X\": \"1\"}"},
        {"empty header text keeps", "r.update(#{header: \"\"}); r.headers.count()", "2"},
        {"auth ignored", "r.update(#{auth: #{type: \"basic\"}}); r.auth", "()"},
        {"text update changes nothing", "r.update(\"http://y\"); to_string(r.url)",
         "\"https://x.test/a/7?q=1\""},
        {"multi values", "r.addHeader(#{key: \"A\", value: \"3\"}); r.getHeaders(#{multiValue: false})",
         "#{\"A\": [\"1\", \"3\"], \"B\": \"2\"}"},
        {"ignore case", "r.getHeaders(#{ignoreCase: true})", "#{\"a\": \"1\", \"b\": \"2\"}"},
        {"enabled only", "r.getHeaders(#{enabled: true})", "#{\"A\": \"1\"}"},
        {"remove is exact", "r.removeHeader(\"a\"); r.headers.count()", "2"},
        {"remove ignoring case", "r.removeHeader(\"a\", #{ignoreCase: true}); r.headers.count()", "1"},
        {"remove by a key object", "r.removeHeader(#{key: \"B\"}); r.getHeaders()", "#{\"A\": \"1\"}"},
        {"upsert by exact key",
         "r.upsertHeader(#{key: \"a\", value: \"x\"}); r.upsertHeader(#{key: \"A\", value: \"y\"}); "
         "r.getHeaders()",
         "#{\"A\": \"y\", \"B\": \"2\", \"a\": \"x\"}"},
        {"forEachHeader", "let seen = []; r.forEachHeader(|h, req| seen.push(h.key)); seen",
         "[\"A\", \"B\"]"},
        {"forEachHeader bad callback", "r.forEachHeader(5)", "error: TypeError: callback is not a function"},
        {"query params through the url", "r.addQueryParams(\"z=9\"); r.url.getQueryString()", "\"q=1&z=9\""},
    });
}

// A numeric Content-Length is believed as it stands; "x" is not a number, so the size falls back
// to the 8 bytes of "raw text". The 32 header bytes add up as 24 for "POST /a/7?q=1 HTTP/1.1" with
// its line end, 6 for "A: 1" with its own, and 2 for the closing blank line, so disabled B is not
// counted. `toJSON` names the list "header", although the property is `headers`.
TEST(PmRequest, SizeJsonAndClone) {
    run_cases({
        {"content length",
         "r.addHeader(#{key: \"Content-Length\", value: \"12\"}); [r.size().body, r.size().source]",
         "[12, \"CONTENT-LENGTH\"]"},
        {"computed",
         "r.addHeader(#{key: \"Content-Length\", value: \"x\"}); [r.size().body, r.size().source]",
         "[8, \"COMPUTED\"]"},
        {"header bytes", "r.size().header", "32"},
        {"toJSON keys", "r.toJSON().keys()", "[\"url\", \"header\", \"method\", \"body\"]"},
        {"clone has its own body",
         "let c = r.clone(); c.body.update(\"x\"); [to_string(r.body), to_string(c.body)]",
         "[\"raw text\", \"x\"]"},
    });
}

TEST(PmRequestBody, UpdateTextAndEmptiness) {
    RequestState none;
    // An empty raw body gives no body object at all, so the rows below start from undefined and
    // assign their own.
    none.body = "";
    // An update needs a truthy `mode`: with the mode absent or empty, the text stays "t". An
    // unknown mode falls back to an empty raw body, and a known one is accepted in capitals. Text
    // for `urlencoded` is split into pairs, so "a=1&b=2" counts 2 and joins back to the same text.
    // A disabled body still gives its text.
    run_cases(
        {
            {"no body", "r.body", "()"},
            {"text", "r.body = \"t\"; [r.body.mode, r.body.raw, to_string(r.body)]",
             "[\"raw\", \"t\", \"t\"]"},
            {"raw without mode", "r.body = \"t\"; r.body.update(#{raw: \"u\"}); to_string(r.body)", "\"t\""},
            {"falsy mode", "r.body = \"t\"; r.body.update(#{mode: \"\", raw: \"u\"}); to_string(r.body)",
             "\"t\""},
            {"unknown mode", "r.body = #{mode: \"weird\"}; [r.body.mode, r.body.raw, r.body.isEmpty()]",
             "[\"raw\", \"\", true]"},
            {"urlencoded in capitals",
             "r.body = #{mode: \"URLENCODED\", urlencoded: \"a=1&b=2\"}; [r.body.mode, "
             "r.body.urlencoded.count(), to_string(r.body)]",
             "[\"urlencoded\", 2, \"a=1&b=2\"]"},
            {"graphql default",
             "r.body = #{mode: \"graphql\"}; [r.body.graphql, to_string(r.body), r.body.isEmpty()]",
             "[#{}, \"\", true]"},
            {"file text", "r.body = #{mode: \"file\", file: \"a.bin\"}; [r.body.file.src, r.body.isEmpty()]",
             "[\"a.bin\", false]"},
            {"keys after update",
             "r.body = \"t\"; r.body.extra = 1; r.body.update(\"u\"); js_object_keys(r.body)",
             "[\"mode\", \"raw\"]"},
            {"toJSON of urlencoded", "r.body = #{mode: \"urlencoded\", urlencoded: \"a=1\"}; r.body.toJSON()",
             "#{\"mode\": \"urlencoded\", \"urlencoded\": [#{\"key\": \"a\", \"value\": \"1\"}]}"},
            {"disabled still text",
             "r.body = #{mode: \"raw\", raw: \"x\", disabled: true}; to_string(r.body)", "\"x\""},
            {"display", "r.body = \"t\"; `${r.body}`", "\"t\""},
        },
        none);
}

// Shows which body object comes out of each of four request modes.
TEST(PmRequest, BodiesFromTheRequestModes) {
    RequestState form;
    form.body_mode = BodyMode::form_url_encoded;
    // The disabled row is left out of the text, so the body is "a=1" and its size 3.
    form.form_params = {{"a", "1", "", true}, {"b", "2", "", false}};
    run_cases({{"form", "[r.body.mode, to_string(r.body), r.size().body]", "[\"urlencoded\", \"a=1\", 3]"}},
              form);
    RequestState multipart;
    multipart.body_mode = BodyMode::multipart_form;
    // A multipart body has countable members but no text form, hence the empty string.
    multipart.multipart_params = {{"f", "v"}};
    run_cases({{"formdata", "[r.body.mode, r.body.formdata.count(), to_string(r.body)]",
                "[\"formdata\", 1, \"\"]"}},
              multipart);
    RequestState graphql;
    graphql.body_mode = BodyMode::graph_ql;
    graphql.graphql = {"{ q }", "{}"};
    run_cases({{"graphql", "r.body.graphql.query", "\"{ q }\""}}, graphql);
    RequestState binary;
    // A binary file body without further settings reads as undefined, like an empty one.
    binary.body_mode = BodyMode::binary_file;
    run_cases({{"binary", "r.body", "()"}}, binary);
}

// Building a request from another one copies the header list but keeps the same body object. An
// edit to the body through either request therefore shows in both, while an added header stays
// where it was added. Compare `clone`, which gives the copy a body of its own.
TEST(PmRequest, FromAnotherRequestSharesItsBody) {
    auto original = pm::PmRequest::from_state(sample());
    auto copy = pm::PmRequest::from_value(pm::pm_object_value(original));
    // `host_of` gives the object behind a script value, so this compares identity, not content.
    EXPECT_EQ(pm::PmObject::host_of(copy->body), pm::PmObject::host_of(original->body));
    EXPECT_NE(copy->headers, original->headers);
    EXPECT_EQ(copy->headers->members.size(), 2u);
    auto from_text = pm::PmRequest::from_value(Value::string("http://t.test/p"));
    EXPECT_EQ(pm::as_host<pm::PmUrl>(from_text->url)->to_string(false), "http://t.test/p");
    EXPECT_EQ(js_test::script_engine().debug(from_text->method), "\"GET\"");

    // Builds a request from a plain options map. The headers are given under the key "header", in
    // the singular.
    auto options = [](Value method) {
        platform::rhai::Map map;
        map.set("url", Value::string("http://t.test/o"));
        map.set("method", std::move(method));
        map.set("header", Value::string("X: 1"));
        map.set("body", Value::string("b"));
        return pm::PmRequest::from_value(Value::map(std::move(map)));
    };
    auto from_options = options(Value::string("put"));
    EXPECT_EQ(pm::as_host<pm::PmUrl>(from_options->url)->to_string(false), "http://t.test/o");
    EXPECT_EQ(js_test::script_engine().debug(from_options->method), "\"PUT\"");
    EXPECT_EQ(from_options->headers->members.size(), 1u);
    EXPECT_EQ(pm::as_host<pm::PmRequestBody>(from_options->body)->text(), "b");
    // A null method is replaced by GET, the same result as when a request is built from URL text
    // alone.
    EXPECT_EQ(js_test::script_engine().debug(options(domain::script::js::js_null())->method), "\"GET\"");
}

// The request the run writes back after a pre-request script.
TEST(PmRequest, WriteBackState) {
    // Runs one script the way a real pre-request run does, through `make_postman_sandbox` and not
    // through `PmRun`, and returns a copy of the request state read afterwards. The functions must
    // be registered and `pm` pushed before the script is evaluated.
    auto state_after = [](std::string const& script) {
        auto state = domain::script::new_script_run_state();
        state.syntax = domain::script::ScriptSyntax::postman;
        auto results = std::make_shared<domain::script::TestResultList>();
        auto loop = std::make_shared<domain::script::event_loop::EventLoop>(results);
        domain::script::PostmanSandboxInputs in{std::make_shared<domain::script::ScriptVarJournal>(),
                                                results,
                                                state,
                                                domain::script::ScriptKind::before_request,
                                                loop,
                                                {},
                                                sample(),
                                                nullptr};
        auto sandbox = pm::make_postman_sandbox(in);
        auto engine = js_test::script_engine();
        sandbox->register_functions(engine);
        platform::rhai::Scope scope;
        sandbox->push_pm(scope, script);
        // A lambda that returns a value can't use ASSERT_TRUE, which returns nothing, so a failing
        // script is reported here and the read-back still follows.
        EXPECT_TRUE(engine.eval_with_scope(scope, script)) << script;
        return *sandbox->request_state();
    };
    // `created_url` and `created_body` hold what the sandbox started with. As long as they equal
    // `url` and `body_text`, the script has changed neither.
    auto untouched = state_after("1");
    EXPECT_EQ(untouched.url, untouched.created_url);
    EXPECT_EQ(untouched.body_text, untouched.created_body);

    auto edited = state_after(
        "pm.request.method = \"delete\"; pm.request.url = \"http://y.test/?k=v\"; "
        "pm.request.headers.add(#{key: \"C\", value: \"3\"}); pm.request.body.update(\"new\");");
    // Still lower case, because a method assigned by the script is not upper-cased on the way
    // back.
    EXPECT_EQ(edited.method, "delete");
    EXPECT_EQ(edited.url, "http://y.test/?k=v");
    // The blank row was dropped, A and disabled B stay in their order, and C is added at the end.
    // The disabled header is written back with its flag, not left out.
    ASSERT_EQ(edited.headers.size(), 3u);
    EXPECT_EQ(edited.headers[2].key, "C");
    EXPECT_TRUE(edited.headers[1].disabled);
    EXPECT_EQ(edited.body_mode, "raw");
    EXPECT_EQ(edited.body_text, "new");
    // A raw body holding an object goes out as its JSON.
    EXPECT_EQ(state_after("pm.request.body.update(#{mode: \"raw\", raw: #{a: 1}});").body_text, "{\"a\":1}");

    // An undefined body leaves the sent body alone.
    auto dropped = state_after("pm.request.body = ();");
    // An empty mode stands for "no body to write back" and differs from a raw body with empty
    // text, whose mode is "raw".
    EXPECT_TRUE(dropped.body_mode.empty());
}

}  // namespace
