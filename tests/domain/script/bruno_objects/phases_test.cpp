// The Bruno objects inside the real phases: the read-back of `req` after a
// before-request script and a body replaced through `res` seen by the next
// script of the chain.
#include "bruno_run.h"
#include "domain/script/after_response.h"
#include "domain/script/pre_request.h"
#include "domain/script/stand_ins.h"

namespace bruno_test {
using namespace domain::script::testing;
namespace {

// The default groups with the tests' core library behind every engine.
struct RealGroups {
    // Starts from the default set so that everything except `core` is what the phases normally
    // use.
    EngineGroups groups = default_engine_groups();
    RealGroups() {
        // Replaced before the install below, so that the installed set already carries the tests'
        // core. The run state is not needed here and is dropped.
        groups.core = [](rhai::Engine& engine, ScriptRunState const&) { register_test_core(engine); };
        install_engine_groups(groups);
    }
    // Puts an empty set back, so the groups do not leak into tests that run later in the same
    // process.
    ~RealGroups() { install_engine_groups({}); }
};

// Runs one Bruno script as the before-request phase. The request is taken by value and changed in
// place by the phase, so the caller's object stays as it was and can be used for a second run.
request::RequestState run_before(request::RequestState request, std::string const& js,
                                 ScriptChainOutcome* outcome = nullptr) {
    RealGroups real;
    std::vector scripts{before(js, ScriptSyntax::bruno)};
    auto result = run_pre_request_script(scripts, request, {}, new_script_run_state(), real.groups);
    // The streamed text is evaluated only when the expectation fails, which is exactly when
    // `failure` holds something to dereference.
    EXPECT_FALSE(result.failure) << *result.failure;
    // Moved out last, since the check above still reads `result`.
    if (outcome) *outcome = std::move(result);
    return request;
}

// Writes the rows in their stored order and marks disabled ones, so that one string comparison
// covers order, values and the enabled flag.
std::string header_rows(request::RequestState const& r) {
    std::string out;
    for (auto const& h : r.headers) out += h.key + "=" + h.value + (h.enabled ? "" : " (off)") + ";";
    return out;
}

TEST(BrunoReadBack, HeadersMethodAndUrlReachTheSentRequest) {
    request::RequestState r;
    r.method = "get";
    r.url = "https://h.test/a";
    r.params = {row("q", "1")};
    r.raw_format = request::RawFormat::json;
    r.headers = {row("X-Id", "1"), row("X-Id", "2"), row("X-Off", "0", false), row("X-Trace", "t")};
    auto sent = run_before(r,
                           "req.setHeader('X-Count', 5); req.setHeader('X-Trace', undefined);"
                           "req.setMethod(' post ');");
    EXPECT_EQ(sent.method, "POST");
    // The two X-Id rows collapse into one with the later value, and X-Trace is gone because it was
    // set to undefined. The implied content type and X-Count, now text, follow, and the disabled
    // row is put back at the end.
    EXPECT_EQ(header_rows(sent), "X-Id=2;content-type=application/json;X-Count=5;X-Off=0 (off);");
    // The URL the script left equals the final URL: the query rows stay.
    EXPECT_EQ(sent.url, "https://h.test/a");
    EXPECT_EQ(sent.params.size(), 1u);

    // A URL that differs from the final one replaces the stored URL as a whole. The old query rows
    // are cleared, or q=1 would be added to a URL that already has its own query.
    auto moved = run_before(r, "req.setUrl('https://other.test/b?x=2');");
    EXPECT_EQ(moved.url, "https://other.test/b?x=2");
    EXPECT_TRUE(moved.params.empty());
}

// The script only reads, so the rows must stay empty: without body text there is nothing that
// calls for a content type.
TEST(BrunoReadBack, AnEmptyRawTextBodySendsNoContentType) {
    request::RequestState r;
    auto sent = run_before(r, "req.getMethod();");
    EXPECT_EQ(header_rows(sent), "");
    EXPECT_EQ(sent.body, "");
}

// Checks which text a value passed to `setBody` turns into. The encoding follows the request's
// body mode or its content type, and the result is kept as raw text.
TEST(BrunoReadBack, BodyWriteBack) {
    struct BodyCase {
        std::string name;
        request::RequestState request;
        std::string script;
        std::string body;
        // The form rows expected after the run, in "key=value;" form. They are the original ones,
        // because a new body goes into `body` and leaves the rows alone.
        std::string form;
        // Raw in each case, including those that began as a form or a binary file.
        request::BodyMode mode;
    };
    request::RequestState form;
    form.body_mode = request::BodyMode::form_url_encoded;
    form.form_params = {row("old", "1")};
    request::RequestState json;
    json.raw_format = request::RawFormat::json;
    json.body = "{}";
    request::RequestState urlencoded;
    // The mode stays raw here, so only this header makes an object body come out as `q=a%20b`
    // rather than as JSON.
    urlencoded.headers = {row("Content-Type", "application/x-www-form-urlencoded")};
    request::RequestState text;
    text.body = "hello";
    request::RequestState binary;
    binary.body_mode = request::BodyMode::binary_file;
    using M = request::BodyMode;
    for (auto const& c : std::vector<BodyCase>{
             // Sent as Bruno sends an object: components, repeated keys,
             // bracketed members, null empty and undefined left out.
             {"form object", form, "req.setBody({a: 'x y', b: [2, 3], o: {p: 1}, n: null, u: undefined});",
              "a=x%20y&b=2&b=3&o%5Bp%5D=1&n=", "old=1;", M::raw},
             // Rows as the CLI sends them: by `name` (else `key`), an empty
             // name kept, null empty; the request's own rows stay for the editor.
             {"form rows", form,
              "req.setBody([{name: 'x', value: 1}, {key: 'y'}, 5, {name: '', value: 'e'},"
              " {name: 'n', value: null}, {name: 'x', value: false}]);",
              "x=1&y=&=e&n=&x=false", "old=1;", M::raw},
             {"form string", form, "req.setBody('raw text');", "raw text", "old=1;", M::raw},
             {"json object", json, "req.setBody({a: 1});", R"({"a":1})", "", M::raw},
             {"json number", json, "req.setBody(42);", "42", "", M::raw},
             {"null", json, "req.setBody(null);", "", "", M::raw},
             {"undefined", json, "req.setBody(undefined);", "", "", M::raw},
             {"urlencoded", urlencoded, "req.setBody({q: 'a b'});", "q=a%20b", "", M::raw},
             {"text object", text, "req.setBody({a: 1});", R"({"a":1})", "", M::raw},
             {"binary string", binary, "req.setBody('s');", "s", "", M::raw},
             {"untouched", text, "req.getBody();", "hello", "", M::raw},
         }) {
        auto sent = run_before(c.request, c.script);
        std::string rows;
        for (auto const& p : sent.form_params) rows += p.key + "=" + p.value + ";";
        EXPECT_EQ(sent.body, c.body) << c.name;
        EXPECT_EQ(rows, c.form) << c.name;
        EXPECT_EQ(sent.body_mode, c.mode) << c.name;
    }
}

// The read inside the same script already sees the new body, parsed by default and as text with
// `raw`. The count of 1 is the implied content type, as the request has no rows of its own.
TEST(BrunoReadBack, JsonBodyReadsBackAfterSetBody) {
    request::RequestState r;
    r.raw_format = request::RawFormat::json;
    ScriptChainOutcome outcome;
    run_before(r,
               "req.setBody({a: 1}); console.log(req.getBody().a, req.getBody({raw: true}),"
               " req.headerList.count());",
               &outcome);
    EXPECT_EQ(outcome.console_lines, (std::vector<std::string>{R"(1 {"a":1} 1)"}));
}

TEST(BrunoChain, SetBodyInOneScriptIsSeenByTheNext) {
    // Held for its constructor and destructor only: the groups must stay installed while the chain
    // runs.
    RealGroups real;
    // The size 7 is the length of `{"a":1}`, so the object was already turned into text when the
    // first script reads it back.
    auto own =
        level({after("res.setBody({a: 1}); console.log(res.getSize().body, res.text);", ScriptSyntax::bruno),
               after("console.log(res.getBody().a, res.body.a);", ScriptSyntax::bruno)});
    auto next = level({after("res.setBody('[1]');", ScriptSyntax::bruno)});
    auto last = level({after("console.log(res.getBody()[0], res('[0]'));", ScriptSyntax::bruno)});
    auto record = ok_record(R"({"received": true})");
    // `own` runs first, then the levels from the back of the vector: `next` sets the body to `[1]`
    // before `last` reads element 0. In the other order `last` would still find the object. The
    // text `[1]` is parsed again on reading, which is why indexing works.
    auto outcome = run_after_response_chain(std::vector{last, next}, own, record, new_script_run_state(), {});
    EXPECT_EQ(outcome.console_lines, (std::vector<std::string>{R"(7 {"a":1})", "1 1", "1 1"}));
}

}  // namespace
}  // namespace bruno_test
