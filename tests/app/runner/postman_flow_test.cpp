// Postman collections in the runner: how the scripts of a request, its
// folders and its collection run, what a failing test or pre-request
// script costs, local variables, the cookie jar, the request object the
// scripts see, environment files and the execution location.
#include <gtest/gtest.h>

#include "postman_run_support.h"

namespace app::runner::postman_testing {
namespace {

// An error thrown in a test's function stays inside that test: its row reads "name -> error" and
// the script carries on. The first three tests fail in different ways, and the bare "after" row
// shows that the fourth still ran and passed.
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
    // The `|| ''` gives the first writer an empty text to add to. Without it the chain would start
    // with "undefined".
    auto mark = [](std::string_view who) {
        return "pm.variables.set('pre', (pm.variables.get('pre') || '') + '" + std::string(who) + ",');";
    };
    // The value goes into the test's name, so the row itself shows what that level saw. The empty
    // function makes the test pass whatever the value is.
    auto test = [](std::string_view who) {
        return "pm.test('" + std::string(who) + " sees ' + pm.variables.get('pre'), function () {});";
    };
    // The helpers take the test code before the pre-request code, so `test(...)` comes ahead of
    // `mark(...)` at each level though it runs later.
    auto run = run_postman(
        collection(
            {folder_item("F",
                         {folder_item("G", {item("r", "{{host}}/json", test("request"), mark("request"))},
                                      test("inner"), mark("inner"))},
                         test("outer"), mark("outer"))},
            test("collection"), mark("collection")),
        environment(peer));
    std::string const chain = "collection,outer,inner,request,";
    // Each level sees the full chain because all four pre-request scripts end before the first
    // test script starts. The order of the rows shows the test scripts going from the collection
    // inwards too.
    EXPECT_EQ(run.rows("r"), (Rows{"collection sees " + chain, "outer sees " + chain, "inner sees " + chain,
                                   "request sees " + chain}));
}

// The Import command converts a script made only of calls known to behave
// the same in Rhai (here the request's console lines) and keeps the rest as
// Postman; the levels still run in Postman's order around the converted
// ones, and what the collection's pre-request script sets still fills the
// request's placeholders.
TEST(PostmanRunFlow, AScriptConvertedOnImportKeepsPostmansOrderOfTheLevels) {
    EchoPeer peer;
    TempDir dir;
    auto const file = dir.path() / "order.postman_collection.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(file, std::ios::binary) << collection(
        {item("r", "{{host}}/echo?k={{k}}", R"(console.log("request tests");)",
              R"(console.log("request");)")},
        with_show(R"(show("sent", pm.response.json().query.k);)"), R"(pm.variables.set("k", "before");)");
    auto run = run_postman_import_file(file, environment(peer));
    // The echoed query holds "before", so the collection's pre-request script ran before the URL
    // was filled in. Its test row also comes ahead of the request's own.
    EXPECT_EQ(run.rows("r"), (Rows{R"(sent="before")", "tests script"}));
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
    // The error takes the first row, ahead of the tests' rows. The variable set before the throw
    // keeps its value, so a script that fails halfway is not rolled back.
    EXPECT_EQ(run.rows("p"),
              (Rows{"before-request script -> Error: boom", "sent", R"(set before the error="yes")"}));
}

TEST(PostmanRunFlow, LocalVariablesWinInTheUrlAndLastForTheRun) {
    EchoPeer peer;
    // The two values of `seg` lead to different answers: "json" gives the body with num 42,
    // "status/404" does not. The second request has no pre-request script, so it reaches /json
    // only if the local value outlives the first request.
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
    // The environment still reads "status/404": the local value hides it and does not overwrite
    // it.
    EXPECT_EQ(run.rows("first"), (Rows{"num=42", R"(environment="status/404")"}));
    EXPECT_EQ(run.rows("second"), (Rows{R"(carried="json")", "num=42"}));
}

TEST(PostmanRunFlow, ClearingTheCookieJarKeepsTheCookiesOffTheNextRequest) {
    EchoPeer peer;
    // "kept" is the control: it shows that the cookie was stored and sent back, without which the
    // later nulls would prove nothing. The `|| null` turns a missing header into a value JSON can
    // write, since JSON.stringify(undefined) gives no text.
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
    // "no error" can only come from the callback, so this row also proves that it was called, and
    // before the test script read the variable.
    EXPECT_EQ(run.rows("cleared"), (Rows{"cookie=null", R"(callback="no error")"}));
    EXPECT_EQ(run.rows("next"), (Rows{"cookie=null"}));
}

TEST(PostmanRunFlow, TheRequestObjectShowsTheTemplateBeforeAndTheSentHeadersAfter) {
    EchoPeer peer;
    auto request = R"({"method": "GET", "url": "{{host}}/echo",
        "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "tok", "type": "string"}]}})";
    // The pre-request script can't report the URL through `show`, which is defined in the test
    // script only, so it hands the text over in a local variable. No header is written in the
    // request, so the Authorization value has to come from its "auth" part.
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
    // The URL uses the repeated key as well: with the first row's value it would ask for
    // /status/404 and num would not be 42.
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

// What a step sets or removes among the collection's variables is what every
// later step reads, in its placeholders, its scripts and a request it runs;
// the collection holds enough rows to keep them in a shared table.
TEST(PostmanRunFlow, CollectionVariablesAStepSetsReachEveryLaterStep) {
    EchoPeer peer;
    // `seg` starts with a value that would make the first step fail, and `gone` exists so that
    // removing it can be seen.
    std::string rows = R"({"key": "seg", "value": "status/404"}, {"key": "gone", "value": "here"})";
    // Adds c0 to c79 with the values v0 to v79. Reading c42 later checks that changing other rows
    // leaves these alone.
    for (int i = 0; i < 80; ++i)
        rows += R"(, {"key": "c)" + std::to_string(i) + R"(", "value": "v)" + std::to_string(i) + R"("})";
    auto const reads = with_show(R"(
show("code", pm.response.code);
show("values", [pm.collectionVariables.get("seg"), pm.collectionVariables.get("n"),
                pm.collectionVariables.has("gone"), pm.collectionVariables.get("c42")]);
)");
    // `n` goes through the steps as a number: "set" stores 1, "count" adds 1 before it sends, and
    // the target's URL becomes /status/202. Were it kept as text, "1" + 1 would give "11".
    auto run = run_postman(
        collection(
            {item("set", "{{host}}/{{seg}}", reads, R"(
pm.collectionVariables.set("seg", "json");
pm.collectionVariables.set("n", 1);
pm.collectionVariables.unset("gone");
)"),
             item("count", "{{host}}/echo?n={{n}}", with_show(R"(show("n", pm.response.json().query.n);)"),
                  R"(pm.collectionVariables.set("n", pm.collectionVariables.get("n") + 1);)"),
             item("read", "{{host}}/{{seg}}", reads + R"(
pm.execution.runRequest("target").then(function (r) { show("ran", r.code); });
)"),
             item("target", "{{host}}/status/{{n}}0{{n}}", "")},
            "", "", "[" + rows + "]"),
        environment(peer));
    EXPECT_EQ(run.rows("set"), (Rows{"code=200", R"(values=["json",1,false,"v42"])"}));
    // The echo gives query values as text, hence "2" in quotes here and a plain 2 in the row
    // below.
    EXPECT_EQ(run.rows("count"), (Rows{R"(n="2")"}));
    EXPECT_EQ(run.rows("read"), (Rows{"code=200", R"(values=["json",2,false,"v42"])", "ran=202"}));
}

// Values as Node.js gives them for the same script.
TEST(PostmanRunFlow, UriEscapesNumberChecksSplitsIndexesAndCallbacksBehaveAsInJavaScript) {
    EchoPeer peer;
    // `map` passes the index and the array as well, so the built-in functions given to it directly
    // must use their first argument only. The malformed escapes are a lone percent sign, a digit
    // that is not hex, a cut-off sequence, a lead byte on its own, an encoded surrogate and a byte
    // UTF-8 never uses.
    auto run = run_postman(collection({item("r", "{{host}}/json", with_show(R"___(
show("encode", [encodeURIComponent("a b&c/d~é+"), encodeURIComponent("~!*()'"), ["x y", 1].map(encodeURIComponent)]);
show("decode", [decodeURIComponent("a+b%20c%2B%C3%A9"), ["%41", "b"].map(decodeURIComponent)]);
const malformed = [];
for (const text of ["%", "%G1", "%E0%A4%A", "%C3", "%ED%A0%80", "%FF"]) {
  try { decodeURIComponent(text); malformed.push("decoded"); } catch (e) { malformed.push(e.name + ": " + e.message); }
}
show("malformed", malformed);
show("isNaN", [isNaN("abc"), isNaN("12"), isNaN(""), isNaN(NaN), Number.isNaN("abc"), ["1", "x"].map(isNaN)]);
show("isFinite", [isFinite("12"), isFinite("1e999"), Number.isFinite("12")]);
show("split", ["abc".split(""), "a,b,c".split(",", 2), "a,b".split(",", 0), "".split(""), "".split(","), "a, b".split(", ")]);
show("toString", [[3, [4, 5]].toString(), [].toString(), (7.0).toString(), (2.5).toString()]);
const items = [];
const list = [1, 2];
let sum = 0;
for (let i = 0; list[i] !== undefined; i++) sum += list[i];
show("past the end", [items[0] === undefined, items[0] ? "has" : "empty", list[-1] === undefined, "ab"[5] === undefined, sum]);
show("callbacks", [[1, 2, 1, 3].filter((v, i, a) => a.indexOf(v) === i), [1, 2, 3].map((x, i, a) => x + i + a.length), [1, 2, 3].reduce((acc, x, i, a) => acc + x * i + a.length, 0), [5, 6].some((x, i, a) => a[i + 1] === undefined && x === 6), [5, 6].find((x, i, a) => i === a.length - 1), [1, 2].map((x, i) => x * i), [1, 2].map(x => x * 2)]);
)___"))}),
                           environment(peer));
    // The global isNaN and isFinite convert first: "" becomes 0, so it is not NaN, and "1e999"
    // overflows to Infinity. The Number versions do not convert. Splitting "" by "" gives no
    // parts, by "," one empty part. The reduce adds x * i + 3 each time: 0 + 3, then 2 + 3, then 6
    // + 3, which makes 17.
    EXPECT_EQ(
        run.rows("r"),
        (Rows{R"(encode=["a%20b%26c%2Fd~%C3%A9%2B","~!*()'",["x%20y","1"]])",
              R"(decode=["a+b c+é",["A","b"]])",
              R"(malformed=["URIError: URI malformed","URIError: URI malformed","URIError: URI malformed",)"
              R"("URIError: URI malformed","URIError: URI malformed","URIError: URI malformed"])",
              "isNaN=[true,false,false,true,false,[false,true]]", "isFinite=[true,false,false]",
              R"(split=[["a","b","c"],["a","b"],[],[],[""],["a","b"]])", R"(toString=["3,4,5","","7","2.5"])",
              R"(past the end=[true,"empty",true,true,3])",
              "callbacks=[[1,2,3],[4,6,8],17,true,6,[0,2],[2,4]]"}));
}

}  // namespace
}  // namespace app::runner::postman_testing
