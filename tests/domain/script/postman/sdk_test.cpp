/*
 * Runs short scripts against the object that pm_require_module("postman-collection") returns and
 * compares each printed result with expected text. The tests cover the classes as values, their
 * static functions, and construction through js_new. Each test makes one PmRun and hands it with a
 * table of cases to run_cases, which puts the module lookup in front of every script. The run's
 * scope outlives a single script, so a name declared by one case is still there for the next, and
 * for C++ code that evaluates afterwards.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/sdk.h"
#include "pm_fixture.h"

namespace {

using pm_test::PmRun;
namespace pm = domain::script::postman;

struct SdkCase {
    std::string script;
    // Compared as whole text, so the form matters: a string keeps its quotes, () is the unit
    // value, and a script that throws reads "error: " followed by the message. The number 5 and
    // the string "5" are therefore different results.
    std::string expected;
};

// The caller's run is taken by reference and used for all the cases, so names live on from one
// script to the next. A mismatch reports the script without its prefix, and the loop goes on.
void run_cases(PmRun& run, std::vector<SdkCase> const& cases) {
    for (auto const& c : cases)
        EXPECT_EQ(run.run("let sdk = pm_require_module(\"postman-collection\"); " + c.script), c.expected)
            << c.script;
}

// Classes print and carry a name as functions do, yet calling Url directly fails with a TypeError,
// as does js_new on Item or Cookie. Reading an unknown member gives (), and so does reading
// Request.parse; it is the call that raises the error.
TEST(PmSdk, ClassObjects) {
    PmRun run;
    run_cases(run, {
                       {"to_string(sdk.Url)", "\"function Url() { [native code] }\""},
                       {"sdk.Url.name", "\"Url\""},
                       {"pm_invoke(sdk.Url)", "error: TypeError: Url is not a function"},
                       {"js_new(sdk.Item, [])", "error: TypeError: Item is not a constructor"},
                       {"js_new(sdk.Cookie, [])", "error: TypeError: Cookie is not a constructor"},
                       {"sdk.Request.parse", "()"},
                       {"sdk.Request.parse(\"x\")", "error: TypeError: Request.parse is not a function"},
                       {"sdk.Nothing", "()"},
                   });
    // Every read of a class gives a new object; class objects behave as functions.
    auto a = run.engine.eval_with_scope(run.scope, "sdk.Url");
    // The name sdk comes from the let that run_cases put in front of its scripts, so these
    // evaluations have to follow that call.
    auto b = run.engine.eval_with_scope(run.scope, "sdk.Url");
    // Both results are dereferenced below, so a failed evaluation must end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_NE(pm::PmObject::host_of(*a), pm::PmObject::host_of(*b));
    EXPECT_TRUE(pm::PmObject::host_of(*a)->is_callable());
    // The members behave as functions, but the namespace object that holds them does not.
    EXPECT_FALSE(pm::PmSdkNamespace().is_callable());
}

// In QueryParam.parse a missing "=" and an empty value differ: "a=1&b&&c=" gives b a null value
// and c an empty string, while the empty piece between the two "&" still yields an entry with null
// key and value. QueryParam.unparse leaves out disabled entries and turns a non-list argument into
// "". The is... checks follow kinds of list: pm.cookies counts as a PropertyList and a CookieList,
// but not as a HeaderList.
TEST(PmSdk, Statics) {
    PmRun run;
    run_cases(
        run,
        {
            {"sdk.Url.parse(\"https://u:p@a.b:81/x/y?k=1&j#h\")",
             "#{\"raw\": \"https://u:p@a.b:81/x/y?k=1&j#h\", \"protocol\": \"https\", \"host\": [\"a\", "
             "\"b\"], "
             "\"port\": \"81\", \"path\": [\"x\", \"y\"], \"query\": [\"k=1\", \"j\"], \"hash\": \"h\"}"},
            {"sdk.Url.parse(\"a.b/x\").query", "()"},
            {"sdk.Url.parse(5).raw", "5"},
            {"sdk.QueryParam.parse(\"a=1&b&&c=\")",
             "[#{\"key\": \"a\", \"value\": \"1\"}, #{\"key\": \"b\", \"value\": null}, "
             "#{\"key\": null, \"value\": null}, #{\"key\": \"c\", \"value\": \"\"}]"},
            {"sdk.QueryParam.unparse([#{key: \"a\", value: \"1\"}, #{key: \"b\", value: \"2\", disabled: "
             "true}])",
             "\"a=1\""},
            {"sdk.QueryParam.unparse(\"a=1\")", "\"\""},
            {"[sdk.Url.isUrl(pm.request.url), sdk.Url.isUrl(\"x\"), sdk.Request.isRequest(pm.request), "
             "sdk.Request.isRequest(#{}), sdk.Response.isResponse(js_new(sdk.Response, [#{}]))]",
             "[true, false, true, false, true]"},
            {"[sdk.PropertyList.isPropertyList(pm.request.headers), "
             "sdk.PropertyList.isPropertyList(pm.cookies), "
             "sdk.HeaderList.isHeaderList(pm.cookies), sdk.HeaderList.isHeaderList(pm.request.headers), "
             "sdk.CookieList.isCookieList(pm.cookies), sdk.VariableScope.isVariableScope(pm.environment), "
             "js_call(sdk.RequestBody.isRequestBody, [#{}]), "
             "sdk.Collection.isCollection(js_new(sdk.Collection, []))]",
             "[true, true, false, true, true, true, false, true]"},
            // A header from `new Header()` is recognised; plain objects and cookies are not.
            {"[sdk.Header.isHeader(js_new(sdk.Header, [\"A: 1\"])), sdk.Header.isHeader(#{key: \"A\", value: "
             "\"1\"}), "
             "sdk.Header.isHeader(), sdk.Cookie.isCookie(#{name: \"c\"})]",
             "[true, false, false, false]"},
        });
}

// A Response takes its status text from reason first, then status, then the code, so 404 alone
// gives "Not Found" and 599 gives "Unknown". A Collection without an id gets a new one of 36
// characters, but an id explicitly set to () becomes the text "undefined". In a VariableScope the
// last duplicate wins: a=1, b=2, a=3 leaves a at 3, and the stray 7 is skipped. List constructors
// take their members from the second argument.
TEST(PmSdk, Constructors) {
    PmRun run;
    run_cases(
        run,
        {
            {"to_string(js_new(sdk.Url, [\"http://h/p?q=1\"]))", "\"http://h/p?q=1\""},
            {"let h = js_new(sdk.Header, [\"X-A: 1\"]); [h.key, h.value]", "[\"X-A\", \"1\"]"},
            {"js_new(sdk.Header, [#{key: \"K\", value: \"V\"}]).value", "\"V\""},
            {"let r = js_new(sdk.Response, [#{code: 404}]); [r.code, r.status]", "[404, \"Not Found\"]"},
            {"let r = js_new(sdk.Response, [#{}]); [r.code, r.status]", "[(), \"Unknown\"]"},
            {"js_new(sdk.Response, [#{code: 200, status: \"Fine\"}]).status", "\"Fine\""},
            {"js_new(sdk.Response, [#{code: 200, status: \"Fine\", reason: \"Good\"}]).status", "\"Good\""},
            {"js_new(sdk.Response, [#{code: 599}]).status", "\"Unknown\""},
            {"let r = js_new(sdk.Response, [#{code: 200, body: \"b\", header: \"A: 1\", cookie: [#{name: "
             "\"c\", "
             "value: \"v\"}], responseTime: 7}]); [r.text(), r.headers.get(\"A\"), r.cookies.count(), "
             "r.responseTime]",
             "[\"b\", \"1\", 1, 7]"},
            {"js_new(sdk.Response, [#{stream: #{data: [104, 105.5, 361, \"x\"]}}]).text()", "\"hi\""},
            {"js_new(sdk.Response, [#{stream: \"ok\"}]).text()", "\"ok\""},
            {"js_new(sdk.Response, [#{}]).id.len()", "36"},
            {"let c = js_new(sdk.Collection, [#{item: #{name: \"one\"}}]); [c.items.count(), c.id.len()]",
             "[1, 36]"},
            {"js_new(sdk.Collection, [#{item: [3, #{request: \"http://h\"}], id: ()}]).items.map(|m| "
             "m.keys())",
             "[[], [\"request\"]]"},
            {"js_new(sdk.Collection, [#{id: ()}]).id", "\"undefined\""},
            {"js_new(sdk.Collection, []).id == js_new(sdk.Collection, []).id", "false"},
            {"let c = js_new(sdk.Collection, [#{item: #{request: \"http://h/x\"}}]); "
             "sdk.Request.isRequest(c.items.idx(0).request)",
             "true"},
            {"let c = js_new(sdk.Collection, []); c.items.add(#{id: \"a\"}); c.items.count()", "1"},
            {"let s = js_new(sdk.VariableScope, [#{values: [#{key: \"a\", value: 1}, #{key: \"b\", value: "
             "2}, "
             "#{key: \"a\", value: 3}, 7]}]); [s.toObject(), s.get(\"a\")]",
             "[#{\"a\": 3, \"b\": 2}, 3]"},
            {"js_new(sdk.VariableScope, [#{x: \"1\", y: 2}]).toObject()", "#{\"x\": \"1\", \"y\": 2}"},
            {"js_new(sdk.VariableScope, [[#{key: \"k\"}]]).toObject()", "#{\"k\": ()}"},
            {"js_new(sdk.VariableScope, [5]).toObject()", "#{}"},
            {"let l = js_new(sdk.HeaderList, [(), \"A: 1\\nB: 2\"]); l.count()", "2"},
            {"js_new(sdk.HeaderList, []).count()", "0"},
            {"js_new(sdk.CookieList, [(), [#{name: \"a\", value: \"1\"}, (), #{name: \"b\"}]]).count()", "2"},
            {"js_new(sdk.CookieList, [(), \"x\"]).count()", "0"},
            {"js_new(sdk.RequestBody, [#{mode: \"raw\", raw: \"t\"}]).raw", "\"t\""},
            {"to_string(js_new(sdk.Request, [\"http://h/r\"]).url)", "\"http://h/r\""},
        });
}

}  // namespace
