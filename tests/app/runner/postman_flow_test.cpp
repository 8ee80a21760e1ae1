// Postman collections in the runner: how the scripts of a request, its
// folders and its collection run, what a failing test or pre-request
// script costs, local variables, the cookie jar, the request object the
// scripts see, environment files and the execution location.
#include <gtest/gtest.h>

#include "postman_run_support.h"

namespace app::runner::postman_testing {
namespace {

TEST(PostmanRunFlow, AnErrorInsideATestFailsThatTestAndTheRestRun) {
    EchoPeer peer;
    auto run = run_postman(collection({item("t", "{{host}}/json", R"(
pm.test("undefined name", function () { notDefined + 1; });
pm.test("type error", function () { throw new TypeError("typed"); });
pm.test("thrown", function () { throw new Error("plain"); });
pm.test("after", function () { pm.expect(pm.response.json().num).to.equal(42); });
)")}),
                           environment(peer));
    EXPECT_EQ(run.rows("t"), (Rows{"undefined name -> ReferenceError: notDefined is not defined",
                                   "type error -> TypeError: typed", "thrown -> Error: plain", "after"}));
}

TEST(PostmanRunFlow, ScriptsRunFromTheCollectionInwardsInBothPhases) {
    EchoPeer peer;
    auto mark = [](std::string_view who) {
        return "pm.variables.set('pre', (pm.variables.get('pre') || '') + '" + std::string(who) + ",');";
    };
    auto test = [](std::string_view who) {
        return "pm.test('" + std::string(who) + " sees ' + pm.variables.get('pre'), function () {});";
    };
    auto run = run_postman(
        collection(
            {folder_item("F",
                         {folder_item("G", {item("r", "{{host}}/json", test("request"), mark("request"))},
                                      test("inner"), mark("inner"))},
                         test("outer"), mark("outer"))},
            test("collection"), mark("collection")),
        environment(peer));
    std::string const chain = "collection,outer,inner,request,";
    EXPECT_EQ(run.rows("r"), (Rows{"collection sees " + chain, "outer sees " + chain, "inner sees " + chain,
                                   "request sees " + chain}));
}

TEST(PostmanRunFlow, APreRequestErrorIsReportedAndTheRequestIsStillSent) {
    EchoPeer peer;
    auto run = run_postman(collection({item("p", "{{host}}/json", with_show(R"(
pm.test("sent", function () { pm.expect(pm.response.json().num).to.equal(42); });
show("set before the error", pm.variables.get("before"));
)"),
                                            R"(
pm.variables.set("before", "yes");
throw new Error("boom");
)")}),
                           environment(peer));
    EXPECT_EQ(run.rows("p"),
              (Rows{"before-request script -> Error: boom", "sent", R"(set before the error="yes")"}));
}

TEST(PostmanRunFlow, LocalVariablesWinInTheUrlAndLastForTheRun) {
    EchoPeer peer;
    auto run = run_postman(collection({item("first", "{{host}}/{{seg}}", with_show(R"(
show("num", pm.response.json().num);
show("environment", pm.environment.get("seg"));
)"),
                                            R"(pm.variables.set("seg", "json");)"),
                                       item("second", "{{host}}/{{seg}}", with_show(R"(
show("carried", pm.variables.get("seg"));
show("num", pm.response.json().num);
)"))}),
                           environment(peer, {R"({"key": "seg", "value": "status/404"})"}));
    EXPECT_EQ(run.rows("first"), (Rows{"num=42", R"(environment="status/404")"}));
    EXPECT_EQ(run.rows("second"), (Rows{R"(carried="json")", "num=42"}));
}

TEST(PostmanRunFlow, ClearingTheCookieJarKeepsTheCookiesOffTheNextRequest) {
    EchoPeer peer;
    auto run = run_postman(
        collection({item("set", "{{host}}/set-cookie", ""), item("kept", "{{host}}/echo", with_show(R"(
show("cookie", pm.response.json().headers.cookie || null);
)")),
                    item("cleared", "{{host}}/echo", with_show(R"(
show("cookie", pm.response.json().headers.cookie || null);
show("callback", pm.variables.get("cleared"));
)"),
                         R"(
pm.cookies.jar().clear(pm.environment.get("host"), function (err) {
  pm.variables.set("cleared", err ? String(err) : "no error");
});
)"),
                    item("next", "{{host}}/echo", with_show(R"(
show("cookie", pm.response.json().headers.cookie || null);
)"))}),
        environment(peer));
    EXPECT_EQ(run.rows("kept"), (Rows{R"(cookie="pmc=1")"}));
    EXPECT_EQ(run.rows("cleared"), (Rows{"cookie=null", R"(callback="no error")"}));
    EXPECT_EQ(run.rows("next"), (Rows{"cookie=null"}));
}

TEST(PostmanRunFlow, TheRequestObjectShowsTheTemplateBeforeAndTheSentHeadersAfter) {
    EchoPeer peer;
    auto request = R"({"method": "GET", "url": "{{host}}/echo",
        "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "tok", "type": "string"}]}})";
    auto run =
        run_postman(collection({item_with("r", request, with_show(R"(
show("url before", pm.variables.get("url before"));
show("authorization", pm.request.headers.get("Authorization"));
show("host", pm.request.headers.get("Host") === pm.environment.get("host").replace("http://", ""));
)"),
                                          R"(pm.variables.set("url before", pm.request.url.toString());)")}),
                    environment(peer));
    EXPECT_EQ(run.rows("r"),
              (Rows{R"(url before="{{host}}/echo")", R"(authorization="Bearer tok")", "host=true"}));
}

TEST(PostmanRunFlow, EnvironmentKeysTakeTheirLastValueAndLocationIsAnArray) {
    EchoPeer peer;
    auto request = R"({"method": "GET", "url": "{{host}}/{{dup}}"})";
    auto run = run_postman(collection({folder_item("F", {item_with("r", request, with_show(R"(
show("dup", pm.environment.get("dup"));
show("num", pm.response.json().num);
show("location", pm.execution.location);
show("is array", Array.isArray(pm.execution.location));
show("joined", pm.execution.location.join("/"));
)"))})}),
                           environment(peer, {R"({"key": "dup", "value": "status/404"})",
                                              R"({"key": "dup", "value": "json"})"}));
    EXPECT_EQ(run.rows("r"),
              (Rows{R"(dup="json")", "num=42", "location=[]", "is array=true", R"(joined="")"}));
}

}  // namespace
}  // namespace app::runner::postman_testing
