/*
 * Checks how a Rhai description map becomes a request and what a script gets back from the
 * exchange. The first tests evaluate descriptions in a bare engine and convert them directly, with
 * no network. The later ones run a whole before-request script through the pre-request chain with
 * the real transport, against a loopback server or a refused address. Results leave such a script
 * through `set_var`, and the tests read them by position from the runtime values the chain
 * returns.
 */
#include "domain/script/script_http.h"

#include <gtest/gtest.h>

#include "app/transport/transfer.h"
#include "domain/script/pre_request.h"
#include "platform/http/loopback_server.h"
#include "platform/rhai/format.h"
#include "stand_ins.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using request::BodyMode;
using request::RawFormat;
using testing::before;
using testing::InstalledStandIns;
using testing::level;
using testing::SenderStandIn;

// The request a description written in Rhai asks for.
request::RequestState described(std::string const& description) {
    // Evaluates the text as a Rhai expression and hands the entries of the resulting map to the
    // conversion, so the text must be a map literal `#{...}`.
    rhai::Engine engine;
    auto value = engine.eval(description);
    EXPECT_TRUE(value) << description;
    auto request = request_from_description(value->entries());
    EXPECT_TRUE(request) << description;
    // A failed conversion has already been recorded by the expectation above; the default request
    // lets the table loop go on to its remaining cases.
    return request ? *request : request::RequestState{};
}

// Joins rows as `key=value` with ", " between them. The enabled flag is not looked at, so a
// disabled row would show up here: the header `N` missing from an expected string means it was
// dropped, not kept and switched off.
std::string rows(std::vector<request::KeyValue> const& list) {
    std::string out;
    for (auto const& r : list) out += (out.empty() ? "" : ", ") + r.key + "=" + r.value;
    return out;
}

// The table fixes what wins when a description is ambiguous. The method is trimmed and upper-cased
// while the url keeps its spaces, and a `form` map beats `json`, but a `form` that is no map is
// passed over. Mode and language are matched by exact case: the language "JSON" leaves the text
// format, and the mode "RAW" turns the whole body map into JSON text.
TEST(ScriptHttp, DescriptionsBecomeRequests) {
    struct Case {
        char const* name;
        char const* description;
        char const* method;
        char const* url;
        char const* headers;
        BodyMode mode;
        RawFormat format;
        char const* body;  // raw text, form rows or "query|variables"
    } const cases[] = {
        {"url map", R"(#{url: #{raw: "http://h/raw", host: "x"}})", "GET", "http://h/raw", "", BodyMode::raw,
         RawFormat::text, ""},
        {"method trimmed and upper-cased", R"(#{url: " http://h/ ", method: " post "})", "POST",
         " http://h/ ", "", BodyMode::raw, RawFormat::text, ""},
        {"mixed-case method", R"(#{url: "u", method: "Patch"})", "PATCH", "u", "", BodyMode::raw,
         RawFormat::text, ""},
        {"header map then header list",
         R"(#{url: "u", headers: #{A: 5}, header: ["Accept: text/plain", "no colon", #{name: "N", value: 1, disabled: true}]})",
         "GET", "u", "A=5, Accept=text/plain", BodyMode::raw, RawFormat::text, ""},
        {"form wins over json", R"(#{url: "u", form: #{a: 1, b: "x y"}, json: #{z: 1}})", "GET", "u", "",
         BodyMode::form_url_encoded, RawFormat::text, "a=1, b=x y"},
        {"form that is not a map", R"(#{url: "u", form: "a=1", json: #{z: 1}})", "GET", "u", "",
         BodyMode::raw, RawFormat::json, R"({"z":1})"},
        {"json text", R"(#{url: "u", json: "s"})", "GET", "u", "", BodyMode::raw, RawFormat::json, R"("s")"},
        {"raw body with the json language",
         R"(#{url: "u", body: #{mode: "raw", raw: "{}", options: #{raw: #{language: "json"}}}})", "GET", "u",
         "", BodyMode::raw, RawFormat::json, "{}"},
        {"raw body with a capital language",
         R"(#{url: "u", body: #{mode: "raw", raw: "x", options: #{raw: #{language: "JSON"}}}})", "GET", "u",
         "", BodyMode::raw, RawFormat::text, "x"},
        {"a mode in capitals", R"(#{url: "u", body: #{mode: "RAW", raw: "x"}})", "GET", "u", "",
         BodyMode::raw, RawFormat::json, R"({"mode":"RAW","raw":"x"})"},
        {"graphql",
         R"(#{url: "u", body: #{mode: "graphql", graphql: #{query: "{ a }", variables: #{id: 1}}}})", "GET",
         "u", "", BodyMode::graph_ql, RawFormat::text, "{ a }|{\"id\":1}"},
        {"urlencoded",
         R"(#{url: "u", body: #{mode: "urlencoded", urlencoded: ["a: 1", #{key: "b", value: 2}]}})", "GET",
         "u", "", BodyMode::form_url_encoded, RawFormat::text, "a=1, b=2"},
        {"body text", R"(#{url: "u", body: "hello"})", "GET", "u", "", BodyMode::raw, RawFormat::text,
         "hello"},
        {"data text", R"(#{url: "u", data: "d"})", "GET", "u", "", BodyMode::raw, RawFormat::text, "d"},
        {"data list", R"(#{url: "u", data: [1, "a"]})", "GET", "u", "", BodyMode::raw, RawFormat::json,
         R"([1,"a"])"},
        {"placeholders stay", R"(#{url: "u/{{id}}", headers: #{A: "{{t}}"}, body: "{{b}}"})", "GET",
         "u/{{id}}", "A={{t}}", BodyMode::raw, RawFormat::text, "{{b}}"},
    };
    for (auto const& c : cases) {
        auto r = described(c.description);
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.url, c.url) << c.name;
        EXPECT_EQ(rows(r.headers), c.headers) << c.name;
        EXPECT_EQ(r.body_mode, c.mode) << c.name;
        EXPECT_EQ(r.raw_format, c.format) << c.name;
        // The mode decides which field holds the body, so that one string can be compared for all
        // cases: graphql gives `{ a }|{"id":1}`, urlencoded gives `a=1, b=2`.
        std::string body = r.body_mode == BodyMode::form_url_encoded ? rows(r.form_params)
                           : r.body_mode == BodyMode::graph_ql ? r.graphql.query + "|" + r.graphql.variables
                                                               : r.body;
        EXPECT_EQ(body, c.body) << c.name;
    }

    // Six entries go in and three come out. The map without a key, the bare string and the entry
    // with `disabled: true` are dropped; `disabled: "yes"` is a string and not the boolean true,
    // so `on` stays.
    auto multipart = described(R"(#{url: "u", body: #{mode: "formdata", formdata: [
        #{key: "f", type: "file", src: "/tmp/a.bin"}, #{key: "n", value: 5}, #{value: "no key"}, "bare",
        #{key: "off", value: 1, disabled: true}, #{key: "on", value: 1, disabled: "yes"}]}})");
    // Asserted and not just expected, because the lines below index the list.
    ASSERT_EQ(multipart.multipart_params.size(), 3u);
    EXPECT_EQ(multipart.multipart_params[0].kind, request::MultipartKind::file);
    EXPECT_EQ(multipart.multipart_params[0].value, "/tmp/a.bin");
    EXPECT_EQ(multipart.multipart_params[1].value, "5");
    EXPECT_EQ(multipart.multipart_params[2].key, "on");
}

// No url, an empty one and a blank one, given as text or as `raw` in a map, all count as missing.
// The script gets the `kHttpNeedsUrl` text as its error value, and the sender shared by the four
// cases is never called.
TEST(ScriptHttp, AMissingUrlSendsNothing) {
    SenderStandIn sender;
    for (auto const* description :
         {R"(#{})", R"(#{url: ""})", R"(#{url: "   "})", R"(#{url: #{raw: " "}})"}) {
        rhai::Engine engine;
        auto value = engine.eval(description);
        auto result = request_from_script(value->entries(), *sender.sender());
        ASSERT_FALSE(result) << description;
        EXPECT_EQ(rhai::display_text(result.error().value), kHttpNeedsUrl) << description;
    }
    EXPECT_TRUE(sender.sent->empty());
}

// What one script run left behind. The two members exclude each other: a run that fails returns
// before values are collected.
struct Exchange {
    std::vector<std::string> values;  // runtime values, in order
    std::optional<std::string> failure;
};

// Runs the code as the single before-request script of one level, with a fresh run state, so
// nothing carries over from one call to the next.
Exchange run_script(std::string const& code) {
    InstalledStandIns stand_ins;
    request::RequestState request;
    // Forwards to the application's own transport, so `http()` opens real connections here, unlike
    // the recording sender used above.
    auto sender = std::make_shared<SendCallback const>(
        [](request::RequestState r) { return app::transport::send_request_for_script(std::move(r)); });
    auto outcome = run_pre_request_chain({}, level({before(code)}), request, sender, new_script_run_state());
    Exchange out;
    if (!outcome) {
        out.failure = outcome.error().message;
        return out;
    }
    // Names are dropped; a test finds a value by the order of its `set_var` calls.
    for (auto const& [n, v] : outcome->runtime_values.values) out.values.push_back(v);
    return out;
}

TEST(ScriptHttp, ExchangesWithALoopbackServer) {
    // Other paths than the two special ones answer with a description of the request as it
    // arrived, so the body a script reads back shows what was really on the wire.
    LoopbackServer server([](WireRequest const& r) {
        if (r.target == "/moved") return response(302, "", {{"Location", "/final"}});
        if (r.target == "/missing") return response(404, "nope");
        std::string seen = r.method + " " + r.target + " ct=" + r.header("Content-Type") + " body=" + r.body +
                           " x=" + r.header("X-Token") + " cookie=" + r.header("Cookie");
        // Each such answer sets a cookie, yet the later requests are expected to arrive with
        // `cookie=` empty: a cookie from one `http()` call is not sent with the next.
        return response(200, seen, {{"Set-Cookie", "sid=1; Path=/"}});
    });
    auto url = [&](char const* path) { return server.url(path); };
    // The raw string is closed and reopened around each url because the server's address is known
    // only at run time. Call `c` turns redirects off with the boolean false; `d` passes the string
    // "no", which does not count as false, so it is followed to /final.
    auto out = run_script(std::string(R"(
        let a = http(")") +
                          url("/text") + R"(");
        let b = http(#{url: ")" +
                          url("/map") + R"(", method: "post", headers: #{"X-Token": "{{t}}"},
                       form: #{a: "1 2"}, json: #{ignored: true}});
        let c = http(#{url: ")" +
                          url("/moved") + R"(", follow_redirects: false});
        let d = http(#{url: ")" +
                          url("/moved") + R"(", follow_redirects: "no"});
        let e = http(#{url: ")" +
                          url("/missing") + R"("});
        set_var("a", a.body);
        set_var("b", b.body);
        set_var("c", `${c.status} ${c.code}`);
        set_var("d", d.body);
        set_var("e", `${e.status} ${e.code} ${e.body}`);
        set_var("cookie", a.cookies.sid);
    )");
    // The streamed message is evaluated only when the assertion fails, which is when `failure`
    // holds a text.
    ASSERT_FALSE(out.failure) << *out.failure;
    ASSERT_EQ(out.values.size(), 6u);
    EXPECT_EQ(out.values[0], "GET /text ct= body= x= cookie=");
    // The form wins over `json` on the wire too, its space is sent as `+`, and `{{t}}` goes out
    // unresolved.
    EXPECT_EQ(out.values[1], "POST /map ct=application/x-www-form-urlencoded body=a=1+2 x={{t}} cookie=");
    EXPECT_EQ(out.values[2], "302 302");
    EXPECT_EQ(out.values[3], "GET /final ct= body= x= cookie=");
    EXPECT_EQ(out.values[4], "404 404 nope");
    // The value alone, without the `Path` attribute that follows it in the header.
    EXPECT_EQ(out.values[5], "1");
}

// The same refused call is made caught and uncaught. Caught, the script goes on and the error is a
// text starting with "http(...) transport error: "; uncaught, it ends the run, and the chain puts
// the script's kind and "Runtime error: " in front.
TEST(ScriptHttp, ARefusedConnectionIsATransportError) {
    std::string url = platform::http::testing::refused_url();
    auto out = run_script(R"(
        try { http(")" + url +
                          R"("); } catch (e) { set_var("caught", e); }
        http(")" + url + R"(");
    )");
    ASSERT_EQ(out.values.size(), 0u);  // a failed Rhai level keeps no variables
    ASSERT_TRUE(out.failure);
    EXPECT_TRUE(out.failure->starts_with("before-request script: Runtime error: http(...) transport error: "))
        << *out.failure;
    // The caught call on its own keeps its variable, which shows that the empty list above comes
    // from the second call's failure and not from the catch.
    auto caught = run_script(R"(try { http(")" + url + R"("); } catch (e) { set_var("caught", e); })");
    ASSERT_EQ(caught.values.size(), 1u);
    EXPECT_TRUE(caught.values[0].starts_with("http(...) transport error: ")) << caught.values[0];
}

}  // namespace
}  // namespace domain::script
