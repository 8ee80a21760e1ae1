/*
 * Binds request states to a script run and checks what the `req` object reports: URL parts,
 * headers, the implied content type, auth mode and body. Setters change the object held by the
 * run, so consecutive cases on one run build on each other, while the table tests make a new run
 * for each row. The last test leaves `req` aside and calls the conversion from script values to
 * form rows directly.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

using request::BodyMode;
using request::RawFormat;
using request::RequestState;

// The URL carries a mixed-case host, the default https port and a path placeholder, so that the
// URL getters each have something to normalise or fill in.
RequestState json_request() {
    RequestState r;
    r.method = "post";
    r.url = "https://Example.COM:443/users/:id/posts?b=1";
    r.path_params = {row("id", "42")};
    r.raw_format = RawFormat::json;
    r.body = R"({"a":1})";
    return r;
}

TEST(BrunoRequest, PropertiesAndUrlParts) {
    BrunoRun run;
    auto r = json_request();
    // Covers a repeated name, a disabled content type and a blank name. The blank one must not
    // become a header.
    r.headers = {row("X-Id", "1"), row("Content-Type", "text/x", false), row("X-Id", "2"),
                 row("  ", "skipped")};
    run.bind_request(r, "Get user");
    // `req.url` fills in `:id` but otherwise keeps its spelling, while `getHost` lowers the case
    // and drops port 443. Unlike the header list, `getHeader` matches names exactly, so "x-id"
    // finds nothing. The last case reads X-Id again to show that the refused `setHeaders("x")`
    // left the headers alone.
    expect_cases(run, {
                          {"type_of(req)", R"("BrunoRequest")"},
                          {"req.url", R"("https://Example.COM:443/users/42/posts?b=1")"},
                          {"req.getHost()", R"("example.com")"},
                          {"req.getPath()", R"("/users/42/posts")"},
                          {"req.getQueryString()", R"("b=1")"},
                          {"req.getMethod()", R"("post")"},
                          {"req.name", R"("Get user")"},
                          {"req.getExecutionMode()", R"("runner")"},
                          // One X-Id entry in the first row's place; the disabled
                          // Content-Type does not stop the implied one.
                          {"req.headers.keys()", R"(["X-Id", "content-type"])"},
                          {"req.getHeader(\"X-Id\")", R"("2")"},
                          {"req.getHeader(\"content-type\")", R"("application/json")"},
                          {"req.getHeader(\"x-id\")", "()"},
                          {"req.getPathParams()", R"([#{"name": "id", "value": "42", "type": "path"}])"},
                          {"req.body.a", "1"},
                          {"req.getBody().a", "1"},
                          {"req.getBody(#{raw: true})", R"("{\"a\":1}")"},
                          {"req.setBody()", "error"},
                          {"req.setHeaders(\"x\")", "error"},
                          {"req.getHeader(\"X-Id\")", R"("2")"},
                      });
}

// These URLs include ones a strict parser would not take, such as an unresolved `{{base}}` or a
// missing scheme.
TEST(BrunoRequest, UrlPartsByHand) {
    struct UrlCase {
        std::string url;
        std::string host, path, query;
    };
    // Port 8443 stays because it is not the default for https, and the user part before "@" is
    // left out of the host. In `p#frag?no` the fragment starts first, so the question mark after
    // it does not open a query.
    for (auto const& c : std::vector<UrlCase>{
             {"{{base}}/users?page=2", "{{base}}", "/users", "page=2"},
             {"api.local:8080/api", "api.local:8080", "/api", ""},
             {"https://HOST.test:8443/x?b=1", "host.test:8443", "/x", "b=1"},
             {"http://u:p@h.test/p#frag?no", "h.test", "/p", ""},
             {"", "", "", ""},
         }) {
        BrunoRun run;
        RequestState r;
        r.url = c.url;
        run.bind_request(r);
        // `eval` prints strings with their quotes, so the expected part is quoted too.
        EXPECT_EQ(run.eval("req.getHost()"), "\"" + c.host + "\"") << c.url;
        EXPECT_EQ(run.eval("req.getPath()"), "\"" + c.path + "\"") << c.url;
        EXPECT_EQ(run.eval("req.getQueryString()"), "\"" + c.query + "\"") << c.url;
    }
}

TEST(BrunoRequest, ImpliedContentTypeByBodyMode) {
    struct ModeCase {
        BodyMode mode;
        RawFormat format;
        std::string body;
        // The printed header value, or "true" for the modes where the value is null and the script
        // tests its type instead.
        std::string expected;
    };
    // Form, multipart and GraphQL imply a type even with an empty body. The raw format counts only
    // in raw mode: a binary file gives null although its format says JSON.
    for (auto const& c : std::vector<ModeCase>{
             {BodyMode::form_url_encoded, RawFormat::text, "", R"("application/x-www-form-urlencoded")"},
             {BodyMode::multipart_form, RawFormat::text, "", R"("multipart/form-data")"},
             {BodyMode::graph_ql, RawFormat::text, "", R"("application/json")"},
             {BodyMode::raw, RawFormat::xml, "", R"("application/xml")"},
             {BodyMode::raw, RawFormat::text, "hello", R"("text/plain")"},
             {BodyMode::raw, RawFormat::sparql, "", "true"},
             {BodyMode::binary_file, RawFormat::json, "", "true"},
         }) {
        BrunoRun run;
        RequestState r;
        r.body_mode = c.mode;
        r.raw_format = c.format;
        r.body = c.body;
        run.bind_request(r);
        // The type is asked for because null is distinct from `()`, the answer for a header that
        // is absent.
        std::string script = c.expected == "true" ? "type_of(req.getHeader(\"content-type\")) == \"null\""
                                                  : "req.getHeader(\"content-type\")";
        EXPECT_EQ(run.eval(script), c.expected) << static_cast<int>(c.mode);
    }
}

// One run for all cases, and their order matters: Authorization has to be deleted before X-WSSE
// can decide the auth mode.
TEST(BrunoRequest, AuthModeTimeoutAndOnFail) {
    BrunoRun run;
    RequestState r;
    r.headers = {row("authorization", "Bearer x")};
    run.bind_request(r);
    // The lower-case "authorization" row does not count, so the mode starts as "none". `onFail`
    // takes a function or undefined and throws on a string. `copy` is another handle on the same
    // request, so its `setMethod` shows in `req.method`, with the spaces kept; trimming and
    // upper-casing happen later, when the phase reads the request back.
    expect_cases(run,
                 {
                     {"req.getAuthMode()", R"("none")"},
                     {"req.setHeader(\"Authorization\", \"Basic a\"); req.getAuthMode()", R"("basic")"},
                     {"req.setHeader(\"Authorization\", \"Bearer a\"); req.getAuthMode()", R"("bearer")"},
                     {"req.deleteHeader(\"Authorization\"); req.setHeader(\"X-WSSE\", 1); req.getAuthMode()",
                      R"("wsse")"},
                     {"req.timeout", "()"},
                     {"req.setTimeout(5000); [req.timeout, req.getTimeout()]", "[5000, 5000]"},
                     {"req.setMaxRedirects(0); req.disableParsingResponseJson()", "()"},
                     {"req.onFail(|x| x)", "()"},
                     {"req.onFail(())", "()"},
                     {"req.onFail(\"x\")", "error: Error: x is not a function"},
                     {"let copy = req; copy.setMethod(\" put \"); req.method", R"(" put ")"},
                 });
}

TEST(BrunoRequest, BodyViews) {
    struct BodyCase {
        std::string name;
        RequestState request;
        std::string script;
        std::string expected;
    };
    RequestState charset;
    // A JSON type with a parameter over text that is not JSON: `getBody` returns the text and does
    // not throw.
    charset.headers = {row("Content-Type", "application/json; charset=utf-8")};
    charset.body = "not json";
    RequestState capitals;
    // The body is not parsed for this spelling of the name, so it comes back as text. The test for
    // an existing content type ignores case, though, and therefore no implied one is added beside
    // it.
    capitals.headers = {row("CONTENT-TYPE", "application/json")};
    capitals.body = R"({"a":1})";
    RequestState text;
    // `getBody` returns plain text as it is, while the `body` property gives `()` for the same
    // request.
    text.body = "hello";
    RequestState form;
    form.body_mode = BodyMode::form_url_encoded;
    // The disabled row "c" must not appear in the body the script sees.
    form.form_params = {row("a", "1"), row("b", "2"), row("c", "3", false)};
    for (
        auto const& c : std::vector<BodyCase>{
            {"charset", charset, "req.getBody()", R"("not json")"},
            {"capitals", capitals, "req.getBody()", R"("{\"a\":1}")"},
            {"capitals keep no implied type", capitals, "req.headers.keys()", R"(["CONTENT-TYPE"])"},
            {"text getBody", text, "req.getBody()", R"("hello")"},
            {"text body", text, "req.body", "()"},
            {"form", form, "req.getBody()",
             R"([#{"name": "a", "value": "1", "enabled": true}, #{"name": "b", "value": "2", "enabled": true}])"},
        }) {
        BrunoRun run;
        run.bind_request(c.request);
        EXPECT_EQ(run.eval(c.script), c.expected) << c.name;
    }
}

// Covers the conversion that yields key and value rows for a form, without sending a request.
TEST(BrunoRequest, FormRowsOfValues) {
    BrunoRun run;
    auto rows = [&](std::string const& script) {
        // Goes to the engine itself because the conversion needs the value, not the printed text
        // that `run.eval` returns.
        auto v = run.engine.eval(script);
        EXPECT_TRUE(v) << script;
        std::string out;
        for (auto const& r : bruno_objects::form_rows_from_value(*v)) out += r.key + "=" + r.value + ";";
        return out;
    };
    // An array member of an object repeats its key, once per item.
    EXPECT_EQ(rows("#{a: 1, b: [2, 3]}"), "a=1;b=2;b=3;");
    // In an array each object is one row, named by `name` or else `key`. The 5 and the object with
    // neither are skipped, and a missing value becomes empty text.
    EXPECT_EQ(rows("[#{name: \"x\", value: 1}, #{key: \"y\"}, 5, #{value: 2}]"), "x=1;y=;");
    // An empty `name` still counts as a name, so its row is kept. An array as a row's value is
    // joined with commas into one row, unlike the repeated keys of the object form.
    EXPECT_EQ(rows("[#{name: \"\", value: \"e\"}, #{name: \"n\", value: ()}, #{name: \"l\", value: [1, 2]}]"),
              "=e;n=;l=1,2;");
    // A plain number has no names to offer, so it gives no rows rather than an error.
    EXPECT_EQ(rows("42"), "");
}

}  // namespace
}  // namespace bruno_test
