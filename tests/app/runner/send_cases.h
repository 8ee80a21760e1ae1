// Script cases of how a request is built and sent: placeholders filled
// after the before-request scripts, bodies by method, query rows and URL
// escapes, the request a test script sees, cookies, and the request and
// response objects of Bruno scripts. A case whose request comes from an
// importer builds it from the text newman or the Bruno CLI read; a method
// the echo peer does not take goes to a peer that takes any (wire_peer.h).
// Every row is what newman 6.2.2 or the Bruno CLI 4.3.0 gave for the same
// request.
#pragma once

#include <string>
#include <vector>

#include "domain/import/bru/request_file.h"
#include "domain/import/bruno/request.h"
#include "domain/import/postman/collection.h"
#include "domain/import/postman/request.h"
#include "platform/json/parse.h"
#include "script_cases.h"
#include "wire_peer.h"

namespace app::runner::script_cases {

// A peer for methods the echo peer refuses; one for the whole program.
inline wire_testing::WirePeer const& wire_peer() {
    // A local static in an inline function is one object across all source files, made by the
    // first call and kept until the program ends, so an origin copied into a case stays valid
    // while the cases run.
    static wire_testing::WirePeer const peer;
    return peer;
}

// A Postman request block as the collection import reads it (query rows as
// typed); its scripts stay the case's.
inline domain::request::RequestState postman_request(domain::request::RequestState const& current,
                                                     std::string const& block) {
    // EXPECT_TRUE records a failure and goes on, so the steps below have to cope with a block that
    // did not parse or convert: the result is then a default request that still carries the case's
    // scripts.
    auto parsed = platform::json::parse(block);
    EXPECT_TRUE(parsed) << block;
    domain::request::RequestSettings settings;
    settings.encode_url = false;
    auto converted = parsed ? domain::import::postman::convert_request(*parsed, {}, settings) : std::nullopt;
    EXPECT_TRUE(converted) << block;
    auto out = converted.value_or(domain::request::RequestState{});
    // Apart from the runtime, everything comes from the block. Variables or a URL set on the
    // request before this call are lost, so a setup has to set them afterwards.
    out.runtime = current.runtime;
    return out;
}

// A `.bru` request file as the folder import reads it, scripts included.
inline domain::request::RequestState bru_request(std::string const& text) {
    namespace import = domain::import;
    // The item stays in a named local because the block found in it is read twice below, once for
    // the request and once for its scripts.
    platform::json::Value item(import::bru::read_request_file("R", text));
    auto const* block = import::member(item, "request");
    EXPECT_TRUE(block) << text;
    if (!block) return {};
    auto out = import::bruno::convert_request(*block, {}, {});
    // The request and its scripts are converted separately from the same block; without this
    // assignment the tests of the file would not be taken from convert_scripts, and the case gives
    // no scripts of its own.
    out.runtime = import::bruno::convert_scripts(*block).runtime;
    return out;
}

// Builds a test that asserts nothing and carries the value in its name, so the row itself is what
// gets compared: a body of "x" under the label "body" gives the row body="x". The expression is
// pasted in as code, and the label sits inside a double-quoted script string, so it must hold no
// quote of that kind.
inline std::string bru_show(std::string const& label, std::string const& expression) {
    return "test(\"" + label + "=\" + JSON.stringify(" + expression + "), function() {});";
}

// What an echo peer received, in one row: method, target, the type and
// length headers and the body.
inline std::string const kPmSent =
    "var j = pm.response.json();" + pm_show("sent",
                                            "[j.method, j.url, j.headers[\"content-type\"] || null, "
                                            "j.headers[\"content-length\"] || null, j.body]");

// Each case pairs scripts with the rows they must give and a setup function that shapes the
// request. Most setups run later, but building the list already starts the wire peer, because the
// UTF-16 case writes its origin into the file text.
inline std::vector<ScriptCase> send_cases() {
    using domain::request::RequestState;
    std::vector<ScriptCase> cases;
    auto pm_case = [&](char const* name, std::string pre, std::string tests, Rows rows,
                       std::function<void(RequestState&)> setup) {
        LevelScripts request;
        // An empty pre text adds no before-request script at all, rather than an empty one.
        if (!pre.empty()) request.push_back(pm(kPre, std::move(pre)));
        request.push_back(pm(kTests, std::move(tests)));
        cases.push_back(
            {name, {}, {}, std::move(request), {}, std::move(rows), std::nullopt, std::move(setup)});
    };
    auto bru_case = [&](char const* name, std::string const& file, Rows rows) {
        // The file text is captured by copy, since the setup outlives this call. The script levels
        // stay empty because the setup replaces the whole request, scripts included, with what the
        // file holds.
        cases.push_back({name, {}, {}, {}, {}, std::move(rows), std::nullopt, [file](RequestState& r) {
                             r = bru_request(file);
                         }});
    };
    auto to_wire = [](std::string block) {
        return [block](RequestState& r) {
            r = postman_request(r, block);
            // The marker is cut off by its length from the start of the URL, without a search, so
            // a block given to to_wire must have a URL that begins with it. "{{wire}}/echo"
            // becomes the peer's origin followed by "/echo" before any placeholder is filled.
            r.url.replace(0, std::string("{{wire}}").size(), wire_peer().origin());
        };
    };

    // The array joins with a bare comma to Red,Blue and the object becomes [object Object]. The
    // filled body is 48 bytes long, so the row also shows that Content-Length is counted after the
    // placeholders are filled.
    pm_case(
        "Postman: an array or object in a body placeholder is its String()",
        R"(pm.variables.set("colors", ["Red", "Blue"]); pm.variables.set("obj", {a: 1});)", kPmSent,
        {R"(sent=["POST","/echo","application/json","48","{\"colors\": \"Red,Blue\", \"obj\": \"[object Object]\"}"])"},
        [](RequestState& r) {
            r = postman_request(r, R"({"method": "POST", "url": "{{host}}/echo",
                    "header": [{"key": "Content-Type", "value": "application/json"}],
                    "body": {"mode": "raw", "raw": "{\"colors\": \"{{colors}}\", \"obj\": \"{{obj}}\"}"}})");
        });
    pm_case(
        "Postman: a PURGE body is left out, its Content-Length 0", "", kPmSent,
        {R"(sent=["PURGE","/echo",null,"0",""])"},
        to_wire(R"({"method": "PURGE", "url": "{{wire}}/echo", "body": {"mode": "raw", "raw": "hello"}})"));
    // Same block as the PURGE case but for the method: here the five bytes of "hello" go out with
    // a type, so the rule that drops the body depends on the method's name and not on its being
    // unusual.
    pm_case("Postman: a custom method's text body goes with text/plain", "", kPmSent,
            {R"(sent=["FOO","/echo","text/plain","5","hello"])"},
            to_wire(R"({"method": "FOO", "url": "{{wire}}/echo", "body": {"mode": "raw", "raw": "hello"}})"));
    pm_case("Postman: a custom method's disabled body still says Content-Length 0", "", kPmSent,
            {R"(sent=["LOCK","/echo",null,"0",""])"}, to_wire(R"({"method": "LOCK", "url": "{{wire}}/echo",
                        "body": {"mode": "raw", "raw": "hello", "disabled": true}})"));
    // The inner name is filled first: {{two}} gives b, which makes {{val.b}}, which gives
    // "scripted". Both values come from the before-request script, so filling any earlier would
    // find neither; the URL, a header and the body are each checked.
    pm_case("Postman: a nested name whose parts scripts set",
            R"(pm.variables.set("val.b", "scripted"); pm.variables.set("two", "b");)",
            "var j = pm.response.json();" + pm_show("sent", "[j.url, j.headers[\"x-h\"], j.body]"),
            {R"(sent=["/e/scripted","scripted","scripted"])"}, [](RequestState& r) {
                r.method = "POST";
                r.url = "{{host}}/e/{{val.{{two}}}}";
                r.headers = {{"X-H", "{{val.{{two}}}}", "", true}};
                r.body = "{{val.{{two}}}}";
            });
    // In a typed row, & and # are escaped in the value, but = is escaped only in the key: "x&y=z"
    // gives x%26y=z while the key "k=1" gives k%3D1. The variable's "m&n#o" is put in as it is, so
    // its & splits the query and its # starts a fragment, which is not sent; v=m&n is left.
    pm_case("Postman: a query row's & # and = are escaped, a variable's are not", "",
            pm_show("url", "pm.response.json().url"),
            {R"(url="/q?a=x%26y=z&b%20c=d%23e&k%3D1=g+h&i=%27&v=m&n")"}, [](RequestState& r) {
                r = postman_request(r, R"({"url": {"raw": "{{host}}/q", "host": ["{{host}}"], "path": ["q"],
                    "query": [{"key": "a", "value": "x&y=z"}, {"key": "b c", "value": "d#e"},
                              {"key": "k=1", "value": "g+h"}, {"key": "i", "value": "'"},
                              {"key": "v", "value": "{{v}}"}]}})");
                // Set after the conversion, which returns a request without the variables that
                // were there before.
                r.vars.pre_request = {{"v", "m&n#o", true}};
            });
    // The raw literal passes the backslash and t on to the script, which makes the tab; it reaches
    // the URL through the variable and leaves as %09 in both places.
    pm_case("Postman: a tab from a variable is escaped in the path and the query",
            R"(pm.variables.set("t", "a\tb");)", pm_show("url", "pm.response.json().url"),
            {R"(url="/t/a%09b?x=a%09b")"},
            [](RequestState& r) { r = postman_request(r, R"({"url": "{{host}}/t/{{t}}?x={{t}}"})"); });
    pm_case("Postman: redirects of a URL without a scheme are followed", "",
            pm_show("code", "pm.response.code") + pm_show("num", "pm.response.json().num"),
            {"code=200", "num=42"}, [](RequestState& r) { r.url = wire_peer().host_port() + "/redirect"; });
    // The block names no headers, so what the test script reads was added while sending: "plain
    // text" is 10 bytes, hence the length "10".
    pm_case("Postman: the test script's request has the type and length the send added", "",
            pm_show("type", "pm.request.headers.get(\"Content-Type\")") +
                pm_show("length", "pm.request.headers.get(\"Content-Length\")") +
                pm_show("host", "pm.request.headers.has(\"Host\")"),
            {R"(type="text/plain")", R"(length="10")", "host=true"}, [](RequestState& r) {
                r = postman_request(r, R"({"method": "POST", "url": "{{host}}/echo",
                    "body": {"mode": "raw", "raw": "plain text"}})");
            });
    // The clear is nested in the callback of the set, so it starts once the cookie has been
    // stored. The cb row shows that the clear called back without an error; a null cookie alone
    // would also come from callbacks that did not run.
    pm_case("Postman: a cleared jar sends no cookie",
            R"(const jar = pm.cookies.jar(); const h = pm.environment.get("host");)"
            R"(jar.set(h, "t", "1", function () { jar.clear(h, function (e) {)"
            R"( pm.variables.set("cb", e ? String(e) : "ok"); }); });)",
            pm_show("cookie", "pm.response.json().headers.cookie || null") +
                pm_show("cb", "pm.variables.get(\"cb\")"),
            {"cookie=null", R"(cb="ok")"}, [](RequestState& r) { r.url = "{{host}}/echo"; });
    pm_case("Postman: a collection that is only its items is read", "",
            pm_show("url", "pm.response.json().url"), {R"(url="/echo?from=items")"}, [](RequestState& r) {
                auto doc = platform::json::parse(
                    R"({"item": [{"name": "R", "request": {"url": "{{host}}/echo?from=items"}}]})");
                // ASSERT_TRUE returns from this lambda only, which is possible because it returns
                // nothing. The case then goes on with the request unchanged; stopping here keeps
                // the lines below from reading a document that did not parse.
                ASSERT_TRUE(doc);
                auto imported = domain::import::postman::import_collection(*doc);
                ASSERT_TRUE(imported && !imported->collections.empty());
                // The runtime is saved first because the next assignment overwrites the whole
                // request, and the case's test script with it.
                auto runtime = r.runtime;
                r = imported->collections.front().items.front().request()->request;
                r.runtime = runtime;
            });

    std::string const bru_sent = "\ntests {\n  const j = res.getBody();\n  " +
                                 bru_show("sent", "[j.headers[\"content-type\"] || null, j.body]") + "\n}\n";
    // The two spaces before the text belong to the block's layout and are not sent.
    bru_case("Bruno: a text body goes as text/plain",
             "post {\n  url: {{host}}/echo\n  body: text\n}\n\nbody:text {\n  hello there\n}\n" + bru_sent,
             {R"(sent=["text/plain","hello there"])"});
    // Unlike the Postman case above, an object fills in as JSON text, so {{obj}} stands without
    // quotes. The paths obj.a.b and arr[1] reach "c" and "two", and a path that leads to nothing
    // stays in the body as typed.
    bru_case(
        "Bruno: objects, their paths and an undefined path in a JSON body",
        "post {\n  url: {{host}}/echo\n  body: json\n}\n\nbody:json {\n"
        R"(  {"o": {{obj}}, "ab": "{{obj.a.b}}", "a1": "{{arr[1]}}", "u": "{{obj.undefined}}"})"
        "\n}\n\nscript:pre-request {\n"
        R"(  bru.setVar("obj", {a: {b: "c"}}); bru.setVar("arr", [1, "two"]);)"
        "\n}\n" +
            bru_sent,
        {R"(sent=["application/json","{\"o\": {\"a\":{\"b\":\"c\"}}, \"ab\": \"c\", \"a1\": \"two\", \"u\": \"{{obj.undefined}}\"}"])"});
    // The filled value holds a real line break, which JSON does not allow inside a string, so the
    // whole text is sent as one quoted JSON string. The row is escaped once more by
    // JSON.stringify, which is why an inner quote shows three backslashes.
    bru_case("Bruno: a multi-line value leaves no JSON, and the body goes as a JSON string",
             "post {\n  url: {{host}}/echo\n  body: json\n}\n\nbody:json {\n"
             R"(  {"ml": "{{ml}}", "n": 1})"
             "\n}\n\nscript:pre-request {\n"
             R"(  bru.setVar("ml", "line one\nline two");)"
             "\n}\n" +
                 bru_sent,
             {R"(sent=["application/json","\"{\\\"ml\\\": \\\"line one\\nline two\\\", \\\"n\\\": 1}\""])"});
    // The script still finds "{{" in the URL and in the header, then changes ml from "first" to
    // "fourth", and all three places carry "fourth". Filling before the script ran would turn the
    // seen row to false.
    bru_case(
        "Bruno: a value set again before the send fills the request",
        "post {\n  url: {{host}}/echo?q={{ml}}\n  body: json\n}\n\nheaders {\n  X-V: {{ml}}\n}\n\n"
        "vars:pre-request {\n  ml: first\n}\n\nbody:json {\n"
        R"(  {"ml": "{{ml}}"})"
        "\n}\n\nscript:pre-request {\n"
        R"(  bru.setVar("seen", [req.getUrl().indexOf("{{") >= 0, req.getHeader("X-V").indexOf("{{") >= 0]);)"
        "\n  bru.setVar(\"ml\", \"fourth\");\n}\n\ntests {\n  const j = res.getBody();\n  " +
            bru_show("seen", "bru.getVar(\"seen\")") + "\n  " +
            bru_show("sent", "[j.url, j.headers[\"x-v\"], j.body]") + "\n}\n",
        {"seen=[true,true]", R"(sent=["/echo?q=fourth","fourth","{\"ml\": \"fourth\"}"])"});
    // The new rows replace a: 1 completely. Null and undefined give an empty value, 0 and false
    // their text, a row without a name starts with "=", and both rows named key are kept in order.
    // The second row checks that req.getBody() returns the same encoded text.
    bru_case(
        "Bruno: setBody rows on a url-encoded request",
        "post {\n  url: {{host}}/echo\n  body: formUrlEncoded\n}\n\nbody:form-urlencoded {\n  a: 1\n}\n\n"
        "script:pre-request {\n"
        R"(  req.setBody([{name: "empty", value: ""}, {name: "null", value: null}, )"
        R"({name: "undefined", value: undefined}, {name: "zero", value: 0}, {name: "false", value: false}, )"
        R"({name: "", value: "empty_key"}, {name: "key", value: "value1"}, {name: "key", value: "value2"}]);)"
        "\n}\n\ntests {\n  " +
            bru_show("sent", "res.getBody().body") + "\n  " + bru_show("read", "req.getBody()") + "\n}\n",
        {R"(sent="empty=&null=&undefined=&zero=0&false=false&=empty_key&key=value1&key=value2")",
         R"(read="empty=&null=&undefined=&zero=0&false=false&=empty_key&key=value1&key=value2")"});
    bru_case(
        "Bruno: a JSON body's content-type in the scripts",
        "post {\n  url: {{host}}/echo\n  body: json\n}\n\nbody:json {\n  {\"a\": 1}\n}\n\n"
        "script:pre-request {\n  bru.setVar(\"pre\", req.getHeader(\"content-type\"));\n}\n\ntests {\n  " +
            bru_show("pre", "bru.getVar(\"pre\")") + "\n  " +
            bru_show("tests", "req.getHeader(\"content-type\")") + "\n}\n",
        {R"(pre="application/json")", R"(tests="application/json")"});
    // The expected row holds é as UTF-8, bytes C3 A9. In little-endian UTF-16 it is E9 00; read
    // the other way round it would be another character.
    bru_case("Bruno: a UTF-16 body without a byte-order mark is little-endian",
             "get {\n  url: " + wire_peer().origin() + "/utf16nobom\n  body: none\n}\n\ntests {\n  " +
                 bru_show("body", "res.body") + "\n}\n",
             {"body=\"the text h\xC3\xA9\""});

    // A variable that fills in empty leaves the URL without a host: nothing
    // goes out (the parser would take "activities" for the host), and the
    // error names it, whichever way the placeholders are filled; a script
    // that fills it first sends as usual.
    auto no_host = [](RequestState& r) {
        r.url = "{{base}}/activities";
        r.vars.pre_request.push_back(app::shell::testing::var("base", ""));
    };
    char const* const kNoHost = "No host in the URL \"/activities\": the variable \"base\" is empty";
    // The expected rows are empty although the script would add "sent": a row here would mean that
    // the script ran despite the error.
    cases.push_back({"Rhai: an empty variable leaves no host",
                     {},
                     {},
                     {rhai(kTests, R"(test("sent", true);)")},
                     {},
                     {},
                     kNoHost,
                     no_host});
    pm_case("Postman: an empty variable leaves no host", "", R"(pm.test("sent", () => {});)", {}, no_host);
    // pm_case stores no expected error, so it is set on the case just added; this line has to
    // follow that call directly.
    cases.back().error_starts = kNoHost;
    // A host variable that nothing defines stays a placeholder the HTTP client
    // cannot read: the error names the variable instead.
    auto undefined_host = [](RequestState& r) { r.url = "{{base}}/activities"; };
    // Here the message quotes the URL with its placeholder as typed, while an empty variable is
    // reported with the filled URL "/activities".
    char const* const kUndefinedHost =
        "No host in the URL \"{{base}}/activities\": the variable \"base\" is not defined";
    cases.push_back({"Rhai: an undefined variable as the host",
                     {},
                     {},
                     {rhai(kTests, R"(test("sent", true);)")},
                     {},
                     {},
                     kUndefinedHost,
                     undefined_host});
    pm_case("Postman: an undefined variable as the host", "", R"(pm.test("sent", () => {});)", {},
            undefined_host);
    cases.back().error_starts = kUndefinedHost;
    pm_case("Postman: a script that fills the host first sends",
            R"(pm.variables.set("base", pm.variables.get("host"));)",
            R"(pm.test("sent", () => pm.response.to.have.status(200));)", {"sent"},
            [no_host](RequestState& r) {
                // The base variable is still defined as empty here, so the case passes only if the
                // script's value wins over it. The URL is set afterwards because no_host sets one
                // too.
                no_host(r);
                r.url = "{{base}}/json";
            });
    return cases;
}

}  // namespace app::runner::script_cases
