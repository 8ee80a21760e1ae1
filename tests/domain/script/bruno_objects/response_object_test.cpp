/*
 * Runs short scripts against a bound `res` object and compares the printed results with expected
 * text. Each test turns a response record into the state behind `res` with `state_of`, binds that
 * state to a `BrunoRun` and evaluates expressions on the run. The cases of a test share the run,
 * so a change made by one case is visible to those after it.
 */
#include "bruno_run.h"
#include "domain/script/post_response.h"
#include "domain/script/stand_ins.h"

namespace bruno_test {
using namespace domain::script::testing;
namespace {

// An empty `url` leaves `sent_request` unset, so tests that check `res.url` must pass one.
bruno_objects::JsResponseState state_of(response::ResponseRecord const& record, std::string url = "") {
    ScriptRunState run = new_script_run_state();
    if (!url.empty()) {
        auto sent = std::make_shared<request::RequestState>();
        sent->url = url;
        run.sent_request = sent;
    }
    return bruno_response_state(record, run);
}

TEST(BrunoResponse, HeadersStatusAndSize) {
    BrunoRun run;
    // Names that differ only in case are merged: `X-A: 1` and `x-a: 2` read as `1, 2` under `x-a`,
    // while the two cookies stay a list. The five lines therefore count as three entries in
    // `headerList`.
    auto record = ok_record("{}", {{"Content-Type", "application/json"},
                                   {"Set-Cookie", "a=1"},
                                   {"Set-Cookie", "b=2"},
                                   {"X-A", "1"},
                                   {"x-a", "2"}});
    run.bind_response(state_of(record));
    expect_cases(run,
                 {
                     {"type_of(res)", R"("BrunoResponse")"},
                     {"res.headers", R"(#{"content-type": "application/json", "set-cookie": ["a=1", "b=2"], )"
                                     R"("x-a": "1, 2"})"},
                     {"res.getHeaders() == res.headers", "true"},
                     {"res.getHeader(\"X-A\")", R"("1, 2")"},
                     {"type_of(res.getHeader(5)) == \"null\"", "true"},
                     {"res.getHeader(\"none\")", "()"},
                     {"res.getHeader()", "error"},
                     {"res.getBody(1)", "error"},
                     {"res.setBody()", "error"},
                     {"[res.status, res.getStatus(), res.statusText]", R"([200, 200, "OK"])"},
                     {"res.headerList.count()", "3"},
                     {"res.headerList.add(\"no colon\")",
                      "error: Error: HeaderList is read-only (response headers cannot be modified)"},
                     {"type_of(res.headerList)", R"("HeaderList")"},
                 });
}

TEST(BrunoResponse, SizeAndDataBuffer) {
    BrunoRun run;
    run.bind_response(state_of(ok_record("AB", {{"content-type", "application/json"}})));
    // The 51 equals 17 bytes for `HTTP/1.1 200 OK` with its line end, 32 for the content type line
    // and 2 for the blank line that closes the headers. The 2 body bytes bring the total to 53.
    expect_cases(run, {
                          {"res.getSize()", R"(#{"header": 51, "body": 2, "total": 53})"},
                          {"res.getDataBuffer()", "[65, 66]"},
                          {"res.text", R"("AB")"},
                      });
}

TEST(BrunoResponse, BodyParsing) {
    struct BodyCase {
        std::string body;
        std::string data;
    };
    for (auto const& c : std::vector<BodyCase>{
             {"\xEF\xBB\xBF{\"a\":1}", R"(#{"a": 1})"},
             // Scripts read a text body without its byte-order mark.
             {"\xEF\xBB\xBFnope", R"("nope")"},
             {"null", "true"},
             {"123", "123"},
             {"", R"("")"},
         }) {
        BrunoRun run;
        run.bind_response(state_of(ok_record(c.body)));
        // An expected text of `true` marks the null body, which is checked by its type. A new case
        // whose data really is `true` would be sent down this branch by mistake.
        std::string script = c.data == "true" ? "type_of(res.data) == \"null\"" : "res.data";
        EXPECT_EQ(run.eval(script), c.data) << c.body;
    }
}

TEST(BrunoResponse, SetBodyKeepsTheInitialBodyAndSharesState) {
    BrunoRun run;
    auto res = run.bind_response(state_of(ok_record(R"({"a":0})")));
    // Setting the body through `copy` shows in `res`, so both names share one state. `res.body`
    // still gives the first body, while text and size follow the new one, whose JSON text is 7
    // bytes long.
    expect_cases(run, {
                          {"let copy = res; copy.setBody(#{a: 1}); res.getBody()", R"(#{"a": 1})"},
                          {"res.body", R"(#{"a": 0})"},
                          {"res.text", R"("{\"a\":1}")"},
                          {"res.getSize().body", "7"},
                      });
    // The state is shared with script values, so it is read under its lock.
    std::lock_guard lock(res->js_response_lock);
    EXPECT_TRUE(res->state.body_replaced);
}

TEST(BrunoResponse, FinalUrlIsTheParsedUrlWithItsPort) {
    auto url_of = [](std::string url) {
        BrunoRun run;
        run.bind_response(state_of(ok_record(), url));
        return run.eval("res.url");
    };
    EXPECT_EQ(url_of("http://h.test:3000/a"), R"("http://h.test:3000/a")");
    // The scheme's own port is no port of the URL.
    EXPECT_EQ(url_of("https://h.test:443/a"), R"("https://h.test/a")");
    EXPECT_EQ(url_of("HTTP://API.Test/a"), R"("http://api.test/a")");
    // Text that does not parse as a URL comes back unchanged.
    EXPECT_EQ(url_of("not a url"), R"("not a url")");
}

TEST(BrunoResponse, WithoutAResponse) {
    BrunoRun run;
    // A default record stands for no response. Most reads then give null, but `res.text` is an
    // empty string and `headerList` is still there with no entries.
    response::ResponseRecord record;
    run.bind_response(state_of(record));
    expect_cases(run, {
                          {"type_of(res.status) == \"null\" && type_of(res.headers) == \"null\" && "
                           "type_of(res.data) == \"null\"",
                           "true"},
                          {"res.text", R"("")"},
                          {"type_of(res.getHeader(\"a\")) == \"null\"", "true"},
                          {"type_of(res.getDataBuffer()) == \"null\"", "true"},
                          {"res.headerList.count()", "0"},
                      });
}

}  // namespace
}  // namespace bruno_test
